/*
 * Spawns small maps from entity text and checks how doors, rotors, lifts, trains, items and
 * triggers behave as the clock runs. The usual path is SpawnMap, a short Run that lets the
 * entities settle, a use or touch by a player, and then timed Runs that end just before and just
 * after an expected change. Most movers are the 64-unit cube model "*1", so expected positions
 * follow from its half size of 32, the speed and the time. A frame lasts 25 ms, and a door that is
 * used from rest starts to move 50 ms later, which is why many waits begin with 50.
 */
#include "base/math/angles.h"
#include "game/server/clients/touching.h"
#include "game/server/entities/search.h"
#include "game/server/items/pickup.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

using MapEntities = Arena;

TEST_F(MapEntities, ADoorUsedOnItsWayTurnsBackFromWhereItIs) {
    SpawnMap(R"({ "classname" "func_door" "model" "*1" "targetname" "d" "speed" "56" })");
    GameEntity& door = *G_FirstOfClass("func_door");
    Run(100);
    // At rest it still carries its whole way, 56 units, times its speed.
    EXPECT_EQ(door.state.pos.trType, kTrajectoryStationary);
    // The delta is the way times the speed, 56 * 56 = 3136, and not a velocity, even though the
    // door is standing still.
    EXPECT_EQ(door.state.pos.trDelta, (Vec3{56 * 56, 0, 0}));
    G_UseEntity(door, nullptr, nullptr);
    Run(50 + 250);
    // The first 50 ms pass before the door moves; the other 250 ms at 56 units a second make 14
    // units.
    EXPECT_FLOAT_EQ(door.currentOrigin.x, 14);
    G_UseEntity(door, nullptr, nullptr);
    // Going back 14 units takes 250 ms, with no delay at the turn: at 225 ms the door is still
    // moving, and one frame later it is home. A door that first finished its way out would need
    // far longer.
    Run(225);
    EXPECT_EQ(door.moverState, kMoverToPos1);
    Run(25);
    EXPECT_EQ(door.moverState, kMoverAtPos1);
}

TEST_F(MapEntities, ABlockedRotorHurtsAndStaysInItsPlace) {
    SpawnMap(R"({ "classname" "func_rotating" "model" "*1" "origin" "500 0 0" })");
    const GameEntity& rotor = *G_FirstOfClass("func_rotating");
    const GameEntity& player = Player({510, 0, 0});
    Run(100);
    // Four frames at 2 health each: 100 - 8 = 92. The player stands inside the rotor's cube and is
    // neither moved nor turned.
    EXPECT_EQ(player.health, 92);
    EXPECT_EQ(player.client->ps.origin, (Vec3{510, 0, 0}));
    EXPECT_EQ(rotor.currentOrigin, (Vec3{500, 0, 0}));
}

TEST_F(MapEntities, AMapSetsOnlyHarmlessCvars) {
    // This variable has a value before the map loads, and the map's 400 must not replace it.
    engine.Set("my_script", "exec match.cfg");
    std::string map = R"({ "classname" "trigger_always" "target" "t" })";
    // The five target_cvar entities share the targetname "t", so the one trigger_always fires them
    // all.
    for (const std::string name : {"g_gravity", "rconPassword", "SV_CHEATS", "nextmap", "my_script"}) {
        map += "\n"
               R"({ "classname" "target_cvar" "targetname" "t" "cvarValue" "400" "cvar" ")" +
               name + "\" }";
    }
    SpawnMap(map);
    Run(300);
    // The map's "400" comes out with six decimals because the value passes through a number. The
    // loop below therefore has to compare with the same long form, or it would pass whatever
    // happened.
    EXPECT_EQ(engine.Cvar("g_gravity"), "400.000000");
    for (const char* name : {"rconPassword", "SV_CHEATS", "nextmap", "my_script"}) {
        EXPECT_NE(engine.Cvar(name), "400.000000") << name;
    }
}

