#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abi/game/configstrings.h"
#include "abi/game/powerups.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/team/task_preferences.h"
#include "game/server/ai/team/team_orders.h"
#include "game/server/ai/team/voice_orders.h"
#include "tests/unit/game/server/ai/fake_bot_library.h"

namespace {

/// Player0 is a human on the red team, Player1 the red bot whose brain runs, Player2 a human on the blue team.
struct TeamThink : ::testing::Test {
    explicit TeamThink(GameType type) : library(engine, type) {
        library.AddPlayer(kTeamRed);
        library.AddPlayer(kTeamRed, true);
        library.AddPlayer(kTeamBlue);
        // What earlier tests left in the module's tables.
        for (int client = 0; client < 3; ++client) {
            BotSetTaskPreference(client, 0);
            BotSetDeclinedLeader(client, false);
        }
    }

    std::vector<std::string> ChatTypes() const {
        std::vector<std::string> types;
        for (const FakeBotLibrary::Chat& chat : library.chats) types.push_back(chat.type);
        return types;
    }

    FakeEngine engine;
    FakeBotLibrary library;
    BotState& bot = library.Brain(1);
};

struct OneFlagLeader : TeamThink {
    OneFlagLeader() : TeamThink(kGameOneFlag) { B_strncpyz(bot.teamLeader, "Player1"); }
};

TEST_F(OneFlagLeader, TheLeaderOrdersItselfAndItsTeamByVoiceOnly) {
    // Player0 wants to attack, so the list runs from the leader to Player0.
    BotSetTaskPreference(0, kTaskPrefersOffence);
    BotOrdersFlagAtCenter(bot);
    EXPECT_EQ(library.commands, (std::vector<std::string>{"vtell 1 defend", "vtell 0 getflag"}));
    EXPECT_EQ(ChatTypes(), (std::vector<std::string>{"cmd_defendbase", "cmd_getflag"}));
    EXPECT_EQ(library.chats[1].variables, (std::vector<std::string>{"Player0"}));
    // The lines are prepared for their variables and never said.
    EXPECT_TRUE(library.sent.empty());
}

TEST_F(OneFlagLeader, OrdersFollowTheFlagOnceTheTeamIsCounted) {
    bot.neutralFlagStatus = kBotFlagHeldByEnemy;
    BotTeamThink(bot);
    EXPECT_EQ(bot.numTeammates, 2);
    EXPECT_TRUE(library.commands.empty());  // Orders wait a moment after the count changes.
    floatTime += 3;
    BotTeamThink(bot);
    EXPECT_EQ(library.commands, (std::vector<std::string>{"vtell 0 defend", "vtell 1 defend"}));
    EXPECT_EQ(bot.teamGiveOrdersTime, 0);
}

TEST_F(OneFlagLeader, ATaskPreferenceHoldsOnlyForTheNameItWasGivenUnder) {
    BotSetTaskPreference(0, kTaskPrefersDefence);
    EXPECT_EQ(BotTaskPreference(0), kTaskPrefersDefence);
    B_strncpyz(gameClients[0].playerName, "Renamed");
    engine.configstrings[kConfigPlayers] = "\\n\\Renamed\\t\\1";
    EXPECT_EQ(BotTaskPreference(0), 0);

    const std::string longName(36, 'x');
    engine.configstrings[kConfigPlayers] = "\\n\\" + longName + "\\t\\1";
    BotSetTaskPreference(0, kTaskPrefersOffence);
    EXPECT_EQ(BotTaskPreference(0), 0);
}

struct CaptureTheFlagTeam : TeamThink {
    CaptureTheFlagTeam() : TeamThink(kGameCaptureTheFlag) {}
};

TEST_F(CaptureTheFlagTeam, EachBotChoosesItsOwnTaskAndNeverRefusesItself) {
    BotTeamThink(bot);
    EXPECT_EQ(bot.ltgType, kLtgGetFlag);
    EXPECT_EQ(bot.decisionMaker, bot.client);
    EXPECT_TRUE(bot.ordered);
    EXPECT_FLOAT_EQ(bot.teamGoalTime, floatTime + 600);
    EXPECT_EQ(bot.lastGoalLtgType, kLtgGetFlag);

    // The game-type logic overriding a choice of its own has nobody to say "no" to.
    BotDeclineOrder(bot);
    EXPECT_TRUE(library.commands.empty());
    EXPECT_TRUE(library.actions.empty());

    // The own flag taken and the enemy's at home, far from it: the bot goes to bring its own back.
    bot.redFlagStatus = kBotFlagTaken;
    bot.origin = {5000, 0, 0};
    BotTeamThink(bot);
    EXPECT_EQ(bot.ltgType, kLtgReturnFlag);
}

TEST_F(CaptureTheFlagTeam, ABotCarryingTheFlagKeepsItsTask) {
    library.powerups[1] = PowerupBit(kPowerupBlueFlag);
    bot.ltgType = kLtgRushBase;
    BotTeamThink(bot);
    EXPECT_EQ(bot.ltgType, kLtgRushBase);
    EXPECT_FALSE(bot.ordered);

    // A team mate with the flag is escorted once the enemy flag is known to be taken.
    library.powerups = {{0, PowerupBit(kPowerupBlueFlag)}};
    bot.blueFlagStatus = kBotFlagTaken;
    BotTeamThink(bot);
    EXPECT_EQ(bot.ltgType, kLtgAccompany);
    EXPECT_EQ(bot.teammate, 0);
}

TEST_F(CaptureTheFlagTeam, CampingNeedsToKnowWhereTheSpeakerIs) {
    library.hidden.insert(0);
    EXPECT_TRUE(BotVoiceCommand(bot, kVoiceTold, "0 0 6 camp"));
    EXPECT_EQ(bot.ltgType, kLtgNone);
    ASSERT_EQ(ChatTypes(), (std::vector<std::string>{"whereareyou"}));
    ASSERT_EQ(library.sent.size(), 1u);
    EXPECT_EQ(library.sent[0].client, 0);

    library.hidden.clear();
    EXPECT_TRUE(BotVoiceCommand(bot, kVoiceTold, "0 0 6 camp"));
    EXPECT_EQ(bot.ltgType, kLtgCampOrder);
    EXPECT_EQ(bot.teammate, 0);
    EXPECT_EQ(bot.teamGoal.entity, 0);
    EXPECT_EQ(bot.lastGoalLtgType, kLtgCampOrder);
}

}  // namespace
