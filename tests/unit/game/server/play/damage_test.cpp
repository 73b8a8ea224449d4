/*
 * Puts players into an Arena, sends hits through G_ApplyDamage and compares health, armour, push
 * and counters with figures worked out by hand. Scaling, protection and armour each change the
 * damage on its way, so an expected number is what stands after the last step. Where a table
 * reuses its players, the loop first sets health and whatever else the row depends on back to a
 * known value.
 */
#include "game/server/combat/damage.h"

#include "tests/unit/game/server/play/arena.h"

namespace {

using Damage = Arena;

// Untiered armour takes 0.66 of the hit: 66 of 100, and 3.3 of 5 becomes 4. Tiered green takes
// half, 25.5 of 51 rounded up to 26, and tiered red 0.75, 60 of 80. The last row asks for 75 but
// has 10 armour, so health loses the other 90.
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
    // The handicap is read from the attacker's userinfo, so it is set there and not on the client.
    engine.userinfos[attacker.Number()] = "\\handicap\\75";
    target.client->ps.powerups[kPowerupBattleSuit] = kPowerupForever;
    target.client->ps.stats[kStatRune] = kRuneGuard;
    // 100 -> 75 -> 18 -> 9, while the push goes by the whole 100 * 0.85 * 1000 / 200.
    G_ApplyDamage(target, {.attacker = &attacker, .direction = Vec3{2, 0, 0}, .damage = 100, .means = MOD_RAILGUN});
    EXPECT_EQ(target.health, 91);
    // The direction has length 2 but the push is 425, not 850, so its length does not count.
    EXPECT_FLOAT_EQ(target.client->ps.velocity.x, 425);
    EXPECT_EQ(target.client->ps.pm_time, 170);
    // Credit goes by what is left after all reductions, not by the 100 fired.
    EXPECT_EQ(attacker.client->statWeaponDamageGiven[kWeaponRailgun], 9);
}

// The health is spared but not the push, which stops at its cap: 120 * 1000 / 200 = 600, although
// the damage is 300.
TEST_F(Damage, ATeamMateIsPushedButNotHurt) {
    Play(kGameTeamDeathmatch);
    GameEntity& attacker = Player({500, 0, 0}, 100, kTeamRed);
    GameEntity& target = Player(kVecZero, 100, kTeamRed);
    G_ApplyDamage(target, {.attacker = &attacker, .direction = kVecUp, .damage = 300, .means = MOD_SHOTGUN});
    EXPECT_EQ(target.health, 100);
    EXPECT_FLOAT_EQ(target.client->ps.velocity.z, 600);
}

// The first hit kills and makes the score; the second strikes the body, which then becomes
// invisible. Damage taken stays at 30, what the victim had, through both hits of 50.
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

// A point costs 100 damage, but one hit yields a single point: 250 gives 1 and leaves 150 in
// damagePoints. During the countdown before the round the same hit takes no health.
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

// The own rocket takes half the health, while its push goes by the full damage: 100 * 1.10 = 110
// gives 550, and twice 110 is cut to 200 ms. Lightning makes 6 * 1.75 = 10.5, cut to 10, which
// gives 50.
TEST_F(Damage, PushesByTheWeaponsScaleAndTheShootersOwnScale) {
    // Each push is trunc(scale * damage), at most 120, times 1000 / 200 in velocity; a free player cannot steer
    // against it for twice its strength in ms, at most 200.
    const struct {
        const char* name;
        bool selfInflicted;
        MeansOfDeath means;
        int damage;
        // Set as the inflictor's wait. For the grapple, 0 is a hook that strikes and 1 one that
        // holds, which shrinks the pull from 250 to 50.
        float hookWait;
        // Velocity along x, the hit's direction; negative for the hook, which pulls against it.
        float push;
        int staggerMsec, healthLeft;
    } cases[] = {
        {"rail 0.85", false, MOD_RAILGUN, 100, 0, 425, 170, 900},
        {"own rocket 1.10, halved", true, MOD_ROCKET, 100, 0, 550, 200, 950},
        {"rocket 0.90", false, MOD_ROCKET, 100, 0, 450, 180, 900},
        {"own plasma 1.30", true, MOD_PLASMA, 20, 0, 130, 52, 990},
        {"plasma 1.10", false, MOD_PLASMA, 20, 0, 110, 44, 980},
        {"lightning 1.75 truncated", false, MOD_LIGHTNING_DISCHARGE, 6, 0, 50, 20, 994},
        {"grenade up to the most", false, MOD_GRENADE, 200, 0, 600, 200, 800},
        {"no weapon's, 1", false, MOD_FALLING, 10, 0, 50, 20, 990},
        {"a striking hook pulls", false, MOD_GRAPPLE, 10, 0, -250, 100, 990},
        {"a holding hook pulls a fifth", false, MOD_GRAPPLE, 10, 1, -50, 20, 990},
    };
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& target = Player(kVecZero);
    GameEntity& hook = G_Spawn();
    for (const auto& c : cases) {
        G_SetHealth(target, 1000);
        // Cleared with pm_time so that no push from the row before shows up in this one.
        target.client->ps.velocity = kVecZero;
        target.client->ps.pm_time = 0;
        hook.wait = c.hookWait;
        G_ApplyDamage(target, {.inflictor = &hook,
                               .attacker = c.selfInflicted ? &target : &attacker,
                               .direction = Vec3{3, 0, 0},
                               .damage = c.damage,
                               .means = c.means});
        EXPECT_FLOAT_EQ(target.client->ps.velocity.x, c.push) << c.name;
        EXPECT_EQ(target.client->ps.pm_time, c.staggerMsec) << c.name;
        EXPECT_EQ(target.health, c.healthLeft) << c.name;
    }
}

