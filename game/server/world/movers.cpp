/*
 * Moves a team once a frame: MoveTeam takes each member's step from its trajectory, and
 * G_MoveAndPush carries it out and shoves the entities it meets. The shoves of all the members go
 * onto one shared stack. If one member is blocked, the stack is unwound, HoldTeam shifts the
 * team's start times, and the head's `blockedAction` is told. Only when every member has moved do
 * the `reachedAction` calls follow.
 */
#include "game/server/world/movers.h"

#include "base/math/angles.h"
#include "base/math/axis.h"
#include "base/math/bounds.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/level/amounts.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/weapons/mines.h"
#include "game/server/weapons/missiles.h"
#include "game/shared/trajectory.h"

// How a team of movers advances and pushes what is in its way. It moves whole or not at all.

namespace {

/// What a swinging mover does to anything that it cannot push.
constexpr int kSqueezeDamage = 99999;

/// One frame's motion of a mover.
struct Motion {
    Vec3 move;
    Vec3 turn;
};

/// Where an entity was before it was pushed.
struct PushRecord {
    GameEntity* entity;
    Vec3 position;
    Vec3 angles;
    int yawDelta;
};

// MoveTeam empties it once for the team and not for each member, so a block at the third member
// also takes back the pushes of the first two. An entity pushed twice has two records, and undoing
// from the last to the first leaves it where it began.
FixedVector<PushRecord, kMaxGameEntities> pushStack;

Vec3 PositionOf(const GameEntity& entity) { return entity.client ? entity.client->ps.origin : entity.state.pos.trBase; }

// A player's place is kept twice and both must agree. `currentOrigin` and the world link stay
// behind until Relink.
void SetPosition(GameEntity& entity, Vec3 position) {
    entity.state.pos.trBase = position;
    if (entity.client) entity.client->ps.origin = position;
}

void Relink(GameEntity& entity) {
    entity.currentOrigin = PositionOf(entity);
    G_SysWorldLink(entity);
}

const GameEntity* G_EntityStuckIn(const GameEntity& entity) {
    const Vec3 position = PositionOf(entity);
    // A sweep that ends where it starts tests the place itself, so only `startSolid` matters.
    const TraceResult trace = G_SysSweepBox(position, entity.mins, entity.maxs, position, entity.Number(),
                                            entity.traceMask ? entity.traceMask : kMaskSolid);
    return trace.startSolid ? &gameEntities[trace.entityNum] : nullptr;
}

void RecordPush(GameEntity& entity) {
    const int yawDelta = entity.client ? entity.client->ps.delta_angles[kYaw] : 0;
    if (!pushStack.push_back({&entity, PositionOf(entity), entity.state.apos.trBase, yawDelta})) {
        G_RaiseError("pushed_p > &pushed[MAX_GENTITIES]");
    }
}

GameEntity& UndoLastPush() {
    // The record is copied because the pop ends its life in the stack. The entity is not linked
    // again here; that is left to the caller.
    const PushRecord record = pushStack.back();
    pushStack.pop_back();
    GameEntity& entity = *record.entity;
    SetPosition(entity, record.position);
    entity.state.apos.trBase = record.angles;
    if (entity.client) entity.client->ps.delta_angles[kYaw] = record.yawDelta;
    return entity;
}

/// False when the entity fits neither where it is pushed to nor where it was. The pusher has already moved.
bool G_ShoveEntity(GameEntity& entity, const GameEntity& pusher, const Motion& motion) {
    const bool rides = entity.state.groundEntityNum == pusher.Number();
    if ((pusher.state.eFlags & kEntityMoverStops) && !rides) return false;
    RecordPush(entity);

    const Vec3 offset = PositionOf(entity) - pusher.currentOrigin;
    // The pusher's turn carries the entity round its origin: an offset of (10, 0, 0) under a yaw
    // of 90 becomes (0, 10, 0), so the swing is (-10, 10, 0). Without a turn it is zero.
    const Vec3 swing = B_VecFromLocal(offset, B_AxisFromAngles(motion.turn)) - offset;
    SetPosition(entity, PositionOf(entity) + motion.move + swing);
    if (entity.client) {
        int32_t& yaw = entity.client->ps.delta_angles[kYaw];
        yaw = B_WrappingAdd(yaw, B_AngleToUnits(motion.turn[kYaw]));
    }
    // The push may have moved it off whatever it stood on, so its old ground no longer holds.
    if (!rides) entity.state.groundEntityNum = kEntityNone;
    if (!G_EntityStuckIn(entity)) {
        Relink(entity);
        return true;
    }

    // A rider that a wall scrapes off simply stays behind.
    UndoLastPush();
    if (G_EntityStuckIn(entity)) return false;
    entity.state.groundEntityNum = kEntityNone;
    return true;
}

bool MineIsClear(const GameEntity& mine) {
    constexpr float kNear = 0.125f;
    constexpr float kFar = 2;
    const Vec3 base = mine.state.pos.trBase;
    // The probe starts a little way out, so that the surface which the mine sits on does not count
    // as a cover.
    const TraceResult trace =
        G_SysSweepPoint(base + mine.travelDir * kNear, base + mine.travelDir * kFar, mine.Number(), kMaskSolid);
    return !trace.startSolid && trace.fraction == 1;
}

void G_CarryMine(GameEntity& mine, const GameEntity& pusher, const Motion& motion) {
    // The pusher's origin already contains this move. Adding the move to the mine as well leaves
    // the offset that the two had before, which is then turned.
    const Vec3 offset = mine.state.pos.trBase + motion.move - pusher.currentOrigin;
    SetPosition(mine, pusher.currentOrigin + B_VecRotate(offset, B_AxisFromAngles(-motion.turn)));
    Relink(mine);
}

/// Only a mine that sticks to a surface minds the movers.
void PushMine(GameEntity& mine, const GameEntity& pusher, const Motion& motion) {
    if (mine.travelDir == kVecZero) return;
    if (mine.enemy == &pusher) G_CarryMine(mine, pusher, motion);
    if (!MineIsClear(mine)) G_SetOffMine(mine);
}

bool IsInTheWay(const GameEntity& entity, const GameEntity& pusher, const Bounds& pusherBounds) {
    const int type = entity.state.eType;
    if (type != ET_PLAYER && type != ET_ITEM && type != ET_GRAPPLE && !entity.isPushable) return false;
    // A rider must be carried even when the pusher sinks away from it and the two no longer
    // overlap.
    if (entity.state.groundEntityNum == pusher.Number()) return true;
    return pusherBounds.Overlaps({entity.absMin, entity.absMax}) && G_EntityStuckIn(entity);
}

/// Gives what blocks the pusher, after undoing every push of its team; null when it has moved.
GameEntity* G_MoveAndPush(GameEntity& pusher, const Motion& motion) {
    // A turning pusher may sweep anything within its radius; a sliding one only what lies along its way.
    const bool rotates = pusher.currentAngles != kVecZero || motion.turn != kVecZero;
    const Bounds before = rotates ? Bounds::Around(pusher.currentOrigin, B_BoundsRadius(pusher.mins, pusher.maxs))
                                  : Bounds{pusher.absMin, pusher.absMax};
    const Bounds moved = before.Moved(motion.move);
    Bounds searched = before;
    if (!rotates) searched.Include(moved);

    // The pusher is out of the world during the query, so that it does not find itself and try to
    // push itself.
    G_SysWorldUnlink(pusher);
    const G_SysWorldBoxQuery nearby(searched.mins, searched.maxs);
    pusher.currentOrigin += motion.move;
    pusher.currentAngles += motion.turn;
    G_SysWorldLink(pusher);

    const bool swings = pusher.state.pos.trType == kTrajectorySine || pusher.state.apos.trType == kTrajectorySine;
    for (const int number : nearby) {
        GameEntity& entity = gameEntities[number];
        if (entity.state.eType == ET_MISSILE && entity.IsClass(kMineClass)) {
            PushMine(entity, pusher, motion);
            continue;
        }
        if (!IsInTheWay(entity, pusher, moved) || G_ShoveEntity(entity, pusher, motion)) continue;
        // A sine path is not held up: what cannot be pushed is crushed, and the loop goes on
        // without reporting a blocker.
        if (swings) {
            G_ApplyDamage(entity,
                          {.inflictor = &pusher, .attacker = &pusher, .damage = kSqueezeDamage, .means = MOD_CRUSH});
            continue;
        }
        while (!pushStack.empty()) {
            GameEntity& pushed = UndoLastPush();
            // An entity may have been released since its push, and linking it would bring it back
            // into the world.
            if (pushed.inUse) Relink(pushed);
        }
        return &entity;
    }
    return nullptr;
}

/// A map can put anything into a mover's team.
GameEntity* NextMover(const GameEntity& mover) {
    GameEntity* next = mover.moverTeamNext;
    while (next && next->state.eType != ET_MOVER) next = next->moverTeamNext;
    return next;
}

/// Lets the frame pass without the team.
void HoldTeam(GameEntity& head) {
    const int frameMsec = level.levelTime - level.previousTime;
    for (GameEntity* member = &head; member; member = NextMover(*member)) {
        entityState& state = member->state;
        // Moving the start on by the frame keeps the age of the path. With a frame of 50, a start
        // of 1000 becomes 1050, and at 1300 the path is 250 ms old, as it was at 1250. This also
        // sets back the members that had already moved.
        state.pos.trTime = B_WrappingAdd(state.pos.trTime, frameMsec);
        state.apos.trTime = B_WrappingAdd(state.apos.trTime, frameMsec);
        member->currentOrigin = BG_EvaluateTrajectory(state.pos, level.levelTime);
        member->currentAngles = BG_EvaluateTrajectory(state.apos, level.levelTime);
        G_SysWorldLink(*member);
    }
}

void MoveTeam(GameEntity& head) {
    pushStack.clear();
    for (GameEntity* member = &head; member; member = NextMover(*member)) {
        const Motion motion = {BG_EvaluateTrajectory(member->state.pos, level.levelTime) - member->currentOrigin,
                               BG_EvaluateTrajectory(member->state.apos, level.levelTime) - member->currentAngles};
        if (GameEntity* blocker = G_MoveAndPush(*member, motion)) {
            HoldTeam(head);
            if (head.blockedAction) head.blockedAction(head, *blocker);
            return;
        }
    }
    // A second pass is needed because a `reachedAction` changes states and paths, which must wait
    // until no member can be blocked any more. A mover on a linear-stop path must have one, as it
    // is called without a test.
    for (GameEntity* member = &head; member; member = NextMover(*member)) {
        const Trajectory& path = member->state.pos;
        if (path.trType == kTrajectoryLinearStop && G_MsecSince(path.trTime) >= path.trDuration) {
            member->reachedAction(*member);
        }
    }
}

bool IsMoving(const GameEntity& mover) {
    return mover.state.pos.trType != kTrajectoryStationary || mover.state.apos.trType != kTrajectoryStationary;
}

}  // namespace

void G_AdvanceMover(GameEntity& mover) {
    if (mover.entityFlags & kFlagTeamSlave) return;
    // The team moves while its head does.
    if (IsMoving(mover)) MoveTeam(mover);
    // This runs for a resting head too, or a mover waiting at `pos2` would never start its return.
    G_RunEntityThink(mover);
}
