/*
 * Kills players in a small arena and checks what a death leaves behind: the log line, the obituary
 * entity, scores and stats, the body and the respawn time. The tests stage players with Player,
 * pass an overwhelming hit to G_ApplyDamage and read the results at once, with no frame run in
 * between. Where the game type matters, Play comes before the players are made.
 */
#include "base/text/format.h"
#include "game/server/combat/damage.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

class Death : public Arena {
protected:
    int Obituaries() const {
        int count = 0;
        for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            // An event entity's type is ET_EVENT_BASE plus the event number, so matching the type
            // finds it; the comparison adds 1 or 0.
            count += entity.state.eType == ET_EVENT_BASE + int{EV_OBITUARY};
        }
        return count;
    }
};

TEST_F(Death, TheWorldKillsWithoutAName) {
    engine.Set("dedicated", "1");
    GameEntity& victim = Player(kVecZero, 50);
    G_ApplyDamage(victim, {.damage = 100, .means = MOD_TRIGGER_HURT});
    EXPECT_TRUE(engine.Printed(B_FormatTemp("Kill: 1022 %i 22: <world> killed %s by MOD_TRIGGER_HURT\n",
                                            victim.Number(), victim.client->playerName)));
    // With no attacker, the death is charged to the victim: one point lost and one suicide
    // counted.
    EXPECT_EQ(victim.client->Score(), -1);
    EXPECT_EQ(victim.client->statSuicides, 1);
    EXPECT_EQ(Obituaries(), 1);
}

TEST_F(Death, ASuicideGibsAndWaitsLongerToRespawn) {
    // g_respawn_delay_min and then g_allowKill.
    GameEntity& victim = Player(kVecZero);
    G_ApplyDamage(victim,
                  {.attacker = &victim, .damage = kLethalDamage, .flags = kDamageNoProtection, .means = MOD_SUICIDE});
    EXPECT_EQ(victim.state.eType, ET_INVISIBLE);
    // The two delays add up, so respawning is allowed 3100 ms after the death.
    EXPECT_EQ(victim.client->respawnAllowedAt, level.levelTime + 2100 + 1000);
    EXPECT_EQ(victim.client->statSuicides, 1);
    EXPECT_EQ(victim.client->Score(), -1);
}

TEST_F(Death, AKillOfAPowerupCarrierIsNewsInTheTypesColour) {
    for (const auto& [type, colour] : {std::pair(kGameTeamDeathmatch, "^3"), std::pair(kGameCaptureTheFlag, "^7")}) {
        Play(type);
        GameEntity& attacker = Player({500, 0, 0}, 100, kTeamRed);
        GameEntity& victim = Player(kVecZero, 50, kTeamBlue);
        victim.client->ps.powerups[kPowerupQuad] = kPowerupForever;
        G_ApplyDamage(victim, {.attacker = &attacker, .damage = 100, .means = MOD_RAILGUN});
        EXPECT_TRUE(
            engine.Sent(B_FormatTemp("%s%s killed the Quad Damage carrier!^7", attacker.client->playerName, colour)))
            << colour;
    }
}

TEST_F(Death, AFrozenBodyIsNeverGibbed) {
    Play(kGameFreezeTag);
    GameEntity& attacker = Player({500, 0, 0}, 100, kTeamRed);
    GameEntity& victim = Player(kVecZero, 100, kTeamBlue);
    G_ApplyDamage(victim, {.attacker = &attacker, .damage = 200, .means = MOD_ROCKET});
    EXPECT_EQ(victim.client->ps.pm_type, kPlayerFrozen);
    // The hit alone would leave 100 - 200 = -100, but a frozen player's health is held at -39.
    EXPECT_EQ(victim.health, -39);
    EXPECT_EQ(victim.state.eType, ET_PLAYER);
}

TEST_F(Death, AKillWhileTeamsAreMovedLeavesNoTrace) {
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& victim = Player(kVecZero, 50);
    // This must be set before the hit. The victim still dies, but no obituary, score or stat
    // follows.
    level.quietTeamMove = true;
    G_ApplyDamage(victim, {.attacker = &attacker, .damage = 100, .means = MOD_RAILGUN});
    EXPECT_EQ(victim.client->ps.pm_type, kPlayerDead);
    EXPECT_EQ(Obituaries(), 0);
    EXPECT_EQ(attacker.client->Score(), 0);
    EXPECT_EQ(attacker.client->statKills, 0);
    EXPECT_EQ(victim.client->statDeaths, 0);
}

}  // namespace
