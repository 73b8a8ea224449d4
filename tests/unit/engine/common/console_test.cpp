/*
 * Drives the console as a user would: text goes through the command buffer, and the tests compare
 * what is printed, stored or written to files. Each test has its own TestCore, so commands,
 * bindings, cvars and files do not carry over. Where output goes to a callback, or commands go to
 * the client, the test installs its own receiver and removes it before that receiver goes away.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/console/completion.h"
#include "engine/common/console/config.h"
#include "engine/common/console/history.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/hooks.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "tests/support/core/test_core.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class Console : public testing::Test {
protected:
    static EditLine LineOf(const char* text) {
        EditLine line{};
        B_strncpyz(line.text, text);
        return line;
    }

    TestCore core;
};

TEST_F(Console, SplitsCommandsAndWords) {
    // Semicolons split commands except inside quotes and block comments. A closing quote ends a
    // word, so c stands apart from "a;  b". Two slashes inside a word, as in an address, start no
    // comment, and a quote left open ends with its line.
    const std::pair<const char*, const char*> cases[] = {
        {"echo a;echo   b", "a\nb\n"},
        {"echo \"a;  b\"c", "a;  b c\n"},
        {"echo a // b; echo c\necho d", "a\nd\n"},
        {"echo a /* ;\n */ b", "a b\n"},
        {"echo http://host/x; echo y", "http://host/x\ny\n"},
        {"echo \"open; x\necho next", "open; x\nnext\n"},
        {"nonsense 1", "Unknown command \"nonsense^7\"\n"},
    };
    for (const auto& [text, printed] : cases) EXPECT_EQ(core.Run(text), printed) << text;

    Cmd_ParseLine("say  \"a b\" c");
    // The second word starts at its opening quote, offset 5. Offset 7 is the blank inside the
    // quotes and belongs to that word; offset 4 lies between words and belongs to none.
    EXPECT_EQ(Cmd_ArgOffset(1), 5);
    EXPECT_EQ(Cmd_ArgIndexAtOffset(7), 1);
    EXPECT_EQ(Cmd_ArgIndexAtOffset(4), -1);
}

TEST_F(Console, ScriptsAliasesAndNestedTextRunAheadOfWhatWaits) {
    core.AddFile("a.cfg", "echo file");
    // What an alias, a vstr or a script expands to is put ahead of the text still waiting, so last
    // is printed at the end.
    EXPECT_EQ(core.Run("set v \"echo var\"; alias x \"vstr v; exec a\"; x; echo last"),
              "var\nexecing a.cfg\nfile\nlast\n");

    Cbuf_AddText("echo 3\n");
    // Nested text goes before the waiting "echo 3" but keeps its own order, so 1 still comes
    // before 2.
    Cbuf_NestedAdd("echo 1");
    Cbuf_NestedAdd("echo 2");
    EXPECT_EQ(core.Run("wait; echo 4"), "1\n2\n3\n");
    // The wait holds back the rest of the buffer until the frame ends; without this call 4 would
    // not be printed.
    Cbuf_EndFrame();
    EXPECT_EQ(core.Run(""), "4\n");
}

TEST_F(Console, RunawayTextIsStopped) {
    EXPECT_THAT(core.Run("alias loop loop; loop"), HasSubstr("without end"));
    // Text that does not fit is dropped whole: a part that was kept would be run and add an
    // unknown command to the output.
    EXPECT_EQ(core.Run(std::string(65535, 'x')), "Cbuf_AddText: overflow\n");
}

TEST_F(Console, BindingsQueueButtonsOnBothEdges) {
    struct : ClientHooks {
        bool IsButtonCommand(std::string_view command) override { return command == "+attack"; }
        // Records the line and returns true to say that the client has taken it.
        bool RelayCommandToServer(const char* line) override { return lines.emplace_back(line), true; }
        std::vector<std::string> lines;
    } client;
    Com_SetClientHooks(&client);
    core.Run("bind mouse1 \"+attack; +zoom; taunt\"");
    // Moves the key to generation 1, the number expected behind the button command on both edges.
    Key_AdvanceGeneration(kKeyMouse1);
    Key_RunBinding(kKeyMouse1, true, 10);
    Key_RunBinding(kKeyMouse1, false, 20);
    core.Run("");
    // Releasing the key sends a minus line for each command that began with a plus, with the time
    // of the release. taunt has no plus and is sent on the press alone.
    EXPECT_THAT(client.lines, ElementsAre("+attack 178 10 zarn-gen:1", "+zoom 178 10", "taunt",
                                          "-attack 178 20 zarn-gen:1", "-zoom 178 20"));
    // client lives on this function's stack, so the hook must be cleared before it returns.
    Com_SetClientHooks(nullptr);
}

