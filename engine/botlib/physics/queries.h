#pragma once

#include <optional>

#include "abi/bot/area_file.h"
#include "abi/bot/area_queries.h"

/// Whether the trace was stopped by a plane that is level enough to stand on.
bool AAS_HitFloor(const AasTrace& trace);

int AAS_InLiquid(const Vec3& origin);
bool AAS_StandsOnFloor(Vec3 origin, int presenceType, int skipEntity);
bool AAS_TouchesLadder(Vec3 origin);

/// Drops a box by up to 100 units. False, and the origin stays, when it starts in solid.
bool AAS_SettleToFloor(Vec3& origin, const Bounds& box);
/// True, with the hit in `trace`, when a player who moves along the line touches the box.
bool AAS_ClipLineToGrownBox(AasTrace& trace, Vec3 start, Vec3 end, int presenceType, const Bounds& box);

/// The horizontal speed that carries a jump from start to end; none when no player is that fast.
std::optional<float> AAS_JumpHorizontalSpeed(float upSpeed, Vec3 start, Vec3 end);
/// The upward speed after jumping and shooting at the floor.
float AAS_WeaponJumpUpSpeed(Vec3 origin, float radiusDamage);
float AAS_RocketJumpUpSpeed(Vec3 origin);
/// Where the run-up to a jump link begins.
Vec3 AAS_JumpRunStart(const AasReachability& link);
