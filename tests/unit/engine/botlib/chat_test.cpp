/*
 * Runs the bots' chat on small files held by a fake host: loading, choosing and filling in lines,
 * matching what players say, replying and queueing console lines. The fixture sets up a state
 * named Ada, and the tests go through the same steps as a caller: a line is prepared, then taken
 * or sent. Output is judged by the commands and printed text the host collected. The tests share
 * the chat's global data, so the teardown shuts it down and checks that no memory is left.
 */
#include "engine/botlib/chat/chat.h"

#include <gmock/gmock.h>

#include <set>

#include "base/math/random.h"
#include "engine/botlib/chat/matching.h"
#include "engine/botlib/chat/messages.h"
#include "engine/botlib/chat/replies.h"
#include "engine/botlib/chat/synonyms.h"
#include "engine/botlib/chat/words.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"
#include "tests/support/botlib/fake_bot_host.h"

namespace {

using testing::HasSubstr;

constexpr int kPlainContext = 1;
constexpr int kReplyContext = 2;

class Chat : public testing::Test {
protected:
    void SetUp() override {
        // The number beside a word is its weight when a bot speaks: rl has the only weight in its
        // group, so "launcher" in a line comes out as "rl". The second block belongs to
        // kReplyContext and swaps the persons in a reply.
        host.files["botfiles/syn.c"] = R"(
            1 { [("rocket launcher", 0), ("launcher", 0), ("rl", 1)] }
            2 { [("you", 1), ("I", 1)] [("me", 1), ("you", 1)] })";
        // A bare number stands for a variable, so greeting ends in variable 0. The entry loop
        // names itself and can never be fully expanded.
        host.files["botfiles/rnd.c"] = R"(greeting = { "hello ", whom; } whom = { 0; } loop = { loop; })";
        // Bare numbers catch the text between the pieces, and a bar separates alternatives. The
        // empty alternative makes "please " optional.
        host.files["botfiles/match.c"] = R"(1 {
            "go" | "run", 0, "now" = (7, 8);
            0, ": ", "please " | "", "kill ", 1 = (9, 0); })";
        // A key with ! must be absent and one with & must hold; the number after the brackets is
        // the priority. The text that variable 0 catches in the second rule is used again in its
        // reply.
        host.files["botfiles/rchat.c"] = R"(
            ["tea", !"coffee"] = 1 { "tea it is"; }
            [("say ", 0), ("tell ", 0), &name] = 5 { 0, " says ", 7; }
            ["hat", &female] = 2 { "her hat"; })";
        // The chat named "other" comes first, so that loading the first chat instead of the one
        // asked for would show as "wrong". The type "broken" uses variable 8, one past the last.
        host.files["botfiles/bot.c"] = R"(
            chat "other" { type "hi" { "wrong"; } }
            chat "Ada" {
                type "hi" { greeting, ", take the launcher ~~now!"; }
                type "three" { "a"; "b"; "c"; }
                type "endless" { loop; }
                type "broken" { "x", 8; }
            })";
        botLibSettings.maxclients = 4;
        // Room for two console lines in all, which ConsoleLinesShareOnePool uses up.
        BotLib_VarSet("max_messages", "2");
        BotAct_Setup();
        BotChat_Setup();
        state = BotChat_NewState();
        // The 2 is the bot's client number, which appears in front of the commands it sends.
        BotChat_SetName(state, "Ada", 2);
        ASSERT_EQ(BotChat_LoadFile(state, "bot.c", "ada"), kBotLibOk);
        // Error messages such as "error: ..." carry a colon, so none may have been printed. Taking
        // the output also keeps the loading messages out of what the tests compare.
        ASSERT_THAT(host.TakePrinted(), Not(HasSubstr(":")));
    }

    void TearDown() override {
        BotChat_Shutdown();
        BotAct_Shutdown();
        BotLib_VarFreeAll();
        aasWorld.Reset();
        // States that a test did not release count too: the shutdown has to free them.
        EXPECT_EQ(host.zoneBlocksInUse, 0);
    }

    // Fills variable 0 with "Bo" and leaves the other seven empty.
    void Prepare(const char* type) {
        BotChat_StartTypedChat(state, type, kPlainContext, "Bo", "", "", "", "", "", "", "");
    }

    std::string Take() {
        char text[kChatMessageSize];
        BotChat_TakeMessage(state, text, sizeof(text));
        return text;
    }

    std::string Say(const char* type) {
        Prepare(type);
        return Take();
    }

    std::string Reply(const char* message) {
        BotChat_PickReply(state, message, 0, kReplyContext, nullptr, "", "", "", "", "", "", "Ada");
        return Take();
    }

    static std::string Variable(const ChatMatch& match, int variable) {
        char text[kChatMessageSize];
        BotMatchVariable(match, variable, text, sizeof(text));
        return text;
    }

    FakeBotHost host;
    int state = 0;
};

