/*
 * Throws items into the world and moves them until they rest, expire or are lost. G_DropItem and
 * the health scattering both go through G_LaunchItem, which shapes the entity, schedules its end
 * and starts its fall. After that G_ItemRunFrame carries it on frame by frame: it thinks, sweeps
 * along the trajectory, and then bounces, settles or is lost. Flags and runes end through handlers
 * of their own, and other items are simply released.
 */
#include "game/server/items/dropped_items.h"

#include "base/math/angles.h"
#include "base/math/random.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/placement.h"
#include "game/server/items/item_spawn.h"
#include "game/server/items/quad_hog.h"
#include "game/server/items/runes.h"
#include "game/server/level/level.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/shared/trajectory.h"

namespace {

constexpr int kDroppedLifeMsec = 30000;
/// With g_dropDamagedHealth the floor fills up fast.
constexpr int kCrowdedLifeMsec = 10000;
constexpr float kRestingRiseSpeed = 40;
constexpr int kFullTurn = 360;

Vec3 AlongYaw(float yaw) { return B_AnglesToForward({0, yaw, 0}); }

// Reads `entity.item`, so the entity must have been shaped first. A flag in attack and defend gets
// think time 0, which leaves no expiry pending.
void ScheduleExpiry(GameEntity& entity) {
    const ItemType type = entity.item->itemType;
    if (type == kItemTeam && G_IsFlagGame()) {
        const bool staysForTheTurn = G_GameType() == kGameAttackDefend;
        entity.ThinkAt(staysForTheTurn ? 0 : G_LevelTimePlus(kDroppedLifeMsec), G_DroppedFlagTimeout);
        G_FlagDropped(entity);
    } else if (type == kItemRune) {
        entity.ThinkAt(G_LevelTimePlus(kDroppedLifeMsec), G_RuneTimeout);
    } else {
        const int life = g_dropDamagedHealth.integer ? kCrowdedLifeMsec : kDroppedLifeMsec;
        entity.ThinkAt(G_LevelTimePlus(life), G_ReleaseEntity);
    }
}

// Releasing a flag or rune here would bypass its mode's own handling, hence the separate handlers.
// The null checks are needed because G_ItemRunFrame also moves things that aren't items.
void LoseToTheVoid(GameEntity& entity) {
    if (entity.item && entity.item->IsFlag()) {
        G_DroppedFlagLost(entity);
    } else if (entity.item && entity.item->itemType == kItemRune) {
        G_RuneTimeout(entity);
    } else {
        G_ReleaseEntity(entity);
    }
}

void Bounce(GameEntity& entity, const TraceResult& trace) {
    const Vec3 velocity = G_ReboundVelocity(entity, trace) * entity.bounceFactor;
    // Only a surface that faces upward can hold the item, and only once the damped rebound is
    // slow. With a bounce factor of 0.5, a rebound of 70 becomes 35 and rests, while 90 becomes 45
    // and bounces again.
    if (trace.plane.normal.z > 0 && velocity.z < kRestingRiseSpeed) {
        G_PlaceEntityAt(entity, G_RestingPoint(trace.endPos));
        // Marks the item as supported; otherwise the next G_ItemRunFrame would start it falling
        // again.
        entity.state.groundEntityNum = trace.entityNum;
    } else {
        G_Rebound(entity, trace.plane.normal, velocity);
    }
}

void ScatterHealth(const GameEntity& source, const ItemRecord& item, int count) {
    constexpr float kSpeed = 200;
    constexpr float kLift = 225;
    constexpr float kHeadStartSeconds = 0.2f;
    constexpr float kHeight = 45;
    if (count == 0) return;

    // The pieces share the circle evenly from a random start: three of them from yaw 100 fly at
    // 100, 220 and 340. Each starts 40 units out (200 * 0.2) and 45 up. The loop ends early when
    // no more entities can be spawned.
    const float firstYaw = static_cast<float>(BG_Rand15() % kFullTurn);
    for (int i = 0; i < count && G_CanSpawnEntity(); ++i) {
        const Vec3 outward =
            AlongYaw(firstYaw + static_cast<float>(i * kFullTurn) / static_cast<float>(count)) * kSpeed;
        const Vec3 origin = source.state.pos.trBase + outward * kHeadStartSeconds + kVecUp * kHeight;
        G_LaunchItem(item, origin, outward + kVecUp * kLift);
    }
}

}  // namespace

