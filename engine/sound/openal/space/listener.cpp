/*
 * Derives the listener's velocity from the distance between successive placements and smooths it
 * exponentially, but drops it to zero after a jump too fast to be movement.
 */
#include "engine/sound/openal/space/listener.h"

#include <algorithm>

#include "base/math/trig.h"

namespace {

/// After a longer pause the way that the listener has come says nothing about its speed.
constexpr int kMaxStepMs = 500;
constexpr double kSmoothingMs = 60;
constexpr float kMaxSpeed = 1500;
constexpr float kTeleportSpeed = 2500;

}  // namespace

void MovingListener::updateListener(const Listener& placement, int now) {
    const int elapsed = now - placedAt.value_or(now);
    Vec3 measured = kVecZero;
    if (elapsed > 0 && elapsed <= kMaxStepMs)
        measured = (placement.origin - origin) * 1000 / static_cast<float>(elapsed);
    static_cast<Listener&>(*this) = placement;
    placedAt = now;

    const float speed = Length(measured);
    // Written as a negation so that a NaN speed also ends here, instead of staying in the velocity
    // through every later Lerp.
    if (!(speed <= kTeleportSpeed)) {
        velocity = kVecZero;
        return;
    }
    if (speed > kMaxSpeed) measured *= kMaxSpeed / speed;
    velocity =
        Lerp(velocity, measured, static_cast<float>(1 - B_Exp(-std::clamp(elapsed, 0, kMaxStepMs) / kSmoothingMs)));
}
