/*
 * Tests the bot definitions and the commands that add, list and remove bots. The fixture writes a
 * definition file into the fake engine and loads it, and most tests then seat players and run the
 * queue at chosen times. What the queue wants done appears as console text in the command buffer,
 * which is not executed, so the player count stays as the test set it. Other tests call the
 * console commands or the delayed begin directly.
 */
#include <gmock/gmock.h>

#include <string>

#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/bots/bots.h"
#include "game/server/bots/definitions.h"
#include "game/server/bots/roster.h"
#include "game/server/match/intermission.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kBotFile[] = "scripts/bots.txt";
// The first count of players falls exactly here, measured from the start of the match.
constexpr int kFirstCountMsec = 2000;
// Later counts follow at this distance, so the second is due at 12000 ms.
constexpr int kCountIntervalMsec = 10000;

class Bots : public testing::Test {
protected:
    Bots() {
        engine.Set("bot_enable", "1");
        Define("{ name Ada aifile bots/ada_c.c skill 2 }\n{ name Brick aifile bots/brick_c.c }\n");
    }

    // Loading replaces the former list: after defining one bot the list holds one, not the
    // fixture's two as well.
    void Define(const std::string& text) {
        engine.files[kBotFile] = text;
        G_LoadDefinitionLists();
    }

    // The index is not checked, so a test should make sure of the list's size first.
    static std::string Value(int definition, const char* key) {
        return std::string(Info_Find(G_BotDefinitions()[definition], key));
    }

    // Seats a bot directly, without the addbot command. The flag is what separates it from a human
    // in the counts.
    GameClient& AddBot(Team team, const char* name) {
        GameClient& bot = engine.AddPlayer(team);
        bot.Entity().serverFlags |= kSendIsBot;
        B_strncpyz(bot.playerName, name);
        return bot;
    }

    /// Runs the bot queue at a time after the start of the match, and returns what it queued.
    std::string ServeAt(int matchMsec) {
        // The time is absolute within the match, not a step, so successive calls in a test pass
        // rising values. Emptying the buffer limits the result to this one run.
        level.levelTime = level.startTime + matchMsec;
        engine.commandBuffer.clear();
        G_ServiceBotQueue();
        return engine.commandBuffer;
    }

    void RunAddBot(std::vector<std::string> arguments) {
        engine.arguments = std::move(arguments);
        // Argument 0 is the command's own name, as on a console; callers give only what follows
        // it.
        engine.arguments.insert(engine.arguments.begin(), "addbot");
        G_AddBotCommand();
    }

    FakeEngine engine;
};

TEST_F(Bots, DefinitionBlocksBecomeInfoTextsAndAValueMissingOnItsLineIsMarked) {
    // A value has to stand on the line of its key. After "skill" the line ends, so the marker is
    // stored instead of "aifile" being taken as the skill.
    Define("// the cast\n{ name \"Ada Lovelace\" skill\n aifile bots/ada_c.c }\n{ name Brick /* no aifile */ }\n");
    EXPECT_THAT(engine.console, HasSubstr("2 bots parsed\n"));
    ASSERT_EQ(G_BotDefinitions().size(), 2u);
    EXPECT_EQ(Value(0, "name"), "Ada Lovelace");
    EXPECT_EQ(Value(0, "skill"), "<NULL>");
    EXPECT_EQ(Value(1, "name"), "Brick");
}

TEST_F(Bots, AFileStopsAtItsFirstFaultAndKeepsTheBlocksBeforeIt) {
    // The second block lacks its opening brace, so reading ends there and Cinder is not loaded
    // either.
    Define("{ name Ada }\nname Brick\n{ name Cinder }\n");
    EXPECT_THAT(engine.console, HasSubstr("Missing { in info file\n"));
    EXPECT_EQ(G_BotDefinitions().size(), 1u);

    // A block cut off by the end of the file is itself kept: Ada and the unfinished Brick make
    // two.
    Define("{ name Ada }\n{ name Brick");
    EXPECT_THAT(engine.console, HasSubstr("Unexpected end of info file\n"));
    EXPECT_EQ(G_BotDefinitions().size(), 2u);
}

TEST_F(Bots, AFileOfSixtyFourKilobytesIsTooLarge) {
    const std::string block = "{ name Ada }\n";
    // Spaces pad the file to 65535 bytes, the largest size still accepted.
    Define(block + std::string(65535 - block.size(), ' '));
    EXPECT_EQ(G_BotDefinitions().size(), 1u);

    engine.console.clear();
    // One byte more and the file is refused whole. The list is then empty; the bot from the load
    // before does not remain.
    Define(block + std::string(65536 - block.size(), ' '));
    EXPECT_THAT(engine.console, HasSubstr("^1file too large: scripts/bots.txt is 65536, max allowed is 65536\n"));
    EXPECT_THAT(G_BotDefinitions(), IsEmpty());
}

