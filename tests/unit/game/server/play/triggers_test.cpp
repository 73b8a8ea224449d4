/*
 * Spawns triggers, timers, a jump pad and a teleporter from map text, stands players in them and
 * checks how often they act and on whom. Contact is driven by Touch, which runs one server frame
 * and then lets each listed player touch what is around it. Firings are counted by a target named
 * t that SpawnTrigger adds to the map, so a trigger under test needs that target among its keys.
 */
#include "base/text/format.h"
#include "game/server/clients/touching.h"
#include "game/server/entities/search.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

/// Every brush model of the test world is a cube of 64 units at the origin, so a player there stands inside it.
class Triggers : public Arena {
protected:
    /// Spawns one entity of the map, from its keys, beside the target that counts its firings.
    GameEntity& SpawnTrigger(const char* classname, const std::string& keys) {
        // The keys are pasted between the braces as they are, so they must come quoted and in
        // pairs.
        SpawnMap(B_FormatTemp(R"({ "classname" "%s" %s })", classname, keys.c_str()) + std::string("\n") +
                 kFiredTarget);
        return *G_FirstOfClass(classname);
    }

    /// Lets time pass while the players walk about in whatever they stand in.
    void Touch(std::initializer_list<GameEntity*> players, int msec) {
        // The frame runs before the touch, so the first contact comes at 25 ms, not at 0. A time
        // that is no multiple of a frame is rounded up to whole frames.
        for (int elapsed = 0; elapsed < msec; elapsed += kFrameMsec) {
            Run(kFrameMsec);
            for (GameEntity* player : players) G_TouchNearby(*player);
        }
    }
};

// One row for a trigger_multiple: the extra keys, how long it is touched, how often it then has
// fired and whether the entity is still in use. Empty keys leave the wait at its default.
struct WaitCase {
    const char* keys;
    int touchMsec;
    int firings;
    bool remains;
};

class MultipleWait : public Triggers, public testing::WithParamInterface<WaitCase> {};

// Two players stand in the trigger all the time, yet the count is that of a single toucher,
// because the wait belongs to the trigger and not to the player.
TEST_P(MultipleWait, FiresOnceForEachWaitWhoeverTouchesIt) {
    const WaitCase& wait = GetParam();
    GameEntity& trigger = SpawnTrigger("trigger_multiple", std::string(R"("model" "*1" "target" "t" )") + wait.keys);
    GameEntity& first = Player(kVecZero);
    GameEntity& second = Player({8, 0, 0});
    Touch({&first, &second}, wait.touchMsec);
    EXPECT_EQ(Firings(), wait.firings);
    EXPECT_EQ(trigger.inUse, wait.remains);
}

// A wait of 0 or -1 fires once and removes the trigger. With a wait of one second, touches from 25
// to 2500 ms fire at 25, 1025 and 2025, which makes three. The default wait fits two firings into
// one second.
INSTANTIATE_TEST_SUITE_P(Triggers, MultipleWait,
                         testing::Values(WaitCase{R"("wait" "0")", 2000, 1, false},
                                         WaitCase{R"("wait" "-1")", 2000, 1, false},
                                         WaitCase{R"("wait" "1")", 2500, 3, true}, WaitCase{"", 1000, 2, true}));

// One row of spawnflags, the team of the player who touches, and whether that touch fires. Flag 1
// admits red only and flag 2 blue only; both together admit neither.
struct FilterCase {
    int spawnflags;
    Team team;
    bool fires;
};

class MultipleTeamFilter : public Triggers, public testing::WithParamInterface<FilterCase> {};

TEST_P(MultipleTeamFilter, LetsOnlyItsTeamThroughButAnyUseFromAnotherEntity) {
    const FilterCase& filter = GetParam();
    GameEntity& trigger = SpawnTrigger(
        "trigger_multiple", R"("model" "*1" "target" "t" "spawnflags" ")" + std::to_string(filter.spawnflags) + "\"");
    GameEntity& player = Player(kVecZero, 100, filter.team);
    Touch({&player}, kFrameMsec);
    EXPECT_EQ(Firings(), filter.fires ? 1 : 0);

    // The second lets the wait from the touch run out, as the use might otherwise fall within it.
    // The use names no activator and must add one firing even where the team was refused.
    Run(1000);
    G_UseEntity(trigger, nullptr, nullptr);
    EXPECT_EQ(Firings(), filter.fires ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, MultipleTeamFilter,
                         testing::Values(FilterCase{0, kTeamBlue, true}, FilterCase{1, kTeamRed, true},
                                         FilterCase{1, kTeamBlue, false}, FilterCase{2, kTeamBlue, true},
                                         FilterCase{2, kTeamRed, false}, FilterCase{3, kTeamRed, false},
                                         FilterCase{3, kTeamBlue, false}));

// One row of spawnflags, touching time and expected loss. As dmg is 1, the loss is also the number
// of times a player was hurt. Without flags that is once a frame, 1000 / 25 = 40; with 0x10 it is
// once a second, at 25 ms and again at 1025.
struct HurtCase {
    int spawnflags;
    int touchMsec;
    int damage;  ///< Taken by each of the two players in the field.
};

class HurtCadence : public Triggers, public testing::WithParamInterface<HurtCase> {};