TEST_F(MapEntities, ArmorStopsAtTwiceTheHealthAndReturns) {
    SpawnMap(R"({ "classname" "item_armor_body" "spawnflags" "1" })");
    GameEntity& armor = *G_FirstOfClass("item_armor_body");
    GameEntity& player = Player(kVecZero);
    G_SetArmor(player, 150);
    Run(50);
    G_TouchItem(armor, player);
    // 150 + 100 would be 250, but the limit at 100 health is 200.
    EXPECT_EQ(player.client->ps.stats[kStatArmor], 200);
    EXPECT_EQ(player.client->redArmor.untimed, 1);
    // The armor is back 25000 ms after it was taken: its contents are still 0 at 24975 ms and a
    // trigger again one frame later.
    Run(24975);
    EXPECT_EQ(armor.contents, 0);
    Run(25);
    EXPECT_EQ(armor.contents, kContentsTrigger);
}

TEST_F(MapEntities, ARuneIsCountedAmongThePowerupsTaken) {
    SpawnMap(R"({ "classname" "item_guard" })");
    GameEntity& player = Player(kVecZero);
    Run(50);
    G_TouchItem(*G_FirstOfClass("item_guard"), player);
    EXPECT_EQ(player.client->ps.stats[kStatRune], kRuneGuard);
    // The rune is held in its own stat, yet the pickup is counted in the powerup array, under
    // kPowerupGuard.
    EXPECT_EQ(player.client->powerupPickups[kPowerupGuard], 1);
}

TEST_F(MapEntities, AFlagIsTakenAndCaptured) {
    Play(kGameCaptureTheFlag);
    SpawnMap(R"({ "classname" "team_CTF_redflag" "spawnflags" "1" }
                { "classname" "team_CTF_blueflag" "spawnflags" "1" "origin" "900 0 0" })");
    GameEntity& runner = Player(kVecZero, 100, kTeamRed);
    const GameEntity& mate = Player({100, 0, 0}, 100, kTeamRed);
    Run(50);
    // The order matters: the runner has to carry the blue flag before touching the red one at its
    // base, since that second touch is what makes the capture.
    G_TouchItem(*G_FirstOfClass("team_CTF_blueflag"), runner);
    // The time is in milliseconds: 65250 is 1 minute, 5 seconds and 250 ms, told as 1:05.250.
    runner.client->playTimer = 65250;
    G_TouchItem(*G_FirstOfClass("team_CTF_redflag"), runner);
    EXPECT_TRUE(engine.Sent("captured in 1:05.250"));
    EXPECT_EQ(level.teamScores[kTeamRed], 1);
    EXPECT_EQ(runner.client->Score(), 110);
    EXPECT_EQ(mate.client->Score(), 25);
}

}  // namespace

namespace {

/// A door of the 64-unit test cube that rises 56 units in one second once used.
constexpr char kRisingDoor[] = R"({ "classname" "func_door" "model" "*1" "targetname" "d" "angles" "0 -1 0"
                                    "speed" "56" })";

// Shares the staging for tests of what a mover does to the things on it or in its way: carry them,
// hurt them, remove them or give way.
class MoverPushes : public Arena {
protected:
    /// Stands a player half a unit above the top of a test cube at the origin.
    GameEntity& Rider(float x, const GameEntity& mover) {
        GameEntity& rider = Player({x, 0, kAboveTheTop});
        // The half-unit gap keeps the two boxes apart, so this number is what marks the player as
        // standing on the mover.
        rider.state.groundEntityNum = mover.Number();
        return rider;
    }

    // The cube's top is at 32 and the player's origin is 24 above its feet, so this comes to 56.5.
    static constexpr float kAboveTheTop = 32 - kPlayerMins.z + 0.5f;
};

}  // namespace

TEST_F(MoverPushes, ARiderGoesUpWithADoor) {
    SpawnMap(kRisingDoor);
    GameEntity& door = *G_FirstOfClass("func_door");
    Run(100);
    const GameEntity& rider = Rider(0, door);
    G_UseEntity(door, nullptr, nullptr);
    // After the 50 ms delay, 56 units at 56 units a second take 1000 ms.
    Run(50 + 1000);
    EXPECT_EQ(door.moverState, kMoverAtPos2);
    EXPECT_NEAR(rider.client->ps.origin.z, kAboveTheTop + 56, 1e-3f);
    // A player's place is kept twice, in the player state and in the entity, and a push has to
    // move both.
    EXPECT_NEAR(rider.currentOrigin.z, kAboveTheTop + 56, 1e-3f);
}