// Lava without a direction gives nothing to push along, yet in a race it still marks the player as
// knocked. The second hit has a direction, and there the flag stops the push. Both take their 50,
// from 1000 to 900.
TEST_F(Damage, AHitWithoutADirectionOrOnABodyPushesNobody) {
    Play(kGameRace);
    GameEntity& target = Player(kVecZero, 1000);
    G_ApplyDamage(target, {.damage = 50, .means = MOD_LAVA});
    EXPECT_EQ(target.client->ps.velocity, kVecZero);
    EXPECT_TRUE(target.client->raceKnocked);

    target.entityFlags |= kFlagNoKnockback;
    G_ApplyDamage(target, {.direction = kVecUp, .damage = 50, .means = MOD_LAVA});
    EXPECT_EQ(target.client->ps.velocity, kVecZero);
    EXPECT_EQ(target.health, 900);
}

// The hit counter tells friend from foe: 1 for an enemy, -1 for a team mate, 0 for a mate who was
// spared. Dampening leaves enemies alone, so the last row loses the full 100 at a setting of 0.5.
TEST_F(Damage, TeamMatesAreSparedOrDampenedBySetting) {
    // A rail of 100 between two players of 200.
    const struct {
        const char* name;
        const char* friendlyFire;
        const char* dampen;
        Team victimTeam;
        int flags, healthLeft, hitCounter;
    } cases[] = {
        {"spared", "0", "1.00", kTeamRed, 0, 200, 0},
        {"spared, but not by this hit", "0", "1.00", kTeamRed, kDamageNoTeamProtection, 100, -1},
        {"hurt in full", "1", "1.00", kTeamRed, 0, 100, -1},
        {"hurt by half", "1", "0.5", kTeamRed, 0, 150, -1},
        {"an enemy", "0", "0.5", kTeamBlue, 0, 100, 1},
    };
    Play(kGameTeamDeathmatch);
    GameEntity& attacker = Player({500, 0, 0}, 100, kTeamRed);
    GameEntity& mate = Player(kVecZero, 200, kTeamRed);
    GameEntity& enemy = Player({0, 500, 0}, 200, kTeamBlue);
    for (const auto& c : cases) {
        engine.Set("g_friendlyFire", c.friendlyFire);
        engine.Set("g_friendlyFireDampen", c.dampen);
        GameEntity& victim = c.victimTeam == kTeamRed ? mate : enemy;
        G_SetHealth(victim, 200);
        attacker.client->ps.persistant[kPersistHits] = 0;
        G_ApplyDamage(victim, {.attacker = &attacker, .damage = 100, .flags = c.flags, .means = MOD_RAILGUN});
        EXPECT_EQ(victim.health, c.healthLeft) << c.name;
        EXPECT_EQ(attacker.client->ps.persistant[kPersistHits], c.hitCounter) << c.name;
    }
}

