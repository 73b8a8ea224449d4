/*
 * Chooses the link by which an area's route to a goal goes on. A candidate must pass the tests for
 * bans, turning back, travel flags and a route beyond it; then its own time plus the time from its
 * end decides. The travel rule of a link says whether its path is checked against avoid spots, and
 * how long a bot may try it.
 */
#include "engine/botlib/move/link_choice.h"

#include <algorithm>

#include "engine/botlib/move/travel.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr float kUnknownTravelTimeLimit = 8;

// The projection is left scaled by the squared length: on a line from 0 to 10, a point at 3 gives
// 30 of 100, so 0.3 of the way. A line of no length returns before the division.
Vec3 NearestOnSegment(Vec3 point, Vec3 from, Vec3 to) {
    const float along = Dot(point - from, to - from);
    const float lengthSquared = DistanceSquared(from, to);
    return along <= 0 ? from : along >= lengthSquared ? to : Lerp(from, to, along / lengthSquared);
}

/// A bot that is inside a spot already may still move away from it.
bool RunsInto(const BotAvoidSpot& spot, Vec3 from, Vec3 to) {
    const float nearest = DistanceSquared(spot.origin, NearestOnSegment(spot.origin, from, to));
    // From 50 units inside a spot of radius 100, a step straight outward has its nearest point at
    // the start, so it passes.
    return nearest < Square(spot.radius) && nearest < DistanceSquared(spot.origin, from);
}

}  // namespace

LinkChoice BotMove_ChooseReachability(const LinkQuery& query) {
    LinkChoice choice;
    if (!aasWorld->IsArea(query.area) || !aasWorld->IsArea(query.goalArea)) return choice;
    if (aasWorld->LinksOf(query.area).empty()) return choice;

    const int travelFlags = AAS_TravelFlagsBetween(query.area, query.goalArea, query.travelFlags);
    int bestTime = 0;
    for (int number = AAS_NextAreaReachability(query.area, 0); number;
         number = AAS_NextAreaReachability(query.area, number)) {
        const AasReachability& link = AAS_ReachabilityRecord(number);
        if (query.avoided.Forbids(number) || link.area == query.cameFrom) continue;
        if (AAS_TravelFlagsOfLink(link) & ~travelFlags) continue;
        const int timeBeyond = AAS_GoalTravelTime(link.area, &link.end, query.goalArea, travelFlags);
        // Without this, a link with no way on to the goal would look like the fastest.
        if (timeBeyond == 0) continue;

        const int time = link.travelTime + timeBeyond;
        if (BotMove_AvoidSpotsInWay(query.origin, link, query.avoidSpots)) {
            // Set even when another link ends up chosen.
            choice.metAvoidSpot = true;
        } else if (!choice.reachability || time < bestTime) {
            choice.reachability = number;
            bestTime = time;
        }
    }
    return choice;
}

bool BotMove_AvoidSpotsInWay(Vec3 origin, const AasReachability& link, std::span<const BotAvoidSpot> spots) {
    const TravelRule* const rule = BotMove_TravelRule(link);
    // When the path is not direct, the line from start to end says little about it, so just the
    // approach is tested.
    const bool direct = !rule || rule->path == TravelPath::kDirect;
    return std::any_of(spots.begin(), spots.end(), [&](const BotAvoidSpot& spot) {
        return RunsInto(spot, origin, link.start) || (direct && RunsInto(spot, link.start, link.end));
    });
}

float BotMove_ReachabilityTime(const AasReachability& link) {
    if (const TravelRule* const rule = BotMove_TravelRule(link)) return rule->timeLimit;
    BotLib_Error("travel type %d not implemented yet\n", link.Type());
    return kUnknownTravelTimeLimit;
}