TEST_F(Chat, FillsInALineAndSendsItOnce) {
    Prepare("HI");
    BotChat_Send(state, 3, kChatToClient);
    // The first send used up the line, so this one has nothing to send.
    BotChat_Send(state, 3, kChatToAll);
    // The type was found despite its capitals, and the tildes are gone from the text.
    EXPECT_THAT(host.commands, testing::ElementsAre("2: tell 3 hello Bo, take the rl now!"));

    EXPECT_EQ(Say("broken"), "");
    Say("endless");
    EXPECT_THAT(host.TakePrinted(), AllOf(HasSubstr("variable 8 out of range"), HasSubstr("too many expansions")));
}

TEST_F(Chat, LoadsOnlyTheChatThatIsAskedFor) {
    const std::pair<const char*, const char*> failures[] = {
        {"bot.c", "nobody"}, {"missing.c", "ada"}, {nullptr, nullptr}};
    for (const auto& [file, chat] : failures) {
        EXPECT_EQ(BotChat_LoadFile(state, file, chat), kBotLibCannotLoadChat);
        EXPECT_THAT(host.TakePrinted(), HasSubstr("couldn't load chat"));
    }
    // A load that fails also drops the chat that was loaded before it.
    EXPECT_EQ(Say("hi"), "");
    ASSERT_EQ(BotChat_LoadFile(state, "bot.c", "OTHER"), kBotLibOk);
    EXPECT_EQ(Say("hi"), "wrong");
    EXPECT_EQ(BotChat_TypeLineCount(state, "Three"), 0);
}

TEST_F(Chat, UsesEveryLineBeforeRepeatingTheOldest) {
    std::vector<std::string> said;
    // The clock moves on after each line, so that the chat can tell which was used longest ago.
    for (int i = 0; i < 5; ++i, aasWorld->time += 1) said.push_back(Say("three"));
    EXPECT_EQ(std::set(said.begin(), said.begin() + 3).size(), 3u);
    EXPECT_EQ(said[3], said[0]);
    // The fifth line is the first one again, not the second: repeating a line while all are
    // resting does not renew its time.
    EXPECT_EQ(said[4], said[0]);
}

/// Seeds the generator so that the draw after `drawsBefore` others is its highest, which is 1 as a fraction.
void SeedForHighestDraw(int drawsBefore) {
    constexpr uint32_t kMultiplier = 214013;
    constexpr uint32_t kIncrement = 2531011;
    // Newton's steps give the multiplier's inverse modulo 2^32.
    uint32_t inverse = kMultiplier;
    // An odd number is its own inverse in the lowest 3 bits, and a step doubles the bits that are
    // right: 3, 6, 12, 24, 48. Four steps would cover 32 bits.
    for (int step = 0; step < 5; ++step) inverse *= 2 - kMultiplier * inverse;
    // The draw is taken from the bits above the lowest 16, so this is a state that gives the
    // highest one.
    uint32_t state = static_cast<uint32_t>(kRand15Max) << 16;
    // Undoes one step of state * multiplier + increment per turn. The generator steps before it
    // answers, so even with no draws before it one step back is needed.
    for (int draw = 0; draw <= drawsBefore; ++draw) state = (state - kIncrement) * inverse;
    BG_SeedRand15(state);
}

