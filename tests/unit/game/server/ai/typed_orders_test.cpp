/*
 * Checks how one bot reacts to orders typed in chat or spoken as voice commands: which senders it
 * obeys, what goal it takes, and what it answers. A test registers the parse result of a line with
 * the fake library, queues the line and lets the bot read its console. The outcome is then read
 * from the bot's state and from the chats and commands that the library recorded. Team thinking
 * runs only where a test calls it, against the shared clock floatTime.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_events.h"
#include "game/server/ai/chat/client_names.h"
#include "game/server/ai/team/task_preferences.h"
#include "tests/unit/game/server/ai/fake_bot_library.h"

namespace {

// A line stamped 0 is old enough to be read at the first check, whereas one stamped with the
// present floatTime is held back.
constexpr float kOldLine = 0;

/// Player0 is a human on the red team, Player1 the red bot that listens, Player2 a human on the blue team.
struct TypedOrders : ::testing::Test {
    // The order of the calls fixes the client numbers 0, 1 and 2, on which the names Player0 to
    // Player2 and Brain(1) depend.
    explicit TypedOrders(GameType type = kGameCaptureTheFlag) : library(engine, type) {
        library.AddPlayer(kTeamRed);
        library.AddPlayer(kTeamRed, true);
        library.AddPlayer(kTeamBlue);
        GoalRecord spot{};
        spot.area = 12;
        spot.number = 3;
        library.items["red armor"] = spot;
    }

    /// A team order from the sender to the bot, as the match file would read it.
    void Order(const std::string& sender, const std::string& body, int type, int subtype,
               std::vector<std::pair<int, std::string>> variables) {
        // The same text is registered as a match and queued as chat, so the bot finds the given
        // type and variables when it reads the line. The sender is added here; callers pass only
        // the other variables.
        const std::string line = sender + ": " + body;
        variables.emplace_back(kVarSender, sender);
        library.AddMatch(line, kMatchTeamOrders, type, subtype, variables);
        library.QueueLine(kConsoleLineChat, line, kOldLine);
        BotCheckConsoleMessages(bot);
    }

    FakeEngine engine;
    FakeBotLibrary library;
    // Bound before the constructor body adds the players, so Brain(1) is asked for before client 1
    // has joined. It must stay below library, which in turn needs engine.
    BotState& bot = library.Brain(1);
};

TEST_F(TypedOrders, ATeamMateTypesAnOrderAndTheBotObeysIt) {
    // The addressee is matched as a text of its own, so the bare name needs an entry besides the
    // one for the whole line.
    library.AddMatch("Player1", kMatchAddressee, 0, 0, {{kVarTeammate, "Player1"}});
    Order("Player0", "Player1 defend the red armor", kMsgDefendKeyArea, kSubAddressed,
          {{kVarAddressee, "Player1"}, {kVarKeyArea, "red armor"}});
    EXPECT_EQ(bot.ltgType, kLtgDefendKeyArea);
    EXPECT_EQ(bot.decisionMaker, 0);
    EXPECT_TRUE(bot.ordered);
    EXPECT_EQ(bot.teamGoal.area, 12);
    // The order expires 600 after the present floatTime.
    EXPECT_FLOAT_EQ(bot.teamGoalTime, floatTime + 600);
    EXPECT_EQ(bot.lastGoalLtgType, kLtgDefendKeyArea);
    EXPECT_TRUE(library.console.empty());
}

TEST_F(TypedOrders, ACaptureTheFlagBotKeepsATypedOrderUntilItRunsOut) {
    library.AddMatch("Player1", kMatchAddressee, 0, 0, {{kVarTeammate, "Player1"}});
    Order("Player0", "Player1 defend the red armor", kMsgDefendKeyArea, kSubAddressed,
          {{kVarAddressee, "Player1"}, {kVarKeyArea, "red armor"}});
    // Thinking must not replace an order that is still running, although the bot would choose
    // another goal for itself.
    BotTeamThink(bot);
    EXPECT_EQ(bot.ltgType, kLtgDefendKeyArea);
    EXPECT_EQ(bot.decisionMaker, 0);

    // Puts the deadline just behind the clock. The bot then picks its own goal and becomes its own
    // decision maker, in place of client 0.
    bot.teamGoalTime = floatTime - 1;
    BotTeamThink(bot);
    EXPECT_EQ(bot.ltgType, kLtgGetFlag);
    EXPECT_EQ(bot.decisionMaker, bot.client);
}

TEST_F(TypedOrders, AnOrderForSomebodyElseIsLeft) {
    // Sender and task equal those of the order that is obeyed; the addressee alone makes the bot
    // ignore this one.
    library.AddMatch("Player9", kMatchAddressee, 0, 0, {{kVarTeammate, "Player9"}});
    Order("Player0", "Player9 defend the red armor", kMsgDefendKeyArea, kSubAddressed,
          {{kVarAddressee, "Player9"}, {kVarKeyArea, "red armor"}});
    EXPECT_EQ(bot.ltgType, kLtgNone);
}

TEST_F(TypedOrders, AnEnemyCannotOrderLeadOrSpendWaypoints) {
    Order("Player2", "Player1 defend the red armor", kMsgDefendKeyArea, 0, {{kVarKeyArea, "red armor"}});
    Order("Player2", "I will lead", kMsgStartTeamLeader, kSubSpeakerSelf, {});
    Order("Player2", "checkpoint spot 10 20 30", kMsgCheckpoint, 0, {{kVarPosition, "10 20 30"}, {kVarName, "spot"}});
    EXPECT_EQ(bot.ltgType, kLtgNone);
    EXPECT_STREQ(bot.teamLeader, "");
    EXPECT_EQ(bot.checkpoints, nullptr);

    // The same kinds of message from a team mate take effect, which shows that the sender's team
    // was the reason for the refusals above.
    Order("Player0", "I lead", kMsgStartTeamLeader, kSubSpeakerSelf, {});
    Order("Player0", "checkpoint here 10 20 30", kMsgCheckpoint, 0, {{kVarPosition, "10 20 30"}, {kVarName, "here"}});
    EXPECT_STREQ(bot.teamLeader, "Player0");
    ASSERT_NE(bot.checkpoints, nullptr);
    EXPECT_STREQ(bot.checkpoints->name, "here");
    // The typed height of 30 is raised by half a unit.
    EXPECT_FLOAT_EQ(bot.checkpoints->goal.origin.z, 30.5f);
    // Gives back the waypoint that the accepted order took. The ASSERT_NE above ends the test
    // earlier if there is none.
    BotReleaseWaypoints(bot.checkpoints);
}

TEST_F(TypedOrders, TheLeaderKeepsInMindOnlyATeamMatesTaskPreference) {
    // Makes the listening bot itself the leader, the role in which it notes preferences.
    B_strncpyz(bot.teamLeader, "Player1");
    Order("Player2", "I will defend", kMsgTaskPreference, kSubTaskDefence, {});
    EXPECT_EQ(BotTaskPreference(2), 0);
    EXPECT_TRUE(library.chats.empty());

    Order("Player0", "I will defend", kMsgTaskPreference, kSubTaskDefence, {});
    EXPECT_EQ(BotTaskPreference(0), kTaskPrefersDefence);
    // Calling back() on an empty container is undefined, so the test has to stop here if nothing
    // was said.
    ASSERT_FALSE(library.chats.empty());
    EXPECT_EQ(library.chats.back().type, "keepinmind");
}

TEST_F(TypedOrders, UnknownNamesChangeNothing) {
    // The unknown name stands in turn for the sender, the team mate and the enemy. The last of
    // these makes the bot ask who is meant.
    Order("Nobody", "entered the game", kMsgEnteredGame, 0, {});
    Order("Player0", "Nobody stops leading", kMsgStopTeamLeader, 0, {{kVarTeammate, "Nobody"}});
    Order("Player0", "kill Nobody", kMsgKill, 0, {{kVarEnemy, "Nobody"}});
    EXPECT_EQ(bot.ltgType, kLtgNone);
    ASSERT_FALSE(library.chats.empty());
    EXPECT_EQ(library.chats.back().type, "whois");

    // A free slot has no name, and an empty name is nobody's.
    EXPECT_EQ(ClientNumberFromName(""), -1);
    EXPECT_EQ(BotClientByName(""), -1);
    // Letter case does not matter when a name is looked up.
    EXPECT_EQ(BotClientByName("player2"), 2);
}

TEST_F(TypedOrders, TheNewestChatWaitsUnlessTheQueueIsFlooded) {
    // Stamped with the present time, the line stays queued after a check.
    library.QueueLine(kConsoleLineChat, "Player0: hello", floatTime);
    BotCheckConsoleMessages(bot);
    EXPECT_EQ(library.console.size(), 1u);
    // Nine more lines make ten, all equally new, and now one check empties the queue. The exact
    // limit is not pinned down: it lies somewhere above one line and at most at ten.
    for (int i = 0; i < 9; ++i) library.QueueLine(kConsoleLineChat, "Player0: hello", floatTime);
    BotCheckConsoleMessages(bot);
    EXPECT_TRUE(library.console.empty());
}

TEST_F(TypedOrders, VoiceOrdersComeOnlyFromTeamMatesAndNeverToEveryone) {
    // The second number is the speaker's client and the last word the phrase. Refused in turn are
    // an order to everyone, one from the enemy client 2, and an unknown phrase.
    EXPECT_FALSE(BotVoiceCommand(bot, kVoiceToAll, "0 0 2 getflag"));
    EXPECT_FALSE(BotVoiceCommand(bot, kVoiceTold, "0 2 6 getflag"));
    EXPECT_FALSE(BotVoiceCommand(bot, kVoiceTold, "0 0 6 dance"));
    EXPECT_EQ(bot.ltgType, kLtgNone);
    // The phrase is recognised whatever its letter case.
    EXPECT_TRUE(BotVoiceCommand(bot, kVoiceTold, "0 0 6 GetFlag"));
    EXPECT_EQ(bot.ltgType, kLtgGetFlag);
    EXPECT_EQ(bot.decisionMaker, 0);

    EXPECT_TRUE(BotVoiceCommand(bot, kVoiceToTeam, "1 0 5 wantondefense"));
    ASSERT_FALSE(library.commands.empty());
    EXPECT_EQ(library.commands.back(), "votell 0 yes");
    EXPECT_EQ(library.chats.back().type, "keepinmind");
}

struct ChatNames : TypedOrders {
    // The base constructor has already added clients 0 to 2, so this player becomes Player3.
    ChatNames() : TypedOrders(kGameFreeForAll) { library.AddPlayer(kTeamFree); }
};

TEST_F(ChatNames, EveryOpponentMayBeNamed) {
    std::set<std::string> named;
    // With even picks among three names, the chance that 300 draws miss one is negligible.
    // Comparing whole sets also proves that the bot does not name itself.
    for (int i = 0; i < 300; ++i) named.insert(BotPickOpponentName(bot));
    EXPECT_EQ(named, (std::set<std::string>{"Player0", "Player2", "Player3"}));
}

struct TeamLeaders : TypedOrders {
    TeamLeaders() : TypedOrders(kGameTeamDeathmatch) {}
};

TEST_F(TeamLeaders, AHumanTeamMateLeads) {
    BotTeamThink(bot);
    EXPECT_STREQ(bot.teamLeader, "Player0");
    EXPECT_FALSE(BotLeaderIsBot(bot));

    // One who steps down is not chosen again.
    EXPECT_TRUE(BotVoiceCommand(bot, kVoiceToTeam, "0 0 5 stopleader"));
    EXPECT_STREQ(bot.teamLeader, "");
    // With the entry time set to now, the bot only schedules a question about the leader for
    // later, though Player0 is still a human on its team.
    bot.enterGameTime = floatTime;
    BotTeamThink(bot);
    EXPECT_STREQ(bot.teamLeader, "");
    EXPECT_GT(bot.askTeamLeaderTime, floatTime);
}

TEST_F(TeamLeaders, WithoutAHumanABotClaimsTheLead) {
    // Turns Player0 into a bot, which leaves the red team without a human to choose.
    gameEntities[0].serverFlags |= kSendIsBot;
    bot.enterGameTime = floatTime - 60;
    BotTeamThink(bot);
    EXPECT_GT(bot.becomeTeamLeaderTime, floatTime);
    // The first think only sets the time for the claim; moving the clock 20 on passes it, and the
    // second think makes the claim.
    floatTime += 20;
    BotTeamThink(bot);
    EXPECT_STREQ(bot.teamLeader, "Player1");
    ASSERT_FALSE(library.commands.empty());
    EXPECT_EQ(library.commands.back(), "vsay_team startleader");
    EXPECT_EQ(library.chats.back().type, "iamteamleader");
}

}  // namespace