TEST_F(Damage, ProtectionRulesCancelTheHitUnlessTheHitOverridesThem) {
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& mine = G_Spawn();
    mine.parent = &attacker;
    // Takes the hit by value, as it writes the damage of 10 into it, and answers whether any
    // health was lost.
    const auto hurts = [&](GameEntity& target, Hit hit) {
        const int before = target.health;
        hit.damage = 10;
        G_ApplyDamage(target, hit);
        return target.health < before;
    };

    GameEntity& god = Player(kVecZero, 1000);
    god.entityFlags |= kFlagGodMode;
    EXPECT_FALSE(hurts(god, {.attacker = &attacker, .means = MOD_RAILGUN}));
    EXPECT_TRUE(hurts(god, {.attacker = &attacker, .flags = kDamageNoProtection, .means = MOD_RAILGUN}));

    // The mine's parent is also the victim here and is spared; another player is hurt by the same
    // mine.
    EXPECT_FALSE(hurts(attacker, {.inflictor = &mine, .attacker = &attacker, .means = MOD_PROXIMITY_MINE}));
    GameEntity& other = Player({-500, 0, 0}, 1000);
    EXPECT_TRUE(hurts(other, {.inflictor = &mine, .attacker = &attacker, .means = MOD_PROXIMITY_MINE}));

    // From here on an attacker without the quad does no harm, and the setting stays on for the
    // rest of the test.
    engine.Set("g_quadHog", "1");
    EXPECT_FALSE(hurts(other, {.attacker = &attacker, .means = MOD_RAILGUN}));
    attacker.client->ps.powerups[kPowerupQuad] = kPowerupForever;
    EXPECT_TRUE(hurts(other, {.attacker = &attacker, .means = MOD_RAILGUN}));

    other.client->ps.pm_type = kPlayerSpectator;
    // Being a spectator or in noclip is stronger than kDamageNoProtection, which does get past god
    // mode above.
    EXPECT_FALSE(hurts(other, {.flags = kDamageNoProtection, .means = MOD_LAVA}));
    other.client->ps.pm_type = kPlayerNormal;
    other.client->noClip = true;
    EXPECT_FALSE(hurts(other, {.flags = kDamageNoProtection, .means = MOD_LAVA}));
}

// 4 spares the health, 8 the armour and 12 both. With 4 the armour still pays its 33, and with 8
// the health loses just the 17 that the armour let through, so the flags act after the split. The
// scout rune has the effect of 12.
TEST_F(Damage, RulesOnHurtingOneselfTakeTheirShareAfterTheArmour) {
    // An own rocket of 100 is halved to 50, of which the armour takes ceil(50 * 0.66) = 33.
    const struct {
        const char* dmflags;
        int rune, healthLeft, armorLeft;
    } cases[] = {
        {"0", kRuneNone, 83, 67},    {"4", kRuneNone, 100, 67},   {"8", kRuneNone, 83, 100},
        {"12", kRuneNone, 100, 100}, {"0", kRuneScout, 100, 100},
    };
    GameEntity& player = Player(kVecZero);
    for (const auto& c : cases) {
        engine.Set("dmflags", c.dmflags);
        G_SetHealth(player, 100);
        G_SetArmor(player, 100);
        player.client->ps.stats[kStatRune] = c.rune;
        G_ApplyDamage(player, {.attacker = &player, .damage = 100, .means = MOD_ROCKET});
        EXPECT_EQ(player.health, c.healthLeft) << c.dmflags;
        EXPECT_EQ(player.client->ps.stats[kStatArmor], c.armorLeft) << c.dmflags;
    }
}

TEST_F(Damage, ARocketsSplashHurtsByTheServersFigureTimesItsQuad) {
    // 60 units from the linked box, in a radius of 120: half of g_splashdamage_rl 84, whatever the rocket carried.
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& rocket = G_Spawn();
    rocket.areaRadius = 120;
    rocket.currentOrigin = {76, 0, 0};
    GameEntity& target = Player(kVecZero);
    // 84 * 1 / 2 = 42 leaves 158, and 84 * 3 / 2 = 126 leaves 74; the 100 in the hit does not
    // enter.
    for (const auto& [factor, healthLeft] : {std::pair(1, 158), std::pair(3, 74)}) {
        G_SetHealth(target, 200);
        rocket.damageFactor = factor;
        G_ApplyDamage(target, {.inflictor = &rocket, .attacker = &attacker, .damage = 100, .means = MOD_ROCKET_SPLASH});
        EXPECT_EQ(target.health, healthLeft) << factor;
    }
}

// At x = 1046 the box is 30 away, a fifth of the radius, which leaves 80 of 100; at 1091 it is 75
// away, leaving 50. 1166 is exactly 150 away and does the least of 1, while 1167 is out of reach.
TEST_F(Damage, SplashFallsOffWithTheDistanceToTheBox) {
    // A grenade's splash is 100 in a radius of 150. The target's linked box ends at x = 1016. At the edge of the
    // radius nothing is left, but a hit still does 1.
    const std::pair<float, int> cases[] = {{1000, 100}, {1046, 80}, {1091, 50}, {1166, 1}, {1167, 0}};
    GameEntity& shooter = Player({-5000, 0, 0});
    GameEntity& target = Player({1000, 0, 0});
    for (const auto& [x, damage] : cases) {
        G_SetHealth(target, 200);
        GameEntity& grenade = G_FireGrenade(shooter, {x, 0, 0}, kVecUp);
        // Puts the fired grenade at exactly x, so that the distance to the box is the one worked
        // out.
        G_PlaceEntityAt(grenade, {x, 0, 0});
        G_DetonateMissile(grenade);
        EXPECT_EQ(200 - target.health, damage) << x;
    }
}

