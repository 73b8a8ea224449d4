/*
 * Builds perpendicular axes from angles, a direction or a surface normal. The second row of an
 * Axis points left, hence the negated right vector. Directions passed in should have unit length,
 * except to B_MakePerpendicular, which divides by the squared length itself.
 */
#include "base/math/axis.h"

#include "base/math/angles.h"
#include "base/math/trig.h"

Axis B_AxisFromAngles(Vec3 angles) {
    const ViewVectors view = B_AnglesToVectors(angles);
    return {view.forward, -view.right, view.up};
}

Axis B_AxisFromDirection(Vec3 forward, float roll) {
    Vec3 left;
    B_MakePerpendicular(left, forward);
    if (roll != 0) left = B_RotateAroundDirection(forward, left, roll);
    return {forward, left, Cross(forward, left)};
}

void B_MakePerpendicular(Vec3& out, Vec3 direction) {
    out = kIdentityAxis[0];
    float smallest = 1;
    for (size_t axis = 0; axis < 3; ++axis) {
        // Picks the world axis least parallel to a unit direction; a tie keeps the earlier one, so
        // {1, 0, 0} picks y.
        if (!(B_AbsFloat(direction[axis]) < smallest)) continue;
        smallest = B_AbsFloat(direction[axis]);
        out = kIdentityAxis[axis];
    }
    // A zero direction skips the division and leaves a plain world axis.
    if (const float square = LengthSquared(direction); square != 0) out -= direction * (Dot(out, direction) / square);
    B_VecNormalize(out);
}

NormalBasis B_MakeNormalBasis(Vec3 normal) {
    // The shuffled coordinates are nearly parallel to the normal around +-(1, 1, -1); what is left of them there is
    // too little to give a direction.
    constexpr float kLeastRejection = 0.01f;
    const Vec3 shuffled = {normal.z, -normal.x, normal.y};
    Vec3 first = shuffled - normal * Dot(shuffled, normal);
    if (B_VecNormalize(first) < kLeastRejection) B_MakePerpendicular(first, normal);
    return {first, Cross(first, normal)};
}

Vec3 B_RotateAroundDirection(Vec3 direction, Vec3 point, float degrees) {
    const auto [sine, cosine] = B_SinCos(degrees * kRadiansPerDegree);
    // Only the part across the axis turns; the part along it is added back unchanged.
    const Vec3 along = direction * Dot(direction, point);
    return along + (point - along) * cosine + Cross(direction, point) * sine;
}
