#pragma once

#include "base/math/bounds.h"

// Computes the links between areas when the area file lacks them.

/// At map load.
void AAS_BeginReachability();
/// Does one frame's share of the work. False when there is none left.
bool AAS_ReachabilityStep();
/// Drops the work of a computation that has not finished.
void AAS_AbandonReachability();

/// The area from which a bot best reaches a box about the origin, and the point to aim at. 0 when there is none.
int AAS_BestReachableArea(Vec3 origin, const Bounds& box, Vec3& goalOrigin);
/// The area of a jump pad whose flight passes through a box about the origin. 0 when there is none.
int AAS_JumpPadAreaTowardBox(Vec3 origin, const Bounds& box);
