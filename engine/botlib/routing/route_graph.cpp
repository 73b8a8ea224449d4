/*
 * Turns the world's links around, so that a search running back from a goal can step from an area
 * to the areas that lead into it, and works out the longest walk through each portal's area.
 * AAS_BuildRouteGraph must come before the lookups, and it fills the reverse links first because
 * the crossing times are read from them. Both tables stay until AAS_ReleaseRouteGraph.
 */
#include "engine/botlib/routing/route_graph.h"

#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"
#include "engine/botlib/support/host.h"

namespace {

// Positions run from 0 to 127 and so fit the uint8_t in AasReverseLink and in the caches; an
// area's further links take no part in routes.
constexpr size_t kMaxRoutedLinks = 128;

// Hundredths of a second for each unit of distance.
constexpr float kCrouchingPace = 1.3f;
constexpr float kSwimmingPace = 1;
constexpr float kRunningPace = 0.33f;

struct RouteGraph {
    /// Those into one area lie together, from its entry in `firstLinkInto` up to the next area's.
    BotArray<AasReverseLink> reverseLinks;
    BotArray<int> firstLinkInto;
    BotArray<uint16_t> portalCrossingTimes;
};

Immortal<RouteGraph> graph;

std::span<const AasReachability> RoutedLinksOf(int area) {
    const std::span<const AasReachability> links = aasWorld->LinksOf(area);
    return links.first(std::min(links.size(), kMaxRoutedLinks));
}

/// A counting sort by target area. Each area's share is filled from its back, so the last link found comes first.
void BuildReverseLinks() {
    const int areaCount = aasWorld->areas.size();
    BotArray<int>& first = graph->firstLinkInto = BotArray<int>::FromZone(areaCount + 1);
    for (int area = 1; area < areaCount; ++area) {
        if (aasWorld->LinksOf(area).size() > kMaxRoutedLinks) {
            BotLib_Warning("area %d has more than %zu reachabilities\n", area, kMaxRoutedLinks);
        }
        for (const AasReachability& link : RoutedLinksOf(area)) ++first[link.area];
    }
    // Turns counts into ends: with 2 links into area 1 and 3 into area 2, {0, 2, 3, 0} becomes {0,
    // 2, 5, 5}. Filling then moves each end down to its area's start, giving {0, 0, 2, 5}. Both
    // passes must see the same links, or the shares would run into each other.
    for (int area = 0; area < areaCount; ++area) first[area + 1] += first[area];

    graph->reverseLinks = BotArray<AasReverseLink>::FromZone(first[areaCount]);
    for (int area = 1; area < areaCount; ++area) {
        for (uint8_t position = 0; const AasReachability& link : RoutedLinksOf(area)) {
            graph->reverseLinks[--first[link.area]] = {link.end, area, AAS_TravelFlagOfType(link.travelType),
                                                       link.travelTime, position++};
        }
    }
}

// Tries each entrance with each exit; 0 when the area lacks either.
uint16_t LongestCrossing(int area) {
    uint16_t longest = 0;
    for (const AasReverseLink& entrance : AAS_LinksInto(area)) {
        for (const AasReachability& exit : RoutedLinksOf(area)) {
            longest = std::max(longest, AAS_TravelTimeInArea(area, entrance.end, exit.start));
        }
    }
    return longest;
}

}  // namespace

void AAS_BuildRouteGraph() {
    BuildReverseLinks();
    graph->portalCrossingTimes = BotArray<uint16_t>::FromZone(aasWorld->portals.size());
    for (int portal = 1; portal < aasWorld->portals.size(); ++portal) {
        graph->portalCrossingTimes[portal] = LongestCrossing(aasWorld->portals[portal].area);
    }
}

void AAS_ReleaseRouteGraph() { graph.Reset(); }

std::span<const AasReverseLink> AAS_LinksInto(int area) {
    const int first = graph->firstLinkInto[area];
    return graph->reverseLinks.Slice(first, graph->firstLinkInto[area + 1] - first);
}

int AAS_PortalCrossingTime(int portal) { return graph->portalCrossingTimes[portal]; }

uint16_t AAS_TravelTimeInArea(int area, Vec3 start, Vec3 end) {
    const float pace = AAS_AreaCrouchOnly(area) ? kCrouchingPace
                       : AAS_AreaIsLiquid(area) ? kSwimmingPace
                                                : kRunningPace;
    // The lower bound keeps 0 free to mean no way: running 1 unit gives 0.33 and counts as 1,
    // while 100 units give 33.
    return static_cast<uint16_t>(B_ClampFloat(1, kLongestTravelTime, Distance(start, end) * pace));
}
