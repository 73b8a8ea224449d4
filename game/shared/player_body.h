#pragma once

#include <cstdint>

#include "base/math/vec3.h"

// The size of a player, and what a player state says about its body.

constexpr Vec3 kPlayerMins = {-15, -15, -24};
constexpr Vec3 kPlayerMaxs = {15, 15, 32};
constexpr float kCrouchedTop = 16;
constexpr float kCorpseTop = -8;

constexpr int kStandingViewHeight = 26;
constexpr int kCrouchedViewHeight = 12;
constexpr int kDeadViewHeight = -16;

/// Of the sphere around an invulnerable player.
constexpr float kShieldRadius = 42;

/// At this health or below a body bursts.
constexpr int kGibHealth = -40;
/// How far above the maximum health a medkit heals.
constexpr int kMedkitBonus = 25;
constexpr int kFullChaingunSpin = 1000;
/// Flight fuel from this amount up never drains.
constexpr int kEndlessFuel = 32001;

/// How deep a player stands in a liquid.
enum LiquidLevel : int32_t { kLiquidDry, kLiquidFeet, kLiquidWaist, kLiquidOverHead };

// A player's `generic1` holds the skulls carried in its low bits, and above them the strength of the last hit dealt.
constexpr int32_t kSkullCountMask = 0x3F;
constexpr int kHitLevelShift = 6;
// In Freeze Tag its lowest bits show how far a thaw has come.
constexpr int32_t kThawOneThird = 0x1;
constexpr int32_t kThawTwoThirds = 0x2;

constexpr int32_t SkullCount(int32_t generic1) { return generic1 & kSkullCountMask; }
constexpr int32_t WithSkullCount(int32_t generic1, int skulls) { return (generic1 & ~kSkullCountMask) | skulls; }
constexpr int32_t WithHitLevel(int32_t generic1, int level) { return SkullCount(generic1) | level << kHitLevelShift; }
