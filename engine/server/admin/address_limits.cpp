#include "engine/server/admin/address_limits.h"

#include "base/bytes/hash.h"
#include "engine/common/clock.h"
#include "engine/common/net/address.h"
#include "engine/platform/system.h"
#include "engine/server/token_bucket.h"

namespace {

constexpr auto kLimitCount = static_cast<size_t>(AddressLimit::kCount);

/// By AddressLimit. A whole server's worth of players may connect from behind one router.
constexpr RateLimit kLimits[kLimitCount] = {{256, 25}, {40, 50}, {200, 10}, {5, 1000}, {2, 1000}};

/// An answer to a query is far larger than the query, so forged senders could make the server flood a whole network.
constexpr RateLimit kAllDistantQueries = {300, 5};

/// Addresses that hash alike share a bucket, which costs the table no bookkeeping and cannot be exhausted.
constexpr int kBucketBits = 12;
/// One IPv6 subscriber has all the addresses that begin with the same 64 bits.
constexpr size_t kSubscriberBytes = 8;
constexpr uint32_t kSpreadMultiplier = 0x9E3779B1;

TokenBucket buckets[kLimitCount][1 << kBucketBits];
TokenBucket distantQueries;

uint32_t DrawSeed() {
    uint8_t random[sizeof(uint32_t)];
    Com_RandomBytes(random);
    return ByteReader(random).U32();
}

TokenBucket& BucketOf(const net_address_t& address, AddressLimit limit) {
    static const uint32_t seed = DrawSeed();
    const ByteSpan bytes = NET_AddressBytes(address);
    const uint32_t hash = B_Fnv32(bytes.first(std::min(bytes.size(), kSubscriberBytes)), seed);
    return buckets[static_cast<size_t>(limit)][hash * kSpreadMultiplier >> (32 - kBucketBits)];
}

}  // namespace

bool SV_TakeAddressAllowance(const net_address_t& address, AddressLimit limit) {
    if (NET_AddressIsLoopback(address)) return true;
    const int now = Sys_ElapsedMilliseconds();
    if (!BucketOf(address, limit).Take(kLimits[static_cast<size_t>(limit)], now)) return false;
    return limit != AddressLimit::kQuery || NET_AddressIsLocalNetwork(address) ||
           distantQueries.Take(kAllDistantQueries, now);
}

bool SV_HasAddressAllowance(const net_address_t& address, AddressLimit limit) {
    return BucketOf(address, limit).HasToken(kLimits[static_cast<size_t>(limit)], Sys_ElapsedMilliseconds());
}
