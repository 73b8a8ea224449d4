/*
 * Saves the route caches of the current map to a file and loads them back. The file is a header,
 * then the portal records, then the area records, with the counts of both in the header. Loading
 * compares the header with the world in memory before it reads a record, and hands each record
 * that fits to the cache store. The store must already be set up for this world, because records
 * are filed by goal area. Reader and writer spell out the same layout separately, so a change to
 * one needs the same change in the other.
 */
#include "engine/botlib/routing/cache_file.h"

#include "base/bytes/byte_writer.h"
#include "base/text/format.h"
#include "engine/botlib/routing/route_cache.h"
#include "engine/botlib/routing/route_graph.h"
#include "engine/botlib/support/crc16.h"
#include "engine/botlib/support/file.h"
#include "engine/botlib/support/host.h"

namespace {

constexpr uint32_t kIdentifier = B_FourCC("MERC");
// The loader takes this exact number and no other, so a change of layout needs a new one.
constexpr int32_t kVersion = 2;
// Eight fields of four bytes each, as WriteHeader puts them out.
constexpr int kHeaderSize = 32;

// The stretches of a record that carry no meaning.
constexpr int kPaddingAfterType = 3;
constexpr int kPaddingBeforeTimes = 20;
constexpr int kPaddingAfterTimes = 4;
// The part of a record before its times. The writer puts out 40 bytes of fields and small padding,
// then 20 more of padding, so this must come to 60 for the reader to find the times.
constexpr int kRecordHeadSize = AasRouteCache::kOverheadBytes - kPaddingAfterTimes;
// Written to fill its place in the record; the reader skips it.
constexpr float kStartTravelTime = 1;

/// What ties a file to one area world.
struct WorldSignature {
    int32_t areaCount;
    int32_t clusterCount;
    uint32_t areaCrc;
    uint32_t clusterCrc;

    friend bool operator==(const WorldSignature&, const WorldSignature&) = default;
};

template <typename Record>
uint16_t CrcOf(const BotArray<Record>& records) {
    // Sums the raw bytes of the records, so a change in their memory layout also makes older files
    // unfit.
    return BotLib_Crc16(
        {reinterpret_cast<const uint8_t*>(records.begin()), reinterpret_cast<const uint8_t*>(records.end())});
}

WorldSignature SignatureOfWorld() {
    return {aasWorld->areas.size(), aasWorld->clusters.size(), CrcOf(aasWorld->areas), CrcOf(aasWorld->clusters)};
}

// Loading and saving both build the name here, from the map that is loaded at that moment.
struct CacheFileName {
    CacheFileName() { B_Format(text, "maps/%s.rcd", aasWorld->mapName); }
    char text[kMaxGamePath];
};

/// Hands out the file's bytes piece by piece.
class PieceReader {
public:
    explicit PieceReader(BotFile& file) : file_(file) {}

