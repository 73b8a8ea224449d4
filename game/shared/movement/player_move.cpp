/*
 * Runs a player's command by cutting it into short steps and carrying each through input,
 * movement, weapon and animation. BG_RunPlayerMove advances the player's command time until it
 * reaches the command's own, building a fresh MoveStep for every slice. What must outlast a slice
 * lives in the player state or in PlayerMove, including the command, which the steps themselves
 * change. Within a step the buttons and view are read first, then the player type and surroundings
 * choose one way of moving, and the surroundings are measured again afterwards.
 */
#include "game/shared/movement/player_move.h"

#include <algorithm>
#include <cstdlib>

#include "abi/game/entity_state.h"
#include "abi/game/weapons.h"
#include "base/host.h"
#include "game/shared/movement/move_step.h"

namespace {

constexpr MovePreset kClassicPreset = {.airAccel = 1,
                                       .airStopAccel = 1,
                                       .strafeAccel = 1,
                                       .strafeWishSpeed = 400,
                                       .walkAccel = 10,
                                       .diagonalFriction = 6,
                                       .airControl = 0,
                                       .chainJumpMode = ChainJumpMode::kScaled};
constexpr MovePreset kAirControlPreset = {.airAccel = 1.1f,
                                          .airStopAccel = 2.5f,
                                          .strafeAccel = 70,
                                          .strafeWishSpeed = 35,
                                          .walkAccel = 15,
                                          .diagonalFriction = 5.5f,
                                          .airControl = 150,
                                          .chainJumpMode = ChainJumpMode::kBonus};

constexpr int kLongestCommand = 1000;
constexpr int kLongestStep = 66;
constexpr int kMoveFrameMask = 63;
/// What a held jump key reads as in the later steps of a command.
constexpr int8_t kHeldJumpMove = 20;
constexpr int kFastestWalkMove = 64;
constexpr int kPitchLimit = 16000;
constexpr int kMinFov = 10;
constexpr int kMaxFov = 130;
constexpr float kCorpseSlowdown = 20;

// Shared by all players and used only to number the debug lines.
unsigned stepCount = 0;

const MovementSettings& DefaultSettings() {
    // Filled once on first use. Being static, it outlives the pointer to it that BG_RunPlayerMove
    // leaves in the move.
    static const MovementSettings defaults = [] {
        MovementSettings settings;
        BG_DefaultMovementSettings(settings);
        return settings;
    }();
    return defaults;
}

bool InIntermission(const playerState& player) {
    return player.pm_type == kPlayerIntermission || player.pm_type == kPlayerSoloIntermission;
}

void ReleaseMoveKeys(usercmd& command) { command.forwardmove = command.rightmove = command.upmove = 0; }

void ResetResults(MoveStep& step) {
    step.move.touchList.clear();
    step.move.liquidContents = 0;
    step.move.liquidLevel = kLiquidDry;
    // Bodies do not block a corpse, but a frozen player still collides with them even without
    // health.
    const bool isCorpse = step.ps.stats[kStatHealth] <= 0 && !step.HasPowerup(kPowerupFrozen);
    if (isCorpse || step.settings.noPlayerClip) step.move.contentMask &= ~kContentsBody;
}

void ReadButtons(MoveStep& step) {
    usercmd& command = step.cmd;
    // Nobody gets to run with the silence of a walk.
    if (std::max(std::abs(command.forwardmove), std::abs(command.rightmove)) > kFastestWalkMove) {
        command.buttons &= ~kButtonWalk;
    }
    step.ps.eFlags &= ~(kEntityTalking | kEntityFiring);
    // After a respawn both buttons must be released by a living player before the flag goes. Until
    // then PM_JumpAllowed refuses a jump unless auto hop applies.
    if (step.ps.stats[kStatHealth] > 0 && !step.Pressed(kButtonAttack) && !step.Pressed(kButtonUse)) {
        step.SetFlag(kMoveRespawned, false);
    }
    if (step.Pressed(kButtonTalk)) {
        step.ps.eFlags |= kEntityTalking;
        // Talking drops the other buttons and the movement. This happens before ReadViewAndMoves
        // copies the keys, so the player state shows none either.
        command.buttons = kButtonTalk;
        ReleaseMoveKeys(command);
    }
}

void ReadViewAndMoves(MoveStep& step) {
    playerState& player = step.ps;
    usercmd& command = step.cmd;
    PM_ApplyViewAngles(player, command);
    step.view = B_AnglesToVectors(player.viewangles);

    if (IsWeapon(command.weaponPrimary)) player.weaponPrimary = command.weaponPrimary;
    if (command.fov >= kMinFov && command.fov <= kMaxFov) player.fov = command.fov;
    // Copied before the release at the end of this function, so the state keeps the keys of a dead
    // player although they move nothing.
    player.forwardmove = command.forwardmove;
    player.rightmove = command.rightmove;
    player.upmove = command.upmove;

    // Only letting go of the key makes the next press count as a fresh jump.
    if (command.upmove < kJumpKeyThreshold) step.SetFlag(kMoveJumpHeld, false);
    // With no key down the last direction stays. A side key alone counts as forward.
    if (command.forwardmove != 0 || command.rightmove != 0) step.SetFlag(kMoveRunningBackward, command.forwardmove < 0);
    // Relies on the order of the player types: all from kPlayerDead on lose their movement keys.
    if (player.pm_type >= kPlayerDead) ReleaseMoveKeys(command);
}

void CountDown(int32_t& timer, int msec) {
    if (timer > 0) timer = std::max(0, timer - msec);
}

void PM_TickTimers(MoveStep& step) {
    playerState& player = step.ps;
    // Also taken when no timer runs, since pm_time is then zero, so timed flags cannot stay behind
    // without a timer.
    if (step.frameMsec >= player.pm_time) {
        step.EndTimedStates();
    } else {
        player.pm_time -= step.frameMsec;
    }
    CountDown(player.legsTimer, step.frameMsec);
    CountDown(player.torsoTimer, step.frameMsec);
    // A stored slide is spent only on the ground; in the air ChargeCrouchSlide adds to it.
    if (step.Has(kMoveCrouchSlide) && step.onGroundPlane) CountDown(player.crouchSlideTime, step.frameMsec);
}

void SlowCorpse(Vec3& velocity) {
    // Takes a fixed amount off in each step: 50 becomes 30, and a speed of 20 or less becomes a
    // full stop instead of turning around.
    const float speed = B_VecNormalize(velocity) - kCorpseSlowdown;
    velocity = speed > 0 ? velocity * speed : kVecZero;
}

// The order of the cases is their priority. A hook pulls even a swimmer, and deep liquid wins over
// a ladder.
void RunMovementMode(MoveStep& step) {
    if (step.HasPowerup(kPowerupInvulnerability)) {
        ReleaseMoveKeys(step.cmd);
        step.ps.velocity = kVecZero;
    } else if (step.Has(kMoveHookPulling)) {
        PM_HookPull(step);
        // PM_HookPull only sets the velocity; the air move then carries the player along it.
        PM_AirborneMove(step);
    } else if (step.Has(kMoveWaterJumpTime)) {
        PM_WaterExitMove(step);
    } else if (step.move.liquidLevel >= kLiquidWaist) {
        PM_SwimMove(step);
    } else if (step.onLadder) {
        PM_ClimbMove(step);
    } else if (step.walking) {
        PM_GroundMove(step);
    } else {
        PM_AirborneMove(step);
    }
}

void MoveBody(MoveStep& step) {
    PM_MeasureLiquid(step);
    // Kept aside because the second measurement overwrites the level, and PM_LiquidEvents needs
    // both to notice entering or leaving.
    const int previousLiquidLevel = step.move.liquidLevel;
    PM_SetBox(step);
    PM_TraceGround(step);
    // Needs the ground trace just made, as only a corpse lying on walkable ground is slowed.
    if (step.ps.pm_type == kPlayerDead && step.walking) SlowCorpse(step.ps.velocity);
    PM_TickTimers(step);
    PM_FindLadder(step);

    // Only ground and air moves reach PM_FlightThrust, so without this a swimmer or climber would
    // keep showing the flight of an earlier step.
    step.ps.powerups[kPowerupFlight] = 0;
    RunMovementMode(step);
    PM_Refuel(step);

    PM_Gestures(step);
    // The move has changed the position, so the ground and liquid are looked up again before the
    // weapon and the legs depend on them.
    PM_TraceGround(step);
    PM_MeasureLiquid(step);
    PM_WeaponStep(step);
    if (step.ps.weaponstate == kWeaponReady) PM_ContinueTorso(step, PM_StandingTorso(step.ps.weapon));
    PM_LegsAndSteps(step);
    PM_LiquidEvents(step, previousLiquidLevel);
}

void PM_RunStep(PlayerMove& move, int msec) {
    ++stepCount;
    MoveStep step(move, msec);
    ResetResults(step);
    ReadButtons(step);
    ReadViewAndMoves(step);

    if (step.ps.pm_type == kPlayerSpectator) {
        PM_SpectatorMove(step);
        // Timers are ticked here because these types skip MoveBody, which does it for the others.
        PM_TickTimers(step);
    } else if (step.ps.pm_type == kPlayerNoclip) {
        PM_NoclipMove(step);
        PM_TickTimers(step);
    } else if (!InIntermission(step.ps)) {
        MoveBody(step);
    }
}

}  // namespace