TEST_P(HurtCadence, HurtsEachPlayerOnceAFrameOrOnceASecond) {
    const HurtCase& hurt = GetParam();
    SpawnTrigger("trigger_hurt", R"("model" "*1" "dmg" "1" "spawnflags" ")" + std::to_string(hurt.spawnflags) + "\"");
    // A health of 1000 keeps both players alive through the longest row, so that the loss can be
    // read from what is left.
    GameEntity& first = Player(kVecZero, 1000);
    GameEntity& second = Player({8, 0, 0}, 1000);
    Touch({&first, &second}, hurt.touchMsec);
    EXPECT_EQ(first.health, 1000 - hurt.damage);
    EXPECT_EQ(second.health, 1000 - hurt.damage);
    const bool silent = hurt.spawnflags & 0x4;
    // Each hurt of each player leaves one sound event, hence twice the damage for two players.
    // Flag 0x4 keeps the field silent without changing the damage.
    EXPECT_EQ(EventEntities(EV_GENERAL_SOUND), silent ? 0 : 2 * hurt.damage);
}

// At 40 server frames a second a frame lasts 25 ms.
INSTANTIATE_TEST_SUITE_P(Triggers, HurtCadence,
                         testing::Values(HurtCase{0, 1000, 40}, HurtCase{0x10, 1000, 1}, HurtCase{0x10, 1025, 2},
                                         HurtCase{0x4, 100, 4}));

// Spawnflag 1 makes the field start off, and each use flips it. It is on for a single frame here,
// so the player loses one helping of 5 and then nothing more.
TEST_F(Triggers, AHurtFieldThatStartsOffHurtsOnlyWhileItIsSwitchedOn) {
    GameEntity& field = SpawnTrigger("trigger_hurt", R"("model" "*1" "spawnflags" "1")");
    GameEntity& player = Player(kVecZero);
    Touch({&player}, 100);
    EXPECT_EQ(player.health, 100);

    G_UseEntity(field, nullptr, nullptr);
    Touch({&player}, kFrameMsec);
    EXPECT_EQ(player.health, 100 - 5) << "5 is the damage of a field that names none";

    G_UseEntity(field, nullptr, nullptr);
    Touch({&player}, 100);
    EXPECT_EQ(player.health, 100 - 5);
}

TEST_F(Triggers, AStoppedTimerFiresWhenUsedThenTicksUntilUsedAgain) {
    GameEntity& timer = SpawnTrigger("func_timer", R"("target" "t" "wait" "1" "random" "0")");
    // One player to read the screens.
    Player(kVecZero);
    Run(3000);
    EXPECT_EQ(Firings(), 0);

    // The use itself fires at once, and the ticks follow a second apart: one firing now and two
    // more after 2000 ms. The second use stops the timer without a firing of its own.
    G_UseEntity(timer, nullptr, nullptr);
    EXPECT_EQ(Firings(), 1);
    Run(2000);
    EXPECT_EQ(Firings(), 3);

    G_UseEntity(timer, nullptr, nullptr);
    Run(3000);
    EXPECT_EQ(Firings(), 3);
}

TEST_F(Triggers, ATimerThatStartsOnTicksFromTheStart) {
    SpawnTrigger("func_timer", R"("target" "t" "wait" "1" "random" "0" "spawnflags" "1")");
    Player(kVecZero);
    // The first firing comes within 100 ms of the start rather than after a full wait, so one more
    // second brings the second firing and not yet a third.
    Run(100);
    EXPECT_EQ(Firings(), 1);
    Run(1000);
    EXPECT_EQ(Firings(), 2);
}

TEST_F(Triggers, AJumpPadThrowsAPlayerToTheTopOfAnArcAtItsTargetUnlessTheHookHoldsIt) {
    SpawnMap(R"({ "classname" "trigger_push" "model" "*1" "target" "top" }
                { "classname" "target_position" "targetname" "top" "origin" "100 0 200" })");
    GameEntity& thrown = Player(kVecZero);
    GameEntity& hooked = Player({8, 0, 0});
    // A fresh entity is enough to stand for the hook, as it only has to be there for the pad to
    // leave the player alone.
    hooked.client->hookEntity = &G_Spawn();
    // The fall takes about 0.707 seconds. The upward speed is 0.707 x 800 = 565.7 and the sideways
    // speed 100 / 0.707 = 141.4, and both are cut to whole units. One frame of touching is enough
    // for the throw.
    Touch({&thrown, &hooked}, kFrameMsec);
    // 200 units up at a gravity of 800 take the square root of half a second to fall.
    EXPECT_EQ(thrown.client->ps.velocity, (Vec3{141, 0, 565}));
    EXPECT_EQ(hooked.client->ps.velocity, kVecZero);
}

TEST_F(Triggers, ATeleporterForSpectatorsTakesNobodyElse) {
    SpawnMap(R"({ "classname" "trigger_teleport" "model" "*1" "target" "out" "spawnflags" "1" }
                { "classname" "misc_teleporter_dest" "targetname" "out" "origin" "500 0 0" })");
    GameEntity& player = Player(kVecZero);
    GameEntity& spectator = Player({8, 0, 0}, 100, kTeamSpectator);
    // Both players stand in the same teleporter, and spawnflag 1 on it lets through only the one
    // who is a spectator.
    spectator.client->ps.pm_type = kPlayerSpectator;
    Touch({&player, &spectator}, kFrameMsec);
    EXPECT_EQ(player.client->ps.origin, kVecZero);
    EXPECT_EQ(spectator.client->ps.origin, (Vec3{500, 0, 1}));
}

}  // namespace
