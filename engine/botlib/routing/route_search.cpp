#include "engine/botlib/routing/route_search.h"

#include <algorithm>
#include <optional>

#include "engine/botlib/routing/route_graph.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"

namespace {

/// The time of the goal itself, since 0 means that there is no way.
constexpr int kTimeAtGoal = 1;

/// An area (or a portal) whose time has improved, which the areas (or portals) leading into it have yet to learn.
struct AasRouteUpdate {
    int cluster;
    int area;
    int elapsed;  ///< From the area to the goal; a portal's crossing is included.
    /// The link by which an area of an area cache is left toward the goal; null at the goal and for portals.
    const AasReachability* exit = nullptr;
};

/// First in, first out, with one slot for each area or portal. A slot that is still waiting keeps its place and
/// takes the newer update.
class UpdateQueue {
public:
    void Allocate(int slotCount) { slots_ = BotArray<Slot>::FromZone(slotCount); }

    void Put(int index, const AasRouteUpdate& update) {
        Slot& slot = slots_[index];
        slot.update = update;
        if (std::exchange(slot.waiting, true)) return;
        slot.next = nullptr;
        (first_ ? last_->next : first_) = &slot;
        last_ = &slot;
    }

    std::optional<AasRouteUpdate> Take() {
        if (!first_) return std::nullopt;
        Slot& slot = *std::exchange(first_, first_->next);
        slot.waiting = false;
        return slot.update;
    }

private:
    struct Slot {
        AasRouteUpdate update;
        Slot* next;
        bool waiting;
    };

    BotArray<Slot> slots_;
    Slot* first_ = nullptr;
    Slot* last_ = nullptr;
};

struct RouteSearch {
    UpdateQueue areaQueue;    ///< One slot for each cluster area number.
    UpdateQueue portalQueue;  ///< Its last slot is for the goal.
    int areaSearches = 0;
    int portalSearches = 0;
};

Immortal<RouteSearch> search;

/// Stores the time when it is the first or a better one.
bool Improve(uint16_t& best, int time) {
    const uint16_t capped = AAS_CapTravelTime(time);
    if (best != 0 && best <= capped) return false;
    best = capped;
    return true;
}

/// Offers the time from an area to the goal to the areas of the cluster whose links lead into it. An area keeps only
/// its best way on, so the areas behind it learn the time of leaving it by that one link.
void SpreadInto(AasRouteCache& cache, const AasRouteUpdate& from) {
    const int forbidden = ~cache.key.travelFlags;
    if (AAS_AreaHasFlag(from.area, AAS_AREAFLAG_DISABLED) || AAS_AreaTravelFlagsOf(from.area) & forbidden) return;

    for (const AasReverseLink& link : AAS_LinksInto(from.area)) {
        if (link.travelFlags & forbidden) continue;
        const int index = AAS_ClusterLocalIndex(cache.key.cluster, link.sourceArea);
        if (index == kNotInCluster) continue;

        const int crossing = from.exit ? AAS_TravelTimeInArea(from.area, link.end, from.exit->start) : 0;
        if (!Improve(cache.times[index], from.elapsed + crossing + link.travelTime)) continue;
        cache.firstLinks[index] = link.position;
        const int number = aasWorld->areaSettings[link.sourceArea].firstReachability + link.position;
        search->areaQueue.Put(
            index, {cache.key.cluster, link.sourceArea, cache.times[index], &aasWorld->reachabilities[number]});
    }
}

void FillAreaCache(AasRouteCache& cache) {
    ++search->areaSearches;
    const int goalIndex = AAS_ClusterLocalIndex(cache.key.cluster, cache.key.goalArea);
    if (goalIndex == kNotInCluster) return;

    cache.times[goalIndex] = kTimeAtGoal;
    search->areaQueue.Put(goalIndex, {cache.key.cluster, cache.key.goalArea, kTimeAtGoal});
    while (const auto update = search->areaQueue.Take()) SpreadInto(cache, *update);
}

int ClusterBeyond(const AasPortal& portal, int cluster) {
    return portal.frontCluster == cluster ? portal.backCluster : portal.frontCluster;
}

void SpreadToPortals(AasRouteCache& cache, const AasRouteUpdate& from) {
    if (from.cluster <= 0) return;
    const AasRouteCache& withinCluster = AAS_AreaCacheFor(from.cluster, from.area, cache.key.travelFlags);
    for (const int number : aasWorld->PortalsOf(from.cluster)) {
        const AasPortal& portal = aasWorld->portals[number];
        const int index = AAS_ClusterLocalIndex(from.cluster, portal.area);
        if (portal.area == from.area || index == kNotInCluster || withinCluster.times[index] == 0) continue;
        if (!Improve(cache.times[number], from.elapsed + withinCluster.times[index])) continue;

        const int elapsed = cache.times[number] + AAS_PortalCrossingTime(number);
        search->portalQueue.Put(number, {ClusterBeyond(portal, from.cluster), portal.area, elapsed});
    }
}

void FillPortalCache(AasRouteCache& cache) {
    ++search->portalSearches;
    const int cluster = cache.key.cluster;
    const int goal = cache.key.goalArea;
    search->portalQueue.Put(cache.times.size(), {cluster, goal, kTimeAtGoal});
    if (const AasPortal* const portal = AAS_PortalOfArea(goal)) {
        // Such a goal is approached from both of its sides.
        const int number = -aasWorld->areaSettings[goal].cluster;
        cache.times[number] = kTimeAtGoal;
        search->portalQueue.Put(number, {ClusterBeyond(*portal, cluster), goal, kTimeAtGoal});
    }
    while (const auto update = search->portalQueue.Take()) SpreadToPortals(cache, *update);
}

const AasRouteCache& CacheFor(const RouteCacheKey& key, void (*fill)(AasRouteCache&)) {
    if (const AasRouteCache* const cache = AAS_FindRouteCache(key)) return *cache;
    BotPtr<AasRouteCache> cache = BotLib_New<AasRouteCache>(key);
    cache->lastUseTime = AAS_ClockSeconds();
    fill(*cache);
    return AAS_AddRouteCache(std::move(cache));
}

}  // namespace

void AAS_SetupRouteSearch() {
    search.Reset();
    int largestCluster = 0;
    for (const AasCluster& cluster : aasWorld->clusters) {
        largestCluster = std::max(largestCluster, cluster.reachabilityAreaCount);
    }
    search->areaQueue.Allocate(largestCluster);
    search->portalQueue.Allocate(aasWorld->portals.size() + 1);
}

void AAS_ReleaseRouteSearch() { search.Reset(); }

const AasRouteCache& AAS_AreaCacheFor(int cluster, int goalArea, int travelFlags) {
    return CacheFor({RouteCacheType::kArea, cluster, goalArea, travelFlags}, FillAreaCache);
}

const AasRouteCache& AAS_PortalCacheFor(int cluster, int goalArea, int travelFlags) {
    return CacheFor({RouteCacheType::kPortal, cluster, goalArea, travelFlags}, FillPortalCache);
}

int AAS_RouteSearchCount(RouteCacheType type) {
    return type == RouteCacheType::kArea ? search->areaSearches : search->portalSearches;
}
