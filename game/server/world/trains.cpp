/*
 * Runs the movers that need no one to start them: trains, bobbing and swinging brushes, rotating
 * ones and plain static ones. Apart from trains, they are given a trajectory at spawn and need no
 * further steering here. A train waits until the map has settled, links its corners into a path
 * and then goes leg by leg, with G_TrainNextLeg called again whenever a corner is reached.
 */
#include <algorithm>
#include <utility>

#include "base/math/angles.h"
#include "base/text/text.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/amounts.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/world/binary_mover.h"
#include "game/server/world/map_classes.h"

// The movers that run by themselves.

namespace {

constexpr int kTrainIsHarmless = 0x4;
enum BobbingFlag { kBobsAlongX = 0x1, kBobsAlongY = 0x2 };
enum RotatingFlag { kRotatesInRoll = 0x4, kRotatesInPitch = 0x8 };

// Both end positions are the present origin, so the common set-up gets a mover without any
// distance to travel. Callers fill in their own trajectory or path afterwards.
void SetUpInPlace(GameEntity& mover) {
    G_SysBindBrushModel(mover, mover.model);
    mover.pos1 = mover.pos2 = mover.state.origin;
    G_SetUpMover(mover);
}

void StartSwinging(Trajectory& path, double periodMsec, int axis, float amplitude) {
    path.trType = kTrajectorySine;
    path.trDuration = B_FloatToInt(periodMsec);
    // "phase" is a fraction of the period: 0.25 with a period of 4000 ms shifts the swing by 1000
    // ms.
    path.trTime = G_Scaled(path.trDuration, G_SpawnKeyFloat("phase"));
    path.trDelta[axis] = amplitude;
}

void G_TrainStartMoving(GameEntity& train) {
    // The leg was prepared before the wait. Its start time has to be moved to now, or the train
    // would jump ahead by the time it stood still.
    train.state.pos.trTime = level.levelTime;
    train.state.pos.trType = kTrajectoryLinearStop;
}

void G_TrainNextLeg(GameEntity& train) {
    GameEntity* corner = train.nextCorner;
    // A corner without a successor is the end of the line, and the train stays there.
    if (!corner || !corner->nextCorner) return;
    G_FireTargets(*corner, nullptr);
    // What the corner set off may have removed the corner, or the train.
    if (!train.inUse || !corner->nextCorner) return;
    // From here on the train belongs to the next leg: it runs from the corner just reached to the
    // one after it.
    train.nextCorner = corner->nextCorner;
    train.pos1 = corner->state.origin;
    train.pos2 = corner->nextCorner->state.origin;

    // A speed on the corner overrides the train's for this leg only. At least 1 is used, so that
    // the division into a travel time holds; 500 units at speed 100 take 5000 ms.
    const float speed = corner->speed != 0 ? corner->speed : train.speed;
    train.state.pos.trDuration = G_TravelMsec(train, std::max(speed, 1.0f));
    train.state.loopSound = corner->soundWhileMoving;
    G_SetMoverState(train, kMoverToPos2, level.levelTime);
    if (corner->wait != 0) {
        // Written after G_SetMoverState, which has just set the leg going. The train is held at
        // its start until the think releases it.
        train.state.pos.trType = kTrajectoryStationary;
        train.ThinkAt(G_LevelTimePlusSeconds(corner->wait), G_TrainStartMoving);
    }
}

/// Prints why and gives null when the path ends here.
GameEntity* CornerAfter(const GameEntity& corner) {
    if (!corner.target) {
        G_ConsolePrintf("Train corner at %s without a target\n", G_VectorText(corner.state.origin));
        return nullptr;
    }
    for (GameEntity& next : G_EntitiesNamed(corner.target)) {
        // Other entities may share the name, so those that are not corners are passed over.
        if (B_SameText(next.classname, "path_corner")) return &next;
    }
    G_ConsolePrintf("Train corner at %s without a target path_corner\n", G_VectorText(corner.state.origin));
    return nullptr;
}

void G_LinkTrainPath(GameEntity& train) {
    GameEntity* corner = G_FindEntityByField(nullptr, &GameEntity::targetname, train.target);
    if (!corner) return G_ConsolePrintf("func_train at %s with an unfound target\n", G_VectorText(train.absMin));
    train.nextCorner = corner;

    bool linked[kMaxGameEntities] = {};
    // Marks the corner and tests whether it was marked before, which ends the walk on a closed
    // path. For A, B, C and back to B, the links A-B, B-C and C-B are made and the walk stops at
    // B; the train then passes A once and circles through B and C.
    while (!std::exchange(linked[corner->Number()], true)) {
        GameEntity* next = CornerAfter(*corner);
        // A path that ends leaves here without starting the train.
        if (!next) return;
        corner->nextCorner = next;
        corner = next;
    }
    G_TrainNextLeg(train);
}

}  // namespace

