#pragma once

#include <cstdint>

#include "base/math/vec3.h"

// Angles are in degrees. A Vec3 of angles holds pitch (positive looks down), yaw and roll.

enum AngleIndex { kPitch, kYaw, kRoll };

/// On the wire a full turn is 65536 units.
constexpr int kAngleUnitsPerTurn = 65536;

/// Truncates to whole units, in 0..65535.
uint16_t B_AngleToUnits(float degrees);
constexpr float B_UnitsToAngle(int units) { return static_cast<float>(units * (360.0 / kAngleUnitsPerTurn)); }
/// The angle as it comes back from the wire, in 0..360.
inline float B_QuantizeAngle(float degrees) { return B_UnitsToAngle(B_AngleToUnits(degrees)); }

/// a - b the short way round, in -180..180.
float B_AngleDelta(float a, float b);
/// As B_AngleDelta, in whole units.
float B_AngleDeltaQuantized(float a, float b);
Vec3 B_AnglesDelta(Vec3 a, Vec3 b);
/// Goes the short way round; the result is not wrapped.
float B_InterpolateAngle(float from, float to, float fraction);
Vec3 B_InterpolateAngles(Vec3 from, Vec3 to, float fraction);

struct ViewVectors {
    Vec3 forward;
    Vec3 right;
    Vec3 up;
};
ViewVectors B_AnglesToVectors(Vec3 angles);
inline Vec3 B_AnglesToForward(Vec3 angles) { return B_AnglesToVectors(angles).forward; }

/// Yaw in 0..360; pitch is minus the elevation taken in 0..360, so in -360..0; no roll.
Vec3 B_VecToAngles(Vec3 direction);
/// In 0..360; 0 for a vertical direction.
float B_VecToYaw(Vec3 direction);
