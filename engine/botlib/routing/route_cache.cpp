/*
 * Keeps computed route caches in memory, within a budget of bytes. Each cache is owned by the list
 * of its goal area and also threaded on a chain that runs from the least to the most recently
 * used. Finding a cache moves it to the new end, and eviction starts from the old end. Adding does
 * not evict, so the total can exceed the budget until AAS_EnforceRouteCacheBudget is called.
 */
#include "engine/botlib/routing/route_cache.h"

#include "engine/botlib/routing/route_graph.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr double kBytesPerKilobyte = 1024;

struct CacheStore {
    BotVector<BotVector<BotPtr<AasRouteCache>>> byGoalArea;
    // The chain does not own its caches. Each one in it is also in byGoalArea, and its size is
    // counted in bytes; Free and AAS_AddRouteCache keep the three in step.
    AasRouteCache* oldest = nullptr;
    AasRouteCache* newest = nullptr;
    int bytes = 0;
    int budget = 0;
};

Immortal<CacheStore> store;

BotVector<BotPtr<AasRouteCache>>& CachesToward(int goalArea) {
    return store->byGoalArea[static_cast<size_t>(goalArea)];
}

void RemoveFromTimeOrder(AasRouteCache& cache) {
    (cache.older ? cache.older->newer : store->oldest) = cache.newer;
    (cache.newer ? cache.newer->older : store->newest) = cache.older;
}

// The cache must not be in the chain already. The order follows these calls; lastUseTime is not
// compared.
void AppendToTimeOrder(AasRouteCache& cache) {
    cache.older = store->newest;
    cache.newer = nullptr;
    (store->newest ? store->newest->newer : store->oldest) = &cache;
    store->newest = &cache;
}

void Free(AasRouteCache* cache) {
    RemoveFromTimeOrder(*cache);
    store->bytes -= cache->Size();
    // This destroys the cache, so it must come after the chain and the byte count are done with
    // it.
    std::erase_if(CachesToward(cache->key.goalArea), [cache](const auto& owned) { return owned.get() == cache; });
}

template <typename Predicate>
void FreeWhere(Predicate isDoomed) {
    for (AasRouteCache* next = store->oldest; next;) {
        // Steps ahead before the cache can be freed, as its own link is gone afterwards.
        AasRouteCache* const cache = std::exchange(next, next->newer);
        if (isDoomed(cache->key)) Free(cache);
    }
}

}  // namespace

int RouteCacheKey::EntryCount() const {
    return type == RouteCacheType::kPortal ? aasWorld->portals.size()
                                           : aasWorld->clusters[cluster].reachabilityAreaCount;
}

void AAS_SetupRouteCaches() {
    store.Reset();
    store->byGoalArea.resize(static_cast<size_t>(aasWorld->areas.size()));
    // The default of 12288 kilobytes gives 12,582,912 bytes.
    store->budget = B_FloatToInt(BotLib_VarInt("max_routingcache", "12288") * kBytesPerKilobyte);
}

void AAS_ReleaseRouteCaches() { store.Reset(); }

const AasRouteCache* AAS_FindRouteCache(const RouteCacheKey& key) {
    for (const BotPtr<AasRouteCache>& cache : CachesToward(key.goalArea)) {
        if (cache->key != key) continue;
        cache->lastUseTime = AAS_ClockSeconds();
        RemoveFromTimeOrder(*cache);
        AppendToTimeOrder(*cache);
        return cache.get();
    }
    return nullptr;
}

// Does not look for an equal key; a caller that may have one stored should ask AAS_FindRouteCache
// first.
const AasRouteCache& AAS_AddRouteCache(BotPtr<AasRouteCache> cache) {
    AasRouteCache& added = *cache;
    CachesToward(added.key.goalArea).push_back(std::move(cache));
    AppendToTimeOrder(added);
    store->bytes += added.Size();
    return added;
}

bool AAS_EvictOldestCache() {
    for (AasRouteCache* cache = store->oldest; cache; cache = cache->newer) {
        // Every route between clusters is made of these.
        if (cache->key.type == RouteCacheType::kArea && AAS_PortalOfArea(cache->key.goalArea)) continue;
        Free(cache);
        return true;
    }
    // Only protected caches are left, or none. The budget loop relies on this to stop, even if the
    // total is still too high.
    return false;
}

void AAS_EnforceRouteCacheBudget() {
    while (store->bytes > store->budget && AAS_EvictOldestCache()) {
    }
}

// Unlike eviction, this also frees caches toward portals.
void AAS_DropClusterCaches(int cluster) {
    FreeWhere(
        [cluster](const RouteCacheKey& key) { return key.type == RouteCacheType::kArea && key.cluster == cluster; });
}

void AAS_DropPortalCaches() {
    FreeWhere([](const RouteCacheKey& key) { return key.type == RouteCacheType::kPortal; });
}

int AAS_RouteCacheBytes() { return store->bytes; }

BotVector<const AasRouteCache*> AAS_ListRouteCaches(RouteCacheType type) {
    BotVector<const AasRouteCache*> list;
    for (const auto& caches : store->byGoalArea) {
        // Within a goal area, the caches added last come first. The pointers are borrowed and end
        // with their caches.
        for (auto cache = caches.rbegin(); cache != caches.rend(); ++cache) {
            if ((*cache)->key.type == type) list.push_back(cache->get());
        }
    }
    return list;
}
