/*
 * Checks the reader that turns a lockstep script into clients, timed input changes and a timeline
 * of commands. One test reads a script with every kind of line and inspects the parsed result; the
 * others feed faulty scripts and compare the reported line and message. Errors have the form path,
 * line number, text, so the tests name the script "s" and place the fault on a known line.
 */
#include <gmock/gmock.h>

#include "engine/services/lockstep/script_reader.h"

namespace {

// Expects the read to fail and hands back the message. A script that is wrongly accepted is
// reported together with its text.
std::string ErrorOf(const std::string& text) {
    LockstepScriptReader reader{.path = "s", .text = text};
    LockstepScript script;
    EXPECT_FALSE(Lockstep_ReadScript(reader, script)) << text;
    return reader.error;
}

TEST(LockstepScript, ReadsEveryDirective) {
    // The text mixes both kinds of line end, tabs and spaces, writes the version as +01 and leaves
    // its last line without an end, all of which must be accepted. The ping and address lines show
    // that these may follow timeline lines, though a client line may not.
    LockstepScriptReader reader{.text = "# remark\r\n"
                                        "zarn-lockstep +01\r\n"
                                        "client alice team red\n"
                                        "client\tbob name \"Bob B\"\n"
                                        "at 10 alice buttons=attack+use yaw=90.5 weapon=3\n"
                                        "at 10 alice weapon=auto forward=-128\n"
                                        "at 2 bob delay=5\n"
                                        "clientcmd 7 bob  say \"a  b\" \n"
                                        "cmd 3 map_restart 0\n"
                                        "userinfo 7 alice model x\n"
                                        "ping bob 50\n"
                                        "address alice [::1]"};
    LockstepScript script;
    ASSERT_TRUE(Lockstep_ReadScript(reader, script)) << reader.error;
    // Alice gives no name, so her id serves as one. Bob's quoted name replaces his id, and having
    // no address line he gets a default address.
    EXPECT_THAT(script.clients,
                testing::ElementsAre(testing::FieldsAre("alice", "\\name\\alice\\team\\red", "[::1]", 0),
                                     testing::FieldsAre("bob", "\\name\\Bob B", "192.0.2.2", 50)));
    using enum TimelineEvent::Kind;
    EXPECT_THAT(script.timeline,
                testing::ElementsAre(testing::FieldsAre(3, 9, kConsoleCommand, -1, "map_restart 0", ""),
                                     testing::FieldsAre(7, 8, kClientCommand, 1, "say \"a  b\"", ""),
                                     testing::FieldsAre(7, 10, kUserinfo, 0, "model", "x")));

    ASSERT_EQ(script.inputs.size(), 3u);
    // The inputs are in frame order too, so index 0 is Bob's line for frame 2 and the next two are
    // Alice's for frame 10. Pitch starts at 7 to show that a field no line mentions keeps its
    // value. Weapon is set to 3 and then to auto, so the later line wins with -1.
    ScriptedInput input{.pitch = 7};
    script.inputs[1].ApplyTo(input);
    script.inputs[2].ApplyTo(input);
    EXPECT_EQ(std::tuple(input.pitch, input.yaw, input.buttons, input.weapon, input.forward),
              std::tuple(7, 90.5, 5, -1, -128));
}

TEST(LockstepScript, NeedsItsHeader) {
    EXPECT_EQ(ErrorOf(""), "s:1: missing 'zarn-lockstep 1' header");
    EXPECT_EQ(ErrorOf("# a\n\n"), "s:3: missing 'zarn-lockstep 1' header");
    EXPECT_EQ(ErrorOf("client a"), "s:1: the first directive must be 'zarn-lockstep 1'");
    EXPECT_EQ(ErrorOf("zarn-lockstep 2"), "s:1: unsupported script version '2' (this engine reads version 1)");
}

TEST(LockstepScript, SaysWhatIsWrongWithALine) {
    // Length and control characters are checked in remarks as well. Userinfo keys ignore case, so
    // NAME repeats name and IP is reserved, whereas client ids do not: "A" is not "a". Several
    // values sit just past a limit, such as 128 for up and 65536 for buttons. A plus sign with
    // nothing after it leaves an empty button name.
    const std::pair<std::string, const char*> kCases[] = {
        {std::string(4096, '#'), "line is longer than 4095 characters"},
        {"#\x7F", "control character 0x7f"},
        {"at 1 \"a", "unterminated quoted token"},
        {"at 1 a yaw=1 \"x\"y", "a quoted token must be followed by whitespace"},
        {"client b k\"", "unexpected quote inside a token"},
        {"zarn-lockstep 1", "unknown directive 'zarn-lockstep'"},
        {"client a", "client 'a' is declared twice"},
        {"client b.c", "client id 'b.c' must be 1-31 characters"},
        {"client b name x NAME y", "userinfo key 'NAME' is given twice"},
        {"client b IP x", "userinfo key 'IP' is owned by the engine; use 'address'"},
        {"client b k \xC3\xA9", "userinfo 'k' '\xC3\xA9' is empty or contains"},
        {"client b k " + std::string(938, 'x'), "client 'b': userinfo leaves no room"},
        {"ping a 1000", "ping '1000' must be an integer from 0 to 999"},
        {"address a x y", "unexpected text after the value"},
        {"at 100000001 a up=1", "frame '100000001' must be an integer from 0 to 100000000"},
        {"at 1 A up=1", "unknown client 'A'"},
        {"at 1 a", "'at' needs at least one <field>=<value>"},
        {"at 1 a up=", "expected <field>=<value>, got 'up='"},
        {"at 1 a up=128", "up=128: expected an integer from -128 to 127"},
        {"at 1 a yaw=nan", "yaw=nan: expected degrees (a finite"},
        {"at 1 a dyaw=361", "dyaw=361: expected degrees per frame"},
        {"at 1 a buttons=attack+", "unknown button ''"},
        {"at 1 a buttons=65536", "unknown button '65536'"},
        {"at 1 a fov=1 fov=1", "field 'fov' is given twice on one line"},
        {"clientcmd 1", "usage: clientcmd <frame> <client> ..."},
        {"cmd 1 a;b", "one command per line"},
        {"userinfo 1 a tld x", "userinfo key 'tld' is owned by the engine"},
    };
    for (const auto& [line, message] : kCases) {
        EXPECT_THAT(ErrorOf("zarn-lockstep 1\nclient a\n" + line), testing::StartsWith(std::string("s:3: ") + message));
    }
    // The command has already opened the timeline, so a new client is refused even though its line
    // is well formed.
    EXPECT_EQ(ErrorOf("zarn-lockstep 1\ncmd 0 x\nclient a"), "s:3: declare every client before the timeline");
}

}  // namespace