TEST_F(Console, TheSavedConfigurationRestoresEverything) {
    for (int key = 0; key < kKeyCount; ++key) Key_AssignBinding(B_IsUpper(key) ? -1 : key, std::to_string(key).c_str());
    Cvar_Get("same", "1", kCvarArchiveIfChanged);
    Cvar_Get("choice", "1", kCvarUserSetting);
    // The quote in this value would end the quoted text in the saved file and leave quit as a
    // command of its own, so it must not be written.
    Cvar_Get("hostile", "\"; quit", kCvarArchive);
    core.Run("seta kept \"a; b\"; choice 2; alias hi \"echo hello\"");
    Com_SaveConfigIfChanged();
    EXPECT_THAT(*core.ReadFile("bzconfig.cfg"), Not(testing::ContainsRegex("same|quit")));

    // Clears everything first, so that what is found afterwards can have come from the file alone.
    core.Run("unbindall; unaliasall; cvar_restart");
    Com_ExecuteConfigChain();
    for (int key = 0; key < kKeyCount; ++key)
        EXPECT_EQ(Key_BindingText(key), B_IsUpper(key) ? "" : std::to_string(key));
    EXPECT_STREQ(Cvar_TextOf("kept"), "a; b");
    EXPECT_EQ(Cvar_IntOf("choice"), 2);
    EXPECT_EQ(core.Run("hi"), "hello\n");
}

TEST_F(Console, AFailedWriteIsReportedAndKeepsTheOldFile) {
    core.AddFile("mine.cfg", "old");
    // On Linux each write to /dev/full fails for lack of space. The link has the name of the
    // writer's temporary file, so the failure strikes before mine.cfg is replaced.
    std::filesystem::create_symlink("/dev/full", core.PathOf("mine.cfg." + std::to_string(Sys_ProcessId()) + ".tmp"));
    EXPECT_EQ(core.Run("writeconfig mine"), "Failed to open mine.cfg\n");
    EXPECT_EQ(core.ReadFile("mine.cfg"), "old");
}

TEST_F(Console, SecretsReachNeitherTheHistoryFileNorTheLog) {
    Cvar_Get("token", "", kCvarPrivate);
    core.Run("logfile 2");
    // Only the first line holds no secret. The others name one behind a slash, in the second
    // command of a line and inside an rcon command.
    for (const char* text :
         {"first", "\\rconPassword hunter2", "echo; seta token hunter2", "rcon set g_password hunter2"}) {
        ConHistory_Add(LineOf(text));
        Com_EchoTypedLine(text);
    }
    EXPECT_EQ(core.ReadFile("b3history"), "first\n");
    EXPECT_THAT(*core.ReadFile("bconsole.log"), testing::EndsWith("\n]first\n"));

    // Drops the lines in memory, so the step back below has to read them from the file.
    ConHistory_Reset();
    EditLine line{};
    EXPECT_TRUE(ConHistory_Prev(line));
    EXPECT_STREQ(line.text, "first");
    EXPECT_TRUE(ConHistory_Next(line));
    EXPECT_STREQ(line.text, "");
}

TEST_F(Console, Completion) {
    core.AddFile("duel.cfg", "");
    Cvar_Get("zq_hidden", "", kCvarNoCompletion);
    // A leading backslash is added if the line has no slash, and case is ignored. Completion works
    // on the last command of a line and offers files, keys or cvars to suit the command. A cvar
    // with kCvarNoCompletion leaves the text as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"unbinda", "\\unbindall "},
        {"/COM_MAX", "/com_maxfps"},
        {"\\echo x; exec du", "\\echo x; exec duel.cfg "},
        {"\\bind mwheelu", "\\bind MWHEELUP "},
        {"\\bind x toggle timesc", "\\bind x toggle timescale "},
        {"zq_", "zq_"},
    };
    for (const auto& [typed, completed] : cases) {
        EditLine line = LineOf(typed);
        EditLine_Complete(line);
        EXPECT_STREQ(line.text, completed);
    }
}

TEST_F(Console, ACaptureGetsEverythingInPiecesThatFit) {
    static std::vector<std::string> pieces;
    // Room for 7 characters and the terminator. "abc" and "de" fit together; the ten digits do not
    // fit behind them, so "abcde" is handed over first and the digits are split 7 and 3. Stopping
    // the capture hands over the rest.
    char buffer[8];
    Com_StartPrintCapture(buffer, [](const char* text) { pieces.emplace_back(text); });
    for (const char* text : {"abc", "de", "0123456789"}) Com_ConsolePrint(text);
    Com_StopPrintCapture();
    EXPECT_THAT(pieces, ElementsAre("abcde", "0123456", "789"));
    EXPECT_EQ(core.TakeOutput(), "");
}

}  // namespace
