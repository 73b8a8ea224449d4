#pragma once

#include <span>

#include "abi/game/player_state.h"

/// How a state that was predicted differs from the server's word on it. The numbers appear in diagnostics.
enum class StateMismatch {
    kNone = 0,
    kMoveState = 1,
    kOrigin = 2,
    kVelocity = 3,
    kPhysics = 4,
    kAnimation = 5,
    kGrapplePoint = 6,
    kEntityFlags = 7,
    kEventSequence = 8,
    kEvents = 9,
    kExternalEvent = 10,
    kWeapon = 11,
    kViewAngles = 12,
    kViewHeight = 13,
    kDamage = 14,
    kStats = 15,
    kPersistent = 16,
    kAmmo = 18,
    kGeneric = 19,
    kPowerups = 20,
    kMoveTimers = 21,
};

struct Reconciliation {
    StateMismatch mismatch;
    /// The server changed a persistent value that the saved states took over: the player has moved on.
    bool adoptedPersistent;
};

/// Whether the first of the saved states may stand in for the server's state of the same command. What the server may
/// change without any effect on movement is copied into all of them instead of counting as a mismatch.
Reconciliation CG_ReconcileSavedStates(std::span<playerState> saved, const playerState& server);
