/*
 * Checks the shared game rules one function at a time, feeding them player and entity states built
 * by hand and comparing the results with numbers worked out beforehand. Many tests walk a table
 * whose rows lie on both sides of a limit, so a rule that shifts by one unit fails there. Where
 * calls are repeated on one player, entity or settings object, their order matters, because the
 * test checks what a call remembers or resets.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "abi/game/events.h"
#include "abi/game/game_type.h"
#include "abi/game/powerups.h"
#include "game/shared/handshake.h"
#include "game/shared/items/items.h"
#include "game/shared/items/pickup_rules.h"
#include "game/shared/movement/settings.h"
#include "game/shared/names.h"
#include "game/shared/player_events.h"
#include "game/shared/shotgun_pattern.h"
#include "game/shared/trajectory.h"

namespace {

// modelindex is the item's place in the item list, a nonzero modelindex2 marks a dropped item, and
// clientNum 5 is who dropped it. The classname must exist, because the lookup's pointer is
// dereferenced at once.
entityState Item(const char* classname, bool dropped = false) {
    return {.modelindex = BG_ItemIndex(*BG_ItemByClassname(classname)), .modelindex2 = dropped, .clientNum = 5};
}

TEST(Trajectory, PositionAndVelocityOfEachType) {
    // Every path starts at 1000 ms, height 10 and speed 100. Half a second of linear motion gives
    // 10 + 50 = 60; one second of gravity gives 10 + 100 - 400 = -290. A sine of period 4000 peaks
    // a quarter through, at 110 with no speed. A stopping path rests at its base before its start,
    // yet reports a speed of 100 until its end at 1500 has passed.
    const struct {
        TrajectoryType type;
        int duration, at;
        float z, speed;
    } cases[] = {
        {kTrajectoryInterpolate, 0, 2000, 10, 0},   {kTrajectoryLinear, 0, 1500, 60, 100},
        {kTrajectoryLinearStop, 500, 900, 10, 100}, {kTrajectoryLinearStop, 500, 1500, 60, 100},
        {kTrajectoryLinearStop, 500, 1501, 60, 0},  {kTrajectorySine, 4000, 2000, 110, 0},
        {kTrajectorySine, 0, 2000, 10, 50},         {kTrajectoryGravity, 0, 2000, -290, -700},
        {kTrajectoryOwnGravity, 0, 3000, 10, -100},
    };
    for (const auto& test : cases) {
        const Trajectory path = {test.type, 1000, test.duration, {0, 0, 10}, {0, 0, 100}, 100};
        EXPECT_NEAR(BG_EvaluateTrajectory(path, test.at).z, test.z, 1e-4) << test.type;
        EXPECT_NEAR(BG_EvaluateTrajectoryDelta(path, test.at).z, test.speed, 1e-4) << test.type;
    }
    EXPECT_ANY_THROW(BG_EvaluateTrajectory({.trType = 7}, 0));
}

TEST(EntityFromPlayerState, SnapsAndHandsOverTheTwoNewestEvents) {
    playerState player = {.origin = {10.7f, -3.2f, 0.5f}};
    // The player keeps two events, so the third push costs EV_JUMP. Each conversion hands over one
    // event, tagged above its number with its place in the sequence, so that a repeated event
    // still looks new: EV_SWIM is number 1 and gets 0x100. The third conversion finds nothing
    // newer and leaves the entity's event as it was.
    for (int event : {EV_JUMP, EV_SWIM, EV_TAUNT}) BG_PushPlayerEvent(event, 0, player);
    entityState entity{};
    for (int expected : {EV_SWIM | 0x100, EV_TAUNT | 0x200, EV_TAUNT | 0x200}) {
        BG_EntityFromPlayerState(player, entity, true);
        EXPECT_EQ(entity.event, expected);
    }
    // Snapping cuts toward zero instead of rounding: 10.7 becomes 10, -3.2 becomes -3 and 0.5
    // becomes 0.
    EXPECT_EQ(entity.pos.trBase, (Vec3{10, -3, 0}));
    EXPECT_TRUE(entity.eFlags & kEntityDead);
}

TEST(EntityFromPlayerState, VisibilityAndTheDeadFlag) {
    // A corpse stays visible down to a health of -39 and vanishes at -40. A frozen player has no
    // health either but does not count as dead.
    const struct {
        int type, health, frozen;
        int eType;
        bool dead;
    } cases[] = {
        {kPlayerNormal, 100, 0, ET_PLAYER, false},
        {kPlayerNormal, 0, 0, ET_PLAYER, true},
        {kPlayerDead, -39, 0, ET_PLAYER, true},
        {kPlayerDead, -40, 0, ET_INVISIBLE, true},
        {kPlayerFrozen, 0, 1, ET_PLAYER, false},
        {kPlayerSpectator, 100, 0, ET_INVISIBLE, false},
        {kPlayerIntermission, 100, 0, ET_INVISIBLE, false},
    };
    for (const auto& test : cases) {
        // The flag starts out set, so the rows that expect false show that the conversion also
        // clears it.
        playerState player = {.pm_type = test.type, .eFlags = kEntityDead};
        player.stats[kStatHealth] = test.health;
        player.powerups[kPowerupFrozen] = test.frozen;
        entityState entity{};
        BG_EntityFromPlayerState(player, entity, false);
        EXPECT_EQ(entity.eType, test.eType) << test.type << " " << test.health;
        EXPECT_EQ((entity.eFlags & kEntityDead) != 0, test.dead) << test.type << " " << test.health;
    }
}

TEST(EntityFromPlayerState, PowerupBitsSkullsAndTheExternalEvent) {
    playerState player = {.externalEvent = EV_PAIN, .externalEventParm = 50, .generic1 = 0x1C5};
    player.powerups[kPowerupQuad] = 12000;
    player.powerups[kPowerupFlight] = -1;
    BG_PushPlayerEvent(EV_JUMP, 0, player);
    entityState entity{};
    BG_EntityFromPlayerState(player, entity, false);
    EXPECT_EQ(entity.powerups, PowerupBit(kPowerupQuad) | PowerupBit(kPowerupFlight));
    // 0x1C5 is 0x05 with bits 6, 7 and 8 on top, and these must not reach the entity.
    EXPECT_EQ(entity.generic1, 0x05);
    // The event that the server raised goes first, and the predicted one waits for it.
    EXPECT_EQ(entity.event, EV_PAIN);
    EXPECT_EQ(entity.eventParm, 50);
    // Raising the sent count here would skip the EV_JUMP that is still queued.
    EXPECT_EQ(player.eventSequenceSent, 0);
}

TEST(JumpPad, LaunchesOnceForEachPadAndOnlyThoseWhoMove) {
    const entityState pad = {.number = 40, .origin2 = {0, 0, 900}};
    playerState player = {.moveFrameCount = 9};
    BG_ApplyJumpPad(player, pad);
    // The player already remembers pad 40 in jumppad_ent, so the second touch raises no event.
    BG_ApplyJumpPad(player, pad);
    EXPECT_EQ(player.eventSequence, 1);
    EXPECT_EQ(player.events[0], EV_JUMP_PAD);
    EXPECT_EQ(player.velocity, pad.origin2);
    EXPECT_EQ(player.jumppad_ent, 40);
    EXPECT_EQ(player.jumppadFrame, 9);
    EXPECT_EQ(player.doubleJumped, 1);

    // A frozen player is still thrown, while a spectator and a player with flight get neither the
    // event nor the velocity.
    for (auto [type, flight, launched] :
         {std::tuple{kPlayerFrozen, 0, true}, {kPlayerSpectator, 0, false}, {kPlayerNormal, 1, false}}) {
        playerState other = {.pm_type = type};
        other.powerups[kPowerupFlight] = flight;
        BG_ApplyJumpPad(other, pad);
        EXPECT_EQ(other.eventSequence, launched ? 1 : 0) << type;
        EXPECT_EQ(other.velocity.z, launched ? 900 : 0) << type;
    }
}

// The numbers 29 and 59 pin places in the item list, so an entry inserted before them breaks the
// test. Pickup names match without regard to case. A powerup without an item gives null, but a
// weapon without one throws.
TEST(Items, Lookups) {
    EXPECT_EQ(BG_ItemIndex(*BG_ItemForPowerupNum(kPowerupQuad)), 29);
    EXPECT_STREQ(BG_ItemForPowerupNum(kPowerupGuard)->classname, "item_guard");
    EXPECT_EQ(BG_ItemForPowerupNum(kPowerupFlight), nullptr);
    EXPECT_EQ(BG_ItemIndex(*BG_ItemByPickupName("master KEY")), 59);
    EXPECT_ANY_THROW(BG_ItemForWeaponNum(kWeaponHands));
}

TEST(Pickup, TieredArmorTradesByWorth) {
    // The field most is the largest armor count at which the item is still taken; one more is
    // refused. The limit falls as the worn tier rises: a jacket is taken up to 99 over green, 75
    // over yellow and 66 over red.
    const struct {
        const char* item;
        int worn, most;
    } cases[] = {{"item_armor_jacket", kArmorGreen, 99}, {"item_armor_jacket", kArmorYellow, 75},
                 {"item_armor_jacket", kArmorRed, 66},   {"item_armor_combat", kArmorYellow, 149},
                 {"item_armor_combat", kArmorRed, 132},  {"item_armor_body", kArmorRed, 199}};
    for (const auto& test : cases) {
        playerState player{};
        player.stats[kStatArmorTier] = test.worn;
        for (int armor : {test.most, test.most + 1}) {
            player.stats[kStatArmor] = armor;
            EXPECT_EQ(BG_CanItemBeGrabbed({.armorTiered = true}, Item(test.item), player, 0), armor == test.most);
        }
    }
}

TEST(Pickup, FlagsForARedPlayer) {
    // A red player takes the blue flag from its stand, but touches the red one only if it was
    // dropped or if they carry the blue one. With one flag, the blue stand matters only to the
    // carrier of the neutral flag. Attack and defend refuses even a dropped flag of one's own.
    const struct {
        GameType type;
        const char* flag;
        bool dropped;
        int carried;
        bool allowed;
    } cases[] = {
        {kGameCaptureTheFlag, "team_CTF_blueflag", false, 0, true},
        {kGameCaptureTheFlag, "team_CTF_redflag", false, 0, false},
        {kGameCaptureTheFlag, "team_CTF_redflag", true, 0, true},
        {kGameCaptureTheFlag, "team_CTF_redflag", false, kPowerupBlueFlag, true},
        {kGameAttackDefend, "team_CTF_redflag", true, 0, false},
        {kGameOneFlag, "team_CTF_blueflag", false, 0, false},
        {kGameOneFlag, "team_CTF_blueflag", false, kPowerupNeutralFlag, true},
        {kGameTeamDeathmatch, "team_CTF_blueflag", false, 0, false},
    };
    for (const auto& test : cases) {
        playerState player{};
        player.persistant[kPersistTeam] = kTeamRed;
        // A row with 0 sets slot 0, which is none of the flags, and so carries nothing.
        player.powerups[test.carried] = 1;
        EXPECT_EQ(BG_CanItemBeGrabbed({test.type}, Item(test.flag, test.dropped), player, 0), test.allowed)
            << test.type;
    }
}

TEST(Pickup, AmmoHealthWeaponsRunesAndHoldablesByTheirLimits) {
    using Setup = void (*)(playerState&);
    // Neighbouring rows mark a limit: small health is taken at 199 and refused at 200, plain
    // health at 99 and 100. An ammo pack needs a held weapon that has room, so a gauntlet alone
    // does not do. In domination even full shells are taken.
    const struct {
        const char* item;
        Setup setup;
        bool allowed;
        PickupRules rules = {.weaponRespawn = 5};
        bool dropped = false;
    } cases[] = {
        {"ammo_shells", [](playerState& p) { p.ammo[kWeaponShotgun] = 24; }, true},
        {"ammo_shells", [](playerState& p) { p.ammo[kWeaponShotgun] = 150; }, false},
        {"ammo_shells", [](playerState& p) { p.ammo[kWeaponShotgun] = 150; }, true, {.gameType = kGameDomination}},
        {"ammo_pack", [](playerState& p) { p.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet); }, false},
        {"ammo_pack",
         [](playerState& p) {
             p.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet) | WeaponBit(kWeaponMachineGun);
             p.ammo[kWeaponMachineGun] = 149;
         },
         true},
        // With weapons that stay on the map, one that is held and loaded is left for others.
        {"weapon_shotgun",
         [](playerState& p) {
             p.stats[kStatWeapons] = WeaponBit(kWeaponShotgun);
             p.ammo[kWeaponShotgun] = 3;
         },
         false,
         {.weaponRespawn = 0}},
        {"weapon_shotgun",
         [](playerState& p) { p.stats[kStatWeapons] = WeaponBit(kWeaponShotgun); },
         true,
         {.weaponRespawn = 0}},
        {"weapon_shotgun",
         [](playerState& p) {
             // A dropped weapon is exempt from the rule above, even if the same one is held and
             // loaded.
             p.stats[kStatWeapons] = WeaponBit(kWeaponShotgun);
             p.ammo[kWeaponShotgun] = 3;
         },
         true,
         {.weaponRespawn = 0},
         true},
        {"weapon_shotgun", [](playerState& p) { p.pm_flags = kMoveNoWeaponPickup; }, false},
        {"item_health_small", [](playerState& p) { p.stats[kStatHealth] = 199; }, true},
        {"item_health_small", [](playerState& p) { p.stats[kStatHealth] = 200; }, false},
        {"item_health", [](playerState& p) { p.stats[kStatHealth] = 99; }, true},
        {"item_health", [](playerState& p) { p.stats[kStatHealth] = 100; }, false},
        {"item_health_mega", [](playerState& p) { p.stats[kStatHealth] = 150; }, true},
        {"holdable_medkit", [](playerState& p) { p.stats[kStatHoldable] = 27; }, false},
        {"holdable_medkit", [](playerState&) {}, true},
        {"item_scout", [](playerState& p) { p.stats[kStatRune] = kRuneGuard; }, false},
        {"item_key_gold", [](playerState& p) { p.stats[kStatHealth] = 999; }, true},
    };
    for (const auto& test : cases) {
        playerState player = {.clientNum = 5};
        player.stats[kStatHealth] = player.stats[kStatMaxHealth] = 100;
        test.setup(player);
        // Player and dropper are both client 5, but at 5000 the wait for one's own drop is over.
        // The row number is printed because several rows share a classname.
        EXPECT_EQ(BG_CanItemBeGrabbed(test.rules, Item(test.item, test.dropped), player, 5000), test.allowed)
            << test.item << " " << &test - cases;
    }
}

TEST(Pickup, RunesMayBeKeptForOneTeam) {
    for (auto [restriction, team, allowed] : {std::tuple{kRuneForRed, kTeamRed, true},
                                              {kRuneForRed, kTeamBlue, false},
                                              {kRuneForBlue, kTeamRed, false},
                                              {kRuneForBlue, kTeamBlue, true}}) {
        playerState player{};
        player.persistant[kPersistTeam] = team;
        entityState rune = Item("item_doubler");
        rune.generic1 = restriction;
        EXPECT_EQ(BG_CanItemBeGrabbed({}, rune, player, 0), allowed) << restriction << " " << team;
    }
}

TEST(Pickup, DropperWaitsASecondAndTheReachIsLopsided) {
    // Item names client 5 as the dropper too, so the wait applies. The drop happened at time 0,
    // which makes 1000 the first moment allowed.
    playerState player = {.clientNum = 5};
    EXPECT_FALSE(BG_CanItemBeGrabbed({}, Item("item_quad", true), player, 999));
    EXPECT_TRUE(BG_CanItemBeGrabbed({}, Item("item_quad", true), player, 1000));
    // The item lies at height 0, so z is how far the player is above it: 64 above and 50 below are
    // the last heights in reach, for the flag as for the quad.
    for (auto [z, inReach] : {std::pair{64.0f, true}, {65.0f, false}, {-50.0f, true}, {-51.0f, false}}) {
        player.origin.z = z;
        EXPECT_EQ(BG_ItemInTouchRange(player, Item("item_quad"), 0, 35), inReach);
        EXPECT_EQ(BG_ItemInTouchRange(player, Item("team_CTF_redflag"), 0, 0), inReach);
    }
}

TEST(MovementSettings, KeysOverrideDefaults) {
    MovementSettings settings;
    // An empty value counts as missing and leaves the step height at its default of 22, while -3
    // is raised to 0.001.
    BG_LoadMovementSettings("\\pmove_RampJump\\5\\pmove_velocity_gh\\-3\\pmove_StepHeight\\\\pmove_WalkFriction\\4.5f",
                            settings);
    // The reload times have to come second, because BG_LoadMovementSettings puts them back to
    // their defaults.
    BG_LoadWeaponReloadTimes("\\weapon_reload_rg\\1000\\weapon_reload_hook\\7", settings);
    EXPECT_TRUE(settings.rampJump);
    EXPECT_EQ(settings.hookVelocity, 0.001f);
    EXPECT_EQ(settings.stepHeight, 22);
    EXPECT_EQ(settings.walkFriction, 4.5f);
    EXPECT_EQ(settings.reloadTime[kWeaponRailgun], 1000);
    EXPECT_EQ(settings.reloadTime[kWeaponHook], 100);
}

TEST(MovementSettings, TextsByRowType) {
    // A text is read as far as it forms a decimal number: 48.0f gives 48, 0x1A stops after the 0
    // and fast gives 0. Key names ignore case. Some fields have a floor of 0.001, where 0, -2 and
    // fast all end, but the step height may be 0.
    const struct {
        const char* info;
        float MovementSettings::*field;
        float value;
    } numbers[] = {
        {"\\pmove_StepJumpVelocity\\48.0f", &MovementSettings::stepJumpVelocity, 48},
        {"\\pmove_StepHeight\\0x1A", &MovementSettings::stepHeight, 0},  // no hexadecimal form
        {"\\PMOVE_WALKFRICTION\\ 4.5", &MovementSettings::walkFriction, 4.5f},
        {"\\pmove_JumpVelocityTimeThreshold\\0", &MovementSettings::jumpVelocityTimeThreshold, 0.001f},
        {"\\pmove_JumpVelocityTimeThresholdOffset\\-2", &MovementSettings::jumpVelocityTimeThresholdOffset, 0.001f},
        {"\\pmove_velocity_gh\\fast", &MovementSettings::hookVelocity, 0.001f},
    };
    MovementSettings settings;
    // One object can serve all rows, since a load restores the defaults of keys that its text
    // leaves out.
    for (const auto& test : numbers) {
        BG_LoadMovementSettings(test.info, settings);
        EXPECT_EQ(settings.*test.field, test.value) << test.info;
    }
    const struct {
        const char* info;
        int32_t MovementSettings::*field;
        int32_t value;
    } integers[] = {
        {"\\pmove_CrouchSlideTime\\ -12abc", &MovementSettings::crouchSlideTime, -12},
        {"\\pmove_WeaponDropTime\\soon", &MovementSettings::weaponDropTime, 0},
    };
    for (const auto& test : integers) {
        BG_LoadMovementSettings(test.info, settings);
        EXPECT_EQ(settings.*test.field, test.value) << test.info;
    }
    for (auto [info, on] : {std::pair{"\\pmove_AirSteps\\5", true}, {"\\pmove_AirSteps\\yes", false}}) {
        BG_LoadMovementSettings(info, settings);
        EXPECT_EQ(settings.airSteps, on) << info;
    }
}

TEST(MovementSettings, AnEmptyTextGivesEveryDefault) {
    MovementSettings settings;
    BG_LoadMovementSettings("\\pmove_JumpVelocity\\300", settings);
    settings.reloadTime[kWeaponRailgun] = 5;
    BG_LoadMovementSettings("", settings);
    EXPECT_EQ(settings.jumpVelocity, 275);
    EXPECT_EQ(settings.crouchSlideTime, 2000);
    EXPECT_TRUE(settings.autoHop);
    EXPECT_FALSE(settings.rampJump);
    EXPECT_EQ(settings.reloadTime[kWeaponRailgun], 1500);
    EXPECT_EQ(settings.reloadTime[kWeaponHeavyMachineGun], 75);
    EXPECT_EQ(settings.reloadTime[kWeaponNone], 0);
    EXPECT_EQ(settings.reloadTime[kWeaponHands], 0);

    // The reload times change only where the text says so.
    settings.reloadTime[kWeaponShotgun] = 900;
    // Unlike the movement loader, this one resets nothing: the 900 survives an empty text and one
    // that names another weapon.
    BG_LoadWeaponReloadTimes("", settings);
    BG_LoadWeaponReloadTimes("\\weapon_reload_lg\\40", settings);
    EXPECT_EQ(settings.reloadTime[kWeaponShotgun], 900);
    EXPECT_EQ(settings.reloadTime[kWeaponLightning], 40);
}

TEST(Shotgun, PelletsLieOnThreeRings) {
    const auto ends = BG_ShotgunPelletEnds(kVecZero, {4096, 0, 0});
    // The pairs sit at the borders of the rings: pellet 5 is still at 4000, 6 and 11 are at 8000,
    // and 12 is at 12000. Floats near 131072 lie 1/64 apart, which the tolerance of 0.1 covers.
    for (auto [pellet, radius] : {std::pair{5, 4000}, {6, 8000}, {11, 8000}, {12, 12000}}) {
        EXPECT_NEAR(Distance(ends[pellet], {131072, 0, 0}), radius, 0.1);
    }
    EXPECT_NEAR(ends[12].y, -12000, 0.1);
}

TEST(Names, CleanPlayerName) {
    char name[256];
    // Leading blanks, the ^0 and the lone caret at the end go, and a run of three blanks shrinks
    // to two. A name of colour codes alone counts as empty and gives the fallback.
    BG_CleanPlayerName("  ^1Bob^0  the   great^", name, "nobody");
    EXPECT_STREQ(name, "^1Bob  the  great");
    BG_CleanPlayerName("^0^2", name, "nobody");
    EXPECT_STREQ(name, "nobody");
    BG_CleanPlayerName("abcdef", std::span(name, 4), nullptr);
    EXPECT_STREQ(name, "abc");
}

TEST(Handshake, NumberReaders) {
    EXPECT_EQ(BG_ParseSmallNumber("0001"), 1);
    // A fifth digit makes the whole text count as 0; it is not cut to 1234.
    EXPECT_EQ(BG_ParseSmallNumber("12345"), 0);
    EXPECT_EQ(BG_ParseExtensionMask("0XFFFFFFFF"), -1);
    EXPECT_EQ(BG_ParseExtensionMask("0x"), 0);
    // Cutting this value to 32 bits would leave 1, which tests true, so the overflow has to be
    // noticed.
    EXPECT_FALSE(BG_ParseExtensionMask("0x100000001"));
    EXPECT_FALSE(BG_ParseExtensionMask("zz"));
}

}  // namespace
