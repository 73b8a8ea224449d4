#pragma once

#include "engine/botlib/support/memory.h"

// Keeps the tables of travel times that queries have needed, within a budget.

enum class RouteCacheType : uint8_t {
    kPortal,  ///< An entry for each portal of the world.
    kArea,    ///< An entry for each area with links in one cluster.
};

struct RouteCacheKey {
    RouteCacheType type;
    int cluster;
    int goalArea;
    int travelFlags;

    int EntryCount() const;
    friend bool operator==(const RouteCacheKey&, const RouteCacheKey&) = default;
};

/// The time from each entry to one goal.
struct AasRouteCache {
    /// What a cache counts for in the budget, and takes in the file, besides its entries.
    static constexpr int kOverheadBytes = 64;
    static constexpr int kBytesPerEntry = sizeof(uint16_t) + sizeof(uint8_t);

    explicit AasRouteCache(const RouteCacheKey& cacheKey)
        : key(cacheKey),
          times(BotArray<uint16_t>::FromZone(key.EntryCount())),
          firstLinks(BotArray<uint8_t>::FromZone(key.EntryCount())) {}

    int Size() const { return kOverheadBytes + kBytesPerEntry * times.size(); }

    RouteCacheKey key;
    float lastUseTime = 0;
    BotArray<uint16_t> times;      ///< 0 where there is no way.
    BotArray<uint8_t> firstLinks;  ///< Which of its area's links to take. All 0 in a portal cache.
    AasRouteCache* older = nullptr;
    AasRouteCache* newer = nullptr;
};

void AAS_SetupRouteCaches();
void AAS_ReleaseRouteCaches();

/// Counts as a use. Null when there is none.
const AasRouteCache* AAS_FindRouteCache(const RouteCacheKey& key);
/// It stays where it is until one of the functions below frees it.
const AasRouteCache& AAS_AddRouteCache(BotPtr<AasRouteCache> cache);

/// Frees the one unused for longest, but no area cache that leads to a portal. False when there is none.
bool AAS_EvictOldestCache();
void AAS_EnforceRouteCacheBudget();
void AAS_DropClusterCaches(int cluster);
void AAS_DropPortalCaches();

int AAS_RouteCacheBytes();
/// By goal area, and for one goal the last added first.
BotVector<const AasRouteCache*> AAS_ListRouteCaches(RouteCacheType type);
