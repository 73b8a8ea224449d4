/*
 * Answers how long the way from one area to another takes and which link to take first. Inside a
 * cluster one area cache is enough; between clusters the time to each portal, its crossing and the
 * portal cache's time to the goal are added up. Caches are made on demand during a query and
 * trimmed before the next. Opening or closing an area drops the caches that it could have changed.
 */
#include "engine/botlib/routing/routing.h"

#include "engine/botlib/routing/cache_file.h"
#include "engine/botlib/routing/route_graph.h"
#include "engine/botlib/routing/route_search.h"
#include "engine/botlib/routing/travel_flags.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr AasReachability kNoReachability = {};

// A null origin leaves out the walk to the first link.
struct RouteQuery {
    int area;
    const Vec3* origin;
    int goalArea;
    int travelFlags;
};

bool CheckArea(int area, const char* caller, const char* argument) {
    if (aasWorld->IsArea(area)) return true;
    if (botLibSettings.developer) BotLib_Error("%s: %s %d out of range\n", caller, argument, area);
    return false;
}

// On a tie the earlier candidate stays.
void KeepFaster(std::optional<AasRoute>& best, const std::optional<AasRoute>& candidate) {
    if (candidate && (!best || candidate->time < best->time)) best = candidate;
}

/// The way from the query's area to `target` that stays inside the cluster.
std::optional<AasRoute> RouteWithin(int cluster, const RouteQuery& query, int target) {
    const int index = AAS_ClusterLocalIndex(cluster, query.area);
    if (index == kNotInCluster) return std::nullopt;
    const AasRouteCache& cache = AAS_AreaCacheFor(cluster, target, query.travelFlags);
    const AasAreaSettings& settings = aasWorld->areaSettings[query.area];
    // A cache from a file may be older than the world's links.
    if (cache.times[index] == 0 || cache.firstLinks[index] >= settings.reachabilityCount) return std::nullopt;

    // The cache holds a position among the area's links: with the first link at 40, position 2 is
    // link 42.
    AasRoute route = {cache.times[index], settings.firstReachability + cache.firstLinks[index]};
    // The cached time begins at the start of the first link, so the walk to it is added here.
    if (query.origin) {
        route.time +=
            AAS_TravelTimeInArea(query.area, *query.origin, aasWorld->reachabilities[route.reachability].start);
    }
    return route;
}

/// The fastest way through one of the cluster's portals.
std::optional<AasRoute> RouteOutOf(int cluster, const RouteQuery& query, const AasRouteCache& fromPortals) {
    std::optional<AasRoute> best;
    if (cluster <= 0) return best;
    for (const int portal : aasWorld->PortalsOf(cluster)) {
        const int portalArea = aasWorld->portals[portal].area;
        // Skips portals from which the goal can't be reached, and the query's own area, which
        // would be a way to itself.
        if (fromPortals.times[portal] == 0 || portalArea == query.area) continue;
        std::optional<AasRoute> route = RouteWithin(cluster, query, portalArea);
        // For example, 120 to the portal, 30 across and 400 onward make 550. The crossing is the
        // longest one, since the links used on either side are not compared here.
        if (route) route->time += AAS_PortalCrossingTime(portal) + fromPortals.times[portal];
        KeepFaster(best, route);
    }
    return best;
}

/// The portal cache has the time, and the clusters on both sides tell which link it is by.
std::optional<AasRoute> RouteFromPortal(int number, RouteQuery query, const AasRouteCache& fromPortals) {
    if (fromPortals.times[number] == 0) return std::nullopt;
    const AasPortal& portal = aasWorld->portals[number];
    // The query is a copy, so this leaves the caller's origin alone. The two sides are then
    // compared by their links alone.
    query.origin = nullptr;
    std::optional<AasRoute> best = RouteOutOf(portal.frontCluster, query, fromPortals);
    KeepFaster(best, RouteOutOf(portal.backCluster, query, fromPortals));
    if (best) best->time = fromPortals.times[number];
    return best;
}

std::optional<AasRoute> FindRoute(const RouteQuery& query) {
    const int cluster = aasWorld->areaSettings[query.area].cluster;
    const int goalCluster = aasWorld->areaSettings[query.goalArea].cluster;

    // A portal counts as part of the clusters on both of its sides.
    const int shared = std::max(cluster, goalCluster);
    if (AAS_ClusterLocalIndex(shared, query.goalArea) != kNotInCluster) {
        // A way inside the cluster is taken without comparing it with ways through its neighbours.
        if (const auto route = RouteWithin(shared, query, query.goalArea)) return route;
    }

    const AasPortal* const goalPortal = AAS_PortalOfArea(query.goalArea);
    // The front cluster alone serves as the key for a portal goal, because the portal search
    // starts out on both sides anyway.
    const int lastCluster = goalPortal ? goalPortal->frontCluster : goalCluster;
    if (lastCluster <= 0) return std::nullopt;
    const AasRouteCache& fromPortals = AAS_PortalCacheFor(lastCluster, query.goalArea, query.travelFlags);
    return cluster < 0 ? RouteFromPortal(-cluster, query, fromPortals) : RouteOutOf(cluster, query, fromPortals);
}

