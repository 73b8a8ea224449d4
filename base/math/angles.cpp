/*
 * Converts between degrees, wire units and direction vectors, and takes differences and blends the
 * short way round a turn.
 */
#include "base/math/angles.h"

#include <cmath>

#include "base/math/trig.h"

namespace {

/// The direction of (x, y), in 0..360.
float Bearing(float y, float x) {
    const auto degrees = static_cast<float>(B_ArcTan2(y, x) * 180 / kPiDouble);
    return degrees < 0 ? degrees + 360 : degrees;
}

}  // namespace

uint16_t B_AngleToUnits(float degrees) {
    double units = degrees * (kAngleUnitsPerTurn / 360.0);
    // Dropping whole turns keeps the value within an int32_t and does not change the 16 bits kept
    // below.
    if (std::abs(units) > INT32_MAX) units = std::fmod(units, kAngleUnitsPerTurn);
    // The cast wraps negative angles: -90 degrees is -16384 units and becomes 49152, which is 270
    // degrees.
    return static_cast<uint16_t>(B_FloatToInt(units));
}

float B_AngleDelta(float a, float b) {
    float delta = a - b;
    // The negated test also lets NaN in, which gives 0 as infinity does. Past here one turn of
    // correction is enough: 350 - 10 = 340 becomes -20.
    if (!(B_AbsFloat(delta) <= 360)) delta = B_IsFinite(delta) ? std::fmod(delta, 360.0f) : 0;
    if (delta > 180) return delta - 360;
    return delta < -180 ? delta + 360 : delta;
}

float B_AngleDeltaQuantized(float a, float b) {
    const float delta = B_QuantizeAngle(a - b);
    return delta > 180 ? delta - 360 : delta;
}

Vec3 B_AnglesDelta(Vec3 a, Vec3 b) { return {B_AngleDelta(a.x, b.x), B_AngleDelta(a.y, b.y), B_AngleDelta(a.z, b.z)}; }

float B_InterpolateAngle(float from, float to, float fraction) {
    // Moves the target by one turn at most: from 350 to 10 it becomes 370, and halfway is 360.
    if (to - from > 180) to -= 360;
    if (to - from < -180) to += 360;
    return Lerp(from, to, fraction);
}

Vec3 B_InterpolateAngles(Vec3 from, Vec3 to, float fraction) {
    return {B_InterpolateAngle(from.x, to.x, fraction), B_InterpolateAngle(from.y, to.y, fraction),
            B_InterpolateAngle(from.z, to.z, fraction)};
}

ViewVectors B_AnglesToVectors(Vec3 angles) {
    const auto [sinPitch, cosPitch] = B_SinCos(angles[kPitch] * kRadiansPerDegree);
    const auto [sinYaw, cosYaw] = B_SinCos(angles[kYaw] * kRadiansPerDegree);
    const auto [sinRoll, cosRoll] = B_SinCos(angles[kRoll] * kRadiansPerDegree);
    // Right and up before roll; roll then turns this pair within its own plane and leaves forward
    // alone.
    const Vec3 levelRight = {sinYaw, -cosYaw, 0};
    const Vec3 unrolledUp = {sinPitch * cosYaw, sinPitch * sinYaw, cosPitch};
    return {
        .forward = {cosPitch * cosYaw, cosPitch * sinYaw, -sinPitch},
        .right = levelRight * cosRoll - unrolledUp * sinRoll,
        .up = unrolledUp * cosRoll + levelRight * sinRoll,
    };
}

Vec3 B_VecToAngles(Vec3 direction) {
    // Negated because positive pitch looks down: {1, 0, -1} has bearing 315 and so pitch -315, the
    // same as 45.
    return {-Bearing(direction.z, Length(Horizontal(direction))), B_VecToYaw(direction), 0};
}

float B_VecToYaw(Vec3 direction) { return Bearing(direction.y, direction.x); }