TEST_F(Chat, ADrawOfOneStillPicksALineAndAString) {
    // Tests the helper itself first: one ordinary draw, then the highest.
    SeedForHighestDraw(1);
    BG_Rand15();
    ASSERT_EQ(BG_Rand15(), kRand15Max);
    SeedForHighestDraw(0);
    // A fraction of 1 times 3 lines is index 3, one past the last, unless the choice is held
    // within the list.
    EXPECT_EQ(Say("three"), "a");
    // The line is drawn first, then the string.
    SeedForHighestDraw(1);
    EXPECT_EQ(Say("hi"), "hello Bo, take the rl now!");
    EXPECT_EQ(host.TakePrinted(), "");
}

TEST_F(Chat, MatchesTemplates) {
    ChatMatch match{};
    ASSERT_TRUE(BotChat_MatchTemplates("RUN to the flag now\n", match, kPlainContext));
    EXPECT_EQ(match.subtype, 8);
    // The template ends in (7, 8), and the second number is the subtype.
    EXPECT_EQ(Variable(match, 0), " to the flag ");
    // Variable 1 caught nothing, and 8 and -1 do not exist; the three give empty text instead of a
    // read outside the array.
    EXPECT_EQ(Variable(match, 1) + Variable(match, 8) + Variable(match, -1), "");
    // The template ends with "now", so text after it prevents the match.
    EXPECT_FALSE(BotChat_MatchTemplates("run to the flag now please", match, kPlainContext));
    EXPECT_FALSE(BotChat_MatchTemplates("run now", match, kReplyContext));

    // The second variable begins beyond what a signed byte holds.
    ASSERT_TRUE(BotChat_MatchTemplates((std::string(200, 'n') + ": kill Bo").c_str(), match, kPlainContext));
    // The name starts at 207, after 200 letters, ": " and "kill "; the largest signed byte is 127.
    EXPECT_EQ(Variable(match, 1), "Bo");
}

TEST_F(Chat, RepliesByKeysAndPriority) {
    EXPECT_EQ(Reply("tea or coffee"), "");
    // A key has to be a word of its own, so the "tea" inside "steam" does not count.
    EXPECT_EQ(Reply("steam"), "");
    // Two rules match, and priority 5 wins over priority 1.
    EXPECT_EQ(Reply("tell Ada I give you tea"), "Ada you give me tea says Ada");
    // The one line of the better rule is still resting, so the next rule gets its turn.
    EXPECT_EQ(Reply("tell Ada I give you tea"), "tea it is");
    EXPECT_EQ(Reply("my hat"), "");
    BotChat_SetGender(state, kChatFemale);
    EXPECT_EQ(Reply("my hat"), "her hat");
}

TEST_F(Chat, RepliesKnowTheBotByNameAndGender) {
    host.files["botfiles/keys.c"] = R"(
        [&<"bo", "ada">, "hey"] = 1 { "a name of the list"; }
        [&male, "hey"] = 2 { "he"; }
        [&it, "hey"] = 2 { "it"; }
        [("give me ", 0), !"rocket"] = 3 { "you get ", 0; }
        [&("why ", 0), "me"] = 4 { "because ", 0; })";
    Chat_LoadReplies("keys.c");
    // The gender rules have priority 2 and beat the name rule, which answers for the female bot
    // because no gender rule fits her.
    const std::pair<int, const char*> genders[] = {
        {kChatNeuter, "it"}, {kChatMale, "he"}, {kChatFemale, "a name of the list"}};
    for (const auto& [gender, reply] : genders) {
        BotChat_SetGender(state, gender);
        EXPECT_EQ(Reply("hey, there"), reply) << gender;
    }
    // Lets the lines used above rest long enough, so that an empty reply below means that the keys
    // did not match.
    aasWorld->time += kChatLineRestTime;
    BotChat_SetName(state, "Cy", 2);
    EXPECT_EQ(Reply("hey there"), "");
    BotChat_SetGender(state, kChatNeuter);
    // The gender fits now, but "heya" is not the word "hey".
    EXPECT_EQ(Reply("heya"), "");
    EXPECT_EQ(Reply("give me the rail"), "you get the rail");
    // The template matches here as well, but the forbidden word "rocket" is in the message.
    EXPECT_EQ(Reply("give me the rocket"), "");
    EXPECT_EQ(Reply("why ask me"), "because ask me");
    // The word "me" is there, but the template marked with & must match too.
    EXPECT_EQ(Reply("ask me"), "");
}

