#pragma once

#include <optional>

#include "abi/bot/area_file.h"

// The fastest ways through the area world. Times are in hundredths of a second and stop growing at 65535.

/// Builds the tables of a world whose links and clusters are complete, and reads its route cache file.
void AAS_SetupRouting();
void AAS_ReleaseRouting();
void AAS_PrintRoutingStats();

struct AasRoute {
    int time;          ///< At least 1.
    int reachability;  ///< The link to take first; 0 inside the goal area.
};

/// None when there is no way. With an origin, the time includes the walk from there to the first link.
std::optional<AasRoute> AAS_AreaTravelTimeToGoalArea(int area, const Vec3* origin, int goalArea, int travelFlags);
/// The time alone; 0 when there is no way.
int AAS_GoalTravelTime(int area, const Vec3* origin, int goalArea, int travelFlags);
/// At least 1.
uint16_t AAS_TravelTimeInArea(int area, Vec3 start, Vec3 end);

/// Opens (1) or closes (0) an area to routes, or only asks (negative). Returns whether it was open.
int AAS_EnableRoutingArea(int area, int enable);

/// The area's first link for 0, then each next one, and 0 after the last.
int AAS_NextAreaReachability(int area, int reachability);
/// The next link that rides the mover with this inline model; 0 when there is none.
int AAS_NextMoverReachability(int reachability, int model);
/// A zeroed record for a number that is no link.
const AasReachability& AAS_ReachabilityRecord(int reachability);
