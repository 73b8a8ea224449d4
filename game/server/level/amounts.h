#pragma once

#include "game/server/level/level.h"
#include "game/server/level/seconds.h"

// Operators and maps choose many of the game's numbers, so sums and products of them saturate.

constexpr int G_Saturated(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

constexpr void G_Raise(int& total, int64_t amount) { total = G_Saturated(total + amount); }

/// The product in single precision, cut toward zero.
constexpr int G_Scaled(int amount, float scale) { return B_FloatToInt(static_cast<float>(amount) * scale); }

inline int G_LevelTimePlusSeconds(double seconds) { return G_LevelTimePlus(B_FloatToInt(seconds * kMsecPerSecond)); }

inline int64_t G_MsecSince(int time) { return int64_t{level.levelTime} - time; }

/// Whether a moment lies less than some ms back. The time 0 means "never".
inline bool G_HappenedWithin(int time, int msec) { return time > 0 && G_MsecSince(time) < msec; }

/// The level time rounded down to a whole second, from which powerups count so that their clocks tick together.
inline int G_WholeSecond() { return level.levelTime / kMsecPerSecond * kMsecPerSecond; }