TEST_F(MoverPushes, ARiderTurnsWithARotorAndItsViewTurnsByWholeUnitsAFrame) {
    SpawnMap(R"({ "classname" "func_rotating" "model" "*1" "speed" "90" })");
    const GameEntity& rotor = *G_FirstOfClass("func_rotating");
    // The first frame catches up with the time that passed before the level started.
    Run(25);
    const GameEntity& rider = Rider(20, rotor);
    Run(1000);
    // 40 frames of 2.25 degrees carry the rider a quarter turn round the rotor's axis.
    EXPECT_NEAR(rider.client->ps.origin.x, 0, 0.01f);
    // The rider started at (20, 0), so a quarter turn brings it to (0, 20). The tolerance allows
    // for 40 small rotations adding up.
    EXPECT_NEAR(rider.client->ps.origin.y, 20, 0.01f);
    EXPECT_NEAR(rider.client->ps.origin.z, kAboveTheTop, 1e-3f);
    // 2.25 degrees are 409.6 angle units, of which a push adds 409.
    EXPECT_EQ(rider.client->ps.delta_angles[kYaw], 40 * 409);
    EXPECT_EQ(rider.state.groundEntityNum, rotor.Number());
}

TEST_F(MoverPushes, ARiderThatCannotGoUndoesTheWholePushAndTurnsTheDoorBack) {
    SpawnMap(kRisingDoor);
    GameEntity& door = *G_FirstOfClass("func_door");
    Run(100);
    const GameEntity& free = Rider(-16, door);
    const GameEntity& trapped = Rider(16, door);
    // Half a unit above the trapped rider's head, and clear of the other rider.
    engine.world.blocks.push_back({.bounds = {{1, -15, 89}, {31, 15, 100}}});

    G_UseEntity(door, nullptr, nullptr);
    // The door would rise 1.4 units in the frame that starts its way.
    Run(50 + 25);
    // The free rider had room to rise, so its unchanged place shows that one blocked rider cancels
    // the push for all. The comparison is exact because the old position must come back as it was.
    EXPECT_EQ(free.client->ps.origin.z, kAboveTheTop);
    EXPECT_EQ(free.currentOrigin.z, kAboveTheTop);
    EXPECT_EQ(trapped.client->ps.origin.z, kAboveTheTop);
    EXPECT_EQ(door.currentOrigin.z, 0);
    // The blocked push costs the trapped rider 2 health, and the door turns back in the same
    // frame.
    EXPECT_EQ(trapped.health, 100 - 2);
    EXPECT_EQ(door.moverState, kMoverToPos1);
    // The door never left its start, so one frame is enough for it to be home again.
    Run(25);
    EXPECT_EQ(door.moverState, kMoverAtPos1);
}

TEST_F(MoverPushes, ABobbingMoverCrushesWhatItCannotLiftAndKeepsGoing) {
    SpawnMap(R"({ "classname" "func_bobbing" "model" "*1" "height" "32" "speed" "4" })");
    const GameEntity& bobber = *G_FirstOfClass("func_bobbing");
    const GameEntity& rider = Rider(0, bobber);
    // Half a unit above the rider's head.
    engine.world.blocks.push_back({.bounds = {{-15, -15, kAboveTheTop + 32.5f}, {15, 15, 200}}});
    Run(3000);
    // The rider has half a unit of headroom, so it is caught between cube and block soon after the
    // cube starts up. The exact health depends on how many frames hurt it, hence the loose check.
    EXPECT_LE(rider.health, 0);
    EXPECT_EQ(rider.client->lastHurtMod, MOD_CRUSH);
    // The path is worked out from its start time, so a start time still at 0 means the bobber lost
    // no time to the rider.
    EXPECT_EQ(bobber.state.pos.trTime, 0) << "a mover that is held back starts its path later";
}

