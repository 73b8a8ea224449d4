#pragma once

#include <cstdint>
#include <string_view>

#include "abi/game/player_state.h"

/// What the server's operator can tune about movement and weapon timing. The server fills it from its cvars and the
/// clients from the configstrings that mirror them; they must agree, or prediction fails.
struct MovementSettings {
    float airStepFriction;  ///< The share of the horizontal speed that a step in the air costs.
    bool airSteps;          ///< Steps are climbed in the air too.
    bool autoHop;           ///< A held jump key jumps again.
    bool bunnyHop;          ///< Running straight ahead gains speed beyond the limit.
    float chainJumpVelocity;
    float crouchSlideFriction;
    int32_t crouchSlideTime;  ///< The most sliding that can be stored, in ms.
    bool crouchStepJump;
    float jumpTimeDeltaMin;  ///< The least time between two jumps, in ms.
    float jumpVelocity;
    float jumpVelocityMax;                  ///< Limits a ramp jump.
    float jumpVelocityScaleAdd;             ///< The share by which a jump right after another is stronger.
    float jumpVelocityTimeThreshold;        ///< Jumps closer together than this many ms form a chain.
    float jumpVelocityTimeThresholdOffset;  ///< The share of that time in which a chain gives its whole bonus.
    bool noPlayerClip;
    bool rampJump;  ///< Upward speed adds to a jump.
    float rampJumpScale;
    float stepHeight;
    bool stepJump;
    float stepJumpVelocity;
    float hookVelocity;
    float walkFriction;
    float waterSwimScale;
    float waterWadeScale;
    int32_t weaponDropTime;   ///< In ms.
    int32_t weaponRaiseTime;  ///< In ms.

    // Published like the others, but movement takes these quantities from its presets.
    float airAccel;
    float airStopAccel;
    int32_t chainJump;
    float circleStrafeFriction;
    float strafeAccel;
    float walkAccel;
    float wishSpeed;

    int32_t reloadTime[kWeaponSlots];  ///< By Weapon, in ms.
};

void BG_DefaultMovementSettings(MovementSettings& settings);
/// Starts from the defaults, reload times included, and takes what the info string holds.
void BG_LoadMovementSettings(std::string_view info, MovementSettings& settings);
/// Changes only the reload times that the info string holds.
void BG_LoadWeaponReloadTimes(std::string_view info, MovementSettings& settings);