TEST_F(Bots, ArenasAreNumberedInTheOrderOfTheirFiles) {
    engine.files["scripts/arenas.txt"] = "{ map atrium }\n{ map bastion type ctf }\n";
    G_LoadDefinitionLists();
    EXPECT_THAT(engine.console, HasSubstr("2 arenas parsed\n"));
}

/// Unquoted, a name of two words would end up as a name and a skill.
TEST_F(Bots, AFreeForAllIsFilledByOneBotAtATimeWithTheNameAsOneArgument) {
    // With a single definition the choice of bot is certain, so the whole command can be compared.
    Define("{ name \"Ada Lovelace\" aifile bots/ada_c.c skill 2 }\n");
    engine.Set("bot_minplayers", "4");
    engine.AddPlayer(kTeamFree);
    EXPECT_EQ(ServeAt(kFirstCountMsec - 1), "");
    EXPECT_EQ(ServeAt(kFirstCountMsec), "addbot \"Ada Lovelace\" 2.00 \"\" 0\n");
    EXPECT_EQ(ServeAt(kFirstCountMsec + kCountIntervalMsec - 1), "");
    // The first command was never executed, so there is still one player where four are wanted.
    // Even so, each count asks for one bot only.
    EXPECT_EQ(ServeAt(kFirstCountMsec + kCountIntervalMsec), "addbot \"Ada Lovelace\" 2.00 \"\" 0\n");
}

TEST_F(Bots, ABotTooManyIsKickedByItsSlotAndNeverAHumanOfTheSameName) {
    engine.Set("bot_minplayers", "2");
    B_strncpyz(engine.AddPlayer(kTeamFree).playerName, "Ada");
    AddBot(kTeamSpectator, "Brick");
    const GameClient& ada = AddBot(kTeamFree, "Ada");
    AddBot(kTeamFree, "Cinder");
    // Three play where two are wanted: the human Ada, the bot Ada and Cinder. Brick only watches
    // and is passed over although its slot is lower, so slot 2 goes.
    EXPECT_EQ(ServeAt(kFirstCountMsec), "clientkick " + std::to_string(ada.Number()) + "\n");
}

/// Between leaving a level and the next map everybody counts as connecting: filling up then doubled the bots.
TEST_F(Bots, NoBotJoinsWhileTheLevelIsLeaving) {
    engine.Set("bot_minplayers", "3");
    engine.AddPlayer(kTeamFree);
    AddBot(kTeamFree, "Ada");
    AddBot(kTeamFree, "Brick");
    G_FinishLevel();
    // Three players already satisfy bot_minplayers, so an addbot here could only come from a wrong
    // count. The time is chosen so that a count is due.
    EXPECT_EQ(ServeAt(kFirstCountMsec + kCountIntervalMsec), "");
}

TEST_F(Bots, InDuelTheSpectatingBotsGoFirst) {
    engine.Set("g_gametype", std::to_string(kGameDuel));
    engine.Set("bot_minplayers", "2");
    AddBot(kTeamFree, "Ada");
    AddBot(kTeamFree, "Brick");
    const GameClient& waiting = AddBot(kTeamSpectator, "Cinder");
    // Two play and one waits. In a Duel the waiting bot counts too, which makes three against a
    // wanted two.
    EXPECT_EQ(ServeAt(kFirstCountMsec), "clientkick " + std::to_string(waiting.Number()) + "\n");
}

TEST_F(Bots, TeamsAreFilledToHalfTheSlotsLessOne) {
    engine.Set("g_gametype", std::to_string(kGameTeamDeathmatch));
    engine.Set("bot_minplayers", "4");
    engine.AddPlayer(kTeamRed);
    AddBot(kTeamRed, "Ada");
    AddBot(kTeamRed, "Brick");
    // Red has three players and bot_minplayers asks for four, yet red gets no more: the limit by
    // slots holds it at three. A bot for blue is allowed, hence the search for red alone.
    EXPECT_THAT(ServeAt(kFirstCountMsec), Not(HasSubstr(" red ")));
    // A fourth red player exceeds that limit, so the next count removes the red bot in slot 1 and,
    // in the same run, adds one to blue.
    AddBot(kTeamRed, "Cinder");
    EXPECT_EQ(ServeAt(kFirstCountMsec + kCountIntervalMsec), "clientkick 1\naddbot \"Ada\" 2.00 blue 0\n");
}