TEST_F(MoverPushes, WhatADoorCannotPushAsideIsRemovedWithAPop) {
    SpawnMap(R"({ "classname" "func_door" "model" "*1" "targetname" "d" "speed" "56" })");
    GameEntity& door = *G_FirstOfClass("func_door");
    Run(100);
    GameEntity& item = G_Spawn();
    item.state.eType = ET_ITEM;
    item.mins = Splat(-8);
    item.maxs = Splat(8);
    // The item spans x from 33 to 49 and the door's face rests at 32. The first frame of travel
    // brings the face to 33.4, into the item, and moving the item 1.4 along would put it at 50.4,
    // inside the wall.
    G_PlaceEntityAt(item, {41, 0, 0});
    G_SysWorldLink(item);
    // The door slides along x, and the item has a wall half a unit behind it.
    engine.world.blocks.push_back({.bounds = {{49.5f, -100, -100}, {100, 100, 100}}});

    G_UseEntity(door, nullptr, nullptr);
    Run(50 + kFrameMsec);
    EXPECT_FALSE(item.inUse);
    bool popped = false;
    for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
        // The pop is looked for at the item's old place, because the item itself has been
        // released.
        popped |= entity.state.eType == ET_EVENT_BASE + int{EV_ITEM_POP} && entity.state.pos.trBase == Vec3{41, 0, 0};
    }
    EXPECT_TRUE(popped);
    Run(kFrameMsec);
    // Two frames have moved the door by now, so it was not turned back as it is by a trapped
    // player.
    EXPECT_GT(door.currentOrigin.x, 1) << "and the door goes on";
}

TEST_F(MoverPushes, AMineOnALiftRidesItAndOneInItsWayGoesOff) {
    SpawnMap(kRisingDoor);
    GameEntity& lift = *G_FirstOfClass("func_door");
    Run(100);
    // Makes a mine and sets by hand what landing would leave: its place, the normal of the surface
    // and the entity it sticks to.
    const auto stickMine = [&](Vec3 point, Vec3 normal, GameEntity& surface) -> GameEntity& {
        GameEntity& mine = G_FireMine(G_Spawn(), point, kVecUp);
        G_PlaceEntityAt(mine, point);
        mine.travelDir = normal;
        mine.enemy = &surface;
        // The box grows 8 units out from the surface and 4 to each side. For a normal straight up
        // it is (-4, -4, 0) to (4, 4, 8); for (-1, 0, 0) it is (-8, -4, -4) to (0, 4, 4).
        mine.mins = (normal - Splat(1)) * 4;
        mine.maxs = (normal + Splat(1)) * 4;
        G_SysWorldLink(mine);
        return mine;
    };
    const GameEntity& riding = stickMine({0, 0, 33}, kVecUp, lift);
    // On a wall that faces the lift's way up, above its top.
    const GameEntity& inTheWay = stickMine({20, 0, 60}, {-1, 0, 0}, G_WorldEntity());

    G_UseEntity(lift, nullptr, nullptr);
    Run(50 + 1000);
    EXPECT_EQ(riding.state.eType, ET_MISSILE);
    // The mine sits one unit above the lift's top and must rise the full 56 with it. The start of
    // its trajectory is checked, since that is what places a resting missile.
    EXPECT_NEAR(riding.state.pos.trBase.z, 33 + 56, 1e-3f);
    // This mine hangs between z 56 and 64, and the lift's top climbs from 32 to 88, so it is
    // struck on the way and is no longer a missile.
    EXPECT_EQ(inTheWay.state.eType, ET_GENERAL);
}

namespace {

using Trains = Arena;

}  // namespace

TEST_F(Trains, ATrainLeavesItsLeadInForALoopAndHoldsAtACornerThatWaits) {
    // The first "b" is no corner, and the path runs a, b, c, b, c ...
    SpawnMap(R"({ "classname" "func_train" "model" "*1" "target" "a" }
                { "classname" "info_notnull" "targetname" "b" "origin" "0 500 0" }
                { "classname" "path_corner" "targetname" "a" "target" "b" "origin" "0 0 0" }
                { "classname" "path_corner" "targetname" "b" "target" "c" "origin" "100 0 0" "wait" "0.5" }
                { "classname" "path_corner" "targetname" "c" "target" "b" "origin" "100 100 0" })");
    const GameEntity& train = *G_FirstOfClass("func_train");
    // The train sets off after 100 ms and covers 100 units a second, so 500 ms more put it halfway
    // from a to b.
    Run(100 + 500);
    EXPECT_EQ(train.currentOrigin, (Vec3{50, 0, 0}));
    Run(500);
    EXPECT_EQ(train.currentOrigin, (Vec3{100, 0, 0}));
    // The wait of 0.5 means 500 ms; 450 of them leave the train standing at b.
    Run(450);
    EXPECT_EQ(train.currentOrigin, (Vec3{100, 0, 0})) << "holds at b";
    EXPECT_EQ(train.state.pos.trType, kTrajectoryStationary);
    // The last 50 ms of the wait, and then 100 units to c in one second.
    Run(50 + 1000);
    EXPECT_EQ(train.currentOrigin, (Vec3{100, 100, 0}));
    Run(1000);
    EXPECT_EQ(train.currentOrigin, (Vec3{100, 0, 0})) << "back at b, not at a";
}

