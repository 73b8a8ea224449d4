#pragma once

#include "base/math/scalar.h"

/// How hard a landing at this speed is: what the thresholds of damage are compared with.
constexpr float AAS_FallDelta(float speed) { return Square(speed) * 0.0001f; }

/// The library's idea of how players move, from the "phys_" variables. Speeds are in units per second.
struct AasPhysics {
    float friction;
    float stopSpeed;
    float gravity;
    float waterFriction;
    float waterGravity;
    float maxVelocity;  ///< Of a jump.
    float maxWalkVelocity;
    float maxCrouchVelocity;
    float maxSwimVelocity;
    float walkAccelerate;
    float airAccelerate;
    float swimAccelerate;
    float maxStep;
    float maxSteepness;  ///< The least upward part of a floor's normal.
    float maxWaterJump;
    float maxBarrier;
    float jumpVelocity;
    float fallDelta5;  ///< A landing harder than this costs 5 health.
    float fallDelta10;

    /// Seconds, from rest.
    float FallTime(float height) const { return B_Sqrt(height / (0.5f * gravity)); }
    /// How far something rises that starts at this speed.
    float RiseHeight(float upSpeed) const { return 0.5f * gravity * Square(upSpeed / gravity); }
};

/// What each kind of link costs, in hundredths of a second, from the "rs_" variables.
struct AasLinkCosts {
    float waterJump;
    float teleport;
    float barrierJump;
    float startCrouch;
    float startGrapple;
    float startWalkOffLedge;
    float startJump;
    float rocketJump;
    float vozJump;
    float jumpPad;
    float airControlledJumpPad;
    float funcBob;
    float startElevator;
    float fallDamage5;
    float fallDamage10;
    float maxFallHeight;      ///< In units; 0 for no limit.
    float maxJumpFallHeight;  ///< In units.
};

/// At map load.
void AAS_ReadMovementSettings();
const AasPhysics& AAS_Physics();
const AasLinkCosts& AAS_LinkCosts();
