#pragma once

#include <cstdint>

/// The numbers in `legsAnim` and `torsoAnim`, which are also the order of a model's animation file.
enum PlayerAnimation : int32_t {
    kAnimDeath1,
    kAnimDead1,
    kAnimDeath2,
    kAnimDead2,
    kAnimDeath3,
    kAnimDead3,
    kTorsoGesture,
    kTorsoAttack,
    kTorsoAttackGauntlet,
    kTorsoDrop,
    kTorsoRaise,
    kTorsoStand,
    kTorsoStandGauntlet,
    kLegsCrouchWalk,
    kLegsWalk,
    kLegsRun,
    kLegsRunBack,
    kLegsSwim,
    kLegsJump,
    kLegsLand,
    kLegsJumpBack,
    kLegsLandBack,
    kLegsIdle,
    kLegsCrouchIdle,
    kLegsTurn,
    kTorsoGetFlag,
    kTorsoGuardBase,
    kTorsoPatrol,
    kTorsoFollowMe,
    kTorsoAffirmative,
    kTorsoNegative,
    kAnimationsInFile,  ///< Those below are derived from the others, or fixed.
    kLegsCrouchWalkBack,
    kLegsWalkBack,
    kFlagClothRun,
    kFlagClothStand,
    kFlagClothStandToRun,
    kAnimationCount,
};
static_assert(kLegsCrouchWalkBack == 32 && kAnimationCount == 37);

/// Flips whenever an animation starts, so that the same one can start again.
constexpr int32_t kAnimationToggle = 0x80;

constexpr int32_t AnimationNumber(int32_t field) { return field & ~kAnimationToggle; }
/// The value that starts an animation in a field that now holds `field`.
constexpr int32_t StartedAnimation(int32_t field, int32_t animation) { return (~field & kAnimationToggle) | animation; }