void SP_path_corner(GameEntity& entity) {
    if (entity.targetname) return;
    G_ConsolePrintf("path_corner with no targetname at %s\n", G_VectorText(entity.state.origin));
    G_ReleaseEntity(entity);
}

void SP_func_train(GameEntity& entity) {
    if (!entity.target) {
        G_ConsolePrintf("func_train without a target at %s\n", G_VectorText(entity.absMin));
        return G_ReleaseEntity(entity);
    }
    entity.state.angles = kVecZero;
    if (entity.dmg == 0) entity.dmg = kDefaultCrushDamage;
    // Comes after the default, which would otherwise turn this 0 back into damage.
    if (entity.spawnflags & kTrainIsHarmless) entity.dmg = 0;
    SetUpInPlace(entity);
    entity.reachedAction = G_TrainNextLeg;
    entity.blockedAction = G_CrushBlocker;
    entity.ThinkAt(G_LevelTimePlus(kMapSettlingMsec), G_LinkTrainPath);
}

void SP_func_static(GameEntity& entity) { SetUpInPlace(entity); }

void SP_func_bobbing(GameEntity& entity) {
    constexpr float kPeriodSeconds = 4;
    constexpr float kHeight = 32;
    entity.dmg = G_SpawnKeyInt("dmg", kDefaultCrushDamage);
    SetUpInPlace(entity);
    const int axis = entity.spawnflags & kBobsAlongX ? 0 : entity.spawnflags & kBobsAlongY ? 1 : 2;
    // "speed" is the length of a full cycle in seconds here, so a larger value bobs more slowly.
    StartSwinging(entity.state.pos, G_SpawnKeyFloat("speed", kPeriodSeconds) * kMsecPerSecond, axis,
                  G_SpawnKeyFloat("height", kHeight));
}

void SP_func_pendulum(GameEntity& entity) {
    constexpr float kSwingDegrees = 30;
    constexpr float kShortestArm = 8;
    entity.dmg = G_SpawnKeyInt("dmg", kDefaultCrushDamage);
    SetUpInPlace(entity);
    // The arm is how far the model reaches below its origin, with a floor that keeps the division
    // below from blowing up.
    const float length = std::max(B_AbsFloat(entity.mins.z), kShortestArm);
    // The swing of a rod: with gravity 800 and an arm of 100 this is about 0.26 cycles a second, a
    // period of some 3848 ms.
    const float frequency = B_Sqrt(g_gravity.value / (3 * length)) / (2 * kPi);
    entity.state.apos.trBase = entity.state.angles;
    // Without gravity the frequency is 0, and the period is set to 0 instead of being divided by
    // it. "speed" is the swing in degrees here.
    StartSwinging(entity.state.apos, frequency > 0 ? kMsecPerSecond / frequency : 0, kRoll,
                  G_SpawnKeyFloat("speed", kSwingDegrees));
}

void SP_func_rotating(GameEntity& entity) {
    entity.dmg = G_SpawnKeyInt("dmg", kDefaultCrushDamage);
    SetUpInPlace(entity);
    // Roll wins if both flags are set, and yaw is the default.
    const int axis = entity.spawnflags & kRotatesInRoll ? kRoll : entity.spawnflags & kRotatesInPitch ? kPitch : kYaw;
    entity.state.apos.trType = kTrajectoryLinear;
    entity.state.apos.trDelta[axis] = entity.speed;
    entity.blockedAction = G_CrushBlocker;
}