TEST_F(Chat, SharedFilesReportTheirMistakes) {
    using Loader = void (*)(const char*);
    const struct {
        Loader load;
        const char* text;
        const char* message;
    } cases[] = {
        {Chat_LoadSynonyms, R"(1 { [("a", 1)] })", "synonym must have at least two entries"},
        {Chat_LoadSynonyms, R"([("", 1), ("b", 1)])", "empty string"},
        {Chat_LoadSynonyms, "1 { } }", "too many }"},
        {Chat_LoadSynonyms, "1 { 2 {", "missing }"},
        {Chat_LoadSynonyms, "1 { ( }", "unexpected ("},
        {Chat_LoadRandomStrings, R"(1 = { "a"; })", "unknown random 1"},
        {Chat_LoadRandomStrings, "r = { {; }", "unknown message component {"},
        {Chat_LoadMatchTemplates, "x { }", "expected integer, found x"},
        {Chat_LoadMatchTemplates, "1 { 8 = (1, 2); }", "can't have more than 8 match variables"},
        {Chat_LoadMatchTemplates, "1 { 0, 1 = (1, 2); }", "not allowed to have adjacent variables"},
        {Chat_LoadMatchTemplates, R"(1 { 0, "a" | "", 1 = (1, 2); })", "not allowed to have adjacent variables"},
        {Chat_LoadMatchTemplates, "1 { ; }", "invalid token ;"},
        {Chat_LoadReplies, "x", "expected [, found x"},
        // An error between two definitions drops the definitions before it as well.
        {Chat_LoadSynonyms, R"(1 { [("rocket launcher", 1), ("rl", 1)] } #bogus)", "unknown precompiler directive"},
        {Chat_LoadRandomStrings, R"(r = { "a"; } "open)", "missing trailing quote"},
        {Chat_LoadMatchTemplates, R"(1 { "hi" = (1, 2); } @)", "can't read token"},
        {Chat_LoadReplies, R"(["tea"] = 1 { "tea it is"; } #bogus)", "unknown precompiler directive"},
    };
    // The files are tried one after the other under the same name. The word "loaded" must be
    // missing, so a message about the mistake alone is not enough.
    for (const auto& [load, text, message] : cases) {
        host.files["botfiles/broken.c"] = text;
        load("broken.c");
        const std::string printed = host.TakePrinted();
        EXPECT_THAT(printed, HasSubstr(message)) << text;
        EXPECT_THAT(printed, Not(HasSubstr("loaded"))) << text;
    }
    // The synonyms are gone with the broken file.
    char word[kChatMessageSize] = "rl";
    // With the synonyms from the setup this would become "rocket launcher".
    BotChat_ApplySynonyms(word, sizeof(word), kPlainContext);
    EXPECT_STREQ(word, "rl");

    // 300 letters are more than a single chat message may hold.
    host.files["botfiles/long.c"] = "r = { \"" + std::string(300, 'a') + "\"; }";
    Chat_LoadRandomStrings("long.c");
    EXPECT_THAT(host.TakePrinted(), HasSubstr("chat message too long"));
    std::string levels;
    // One block more than the 32 that may be open at once.
    for (int level = 0; level < 33; ++level) levels += "1 { ";
    host.files["botfiles/deep.c"] = levels;
    Chat_LoadSynonyms("deep.c");
    EXPECT_THAT(host.TakePrinted(), HasSubstr("more than 32 context levels"));
}

TEST_F(Chat, AChatFileThatBreaksOffBetweenDefinitionsIsNotLoaded) {
    // The chat itself is complete; the error after it is enough to refuse the file.
    host.files["botfiles/broken.c"] = R"(chat "Ada" { type "hi" { "x"; } } #bogus)";
    EXPECT_EQ(BotChat_LoadFile(state, "broken.c", "Ada"), kBotLibCannotLoadChat);
    const std::string printed = host.TakePrinted();
    EXPECT_THAT(printed, HasSubstr("unknown precompiler directive bogus"));
    EXPECT_THAT(printed, HasSubstr("couldn't load chat Ada from broken.c"));
    EXPECT_THAT(printed, Not(HasSubstr("loaded")));
}

