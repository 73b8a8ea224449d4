#pragma once

#include <cstdint>

#include "base/math/vec3.h"

enum TrajectoryType : int32_t {
    kTrajectoryStationary,
    kTrajectoryInterpolate,  ///< At `trBase`; the receiver blends between snapshots.
    kTrajectoryLinear,
    kTrajectoryLinearStop,  ///< Linear for `trDuration`, then at rest.
    kTrajectorySine,        ///< Swings by `trDelta` about `trBase`, once in each `trDuration`.
    kTrajectoryGravity,     ///< Ballistic under kDefaultGravity.
    kTrajectoryOwnGravity,  ///< Ballistic under the record's `gravity`.
};

/// Units per second squared.
constexpr int kDefaultGravity = 800;

/// A position or three angles as a function of time.
struct Trajectory {
    int32_t trType;      ///< A TrajectoryType.
    int32_t trTime;      ///< The start, in ms.
    int32_t trDuration;  ///< In ms.
    Vec3 trBase;
    Vec3 trDelta;  ///< Units per second, or the amplitude of a swing.
    float gravity;
};
static_assert(sizeof(Trajectory) == 40);
