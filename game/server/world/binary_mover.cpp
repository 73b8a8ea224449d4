/*
 * Runs a mover as a cycle of four states: at rest at `pos1`, on the way to `pos2`, at rest there,
 * and on the way back. A use starts the cycle or turns it round, Reached_BinaryMover ends a leg,
 * and a think set at `pos2` starts the return. G_SetMoverState turns a state into a trajectory,
 * and G_SetTeamState gives that state to a whole team with one start time. `pos1` and `pos2` must
 * be known before G_SetUpMover, which derives the duration from them.
 */
#include "game/server/world/binary_mover.h"

#include <algorithm>

#include "game/server/combat/damage.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/flags.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/weapons/hook.h"
#include "game/shared/trajectory.h"

namespace {

/// A use can come between two frames; the start waits so that the clients see all of the motion.
constexpr int kStartDelayMsec = 50;

void PlaySound(GameEntity& mover, int soundIndex) {
    if (soundIndex != 0) G_AddEvent(mover, EV_GENERAL_SOUND, soundIndex);
}

// Reached_BinaryMover runs for a slave as well as for the head. Without this test a team would
// close its portal once per leaf, though a use opens it just once.
void SetPortalOpen(GameEntity& mover, bool open) {
    if (!mover.moverTeamHead || mover.moverTeamHead == &mover) G_SysSetAreaPortalOpen(mover, open);
}

void G_SetTeamState(GameEntity& head, MoverState state, int startTime) {
    for (GameEntity* member = &head; member; member = member->moverTeamNext) {
        if (member->state.eType == ET_MOVER) G_SetMoverState(*member, state, startTime);
    }
}

void G_MoverReturnThink(GameEntity& mover) {
    G_SetTeamState(mover, kMoverToPos1, level.levelTime);
    mover.state.loopSound = mover.soundWhileMoving;
    PlaySound(mover, mover.soundToPos1);
}

void Reached_BinaryMover(GameEntity& mover) {
    mover.state.loopSound = mover.soundWhileMoving;
    if (mover.moverState == kMoverToPos2) {
        G_SetMoverState(mover, kMoverAtPos2, level.levelTime);
        PlaySound(mover, mover.soundAtPos2);
        mover.ThinkAt(G_LevelTimePlus(B_FloatToInt(mover.wait)), G_MoverReturnThink);
        if (!mover.activator) mover.activator = &mover;
        G_FireTargets(mover, mover.activator);
    } else if (mover.moverState == kMoverToPos1) {
        G_SetMoverState(mover, kMoverAtPos1, level.levelTime);
        PlaySound(mover, mover.soundAtPos1);
        SetPortalOpen(mover, false);
    } else {
        // MoveTeam comes here for linear-stop paths, which G_SetMoverState gives only to the two
        // moving states, so this means that state and path disagree.
        G_RaiseError("Reached_BinaryMover: bad moverState");
    }
}

// A door without an opening sound stays silent even if it needs a key, and silver wins when both
// key bits are set.
int OpeningSound(const GameEntity& mover) {
    if (mover.soundToPos2 == 0 || !mover.IsClass("func_door")) return mover.soundToPos2;
    if (mover.spawnflags & kDoorNeedsSilver) return G_SoundConfigIndex("sound/movers/doors/door_silver.wav");
    if (mover.spawnflags & kDoorNeedsGold) return G_SoundConfigIndex("sound/movers/doors/door_gold.wav");
    return mover.soundToPos2;
}

/// Turns back from the point that the mover has come to.
void Reverse(GameEntity& mover, MoverState state, int soundIndex) {
    const Trajectory& path = mover.state.pos;
    // With a duration of 1000, begun at 5000 and turned at 5300, 300 ms are travelled and the new
    // start is 5300 - 700 = 4600. The way back is then 700 ms old, which is the same point seen
    // from the other end. The head's path is the measure for the whole team.
    const int64_t travelled = std::min<int64_t>(G_MsecSince(path.trTime), path.trDuration);
    G_SetTeamState(mover, state, G_Saturated(level.levelTime - (path.trDuration - travelled)));
    PlaySound(mover, soundIndex);
}

void ReadGlow(GameEntity& mover) {
    constexpr float kDefaultLight = 100;
    constexpr float kFullColor = 255;
    constexpr float kLightPerUnit = 4;
    if (!G_HasSpawnKey("light") && !G_HasSpawnKey("color")) return;

    const Vec3 color = G_SpawnKeyVector("color", Splat(1)) * kFullColor;
    uint32_t packed = 0;
    // The light ends up in the top byte and red in the lowest: a light of 100 with the color 1 0 0
    // gives 25, 0, 0, 255, which is 0x190000FF.
    for (const float part : {G_SpawnKeyFloat("light", kDefaultLight) / kLightPerUnit, color.z, color.y, color.x}) {
        packed = packed << 8 | B_FloatToByte(part);
    }
    mover.state.constantLight = static_cast<int32_t>(packed);
}

}  // namespace

