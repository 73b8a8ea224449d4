/*
 * Bends a velocity so that it slides along the planes it would enter. The clip is tried against
 * one plane, then a second, then along the crease between the two, and fails when a third plane
 * blocks that crease. A follower vector goes through the same steps, though only the velocity
 * decides which are taken.
 */
#include "game/shared/movement/clipping.h"

namespace {

constexpr float kOverbounce = 1.001f;
constexpr float kSamePlaneCosine = 0.99f;
/// Anything that leaves a plane more slowly than this counts as entering it.
constexpr float kLeavingSpeed = 0.1f;

bool Enters(Vec3 velocity, Vec3 normal) { return Dot(velocity, normal) < kLeavingSpeed; }

bool EntersThirdPlane(std::span<const Vec3> planes, size_t first, size_t second, Vec3 velocity) {
    for (size_t third = 0; third < planes.size(); ++third) {
        if (third != first && third != second && Enters(velocity, planes[third])) return true;
    }
    return false;
}

}  // namespace

Vec3 PM_ClipAgainst(Vec3 velocity, Vec3 normal) {
    const float into = Dot(velocity, normal);
    // The factor leaves a small outward speed. Entering at 100 becomes leaving at 0.1, and leaving
    // at 100 also becomes about 0.1.
    return velocity - normal * (into < 0 ? into * kOverbounce : into / kOverbounce);
}

bool PM_RepeatsPlane(Vec3 normal, std::span<const Vec3> planes) {
    for (Vec3 plane : planes) {
        if (Dot(normal, plane) > kSamePlaneCosine) return true;
    }
    return false;
}

bool PM_ClipAgainstPlanes(std::span<const Vec3> planes, Vec3& velocity, Vec3& follower) {
    size_t first = 0;
    while (first < planes.size() && !Enters(velocity, planes[first])) ++first;
    if (first == planes.size()) return true;

    Vec3 clipped = PM_ClipAgainst(velocity, planes[first]);
    Vec3 clippedFollower = PM_ClipAgainst(follower, planes[first]);
    for (size_t second = 0; second < planes.size(); ++second) {
        if (second == first || !Enters(clipped, planes[second])) continue;
        clipped = PM_ClipAgainst(clipped, planes[second]);
        clippedFollower = PM_ClipAgainst(clippedFollower, planes[second]);
        // The crease is needed only when the second clip has turned the velocity back into the
        // first plane.
        if (Dot(clipped, planes[first]) >= 0) continue;

        const Vec3 crease = Normalized(Cross(planes[first], planes[second]));
        // Projects the original velocity, since the clipped one has already lost speed to both
        // planes.
        clipped = crease * Dot(crease, velocity);
        clippedFollower = crease * Dot(crease, follower);
        if (EntersThirdPlane(planes, first, second, clipped)) return false;
    }
    velocity = clipped;
    follower = clippedFollower;
    return true;
}