    /// Valid until the next call. A failed reader when the file is too short.
    ByteReader Next(int length) {
        buffer_.resize(static_cast<size_t>(length));
        ByteReader reader(buffer_);
        if (!file_.Read(buffer_.data(), length)) reader.Fail();
        return reader;
    }

private:
    BotFile& file_;
    BotVector<uint8_t> buffer_;
};

/// A portal cache belongs to its goal's cluster, or for a portal goal to the cluster in front of it; an area cache
/// to a cluster that has its goal among the areas with links.
bool FitsWorld(const RouteCacheKey& key) {
    // These range checks come first because the lookups below use both numbers as indices.
    if (!aasWorld->IsArea(key.goalArea) || key.cluster <= 0 || key.cluster >= aasWorld->clusters.size()) return false;
    if (key.type == RouteCacheType::kArea) return AAS_ClusterLocalIndex(key.cluster, key.goalArea) != kNotInCluster;
    const AasPortal* const portal = AAS_PortalOfArea(key.goalArea);
    // If the goal is a portal with front cluster 3, only a key with cluster 3 passes.
    return key.cluster == (portal ? portal->frontCluster : aasWorld->areaSettings[key.goalArea].cluster);
}

/// Null when the record is cut short or does not fit the world.
BotPtr<AasRouteCache> AAS_ReadCacheRecord(PieceReader& file, RouteCacheType type) {
    ByteReader head = file.Next(kRecordHeadSize);
    RouteCacheKey key = {static_cast<RouteCacheType>(head.U8())};
    head.Skip(kPaddingAfterType);
    const float lastUseTime = head.F32();
    const int32_t size = head.I32();
    key.cluster = head.I32();
    key.goalArea = head.I32();
    head.Skip(sizeof(Vec3) + sizeof(kStartTravelTime));
    key.travelFlags = head.I32();
    // The key must pass before a cache is built from it, since RouteCacheKey::EntryCount indexes
    // the clusters without a check of its own. A record of the other type, out of its block, is
    // refused as well.
    if (!head.Ok() || key.type != type || !FitsWorld(key)) return nullptr;

    BotPtr<AasRouteCache> cache = BotLib_New<AasRouteCache>(key);
    // The size from the file becomes a read length below, so it has to match the size that the key
    // calls for first.
    if (size != cache->Size()) return nullptr;
    cache->lastUseTime = lastUseTime;

    // This reuses the buffer behind the head, whose fields have all been copied out by now.
    ByteReader entries = file.Next(size - kRecordHeadSize);
    for (uint16_t& time : cache->times) time = entries.U16();
    entries.Skip(kPaddingAfterTimes);
    for (uint8_t& link : cache->firstLinks) link = entries.U8();
    return entries.Ok() ? std::move(cache) : nullptr;
}

/// Reads every record, even past the budget: the next query evicts what is too much, oldest first.
bool ReadRecords(PieceReader& file, RouteCacheType type, int count) {
    // A failure leaves the records before it in the store; the caller has to clear them. A
    // negative count skips the loop and is reported as a failure.
    for (int i = 0; i < count; ++i) {
        BotPtr<AasRouteCache> cache = AAS_ReadCacheRecord(file, type);
        if (!cache) return false;
        AAS_AddRouteCache(std::move(cache));
    }
    return count >= 0;
}

bool WriteRecords(BotFile& file, const BotVector<const AasRouteCache*>& caches) {
    ByteWriter record;
    for (const AasRouteCache* const cache : caches) {
        // One buffer serves all records, so it must be emptied before each. A record with 10 times
        // and 10 links takes 60 + 20 + 4 + 10 = 94 bytes.
        record.Clear();
        record.U8(static_cast<uint8_t>(cache->key.type));
        record.Zeros(kPaddingAfterType);
        record.F32(cache->lastUseTime);
        record.I32(cache->Size());
        record.I32(cache->key.cluster);
        record.I32(cache->key.goalArea);
        record.Vector(aasWorld->areas[cache->key.goalArea].center);
        record.F32(kStartTravelTime);
        record.I32(cache->key.travelFlags);
        record.Zeros(kPaddingBeforeTimes);
        for (const uint16_t time : cache->times) record.U16(time);
        record.Zeros(kPaddingAfterTimes);
        for (const uint8_t link : cache->firstLinks) record.U8(link);
        if (!file.Write(record.Data())) return false;
    }
    return true;
}

bool WriteHeader(BotFile& file, size_t portalCacheCount, size_t areaCacheCount) {
    const WorldSignature signature = SignatureOfWorld();
    ByteWriter header;
    header.U32(kIdentifier);
    header.I32(kVersion);
    header.I32(signature.areaCount);
    header.I32(signature.clusterCount);
    header.U32(signature.areaCrc);
    header.U32(signature.clusterCrc);
    header.U32(static_cast<uint32_t>(portalCacheCount));
    header.U32(static_cast<uint32_t>(areaCacheCount));
    return file.Write(header.Data());
}

BotVector<const AasRouteCache*> AreaCachesByCluster() {
    const auto place = [](const AasRouteCache* cache) {
        // Orders by cluster, then by the goal's place within it: (2, 5) comes before (2, 9), and
        // that before (3, 0). Caches for the same goal but other travel flags compare equal and
        // keep the order of the list.
        return std::pair(cache->key.cluster, AAS_ClusterLocalIndex(cache->key.cluster, cache->key.goalArea));
    };
    BotVector<const AasRouteCache*> caches = AAS_ListRouteCaches(RouteCacheType::kArea);
    std::stable_sort(caches.begin(), caches.end(), [&](const auto* a, const auto* b) { return place(a) < place(b); });
    return caches;
}

}  // namespace

bool AAS_LoadRouteCacheFile() {
    const CacheFileName name;
    BotFile file(name.text, BotFile::Access::kRead);
    if (!file.IsOpen()) return false;

    PieceReader pieces(file);
    ByteReader header = pieces.Next(kHeaderSize);
    if (header.U32() != kIdentifier) {
        BotLib_Fatal("%s is not a route cache dump\n", name.text);
        return false;
    }
    if (const int32_t version = header.I32(); version != kVersion) {
        BotLib_Fatal("route cache dump has wrong version %d, should be %d\n", version, kVersion);
        return false;
    }
    // Braces evaluate their items from left to right, so the fields are read in file order;
    // parentheses would not promise that. A file for another world is turned down without a
    // message, before the store is touched.
    if (WorldSignature{header.I32(), header.I32(), header.U32(), header.U32()} != SignatureOfWorld()) return false;

    const int portalCacheCount = header.I32();
    const int areaCacheCount = header.I32();
    if (ReadRecords(pieces, RouteCacheType::kPortal, portalCacheCount) &&
        ReadRecords(pieces, RouteCacheType::kArea, areaCacheCount)) {
        return true;
    }
    BotLib_Warning("%s is damaged\n", name.text);
    // Sets up an empty store again, which throws out the records that were added before the damage
    // was met.
    AAS_SetupRouteCaches();
    return false;
}

void AAS_SaveRouteCacheFile() {
    const CacheFileName name;
    BotFile file(name.text, BotFile::Access::kWrite);
    if (!file.IsOpen()) return BotLib_Fatal("Unable to open file: %s\n", name.text);

    const auto portalCaches = AAS_ListRouteCaches(RouteCacheType::kPortal);
    const auto areaCaches = AreaCachesByCluster();
    if (!WriteHeader(file, portalCaches.size(), areaCaches.size()) || !WriteRecords(file, portalCaches) ||
        !WriteRecords(file, areaCaches)) {
        return BotLib_Error("couldn't write %s\n", name.text);
    }
    BotLib_Message("\nroute cache written to %s\n", name.text);
    // This is the store's own total of record sizes, without the header.
    BotLib_Message("written %d bytes of routing cache\n", AAS_RouteCacheBytes());
}
