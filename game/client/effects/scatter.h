#pragma once

#include <iterator>

#include "base/math/random.h"
#include "base/math/vec3.h"

// The random choices that make no two effects look alike.

/// One of 0 to `count` - 1.
inline int CG_RandomBelow(int count) { return BG_Rand15() % count; }
inline float CG_RandomWhole(int lowest, int count) { return static_cast<float>(lowest + CG_RandomBelow(count)); }
inline float CG_RandomAround(float middle, float spread) { return middle + BG_RandomSigned() * spread; }
inline Vec3 CG_RandomAround(Vec3 middle, Vec3 spread) {
    return middle + Multiply({BG_RandomSigned(), BG_RandomSigned(), BG_RandomSigned()}, spread);
}
/// In ms: from `shortest` to `extra` more.
inline int CG_RandomDuration(int shortest, int extra) {
    return shortest + B_FloatToInt(BG_RandomFraction() * static_cast<float>(extra));
}
/// In degrees.
inline float CG_RandomTurn() { return BG_RandomFraction() * 360; }
inline Vec3 CG_RandomAngles() { return {CG_RandomTurn(), CG_RandomTurn(), CG_RandomTurn()}; }

template <typename List>
auto CG_AnyOf(const List& list) {
    return list[CG_RandomBelow(static_cast<int>(std::size(list)))];
}

/// One of three, of which the one at `favourite` comes half of the time.
template <typename List>
auto CG_AnyOfFavouring(const List& three, int favourite) {
    const int draw = CG_RandomBelow(4);
    return three[draw < 3 ? draw : favourite];
}

/// The radius of a light that flickers.
inline float CG_Flicker(int radius) { return CG_RandomWhole(radius, 32); }
