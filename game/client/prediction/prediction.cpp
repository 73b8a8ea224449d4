#include "game/client/prediction/prediction.h"

#include <algorithm>

#include "abi/game/powerups.h"
#include "abi/world/contents.h"
#include "base/math/angles.h"
#include "game/client/entities/motion.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/prediction/player_transition.h"
#include "game/client/prediction/saved_states.h"
#include "game/client/prediction/triggers.h"
#include "game/client/settings/cvars.h"
#include "game/client/view/first_person.h"
#include "game/shared/match_flags.h"
#include "game/shared/movement/player_move.h"

namespace {

constexpr int kPickupHold = 200;
constexpr int kBobCycleLength = 256;

using Commands = FixedVector<usercmd, kUserCommandBackup>;

/// The state after each command that the server has not answered yet, oldest first. While the server agrees with them,
/// a frame has to move the player by its newest command only.
struct SavedStates {
    FixedVector<playerState, kUserCommandBackup + 2> states;
    int physicsTime = -1;  ///< Of the snapshot that they continue.

    void DropOldest(size_t count) {
        std::copy(states.begin() + count, states.end(), states.begin());
        while (count-- > 0) states.pop_back();
    }
} saved;

/// Of the last command whose step up the view has smoothed.
int lastStepTime;

void ShowMiss(const char* text) {
    if (cg_showmiss.integer) CG_SysPrintText(text);
}

/// Shows the server's own states, between the two snapshots. With `grabAngles` the view still follows the mouse.
void CG_BlendPlayerState(bool grabAngles) {
    playerState& out = cg.predicted;
    const playerState& from = cg.snap->player;
    out = from;
    usercmd command{};
    if (grabAngles && CG_SysFetchUserCmd(CG_SysLatestCommandNumber(), command)) PM_ApplyViewAngles(out, command);
    if (cg.nextFrameTeleport || !cg.nextSnap) return;

    const playerState& to = cg.nextSnap->player;
    const float fraction = cg.frameInterpolation;
    const int bobAdvance = to.bobCycle - from.bobCycle + (to.bobCycle < from.bobCycle ? kBobCycleLength : 0);
    out.bobCycle += B_FloatToInt(fraction * static_cast<float>(bobAdvance));
    out.origin = Lerp(from.origin, to.origin, fraction);
    out.velocity = Lerp(from.velocity, to.velocity, fraction);
    if (!grabAngles) out.viewangles = B_InterpolateAngles(from.viewangles, to.viewangles, fraction);
}

/// False when the commands that would be needed are gone.
bool FetchCommands(Commands& commands) {
    const int newest = CG_SysLatestCommandNumber();
    const int oldest = newest - (kUserCommandBackup - 1);
    for (int number = std::max(oldest, 0); number <= newest; ++number) {
        usercmd command{};
        if (!CG_SysFetchUserCmd(number, command)) {
            saved = {};
            return false;
        }
        commands.push_back(command);
    }
    if (commands.empty()) return false;
    const int oldestTime = commands[0].serverTime;
    if (oldest < 0 || oldestTime <= cg.snap->player.commandTime || oldestTime >= cg.time) return true;
    ShowMiss("exceeded PACKET_BACKUP on commands\n");
    return false;
}

/// Keeps the saved states that follow the snapshot's command, if the server's result agrees with the one saved for it.
/// True when the server changed a persistent value that the saved states took over, which counts as a move.
bool ReconcileSavedStates() {
    playerState* const match = std::find_if(saved.states.begin(), saved.states.end(), [](const playerState& state) {
        return state.commandTime == cg.predicted.commandTime;
    });
    if (match == saved.states.end()) {
        saved.states.clear();
        return false;
    }

    const Reconciliation result = CG_ReconcileSavedStates({match, saved.states.end()}, cg.predicted);
    if (result.mismatch != StateMismatch::kNone) {
        if (cg_showmiss.integer > 1) {
            CG_ConsolePrintf("errorcode %d at %d\n", static_cast<int>(result.mismatch), cg.time);
        }
        saved.states.clear();
        return result.adoptedPersistent;
    }
    cg.predicted = *match;
    saved.DropOldest(static_cast<size_t>(match - saved.states.begin()) + 1);
    return result.adoptedPersistent;
}

/// True when the snapshot moved the player on by itself.
bool StartFromSnapshot() {
    const SnapshotRecord& snapshot = CG_PhysicsSnapshot();
    cg.predicted = snapshot.player;
    cg.physicsTime = snapshot.serverTime;
    bool moved = false;
    if (cg.thisFrameTeleport || cg.nextFrameTeleport) {
        saved.states.clear();
    } else if (cg.physicsTime != saved.physicsTime) {
        // The saved states met the movers where they stood at the time of the snapshot that they continue; where a
        // mover has gone on since, a player who stood on it, walked into it or fell onto it would now fare otherwise.
        if (CG_SolidsMovedSince(saved.physicsTime)) {
            saved.states.clear();
        } else {
            moved = ReconcileSavedStates();
        }
    }
    saved.physicsTime = cg.physicsTime;
    return moved;
}

/// The predicted pose, moved on with whatever the player stands on.
Placement CarriedTo(int time) {
    const playerState& player = cg.predicted;
    return CG_ApplyMoverDelta({player.origin, player.viewangles}, player.groundEntityNum, cg.physicsTime, time);
}

/// Compares two predictions of the same command: the previous frame's, and the one from the newer snapshot.
void MeasureMiss(const playerState& previous) {
    if (cg.thisFrameTeleport) {
        cg.predictedError = kVecZero;
        ShowMiss("PredictionTeleport\n");
        CG_HoldPickups();
        cg.thisFrameTeleport = false;
        return;
    }
    const Vec3 miss = previous.origin - CarriedTo(cg.oldTime).origin;
    if (miss != kVecZero) ShowMiss("prediction error\n");
    if (!(LengthSquared(miss) > kPredictionToleranceSquared)) return;

    const float share = std::max(CG_PredictionErrorShare(), 0.0f);
    if (cg_showmiss.integer) {
        CG_ConsolePrintf("Prediction miss: %f\n", Length(miss));
        if (share > 0) CG_ConsolePrintf("Double prediction decay: %f\n", share);
    }
    cg.predictedError = share > 0 ? cg.predictedError * share + miss : miss;
    cg.predictedErrorTime = cg.oldTime;
}

void TickVitals(playerState& player) {
    constexpr int kFastRegeneration = 15;
    constexpr int kSlowRegeneration = 5;
    constexpr double kFastRegenerationLimit = 1.1;
    const int maximum = player.stats[kStatMaxHealth];
    int32_t& health = player.stats[kStatHealth];
    if (!player.powerups[kPowerupRegeneration]) {
        if (health > maximum) --health;
    } else if (health < maximum) {
        health = std::min(health + kFastRegeneration, B_FloatToInt(maximum * kFastRegenerationLimit));
    } else if (health < 2 * maximum) {
        health = std::min(health + kSlowRegeneration, 2 * maximum);
    }
    if (player.stats[kStatArmor] > maximum) --player.stats[kStatArmor];
}

void PredictTimers(playerState& player) {
    if (player.pm_type == kPlayerSpectator || player.stats[kStatHealth] <= 0) return;
    if (cg.snap->player.pm_type == kPlayerIntermission) return;
    if (cg.nextVitalsTick != 0 && cg.nextVitalsTick <= player.commandTime && !cg.thisFrameTeleport) {
        cg.nextVitalsTick += kVitalsTickInterval;
        TickVitals(player);
    }
    for (int32_t& endTime : player.powerups) {
        if (endTime < player.commandTime) endTime = 0;
    }
}

int MovementMask() {
    const bool ghost = cg.predicted.pm_type == kPlayerDead || CG_ViewedTeam() == kTeamSpectator;
    return ghost ? kMaskDeadSolid : kMaskPlayerSolid;
}

/// The server moves the player with the same inputs, except two that only it can know: whether the gauntlet has a
/// target that can be hurt, and whether the hook holds a player. No snapshot carries either, so both stay false here
/// and the server's answer corrects them.
void RunCommand(const usercmd& command) {
    PlayerMove move = {.ps = &cg.predicted,
                       .cmd = command,
                       .settings = &cgs.movement,
                       .contentMask = MovementMask(),
                       .footstepsOff = (cgs.dmflags & kNoFootsteps) != 0,
                       .traceFn = CG_TraceWorldAndEntities,
                       .contentsFn = CG_ContentsWithEntities};
    BG_RunPlayerMove(move);
    if (move.stepChange != 0 && move.stepTime > lastStepTime) {
        lastStepTime = move.stepTime;
        CG_SmoothStep(move.stepChange);
    }
    CG_PredictTriggerTouches({move.boxMins, move.boxMaxs});
    PredictTimers(cg.predicted);
}

/// False when the snapshot already includes every command.
bool RunCommands(const Commands& commands, const playerState& previous) {
    size_t position = 0;
    for (const usercmd& command : commands) {
        if (command.serverTime <= cg.predicted.commandTime || command.serverTime > commands.back().serverTime) continue;
        if (cg.predicted.commandTime == previous.commandTime) MeasureMiss(previous);
        if (position < saved.states.size()) {
            cg.predicted = saved.states[position];
        } else {
            RunCommand(command);
            saved.states.push_back(cg.predicted);
        }
        ++position;
    }
    return position > 0;
}

void PredictPlayer() {
    Commands commands;
    if (!FetchCommands(commands)) return;
    const playerState previous = cg.predicted;
    const bool movedBySnapshot = StartFromSnapshot();
    const bool moved = RunCommands(commands, previous) || movedBySnapshot;
    if (cg_showmiss.integer > 3) CG_ConsolePrintf("[%i : %i] ", commands.back().serverTime, cg.time);
    if (!moved) ShowMiss("not moved\n");

    const Placement carried = CarriedTo(cg.time);
    cg.predicted.origin = carried.origin;
    cg.predicted.viewangles = carried.angles;

    if (cg.predicted.eventSequence - previous.eventSequence > kPlayerEventSlots) ShowMiss("WARNING: dropped event\n");
    CG_PlayerStateChanged(cg.predicted, previous);
    if (cg_showmiss.integer && cg.predicted.eventSequence < cg.eventSequence) {
        ShowMiss("WARNING: double event\n");
        cg.eventSequence = cg.predicted.eventSequence;
    }
}

}  // namespace

void CG_ResetPrediction() {
    saved = {};
    lastStepTime = 0;
    CG_ListenToPredictedEvents();
}

void CG_ReadMovementSettings() {
    BG_LoadMovementSettings(CG_ConfigString(kConfigMovementSettings), cgs.movement);
    BG_LoadWeaponReloadTimes(CG_ConfigString(kConfigWeaponSettings), cgs.movement);
    saved.states.clear();
}

bool CG_IsPredicting() { return !cg.demoPlayback && !CG_IsFollowing() && !cg_nopredict.integer; }

void CG_RunPrediction() {
    cg.hyperspace = false;
    if (!cg.predictedValid) {
        cg.predicted = cg.snap->player;
        cg.predictedValid = true;
    }
    if (CG_IsPredicting()) return PredictPlayer();
    cg.physicsTime = cg.snap->serverTime;
    CG_BlendPlayerState(!cg.demoPlayback && !CG_IsFollowing());
}

float CG_PredictionErrorShare() {
    const float decay = cg_errordecay.value;
    return decay > 0 ? (decay - static_cast<float>(cg.time - cg.predictedErrorTime)) / decay : 0;
}

void CG_HoldPickups() { cg.pickupHoldTime = cg.time + kPickupHold; }