// The members are set in the order of their declaration, and the preset needs that: Has reads the
// flags through ps. The settings must not be null by now, which BG_RunPlayerMove sees to.
MoveStep::MoveStep(PlayerMove& playerMove, int msec)
    : move(playerMove),
      ps(*move.ps),
      cmd(move.cmd),
      settings(*move.settings),
      preset(Has(kMoveAirControl) ? kAirControlPreset : kClassicPreset) {
    frameMsec = msec;
    frameTime = static_cast<float>(msec * 0.001);
    if (!Has(kMovePaused)) {
        previousOrigin = ps.origin;
        previousVelocity = ps.velocity;
    }
}

void PM_Debug(const MoveStep& step, const char* text) {
    if (step.move.debugPrints) B_HostPrintf("%u:%s\n", stepCount, text);
}

void PM_NoteTouch(MoveStep& step, int entityNum) {
    auto& touched = step.move.touchList;
    // The world is left out, and an entity touched by several sweeps is listed once.
    if (entityNum != kEntityWorld && std::find(touched.begin(), touched.end(), entityNum) == touched.end()) {
        touched.push_back(entityNum);
    }
}

void PM_ApplyViewAngles(playerState& player, const usercmd& command) {
    if (InIntermission(player)) return;
    const bool looksWhileDown = player.pm_type == kPlayerSpectator || player.pm_type == kPlayerFrozen;
    if (!looksWhileDown && player.stats[kStatHealth] <= 0) return;

    for (int axis : {kPitch, kYaw, kRoll}) {
        // The cast wraps the sum into 16 bits, so 40000 reads as -25536 and turning on past the
        // end comes round again.
        int units = static_cast<int16_t>(B_WrappingAdd(command.angles[axis], player.delta_angles[axis]));
        if (axis == kPitch && std::abs(units) > kPitchLimit) {
            units = std::clamp(units, -kPitchLimit, kPitchLimit);
            // Moves the excess into the delta. A command pitch of 17000 with no delta gives 16000
            // and a delta of -1000, so turning back takes effect at once instead of first using up
            // the extra 1000.
            player.delta_angles[axis] = B_WrappingSub(units, command.angles[axis]);
        }
        player.viewangles[axis] = B_UnitsToAngle(units);
    }
}