// Area caches stay inside their cluster, so those of other clusters remain valid. Portal caches
// span clusters, so all of them go.
void DropCachesThrough(int area) {
    if (const AasPortal* const portal = AAS_PortalOfArea(area)) {
        AAS_DropClusterCaches(portal->frontCluster);
        AAS_DropClusterCaches(portal->backCluster);
    } else {
        AAS_DropClusterCaches(aasWorld->areaSettings[area].cluster);
    }
    AAS_DropPortalCaches();
}

}  // namespace

void AAS_SetupRouting() {
    AAS_BuildRouteGraph();
    AAS_SetupRouteSearch();
    AAS_SetupRouteCaches();
    // Comes last, when the graph, the search and the cache store are set up.
    AAS_LoadRouteCacheFile();
}

// Takes down in the reverse order of set-up.
void AAS_ReleaseRouting() {
    AAS_ReleaseRouteCaches();
    AAS_ReleaseRouteSearch();
    AAS_ReleaseRouteGraph();
}

void AAS_PrintRoutingStats() {
    BotLib_Message("%d area cache updates\n", AAS_RouteSearchCount(RouteCacheType::kArea));
    BotLib_Message("%d portal cache updates\n", AAS_RouteSearchCount(RouteCacheType::kPortal));
    BotLib_Message("%d bytes routing cache\n", AAS_RouteCacheBytes());
}

std::optional<AasRoute> AAS_AreaTravelTimeToGoalArea(int area, const Vec3* origin, int goalArea, int travelFlags) {
    if (!AAS_DataReady()) return std::nullopt;
    // The time is 1 because AAS_GoalTravelTime uses 0 for no way.
    if (area == goalArea) return AasRoute{1, 0};
    if (!CheckArea(area, __func__, "areanum") || !CheckArea(goalArea, __func__, "goalareanum")) return std::nullopt;
    if (aasWorld->LinksOf(area).empty() || aasWorld->LinksOf(goalArea).empty()) return std::nullopt;

    // Must happen before the search: FindRoute holds a reference to one cache while it adds
    // others, and an eviction in between could free it. The budget can therefore be exceeded until
    // the next query.
    AAS_EnforceRouteCacheBudget();
    auto route = FindRoute({area, origin, goalArea, AAS_TravelFlagsBetween(area, goalArea, travelFlags)});
    // The parts can add up to more than a table entry holds: 40000 and 30000 become 65535.
    if (route) route->time = AAS_CapTravelTime(route->time);
    return route;
}

int AAS_GoalTravelTime(int area, const Vec3* origin, int goalArea, int travelFlags) {
    const std::optional<AasRoute> route = AAS_AreaTravelTimeToGoalArea(area, origin, goalArea, travelFlags);
    return route ? route->time : 0;
}

int AAS_EnableRoutingArea(int area, int enable) {
    if (!CheckArea(area, __func__, "areanum")) return false;
    const bool wasEnabled = !AAS_AreaHasFlag(area, AAS_AREAFLAG_DISABLED);
    // The flag is flipped only when the state really changes, so a repeated call costs no caches.
    if (enable >= 0 && wasEnabled != (enable != 0)) {
        aasWorld->areaSettings[area].flags ^= AAS_AREAFLAG_DISABLED;
        if (AAS_DataReady()) DropCachesThrough(area);
    }
    return wasEnabled;
}

int AAS_NextAreaReachability(int area, int reachability) {
    if (!AAS_DataReady()) return 0;
    if (!aasWorld->IsArea(area)) {
        BotLib_Error("AAS_NextAreaReachability: areanum %d out of range\n", area);
        return 0;
    }
    const AasAreaSettings& settings = aasWorld->areaSettings[area];
    if (reachability == 0) return settings.firstReachability;
    if (reachability < settings.firstReachability) {
        BotLib_Fatal("AAS_NextAreaReachability: reachnum < settings->firstreachableara");
        return 0;
    }
    // With the first link at 40 and 3 links, 40 leads to 41, 41 to 42, and 42 to 0.
    return reachability < settings.firstReachability + settings.reachabilityCount - 1 ? reachability + 1 : 0;
}

int AAS_NextMoverReachability(int reachability, int model) {
    // Zero or less starts at link 1; passing the last result back in continues the search after
    // it.
    for (int next = std::max(reachability, 0) + 1; next < aasWorld->reachabilities.size(); ++next) {
        const AasReachability& link = aasWorld->reachabilities[next];
        const bool ridesMover = link.Type() == AAS_TRAVEL_ELEVATOR || link.Type() == AAS_TRAVEL_FUNCBOB;
        if (ridesMover && link.MoverModel() == model) return next;
    }
    return 0;
}

// The fallback record is static, so the reference stays valid and callers can read it without a
// check of their own.
const AasReachability& AAS_ReachabilityRecord(int reachability) {
    const bool exists = AAS_DataReady() && reachability > 0 && reachability < aasWorld->reachabilities.size();
    return exists ? aasWorld->reachabilities[reachability] : kNoReachability;
}
