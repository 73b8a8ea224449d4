#include "game/server/combat/damage.h"

#include "tests/unit/game/server/play/arena.h"

namespace {

using Damage = Arena;

TEST_F(Damage, ArmorTakesItsShareRoundedUp) {
    const struct {
        const char* tiered;
        int tier, armor, damage, healthLeft, armorLeft;
    } cases[] = {
        {"0", kArmorGreen, 100, 100, 166, 34}, {"0", kArmorGreen, 100, 5, 199, 96},
        {"1", kArmorGreen, 100, 51, 175, 74},  {"1", kArmorRed, 100, 80, 180, 40},
        {"1", kArmorRed, 10, 100, 110, 0},
    };
    for (const auto& c : cases) {
        engine.Set("armor_tiered", c.tiered);
        GameEntity& target = Player(kVecZero, 200);
        target.client->ps.stats[kStatArmorTier] = c.tier;
        G_SetArmor(target, c.armor);
        G_ApplyDamage(target, {.damage = c.damage, .means = MOD_LAVA});
        EXPECT_EQ(target.health, c.healthLeft);
        EXPECT_EQ(target.client->ps.stats[kStatArmor], c.armorLeft);
    }
}

TEST_F(Damage, HandicapSuitAndGuardApplyInTurn) {
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& target = Player(kVecZero);
    engine.userinfos[attacker.Number()] = "\\handicap\\75";
    target.client->ps.powerups[kPowerupBattleSuit] = kPowerupForever;
    target.client->ps.stats[kStatRune] = kRuneGuard;
    // 100 -> 75 -> 18 -> 9, while the push goes by the whole 100 * 0.85 * 1000 / 200.
    G_ApplyDamage(target, {.attacker = &attacker, .direction = Vec3{2, 0, 0}, .damage = 100, .means = MOD_RAILGUN});
    EXPECT_EQ(target.health, 91);
    EXPECT_FLOAT_EQ(target.client->ps.velocity.x, 425);
    EXPECT_EQ(target.client->ps.pm_time, 170);
    EXPECT_EQ(attacker.client->statWeaponDamageGiven[kWeaponRailgun], 9);
}

TEST_F(Damage, ATeamMateIsPushedButNotHurt) {
    Play(kGameTeamDeathmatch);
    GameEntity& attacker = Player({500, 0, 0}, 100, kTeamRed);
    GameEntity& target = Player(kVecZero, 100, kTeamRed);
    G_ApplyDamage(target, {.attacker = &attacker, .direction = kVecUp, .damage = 300, .means = MOD_SHOTGUN});
    EXPECT_EQ(target.health, 100);
    EXPECT_FLOAT_EQ(target.client->ps.velocity.z, 600);
}

TEST_F(Damage, AKillIsScoredAndCountedUpToWhatTheVictimHad) {
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& victim = Player(kVecZero, 30);
    G_ApplyDamage(victim, {.attacker = &attacker, .damage = 50, .means = MOD_GAUNTLET});
    EXPECT_EQ(victim.client->ps.pm_type, kPlayerDead);
    EXPECT_EQ(attacker.client->Score(), 1);
    EXPECT_EQ(attacker.client->statWeaponKills[kWeaponGauntlet], 1);
    EXPECT_EQ(attacker.client->medalCounts[kMedalFirstFrag], 1);
    EXPECT_EQ(attacker.client->ps.persistant[kPersistExcellents], 0);

    G_ApplyDamage(victim, {.attacker = &attacker, .damage = 50, .means = MOD_GAUNTLET});
    EXPECT_EQ(victim.state.eType, ET_INVISIBLE);
    EXPECT_EQ(victim.client->statDamageTaken, 30);
}

TEST_F(Damage, InARoundAHitMakesOnePointAndCarriesTheRest) {
    Play(kGameClanArena);
    GameEntity& attacker = Player({500, 0, 0}, 100, kTeamRed);
    GameEntity& target = Player(kVecZero, 400, kTeamBlue);
    const Hit hit = {.attacker = &attacker, .damage = 250, .means = MOD_ROCKET};
    level.roundState = kRoundCountdown;
    G_ApplyDamage(target, hit);
    EXPECT_EQ(target.health, 400);

    level.roundState = kRoundInProgress;
    G_ApplyDamage(target, hit);
    EXPECT_EQ(attacker.client->Score(), 1);
    EXPECT_EQ(attacker.client->damagePoints, 150);
}

}  // namespace
