#pragma once

#include "abi/game/events.h"
#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/shared/animation.h"
#include "game/shared/movement/player_move.h"
#include "game/shared/player_events.h"

// The inside of the movement code. The order of the operations and every constant are part of the protocol.

/// How a jump soon after another is made stronger.
enum class ChainJumpMode {
    kScaled,  ///< By a share that fades with the time between them.
    kBonus,   ///< By a fixed speed that holds for a while and then fades.
};

/// One of the two feels of the game.
struct MovePreset {
    float airAccel;
    float airStopAccel;  ///< Against the velocity.
    float strafeAccel;   ///< With only a side key held in the air.
    float strafeWishSpeed;
    float walkAccel;
    float diagonalFriction;
    float airControl;
    ChainJumpMode chainJumpMode;
};

/// The values of `movementDir`.
enum MoveDirection {
    kDirForward,
    kDirForwardLeft,
    kDirLeft,
    kDirBackLeft,
    kDirBack,
    kDirBackRight,
    kDirRight,
    kDirForwardRight,
};

/// Where the keys ask to go.
struct Wish {
    Vec3 direction;
    float speed;
};

/// Ground whose normal has less height than this is too steep to stand on.
constexpr float kMinWalkNormal = 0.7f;
/// From this `upmove` on the jump key counts as pressed.
constexpr int kJumpKeyThreshold = 10;

/// What one step works out and then forgets.
struct MoveLocals {
    ViewVectors view{};
    int frameMsec = 0;
    float frameTime = 0;         ///< In seconds.
    bool onGroundPlane = false;  ///< Touching ground, however steep.
    bool walking = false;        ///< On ground that can be stood on.
    bool onLadder = false;
    TraceResult groundTrace{};
    Vec3 previousOrigin{};
    Vec3 previousVelocity{};
};

/// One slice of a command, short enough to be integrated in one go.
struct MoveStep : MoveLocals {
    MoveStep(PlayerMove& playerMove, int msec);

    bool Has(int32_t moveFlags) const { return ps.pm_flags & moveFlags; }
    bool HasPowerup(Powerup powerup) const { return ps.powerups[powerup] != 0; }
    bool Pressed(Button button) const { return cmd.buttons & button; }
    bool IsScout() const { return ps.stats[kStatRune] == kRuneScout; }
    bool IsCrouchSliding() const { return Has(kMoveCrouchSlide) && cmd.upmove < 0 && ps.crouchSlideTime > 0; }
    float RunSpeed() const { return static_cast<float>(ps.speed); }
    /// The speed that gravity adds in this step.
    float Fall() const { return static_cast<float>(ps.gravity) * frameTime; }
    float MsecSinceJump() const { return static_cast<float>(int64_t{cmd.serverTime} - ps.jumpTime); }
    Vec3 GroundNormal() const { return groundTrace.plane.normal; }

    void SetFlag(int32_t moveFlags, bool on) { ps.pm_flags = on ? ps.pm_flags | moveFlags : ps.pm_flags & ~moveFlags; }
    void PushEvent(int event) { BG_PushPlayerEvent(event, 0, ps); }
    void EndTimedStates(int32_t moveFlags = kMoveTimedStates) {
        ps.pm_flags &= ~moveFlags;
        ps.pm_time = 0;
    }
    void LeaveGround() {
        ps.groundEntityNum = kEntityNone;
        onGroundPlane = walking = false;
    }

    /// Sweeps the player's box.
    TraceResult Sweep(Vec3 from, Vec3 to) const {
        return move.traceFn(from, move.boxMins, move.boxMaxs, to, ps.clientNum, move.contentMask);
    }
    int ContentsAt(Vec3 point) const { return move.contentsFn(point, ps.clientNum); }

    PlayerMove& move;
    playerState& ps;
    usercmd& cmd;
    const MovementSettings& settings;
    const MovePreset& preset;
};

/// With `debugPrints`, prints a line behind the running count of steps.
void PM_Debug(const MoveStep& step, const char* text);
void PM_NoteTouch(MoveStep& step, int entityNum);

// The player's surroundings.
void PM_SetBox(MoveStep& step);
void PM_TraceGround(MoveStep& step);
void PM_FindLadder(MoveStep& step);
void PM_MeasureLiquid(MoveStep& step);
void PM_LiquidEvents(MoveStep& step, int previousLevel);

// Gaining and losing speed.
/// Turns the keys' combined value into a speed, so that two keys are no faster than one.
float PM_CommandScale(const MoveStep& step);
/// The wish along two axes. `lift` adds to its height.
Wish PM_WishAlong(const MoveStep& step, Vec3 forward, Vec3 right, float lift = 0);
/// The wish of a player who can move in all three dimensions.
Wish PM_FlyWish(const MoveStep& step);
void PM_Accel(MoveStep& step, Wish wish, float accel);
void PM_ApplyFriction(MoveStep& step);
void PM_NoclipFriction(MoveStep& step);
void PM_SteerInAir(MoveStep& step, Wish wish);
void PM_UpdateMoveDir(MoveStep& step);

// The ways of moving.
void PM_GroundMove(MoveStep& step);
void PM_AirborneMove(MoveStep& step);
void PM_SwimMove(MoveStep& step);
void PM_WaterExitMove(MoveStep& step);
void PM_ClimbMove(MoveStep& step);
void PM_SpectatorMove(MoveStep& step);
void PM_NoclipMove(MoveStep& step);
void PM_HookPull(MoveStep& step);

// The flight holdable.
bool PM_FlightEngaged(const MoveStep& step);
void PM_FlightThrust(MoveStep& step);
void PM_Refuel(MoveStep& step);

// Jumping.
enum class JumpKind {
    kOrdinary,
    kOffStep,     ///< In the moment of climbing a step.
    kCrouchStep,  ///< The same while crouched in the air; upward speed does not add to it.
};
/// May release the command's jump key, so that it does not slow the player down.
bool PM_JumpAllowed(MoveStep& step);
bool PM_TryJump(MoveStep& step, bool inAir);
void PM_Jump(MoveStep& step, JumpKind kind);

// Going through the world.
enum class Gravity { kOff, kOn };
/// True when anything was in the way.
bool PM_Slide(MoveStep& step, Gravity gravity);
void PM_SlideAndStep(MoveStep& step, Gravity gravity);

void PM_WeaponStep(MoveStep& step);

// Animation. The dead and the frozen start none.
void PM_StartTorso(MoveStep& step, PlayerAnimation animation);
/// These two leave alone an animation that already runs or that a timer protects.
void PM_ContinueTorso(MoveStep& step, PlayerAnimation animation);
void PM_ContinueLegs(MoveStep& step, PlayerAnimation animation);
void PM_ForceLegs(MoveStep& step, PlayerAnimation animation);
void PM_ForceJumpLegs(MoveStep& step);
PlayerAnimation PM_StandingTorso(int weapon);
void PM_Gestures(MoveStep& step);
void PM_LegsAndSteps(MoveStep& step);
EntityEvent PM_StepSound(const MoveStep& step);