TEST_F(Damage, AVampireDrinksWhatTheVictimHadToLose) {
    engine.Set("g_vampiricDamage", "0.5");
    GameEntity& attacker = Player({500, 0, 0}, 50);
    GameEntity& victim = Player(kVecZero, 30);
    // 100 taken of which 30 was there to lose: 15 drunk.
    G_ApplyDamage(victim, {.attacker = &attacker, .damage = 100, .means = MOD_RAILGUN});
    EXPECT_EQ(attacker.health, 65);
    EXPECT_EQ(attacker.client->ps.stats[kStatHealth], 65);
}

// Health stops at -999, and its three copies, in the entity, the player state and the entity
// state, have to agree.
TEST_F(Damage, AnOverwhelmingHitLeavesTheBodyAtTheLowestHealth) {
    GameEntity& victim = Player(kVecZero);
    G_ApplyDamage(victim, {.damage = kLethalDamage, .flags = kDamageNoProtection, .means = MOD_TELEFRAG});
    EXPECT_EQ(victim.health, -999);
    EXPECT_EQ(victim.client->ps.stats[kStatHealth], -999);
    EXPECT_EQ(victim.state.health, -999);
}

// The rail kills, so its row stands last and the others strike a living player. Its result of -119
// is the 80 of the hit on top of what takes 100 to -39. Falling keeps its plain damage, 100 - 80 =
// 20.
TEST_F(Damage, InstaGibKillsByAnyDirectHitAndOnlyPushesBySplash) {
    engine.Set("g_instaGib", "1");
    const struct {
        const char* name;
        MeansOfDeath means;
        bool spawnArmor;
        int healthLeft, lethalHits, hits;
    } cases[] = {
        {"spawn armour takes nothing", MOD_RAILGUN, true, 100, 0, 0},
        {"splash takes nothing", MOD_ROCKET_SPLASH, false, 100, 0, 0},
        {"no weapon's, as ever", MOD_FALLING, false, 20, 0, 1},
        {"a rail kills", MOD_RAILGUN, false, -39 - 80, 1, 1},
    };
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& victim = Player(kVecZero);
    for (const auto& c : cases) {
        G_SetHealth(victim, 100);
        victim.client->ps.powerups[kPowerupSpawnArmor] = c.spawnArmor ? kPowerupForever : 0;
        playerState& shooter = attacker.client->ps;
        shooter.persistant[kPersistHits] = shooter.persistant[kPersistLethalHits] = 0;
        G_ApplyDamage(victim, {.attacker = &attacker, .damage = 80, .means = c.means});
        EXPECT_EQ(victim.health, c.healthLeft) << c.name;
        EXPECT_EQ(shooter.persistant[kPersistLethalHits], c.lethalHits) << c.name;
        // Each hit on an enemy counts, and what InstaGib refuses is taken back.
        EXPECT_EQ(shooter.persistant[kPersistHits], c.hits) << c.name;
    }
}

// Setting 0 makes no number, 1 sends it to a single client and 2 to everyone. The event entity
// carries the damage in time and the weapon in generic1, and sits 32 units above the victim's
// origin.
TEST_F(Damage, DamageNumbersGoToTheAttackerOrToEverybody) {
    const auto plum = [&]() -> GameEntity* {
        for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            if (entity.state.eType == ET_EVENT_BASE + int{EV_DAMAGEPLUM}) return &entity;
        }
        return nullptr;
    };
    GameEntity& attacker = Player({500, 0, 0});
    GameEntity& victim = Player(kVecZero, 1000);
    for (const auto& [setting, flags] :
         {std::pair("0", 0), std::pair("1", int{kSendToSingleClient}), std::pair("2", int{kSendBroadcast})}) {
        engine.Set("g_damagePlums", setting);
        G_ApplyDamage(victim, {.attacker = &attacker, .damage = 30, .means = MOD_RAILGUN});
        GameEntity* number = plum();
        ASSERT_EQ(number != nullptr, flags != 0) << setting;
        if (!number) continue;
        EXPECT_EQ(number->serverFlags & (kSendToSingleClient | kSendBroadcast), flags) << setting;
        EXPECT_EQ(number->state.time, 30);
        EXPECT_EQ(number->state.generic1, kWeaponRailgun);
        EXPECT_EQ(number->state.pos.trBase, (Vec3{0, 0, 32}));
        // Freed because plum returns the first number it finds, which in the next round would be
        // this one.
        G_ReleaseEntity(*number);
    }
}

}  // namespace
