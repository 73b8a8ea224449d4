/*
 * Computes where a moving entity is and how fast it moves from its trajectory and a time. Both
 * functions turn the time into milliseconds since `trTime`, then choose a formula by `trType`;
 * they keep no state between calls. Arithmetic runs largely in doubles and is rounded to float at
 * particular steps, which an edit must not move.
 */
#include "game/shared/trajectory.h"

#include "base/host.h"
#include "base/math/trig.h"

// Both sides of a connection evaluate these, so where a value is rounded to a float is part of the protocol.

namespace {

constexpr float kSwingVelocityScale = 0.5f;

// Negative before the trajectory starts. Converting to double first keeps the subtraction clear of
// integer overflow.
double MillisecondsInto(const Trajectory& trajectory, int atTime) {
    return static_cast<double>(atTime) - trajectory.trTime;
}

float Seconds(double milliseconds) { return static_cast<float>(milliseconds * 0.001); }

// Each axis is rounded once, after the product and the sum.
Vec3 Advanced(const Trajectory& trajectory, double factor) {
    const auto along = [&](int axis) {
        return static_cast<float>(trajectory.trBase[axis] + trajectory.trDelta[axis] * factor);
    };
    return {along(0), along(1), along(2)};
}

SineCosine SwingAt(const Trajectory& trajectory, double elapsed) {
    // A zero duration would divide by zero; phase 0 leaves the swing at its base. 500 ms into a
    // duration of 2000 gives phase 0.25, so sine 1 and the full `trDelta`.
    const float phase = trajectory.trDuration != 0 ? static_cast<float>(elapsed / trajectory.trDuration) : 0;
    return B_SinCos(phase * static_cast<double>(kPi) * 2);
}

double GravityOf(const Trajectory& trajectory) {
    return trajectory.trType == kTrajectoryOwnGravity ? trajectory.gravity : kDefaultGravity;
}

}  // namespace

Vec3 BG_EvaluateTrajectory(const Trajectory& trajectory, int atTime) {
    const double elapsed = MillisecondsInto(trajectory, atTime);
    switch (trajectory.trType) {
        case kTrajectoryStationary:
        case kTrajectoryInterpolate: return trajectory.trBase;
        case kTrajectoryLinear: return Advanced(trajectory, Seconds(elapsed));
        case kTrajectoryLinearStop: {
            // Held between start and stop: 1500 ms into a duration of 1000 counts as 1 second, and
            // a time before the start as 0.
            const float seconds = Seconds(elapsed > trajectory.trDuration ? trajectory.trDuration : elapsed);
            return Advanced(trajectory, seconds < 0 ? 0 : seconds);
        }
        case kTrajectorySine: return Advanced(trajectory, SwingAt(trajectory, elapsed).sine);
        case kTrajectoryGravity:
        case kTrajectoryOwnGravity: {
            const double seconds = Seconds(elapsed);
            Vec3 position = Advanced(trajectory, seconds);
            // `position.z` is already a float here, so the fall is subtracted in a second
            // rounding. With an own gravity of 800 and an upward 400, one second gives 400 - 400,
            // back at the base height.
            position.z = static_cast<float>(position.z - 0.5 * GravityOf(trajectory) * seconds * seconds);
            return position;
        }
        default: B_HostError("BG_EvaluateTrajectory: unknown trType: %i", trajectory.trType);
    }
}

Vec3 BG_EvaluateTrajectoryDelta(const Trajectory& trajectory, int atTime) {
    const double elapsed = MillisecondsInto(trajectory, atTime);
    switch (trajectory.trType) {
        case kTrajectoryStationary:
        case kTrajectoryInterpolate: return kVecZero;
        case kTrajectoryLinear: return trajectory.trDelta;
        case kTrajectoryLinearStop: return elapsed > trajectory.trDuration ? kVecZero : trajectory.trDelta;
        case kTrajectorySine: return trajectory.trDelta * (SwingAt(trajectory, elapsed).cosine * kSwingVelocityScale);
        case kTrajectoryGravity:
        case kTrajectoryOwnGravity: {
            Vec3 velocity = trajectory.trDelta;
            velocity.z = static_cast<float>(velocity.z - GravityOf(trajectory) * Seconds(elapsed));
            return velocity;
        }
        default: B_HostError("BG_EvaluateTrajectoryDelta: unknown trType: %i", trajectory.trType);
    }
}