// The trajectory starts now and from `origin`, and `currentOrigin` must agree with it because the
// next sweep starts there. Linking comes last so that the world sees the new position.
void G_SetItemFlying(GameEntity& entity, Vec3 origin, Vec3 velocity) {
    entity.currentOrigin = origin;
    entity.state.pos = {.trType = kTrajectoryGravity, .trTime = level.levelTime, .trBase = origin, .trDelta = velocity};
    entity.state.eFlags |= kEntityBounceDamped;
    G_SysWorldLink(entity);
}

Vec3 G_TossVelocity(float yaw, float lift) {
    constexpr float kSpeed = 150;
    constexpr float kLiftSpread = 50;
    return AlongYaw(yaw) * kSpeed + kVecUp * (lift + BG_RandomSigned() * kLiftSpread);
}

GameEntity& G_LaunchItem(const ItemRecord& item, Vec3 origin, Vec3 velocity) {
    GameEntity& entity = G_Spawn();
    G_ShapeItem(entity, item);
    entity.classname = item.classname;
    entity.state.modelindex2 = 1;
    entity.entityFlags = kFlagDroppedItem;
    // Needs the item that G_ShapeItem has just set.
    ScheduleExpiry(entity);
    G_SetItemFlying(entity, origin, velocity);
    return entity;
}

GameEntity& G_DropItem(GameEntity& player, const ItemRecord& item, float yawOffset) {
    constexpr float kLift = 200;
    const Vec3 origin = player.state.pos.trBase;
    const Vec3 velocity = G_TossVelocity(player.state.apos.trBase[kYaw] + yawOffset, kLift);
    // During quad hog the quad has its own launcher, which takes the same start and velocity.
    if (G_QuadHogActive() && item.Is(kItemPowerup, kPowerupQuad)) return G_QuadHogLaunch(origin, velocity);
    return G_LaunchItem(item, origin, velocity);
}

void G_ItemRunFrame(GameEntity& entity) {
    Trajectory& path = entity.state.pos;
    // Whatever the item rested on is gone. The start time is reset too, or the fall would be
    // computed from an old time and the item would jump.
    if (entity.state.groundEntityNum == kEntityNone && path.trType != kTrajectoryGravity) {
        path.trType = kTrajectoryGravity;
        path.trTime = level.levelTime;
    }
    G_RunEntityThink(entity);
    // The think may have released the entity, so `inUse` has to be tested after it.
    if (!entity.inUse || path.trType == kTrajectoryStationary) return;

    TraceResult trace =
        G_SysSweepBox(entity.currentOrigin, entity.mins, entity.maxs, BG_EvaluateTrajectory(path, level.levelTime),
                      entity.ownerNum, entity.traceMask ? entity.traceMask : kMaskDeadSolid);
    // An item that starts inside something counts as blocked at once, so it can't take the early
    // return for a free path.
    if (trace.startSolid) trace.fraction = 0;
    entity.currentOrigin = trace.endPos;
    G_SysWorldLink(entity);
    if (trace.fraction == 1) return;

    if (G_SysContentsAt(entity.currentOrigin, kEntityNone) & kContentsNoDrop) return LoseToTheVoid(entity);
    Bounce(entity, trace);
}

// Larger pieces come first and smaller ones share the remainder. If they hold 25 and 5 points, a
// loss of 63 gives two medium and two small, and the last 3 points are dropped. Self-inflicted
// loss scatters nothing when dmflags rules that damage out.
void G_DropDamagedHealth(const GameEntity& target, const GameEntity& attacker, int amount) {
    if (!g_dropDamagedHealth.integer || !target.client || amount <= 0) return;
    if (&target == &attacker && (dmflags.integer & kNoSelfHealthDamage)) return;
    for (const HealthTag size : {kHealthTagMedium, kHealthTagSmall}) {
        const ItemRecord& item = *BG_FindItem(kItemHealth, size);
        ScatterHealth(target, item, amount / item.quantity);
        amount %= item.quantity;
    }
}
