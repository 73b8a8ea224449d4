#pragma once

#include "abi/bot/area_queries.h"

/// Follows the route link by link. 1 when it reached the goal or one of the AasRouteStop events; 0 when there is no
/// route or a limit ended the walk. A limit of 0 is none.
int AAS_WalkRoute(AasRouteWalkResult& result, int area, const Vec3& origin, int goalArea, int travelFlags, int maxSteps,
                  int maxTime, int stopEvents, int stopContents, int stopTravelFlags, int stopArea);
