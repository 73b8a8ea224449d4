#pragma once

#include "abi/game/trajectory.h"

// An unknown trajectory type raises the module's error.

/// The position at a time in ms.
Vec3 BG_EvaluateTrajectory(const Trajectory& trajectory, int atTime);
/// The velocity at a time in ms. For a swing it gives the direction only, not the true speed.
Vec3 BG_EvaluateTrajectoryDelta(const Trajectory& trajectory, int atTime);
