#include "engine/botlib/routing/route_search.h"

#include <algorithm>
#include <optional>

#include "engine/botlib/routing/route_graph.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"

namespace {

/// The time of the goal itself, since 0 means that there is no way.
constexpr int kTimeAtGoal = 1;

/// A portal (or the goal) whose time has improved, which the portals of the cluster beyond it have yet to learn.
struct AasRouteUpdate {
    int cluster;
    int area;
    int elapsed;  ///< From the area to the goal; a portal's crossing is included.
};

/// First in, first out, with one slot for each portal. A slot that is still waiting keeps its place.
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

/// The time from the start of each link to the goal of the area cache being filled. An area's entry is the best of
/// its links, but the links keep their own times while the search runs: which link a route leaves an area by depends
/// on where it came in.
class LinkTimes {
public:
    void Allocate(int linkCount) {
        times_ = BotArray<uint16_t>::FromZone(linkCount);
        fills_ = BotArray<uint32_t>::FromZone(linkCount);
        ring_ = BotArray<int>::FromZone(linkCount);
        waiting_ = BotArray<bool>::FromZone(linkCount);
    }

    /// Forgets the times of the previous fill.
    void Restart() {
        if (++fill_ == 0) {
            std::fill(fills_.begin(), fills_.end(), 0);
            fill_ = 1;
        }
        first_ = count_ = 0;
    }

    /// Stores the time when it is the link's first or a better one, and queues the link.
    bool Improve(int link, int time) {
        const uint16_t capped = AAS_CapTravelTime(time);
        if (fills_[link] == fill_ && times_[link] <= capped) return false;
        fills_[link] = fill_;
        times_[link] = capped;
        if (!std::exchange(waiting_[link], true)) ring_[(first_ + count_++) % ring_.size()] = link;
        return true;
    }

    uint16_t TimeOf(int link) const { return times_[link]; }

    std::optional<int> Take() {
        if (count_ == 0) return std::nullopt;
        const int link = ring_[first_];
        first_ = (first_ + 1) % ring_.size();
        --count_;
        waiting_[link] = false;
        return link;
    }

private:
    BotArray<uint16_t> times_;
    BotArray<uint32_t> fills_;  ///< Which fill a time belongs to.
    BotArray<int> ring_;        ///< The queue; a link waits in it at most once.
    BotArray<bool> waiting_;
    uint32_t fill_ = 0;
    int first_ = 0;
    int count_ = 0;
};

struct RouteSearch {
    LinkTimes linkTimes;
    BotArray<int> sourceOfLink;  ///< The area that each link leaves from.
    UpdateQueue portalQueue;     ///< Its last slot is for the goal.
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

/// Offers the time from `area` to the goal, when it is left by `exit` (or reached, for the goal itself), to the links
/// of the cluster that lead into it.
void SpreadInto(AasRouteCache& cache, int area, int time, const AasReachability* exit) {
    const int forbidden = ~cache.key.travelFlags;
    if (AAS_AreaHasFlag(area, AAS_AREAFLAG_DISABLED) || AAS_AreaTravelFlagsOf(area) & forbidden) return;

    for (const AasReverseLink& link : AAS_LinksInto(area)) {
        if (link.travelFlags & forbidden || link.sourceArea == cache.key.goalArea) continue;
        const int index = AAS_ClusterLocalIndex(cache.key.cluster, link.sourceArea);
        if (index == kNotInCluster) continue;

        const int crossing = exit ? AAS_TravelTimeInArea(area, link.end, exit->start) : 0;
        const int number = aasWorld->areaSettings[link.sourceArea].firstReachability + link.position;
        if (!search->linkTimes.Improve(number, time + crossing + link.travelTime)) continue;
        if (Improve(cache.times[index], search->linkTimes.TimeOf(number))) cache.firstLinks[index] = link.position;
    }
}

void FillAreaCache(AasRouteCache& cache) {
    ++search->areaSearches;
    const int goalIndex = AAS_ClusterLocalIndex(cache.key.cluster, cache.key.goalArea);
    if (goalIndex == kNotInCluster) return;

    LinkTimes& links = search->linkTimes;
    links.Restart();
    cache.times[goalIndex] = kTimeAtGoal;
    SpreadInto(cache, cache.key.goalArea, kTimeAtGoal, nullptr);
    while (const std::optional<int> link = links.Take()) {
        SpreadInto(cache, search->sourceOfLink[*link], links.TimeOf(*link), &aasWorld->reachabilities[*link]);
    }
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
    search->linkTimes.Allocate(aasWorld->reachabilities.size());
    search->sourceOfLink = BotArray<int>::FromZone(aasWorld->reachabilities.size());
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        const AasAreaSettings& settings = aasWorld->areaSettings[area];
        for (int i = 0; i < settings.reachabilityCount; ++i)
            search->sourceOfLink[settings.firstReachability + i] = area;
    }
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