TEST_F(Trains, ABrokenPathSaysWhereItEnds) {
    SpawnMap(R"({ "classname" "func_train" "model" "*1" }
                { "classname" "func_train" "model" "*1" "target" "nowhere" }
                { "classname" "func_train" "model" "*1" "target" "a" }
                { "classname" "path_corner" "targetname" "a" "origin" "8 0 0" }
                { "classname" "func_train" "model" "*1" "target" "d" }
                { "classname" "path_corner" "targetname" "d" "target" "e" "origin" "16 0 0" }
                { "classname" "info_notnull" "targetname" "e" }
                { "classname" "path_corner" "origin" "1 2 3" })");
    // The corners come after the trains that name them, so a path can be judged only when the
    // whole map has spawned. This run leaves time for that.
    Run(100);
    // Each message belongs to one break: no target, a target nobody has, a corner that leads
    // nowhere, a corner whose target is no path_corner, and a corner without a name.
    for (const char* message :
         {"func_train without a target at (0 0 0)\n", "with an unfound target\n",
          "Train corner at (8 0 0) without a target\n", "Train corner at (16 0 0) without a target path_corner\n",
          "path_corner with no targetname at (1 2 3)\n"}) {
        EXPECT_TRUE(engine.Printed(message)) << message;
    }
}

namespace {

class SpectatorPass : public Arena, public testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(SpectatorPass, ComesOutBeyondAClosedDoorAndThroughAKeyDoorOnceASecond) {
    const bool needsKey = GetParam();
    // The flag is written in decimal, so 0x10 reaches the map as "16".
    SpawnMap(R"({ "classname" "func_door" "model" "*1" "spawnflags" ")" + std::to_string(needsKey ? 0x10 : 0) + "\" }");
    Run(100);
    GameEntity& spectator = Player({-60, 0, 0}, 100, kTeamSpectator);
    playerState& view = spectator.client->ps;
    view.pm_type = kPlayerSpectator;
    // The door is a 64-unit cube at the origin, so its field reaches 120 units further along x, to 154.
    constexpr float kBeyond = 154 + 1;

    G_TouchNearby(spectator);
    EXPECT_EQ(view.origin.x, kBeyond);
    // The pass moved the spectator through this same state, so it has to be put back before each
    // new try.
    view.origin = {-60, 0, 0};
    G_TouchNearby(spectator);
    // No time has passed since the first try. A plain door lets the spectator through again at
    // once, while a key door refuses until a second is over.
    EXPECT_EQ(view.origin.x, needsKey ? -60 : kBeyond);
    // One frame more than the second, so that the limit has surely run out.
    Run(1000 + kFrameMsec);
    view.origin = {-60, 0, 0};
    G_TouchNearby(spectator);
    EXPECT_EQ(view.origin.x, kBeyond);
}

INSTANTIATE_TEST_SUITE_P(Doors, SpectatorPass, testing::Bool());

namespace {

// The door flags become the map's spawnflags: 0x10 asks for the silver key, 0x20 for the gold one,
// and 0 for none. The keys are what the player holds.
struct KeyCase {
    int doorFlags;
    int keys;
    bool opens;
};

class KeyDoor : public Arena, public testing::WithParamInterface<KeyCase> {};

}  // namespace

TEST_P(KeyDoor, OpensOnlyForItsKeyOrTheMasterKey) {
    const KeyCase& key = GetParam();
    SpawnMap(R"({ "classname" "func_door" "model" "*1" "spawnflags" ")" + std::to_string(key.doorFlags) + "\" }");
    const GameEntity& door = *G_FirstOfClass("func_door");
    Run(100);
    GameEntity& player = Player({-60, 0, 0});
    player.client->ps.stats[kStatKeys] = key.keys;
    G_TouchNearby(player);
    // The state changes within the touch itself, so no frame is run before the check; a refused
    // door is still at rest.
    EXPECT_EQ(door.moverState, key.opens ? kMoverToPos2 : kMoverAtPos1);
}

