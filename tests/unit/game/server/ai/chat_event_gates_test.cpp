/*
 * Checks when a bot may speak after a kill or a death and which chat it then picks. The fixture
 * clears away reasons for silence: the bot is dead, has not chatted for long and sees no enemy. A
 * test then changes what it is about and reads the recorded chats or commands.
 */
#include <gtest/gtest.h>

#include "abi/game/means_of_death.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/module/engine_calls.h"
#include "tests/unit/game/server/ai/fake_bot_library.h"

namespace {

struct ChatEventGates : ::testing::Test {
    explicit ChatEventGates(GameType type = kGameFreeForAll) : library(engine, type) {
        library.AddPlayer(kTeamFree, true);
        engine.Set("bot_fastchat", "1");
        G_SysCvarSync(&bot_fastchat);
        bot.curPs.pm_type = kPlayerDead;  // Always a good place to type.
        bot.lastChatTime = -100;
        library.hidden.insert(1);  // Nobody in sight to fight instead.
    }

    // The order of these members matters: the library is built on the engine, and the reference is
    // taken from the library.
    FakeEngine engine;
    FakeBotLibrary library;
    BotState& bot = library.Brain(0);
};

TEST_F(ChatEventGates, NobodyToTalkToMeansNoChat) {
    bot.lastKilledBy = 1;
    bot.botDeathType = MOD_ROCKET;
    // The bot is the sole player so far.
    EXPECT_FALSE(BotChatOnDeath(bot));
    library.AddPlayer(kTeamFree);
    EXPECT_TRUE(BotChatOnDeath(bot));
    EXPECT_EQ(library.chats.back().variables[0], "Player1");
}

TEST_F(ChatEventGates, OnlyTheDeathChatIgnoresARecentChat) {
    library.AddPlayer(kTeamFree);
    // One second ago, which silences the kill chat but not the death chat.
    bot.lastChatTime = floatTime - 1;
    bot.lastKilledBy = kEntityWorld;
    bot.botDeathType = MOD_TELEFRAG;
    bot.lastKilledPlayer = 1;
    EXPECT_FALSE(BotChatOnKill(bot));
    EXPECT_TRUE(BotChatOnDeath(bot));
    EXPECT_EQ(library.chats.back().type, "death_telefrag");
    EXPECT_EQ(library.chats.back().variables[0], "[world]");
}

TEST_F(ChatEventGates, AKamikazeKillIsTheVictimsDeath) {
    library.AddPlayer(kTeamFree);
    // The kamikaze chat is chosen only if it has lines.
    library.chatLineCounts["kill_kamikaze"] = 1;
    bot.lastKilledPlayer = 1;
    bot.botDeathType = MOD_KAMIKAZE;
    bot.enemyDeathType = MOD_GAUNTLET;
    ASSERT_TRUE(BotChatOnKill(bot));
    EXPECT_EQ(library.chats.back().type, "kill_gauntlet");
    // Moves the last chat back again, so that the first chat cannot hold up the second.
    bot.lastChatTime = -100;
    bot.botDeathType = MOD_ROCKET;
    bot.enemyDeathType = MOD_KAMIKAZE;
    ASSERT_TRUE(BotChatOnKill(bot));
    EXPECT_EQ(library.chats.back().type, "kill_kamikaze");
}

struct TeamChatEvents : ChatEventGates {
    TeamChatEvents() : ChatEventGates(kGameTeamDeathmatch) {}
};

TEST_F(TeamChatEvents, AnEnemyKilledIsTauntedWithoutAChat) {
    // The bot joined without a team; now the blue player is its enemy.
    gameClients[0].currentTeam = kTeamRed;
    library.AddPlayer(kTeamBlue);
    bot.lastKilledPlayer = 1;
    EXPECT_FALSE(BotChatOnKill(bot));
    EXPECT_EQ(library.commands.back(), "vtaunt");
    EXPECT_FLOAT_EQ(bot.lastChatTime, -100);
}

}  // namespace