// 200 units at 400 a second take 500 ms. The speed must not be 0; G_SetUpMover puts in the default
// before it calls this.
int G_TravelMsec(const GameEntity& mover, float speed) {
    return std::max(B_FloatToInt(Distance(mover.pos1, mover.pos2) * kMsecPerSecond / speed), 1);
}

void G_SetUpMover(GameEntity& mover) {
    if (mover.model2) mover.state.modelindex2 = G_ModelConfigIndex(mover.model2);
    if (G_HasSpawnKey("noise")) mover.state.loopSound = G_SoundConfigIndex(G_SpawnKeyText("noise"));
    ReadGlow(mover);

    mover.useAction = G_OperateBinaryMover;
    mover.reachedAction = Reached_BinaryMover;
    mover.serverFlags = kSendUseCurrentOrigin;
    mover.state.eType = ET_MOVER;
    if (mover.speed == 0) mover.speed = kDefaultMoverSpeed;
    mover.state.pos.trDelta = (mover.pos2 - mover.pos1) * mover.speed;
    mover.state.pos.trDuration = G_TravelMsec(mover, mover.speed);
    G_SetMoverState(mover, kMoverAtPos1, 0);
}

void G_SetMoverState(GameEntity& mover, MoverState state, int startTime) {
    const bool leavesPos1 = state == kMoverAtPos1 || state == kMoverToPos2;
    const bool moves = state == kMoverToPos2 || state == kMoverToPos1;
    Trajectory& path = mover.state.pos;
    mover.moverState = state;
    path.trTime = startTime;
    path.trType = moves ? kTrajectoryLinearStop : kTrajectoryStationary;
    path.trBase = leavesPos1 ? mover.pos1 : mover.pos2;
    if (moves) {
        // The velocity follows from the duration and not from `speed`: 200 units in 500 ms give
        // 400 units a second. The motion thus ends on the end point when the duration is over.
        const Vec3 way = (leavesPos1 ? mover.pos2 : mover.pos1) - path.trBase;
        path.trDelta = way * kMsecPerSecond / static_cast<float>(std::max(path.trDuration, 1));
    }
    // The path is evaluated for now and not for `startTime`, so that a start in the past, as
    // Reverse gives, puts the mover part of the way along.
    mover.currentOrigin = BG_EvaluateTrajectory(path, level.levelTime);
    G_SysWorldLink(mover);
}

void G_SyncTeamThink(GameEntity& head) { G_SetTeamState(head, head.moverState, level.levelTime); }

void G_OperateBinaryMover(GameEntity& mover, GameEntity*, GameEntity* activator) {
    GameEntity& head = mover.entityFlags & kFlagTeamSlave ? *mover.moverTeamHead : mover;
    if (head.state.eType != ET_MOVER) return;
    head.activator = activator;
    switch (head.moverState) {
        case kMoverAtPos1:
            G_SetTeamState(head, kMoverToPos2, G_LevelTimePlus(kStartDelayMsec));
            PlaySound(head, OpeningSound(head));
            head.state.loopSound = head.soundWhileMoving;
            SetPortalOpen(head, true);
            break;
        // A use at the far end only begins the wait again: with a wait of 2000, a mover that
        // arrived at 10000 and is used at 11500 leaves at 13500, not at 12000.
        case kMoverAtPos2: head.ThinkAt(G_LevelTimePlus(B_FloatToInt(head.wait)), G_MoverReturnThink); break;
        case kMoverToPos2: Reverse(head, kMoverToPos1, head.soundToPos1); break;
        case kMoverToPos1: Reverse(head, kMoverToPos2, head.soundToPos2); break;
    }
}

void G_CrushBlocker(GameEntity& mover, GameEntity& blocker) {
    if (blocker.client) {
        if (mover.dmg == 0) return;
        G_ApplyDamage(blocker, {.inflictor = &mover, .attacker = &mover, .damage = mover.dmg, .means = MOD_CRUSH});
    } else if (blocker.item && blocker.item->IsFlag()) {
        G_DroppedFlagTimeout(blocker);
    } else if (blocker.state.eType == ET_GRAPPLE) {
        G_HookFree(blocker);
    } else {
        G_SpawnEventEntity(blocker.currentOrigin, EV_ITEM_POP);
        G_ReleaseEntity(blocker);
    }
}

void G_BlockedMover(GameEntity& mover, GameEntity& blocker) {
    G_CrushBlocker(mover, blocker);
    // For a moving team this use is a reversal. A crushing door skips it and keeps its direction,
    // so it pushes again in the next frame and hurts a player who is still there once more.
    if (blocker.client && !(mover.spawnflags & kDoorCrushes)) G_OperateBinaryMover(mover, &mover, &blocker);
}