// Both locked doors are tried with their own key, the master key and the other door's key. The
// last row shows that a door without flags opens for a player with no keys.
INSTANTIATE_TEST_SUITE_P(Doors, KeyDoor,
                         testing::Values(KeyCase{0x10, kDoorKeySilver, true}, KeyCase{0x10, kDoorKeyMaster, true},
                                         KeyCase{0x10, kDoorKeyGold, false}, KeyCase{0x10, 0, false},
                                         KeyCase{0x20, kDoorKeyGold, true}, KeyCase{0x20, kDoorKeyMaster, true},
                                         KeyCase{0x20, kDoorKeySilver, false}, KeyCase{0, 0, true}));

TEST_F(MapEntities, APlatformRisesUnderItsRiderAndComesDownASecondAfterItIsLeft) {
    SpawnMap(R"({ "classname" "func_plat" "model" "*1" })");
    const GameEntity& platform = *G_FirstOfClass("func_plat");
    Run(100);
    // The cube rests 56 units low, its own height less the lip; the rider stands half a unit above it.
    GameEntity& rider = Player({0, 0, -56 + 32 + 24.5f});
    rider.state.groundEntityNum = platform.Number();
    // The rider's touch is what sends the platform up; it would not rise by itself.
    G_TouchNearby(rider);
    EXPECT_EQ(platform.moverState, kMoverToPos2);

    const int standsOn[] = {platform.Number()};
    for (int elapsed = 0; elapsed < 2000; elapsed += kFrameMsec) {
        Run(kFrameMsec);
        // The touch is repeated after each frame because every touch at the top puts off the
        // descent. The last one falls at the end of the loop, and the 1000 ms below count from
        // there.
        G_TouchBumped(rider, standsOn);
    }
    EXPECT_EQ(platform.moverState, kMoverAtPos2);
    // The rider started at 0.5 and was carried up 56 units.
    EXPECT_NEAR(rider.client->ps.origin.z, 32 + 24.5f, 1e-3f);
    Run(1000 - kFrameMsec);
    EXPECT_EQ(platform.moverState, kMoverAtPos2);
    Run(kFrameMsec);
    EXPECT_EQ(platform.moverState, kMoverToPos1);
}

TEST_F(Trains, ATrainThatAPlayerBlocksHurtsItAndWaitsWithoutTurningBack) {
    SpawnMap(R"({ "classname" "func_train" "model" "*1" "target" "a" }
                { "classname" "path_corner" "targetname" "a" "target" "b" "origin" "0 0 0" }
                { "classname" "path_corner" "targetname" "b" "target" "a" "origin" "200 0 0" })");
    const GameEntity& train = *G_FirstOfClass("func_train");
    Run(100);
    GameEntity& player = Player({70, 0, 0});
    // Half a unit behind the player.
    engine.world.blocks.push_back({.bounds = {{85.5f, -100, -100}, {100, 100, 100}}});
    Run(1000);
    // The player's box starts at x 55 and the train's front is 32 ahead of its origin, so they
    // meet when the train has gone 23 units. With half a unit of room behind the player, the train
    // stops short of 25.
    EXPECT_LT(train.currentOrigin.x, 25);
    // More than 20 hits of 2 health each: about 30 of the 40 frames are blocked.
    EXPECT_LT(player.health, 100 - 2 * 20);
    EXPECT_EQ(train.moverState, kMoverToPos2);

    // Unlinking takes the player out of the train's way without removing the entity.
    G_SysWorldUnlink(player);
    float farthest = 0;
    for (int elapsed = 0; elapsed < 2000; elapsed += kFrameMsec) {
        Run(kFrameMsec);
        // The largest x is kept because the train does not end at the corner: it reaches 200 in
        // under 1800 ms and spends the rest of the 2000 ms heading back to a.
        farthest = std::max(farthest, train.currentOrigin.x);
    }
    EXPECT_EQ(farthest, 200) << "it goes on to the corner it was making for";
}