TEST_F(Chat, WarnsOfReplyKeysThatCannotWork) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([!"a"] = 1 { "b"; })", "all keys have a & or ! prefix"},
        {R"([&"key", ("hello")] = 1 { "b"; })",
         "one of the match templates does not leave space for the key key with the & prefix"},
        {R"([!"ab", "cab"] = 1 { "b"; })", "the key ab with prefix ! is inside the key cab"},
        {R"([!"ab", ("xaby", 0)] = 1 { "b"; })", "the key ab with prefix ! is inside the match template string xaby"},
        {R"([("say ", 0), "hi"] = 1 { "b"; })",
         "variables from the match template(s) could be invalid when outputting one of the chat messages"},
    };
    for (const auto& [text, message] : cases) {
        // These are warnings: the message appears, and the file is loaded all the same.
        host.files["botfiles/doubtful.c"] = text;
        Chat_LoadReplies("doubtful.c");
        EXPECT_THAT(host.TakePrinted(), AllOf(HasSubstr(message), HasSubstr("loaded doubtful.c"))) << text;
    }
}

TEST_F(Chat, TestModesPrintInsteadOfSaying) {
    BotLib_VarSet("bot_testichat", "1");
    // In this mode the count is also printed, which gives the first line of the output below.
    EXPECT_EQ(BotChat_TypeLineCount(state, "three"), 3);
    Prepare("hi");
    BotChat_Send(state, 0, kChatToAll);
    EXPECT_TRUE(host.commands.empty());
    // The prepared line is printed under a row of dashes, and no command reaches the host.
    EXPECT_EQ(host.TakePrinted(), "three has 3 chat lines\n-------------------\nhello Bo, take the rl now!\n");

    BotLib_VarSet("bot_testrchat", "1");
    host.files["botfiles/both.c"] = R"(["tea"] = 1 { "one"; "two"; })";
    Chat_LoadReplies("both.c");
    host.TakePrinted();
    // Prints all lines of the matching reply, the last in the file first. The second round prints
    // the same again, so the first has not put the lines to rest.
    for (int time = 0; time < 2; ++time)
        EXPECT_TRUE(BotChat_PickReply(state, "tea", 0, 0, "", "", "", "", "", "", "", ""));
    EXPECT_EQ(host.TakePrinted(), "two\none\ntwo\none\n");
}

TEST_F(Chat, TidiesWhatPlayersType) {
    char text[48] = "  RL!  the   rocket launcher, #girl ";
    BotChat_CollapseSpaces(text);
    EXPECT_STREQ(text, "RL the rocket launcher, girl");
    // The text has 28 characters. Putting "rocket launcher" for "RL" makes it 41, which does not
    // fit into 30 bytes, so it is left unchanged; the whole array of 48 has room.
    BotChat_ApplySynonyms(text, 30, kPlainContext);
    EXPECT_STREQ(text, "RL the rocket launcher, girl");
    BotChat_ApplySynonyms(text, sizeof(text), kPlainContext);
    EXPECT_STREQ(text, "rocket launcher the rocket launcher, girl");

    // What a player types reaches the chat lines only through this, so it can carry no escapes of its own.
    char escaped[] = "a\1v0\1b";
    BotChat_CollapseSpaces(escaped);
    EXPECT_STREQ(escaped, "a v0 b");
}

TEST_F(Chat, ConsoleLinesShareOnePool) {
    const int other = BotChat_NewState();
    BotChat_QueueConsoleLine(state, 5, "first");
    BotChat_QueueConsoleLine(other, 5, "second");
    // The two lines in use belong to different states, but the pool is shared, so this third one
    // is dropped with an error.
    BotChat_QueueConsoleLine(state, 5, "lost");
    EXPECT_EQ(host.TakePrinted(), "error: empty console message heap\n");
    // Gives the other state's line back to the pool, which makes room for "third".
    BotChat_ReleaseState(other);
    BotChat_QueueConsoleLine(state, 6, "third");

    ConsoleLine line;
    // The inner call copies the oldest line and returns its handle, by which it is then removed.
    BotChat_RemoveConsoleLine(state, BotChat_NextConsoleLine(state, line));
    EXPECT_STREQ(line.text, "first");
    // Handles are counted by state: "first" had 1, and the dropped line used up none.
    EXPECT_EQ(BotChat_NextConsoleLine(state, line), 2);
    EXPECT_STREQ(line.text, "third");
}

}  // namespace
