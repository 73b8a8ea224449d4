/*
 * Checks the server's work on a single player: idling, early and late commands, respawning,
 * regeneration and the bodies left behind. A test either hands one command to G_ClientThink or
 * calls one step of that work directly, and tries the values on both sides of a limit.
 */
#include "game/server/clients/conduct.h"
#include "game/server/clients/corpses.h"
#include "game/server/clients/think.h"
#include "game/server/clients/timers.h"
#include "game/server/entities/search.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

class ClientThink : public Arena {
protected:
    // The one spawn point lies above the origin, while the respawn test puts its player 500 units
    // away, so x and y of zero prove a respawn.
    ClientThink() {
        SpawnMap(R"({ "classname" "info_player_deathmatch" "origin" "0 0 64" })");
        G_CreateCorpseRing();
    }

    /// Sends one command of the player's, stamped this far from the level time.
    void Think(const GameEntity& player, int lead = 0, int buttons = 0) {
        // G_ClientThink is given just the client number, so the command has to be waiting in the
        // engine before the call.
        engine.usercmds[player.Number()] = {.serverTime = level.levelTime + lead, .buttons = buttons};
        G_ClientThink(player.Number());
    }
};

// 60 seconds less a warning of 10 makes 50: the warning is up from second 51, and the 61st call
// drops the player. A local player is let off.
TEST_F(ClientThink, AnIdlePlayerIsWarnedTenSecondsBeforeItIsDropped) {
    engine.Set("g_inactivity", "60");
    engine.Set("g_inactivityWarning", "10");
    GameEntity& idler = Player({500, 0, 0});
    GameEntity& local = Player({-500, 0, 0});
    local.client->isLocal = true;
    for (int second = 1; second <= 60; ++second) {
        ASSERT_TRUE(G_InactivityCheck(idler, 1000)) << second;
        ASSERT_TRUE(G_InactivityCheck(local, 1000));
        EXPECT_EQ(idler.client->idleWarned, second > 50) << second;
    }
    EXPECT_TRUE(engine.Sent("cp \"10 seconds until dropped for inactivity!\n\""));
    EXPECT_TRUE(engine.disconnects.empty());
    EXPECT_FALSE(G_InactivityCheck(idler, 1000));
    EXPECT_TRUE(G_InactivityCheck(local, 1000));
    ASSERT_EQ(engine.disconnects.size(), 1u);
    EXPECT_EQ(engine.disconnects[0].text, "Dropped due to inactivity");
}

// 250 ms ahead is cut to 200, both in the recorded command time and in the time the player has
// moved to.
TEST_F(ClientThink, ACommandFromTheFutureCountsAsTwoHundredMillisecondsAhead) {
    GameEntity& player = Player({500, 0, 0});
    player.client->ps.commandTime = level.levelTime - 50;
    Think(player, 250);
    EXPECT_EQ(player.client->lastCommandTime, level.levelTime + 200);
    EXPECT_EQ(player.client->ps.commandTime, level.levelTime + 200);
}

TEST_F(ClientThink, ADeadPlayerComesBackByItselfOnceTheDelayIsOver) {
    GameEntity& player = Player({500, 0, 0});
    G_SetHealth(player, 0);
    player.client->respawnAllowedAt = level.levelTime;
    player.client->ps.commandTime = level.levelTime;
    // 2400 ms after respawning was allowed is not yet enough; the next frame, at 2425, brings the
    // player back.
    level.levelTime += 2400;
    Think(player);
    EXPECT_LE(player.health, 0);
    level.levelTime += 25;
    Think(player);
    EXPECT_EQ(player.health, 125);
    EXPECT_EQ(Horizontal(player.client->ps.origin), kVecZero);
}

// From 95 the first second gives 15, up to 110, and the next two give 5 each. Without the powerup,
// 999 ms take nothing and one more completes the second, so time adds up between calls. With the
// scout rune armour drops by 2 instead of 1.
TEST_F(ClientThink, RegenerationHealsFastToALittleAboveTheMaximumThenSlowly) {
    GameEntity& player = Player(kVecZero, 95);
    player.client->ps.powerups[kPowerupRegeneration] = level.levelTime + 30000;
    for (const int health : {110, 115, 120}) {
        G_ClientSecondTick(player, 1000);
        EXPECT_EQ(player.health, health);
    }
    player.client->ps.powerups[kPowerupRegeneration] = 0;
    G_SetArmor(player, 120);
    G_ClientSecondTick(player, 999);
    EXPECT_EQ(player.health, 120);
    G_ClientSecondTick(player, 1);
    EXPECT_EQ(player.health, 119);
    EXPECT_EQ(player.client->ps.stats[kStatArmor], 119);
    player.client->ps.stats[kStatRune] = kRuneScout;
    G_ClientSecondTick(player, 1000);
    EXPECT_EQ(player.client->ps.stats[kStatArmor], 119 - 2);
}

TEST_F(ClientThink, OnlyHumansShowThatTheirCommandsAreLate) {
    GameEntity& human = Player({500, 0, 0});
    GameEntity& bot = Player({-500, 0, 0});
    bot.serverFlags |= kSendIsBot;
    level.frameNumber = 10;
    for (GameEntity* player : {&human, &bot}) {
        // Frame 10 less 6 is a gap of 4 and shows as lag; the gap of 3 tried below does not, and
        // takes the mark away again.
        player->client->lastThinkFrame = 6;
        G_ClientFrameFinish(*player);
    }
    EXPECT_TRUE(human.state.eFlags & kEntityLagging);
    EXPECT_FALSE(bot.state.eFlags & kEntityLagging);
    human.client->lastThinkFrame = 7;
    G_ClientFrameFinish(human);
    EXPECT_FALSE(human.state.eFlags & kEntityLagging);
}

TEST_F(ClientThink, BodiesAreReusedInTurnAndSinkBeforeTheyGo) {
    std::vector<GameEntity*> ring;
    for (GameEntity& entity : G_EntitiesOfClass(kCorpseClass)) ring.push_back(&entity);
    ASSERT_EQ(ring.size(), 8u);
    GameEntity& player = Player({500, 0, 0});
    const int start = level.levelTime;
    // Nine bodies for a ring of eight: the ninth takes over ring[0], and ring[1] still has the
    // time of the second.
    for (int body = 0; body < 9; ++body) {
        G_SetHealth(player, -10);
        level.levelTime = start + 25 * body;
        G_LeaveCorpse(player);
    }
    EXPECT_EQ(ring[0]->timestamp, start + 25 * 8);
    EXPECT_EQ(ring[1]->timestamp, start + 25);
    EXPECT_EQ(ring[0]->contents, kContentsCorpse);

    // The body in ring[0] is 5000 ms old after this. By 6000 it has sunk more than 5 units but is
    // still linked, and by 7000 it is unlinked.
    Run(5000);
    const float lying = ring[0]->state.pos.trBase.z;
    Run(1000);
    EXPECT_LT(ring[0]->state.pos.trBase.z, lying - 5);
    EXPECT_TRUE(ring[0]->linked);
    Run(1000);
    EXPECT_FALSE(ring[0]->linked);
}

}  // namespace