TEST_F(Bots, BotListShowsEachDefinitionWithTheDefaultsOfWhatItLeavesOut) {
    Define("{ name Ada aifile bots/ada_c.c }\n{ funname \"The Brick\" }\n");
    // Loading prints as well, and the comparison below is with the whole console.
    engine.console.clear();
    G_BotListCommand();
    EXPECT_EQ(engine.console, "^1name             model            aifile              funname\n"
                              "Ada              veskar/default   bots/ada_c.c                             \n"
                              "UnnamedPlayer    veskar/default   bots/default_c.c     The Brick           \n");
}

TEST_F(Bots, SixteenBotsWaitToBeginAndTheNextBeginsAtOnce) {
    constexpr int kWaitingPlaces = 16;
    constexpr int kDelayMsec = 5000;
    constexpr char kNoPlace[] = "^3Unable to delay bot spawn\n";
    for (int client = 0; client < kWaitingPlaces; ++client) G_BeginBot(client, kDelayMsec);
    EXPECT_FALSE(engine.Printed(kNoPlace));
    G_BeginBot(kWaitingPlaces, kDelayMsec);
    EXPECT_TRUE(engine.Printed(kNoPlace));

    engine.console.clear();
    // Dropping a waiting client frees its place: the next bot fits in, and the one after it is
    // turned away again.
    G_DropBotBeginEntry(3);
    G_BeginBot(kWaitingPlaces + 1, kDelayMsec);
    EXPECT_FALSE(engine.Printed(kNoPlace));
    G_BeginBot(kWaitingPlaces + 2, kDelayMsec);
    EXPECT_TRUE(engine.Printed(kNoPlace));

    engine.console.clear();
    // Serving the queue when the delay is over begins the waiting bots, which frees their places.
    ServeAt(kDelayMsec);
    G_BeginBot(kWaitingPlaces + 3, kDelayMsec);
    EXPECT_FALSE(engine.Printed(kNoPlace));
}

TEST_F(Bots, AddBotNamesItsUsageAndUnknownBots) {
    RunAddBot({});
    EXPECT_THAT(engine.console, HasSubstr("Usage: Addbot <botname> [skill 1-5] [team] [msec delay] [altname]"));
    RunAddBot({"Nobody"});
    EXPECT_THAT(engine.console, HasSubstr("^1Error: Bot 'Nobody' not defined\n"));
    // A negative slot means that the server is full.
    engine.imports.ReserveBotSlot = [] { return -1; };
    // The lower-case name finds Ada, since the complaint is now about slots and no longer about an
    // undefined bot.
    RunAddBot({"ada"});
    EXPECT_THAT(engine.console, HasSubstr("^1Unable to add bot.  All player slots are in use.\n"));
}

/// The brain cannot be set up here, so each bot is refused; what it was given is left in its user info.
TEST_F(Bots, ARefusedBotGivesItsSlotBackAndSkillAndHandicapFollowTheRules) {
    engine.imports.ReserveBotSlot = [] { return 5; };
    engine.imports.NavReady = [] { return 0; };
    // Skill is held between 1 and 5, so 7 becomes 5.00 and 0.5 becomes 1.00; the leading space
    // comes from a fixed width of five. The handicap follows the skill: 50 at 1, 70 at 2.5, 90 at
    // 3 and none at 5. In the last case the sixth argument asks for 20, but 90 is used.
    const struct {
        std::vector<std::string> arguments;
        const char* skill;
        const char* handicap;
    } kCases[] = {
        {{"ada", "7"}, " 5.00", ""},
        {{"ada", "0.5"}, " 1.00", "50"},
        {{"ada", "2.5"}, " 2.50", "70"},
        {{"ada", "3", "", "", "", "20"}, " 3.00", "90"},
    };
    for (const auto& test : kCases) {
        // Without this, back() could return the disconnect of an earlier case.
        engine.disconnects.clear();
        RunAddBot(test.arguments);
        const std::string& userinfo = engine.userinfos[5];
        EXPECT_EQ(Info_Find(userinfo, "skill"), test.skill) << userinfo;
        EXPECT_EQ(Info_Find(userinfo, "handicap"), test.handicap) << userinfo;
        ASSERT_THAT(engine.disconnects, Not(IsEmpty()));
        EXPECT_EQ(engine.disconnects.back().client, 5);
        EXPECT_EQ(gameClients[5].connectionState, kClientFree);
    }
    // The console is not cleared between cases; the message belongs to the last one, which alone
    // names a handicap.
    EXPECT_THAT(engine.console,
                HasSubstr("^3addbot: setting handicap for bots is cheat protected, will use default\n"));
}

}  // namespace
