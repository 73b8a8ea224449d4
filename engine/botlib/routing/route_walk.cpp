/*
 * Walks from an area toward a goal by asking for the route anew in each area and taking its first
 * link. The result doubles as the state of the walk: its end position is the origin of the next
 * query, and its time adds up the legs. Each link is tested against the stop conditions before it
 * is taken.
 */
#include "engine/botlib/routing/route_walk.h"

#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr int kMaxPassedAreas = 32;

struct StopConditions {
    int events;
    int contents;
    int travelFlags;
    int area;
};

/// Lists the areas that a link rises, falls or is pulled through.
int ListPassedAreas(const AasReachability& link, int* areas) {
    const auto along = [areas](Vec3 from, Vec3 to) {
        return AAS_TraceAreas(from, to, areas, nullptr, kMaxPassedAreas);
    };
    // A jump is traced straight up from its start and a fall straight down onto its end, so areas
    // beside the link are not listed. For the other types only the link's target area gets tested.
    switch (link.Type()) {
        case AAS_TRAVEL_BARRIERJUMP:
        case AAS_TRAVEL_WATERJUMP: return along(link.start, {link.start.x, link.start.y, link.end.z});
        case AAS_TRAVEL_WALKOFFLEDGE: return along({link.end.x, link.end.y, link.start.z}, link.end);
        case AAS_TRAVEL_GRAPPLEHOOK: return along(link.start, link.end);
        default: return 0;
    }
}

void EndAt(AasRouteWalkResult& result, int area, Vec3 position) {
    result.endArea = area;
    result.endContents = aasWorld->areaSettings[area].contents;
    result.endPosition = position;
}

// A forbidden link type ends the walk before the link, without the leg's time. Forbidden flags of
// the area behind it end the walk there, with the leg counted.
bool StopsForTravelType(AasRouteWalkResult& result, const StopConditions& stop, int area, const AasReachability& link,
                        int legTime) {
    if (!(stop.events & AAS_ROUTESTOP_TRAVELTYPE)) return false;
    if (const int linkFlags = AAS_TravelFlagOfType(link.travelType); linkFlags & stop.travelFlags) {
        EndAt(result, area, link.start);
        result.endTravelFlags = linkFlags;
    } else if (const int areaFlags = AAS_AreaTravelFlagsOf(link.area); areaFlags & stop.travelFlags) {
        EndAt(result, link.area, link.end);
        result.endTravelFlags = areaFlags;
        result.time += legTime;
    } else {
        return false;
    }
    result.stopEvent = AAS_ROUTESTOP_TRAVELTYPE;
    return true;
}

bool StopsForArea(AasRouteWalkResult& result, const StopConditions& stop, const AasReachability& link, int legTime) {
    // The extra slot is for the link's target, which goes last so that areas passed on the way are
    // met first.
    int areas[kMaxPassedAreas + 1];
    const int passedCount = ListPassedAreas(link, areas);
    areas[passedCount] = link.area;
    for (const int area : std::span(areas, areas + passedCount + 1)) {
        if (stop.events & AAS_ROUTESTOP_CONTENTS && AAS_AreaHasContents(area, stop.contents)) {
            EndAt(result, area, link.end);
            result.stopEvent = AAS_ROUTESTOP_CONTENTS;
            result.time += legTime;
            return true;
        }
        if (stop.events & AAS_ROUTESTOP_AREA && area == stop.area) {
            EndAt(result, area, link.start);
            result.stopEvent = AAS_ROUTESTOP_AREA;
            return true;
        }
    }
    return false;
}

}  // namespace

int AAS_WalkRoute(AasRouteWalkResult& result, int area, const Vec3& origin, int goalArea, int travelFlags, int maxSteps,
                  int maxTime, int stopEvents, int stopContents, int stopTravelFlags, int stopArea) {
    const StopConditions stop = {stopEvents, stopContents, stopTravelFlags, stopArea};
    // Keeps the caller's reserved part and zeroes what is not named, so a walk that starts in the
    // goal area succeeds with time 0 and no stop event.
    result = {.endPosition = origin, .endArea = goalArea, .reserved = result.reserved};

    // The number of areas bounds the walk even without a step limit, so a route that leads in
    // circles still ends.
    for (int step = 0; area != goalArea && (!maxSteps || step < maxSteps) && step < aasWorld->areas.size(); ++step) {
        const std::optional<AasRoute> route =
            AAS_AreaTravelTimeToGoalArea(area, &result.endPosition, goalArea, travelFlags);
        if (!route || !route->reachability) {
            result.stopEvent = AAS_ROUTESTOP_NOROUTE;
            return false;
        }
        const AasReachability& link = AAS_ReachabilityRecord(route->reachability);
        // The walk from where the last link ended to where this one starts, plus the link: 33 and
        // 50 make 83.
        const int legTime = AAS_TravelTimeInArea(area, result.endPosition, link.start) + link.travelTime;
        if (StopsForTravelType(result, stop, area, link, legTime) || StopsForArea(result, stop, link, legTime))
            return true;

        area = link.area;
        EndAt(result, area, link.end);
        result.endTravelFlags = AAS_TravelFlagOfType(link.travelType);
        result.time += legTime;
        // Tested after the leg is counted, so the time may exceed the limit, and a leg that
        // reaches the goal still counts as success.
        if (maxTime && result.time > maxTime) break;
    }
    return area == goalArea;
}
