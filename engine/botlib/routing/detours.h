#pragma once

#include "abi/bot/area_queries.h"

/// At map load.
void AAS_SetupDetourTables();
void AAS_ReleaseDetourTables();

/// Finds places about midway between start and goal, one for each group of touching areas of the AasDetourKind bits.
/// Returns the number written.
int AAS_DetourGoals(const Vec3& start, int startArea, const Vec3& goal, int goalArea, int travelFlags,
                    AasDetourGoal* goals, int maxGoals, int kinds);