void BG_RunPlayerMove(PlayerMove& move) {
    if (!move.settings) move.settings = &DefaultSettings();
    playerState& player = *move.ps;
    const int finalTime = move.cmd.serverTime;
    // A command older than the state is dropped. One of the same age runs no step but still counts
    // as a frame.
    if (finalTime < player.commandTime) return;
    // After a gap of 3000 ms only the last 1000 are played out; the rest is skipped.
    if (int64_t{finalTime} - player.commandTime > kLongestCommand) player.commandTime = finalTime - kLongestCommand;

    player.moveFrameCount = static_cast<int16_t>((player.moveFrameCount + 1) & kMoveFrameMask);
    while (player.commandTime != finalTime) {
        // A command of 150 ms runs as steps of 66, 66 and 18.
        const int msec = std::min(finalTime - player.commandTime, kLongestStep);
        player.commandTime += msec;
        // Each step sees its own end as the server time, so a jump is stamped with the slice it
        // began in. The last step brings back the original time.
        move.cmd.serverTime = player.commandTime;
        PM_RunStep(move, msec);
        // A refused jump sets upmove to 0, which the next step would read as a released key, and
        // the held key could then jump again. The value 20 is above the threshold of 10 and keeps
        // it held.
        if (player.pm_flags & kMoveJumpHeld) move.cmd.upmove = kHeldJumpMove;
    }
}
