/*
 * Maps an IPv4 address to a two-letter country code by binary search in a table read from a file.
 * Each parse replaces the table and refuses ranges that are unsorted or overlap, which is what
 * lets SV_LocateClient search it.
 */
#include "engine/server/admin/countries.h"

#include <algorithm>
#include <vector>

#include "base/text/text.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/server/clients/client.h"

namespace {

constexpr char kDatabaseName[] = "ip4db.dat";
constexpr int kCodeLetters = 2;

/// In the file: the two addresses in network order, then the letters.
struct CountryRange {
    uint32_t first;
    uint32_t last;
    char code[kCodeLetters + 1];
};

/// In rising order, and apart.
std::vector<CountryRange> ranges;

}  // namespace

bool SV_ParseCountries(ByteSpan bytes) {
    ranges.clear();
    for (ByteReader reader(bytes); !reader.AtEnd();) {
        // Braces evaluate from left to right, so the first address is read before the last.
        CountryRange range = {reader.BigU32(), reader.BigU32()};
        B_strncpyz(range.code, reader.Text(kCodeLetters));
        // Both ends belong to a range: after 10 to 20, one from 20 is refused and one from 21 is
        // taken.
        const bool inOrder = range.first <= range.last && (ranges.empty() || ranges.back().last < range.first);
        if (!inOrder || !B_IsLetter(range.code[0]) || !B_IsLetter(range.code[1])) {
            ranges.clear();
            return false;
        }
        ranges.push_back(range);
    }
    return true;
}

void SV_LoadCountries() {
    if (!SV_ParseCountries(FileContents(kDatabaseName).Bytes())) {
        Com_ConsolePrintf("^3WARNING: %s is damaged, and is ignored\n", kDatabaseName);
    }
}

void SV_LocateClient(ServerClient& client) {
    const net_address_t& address = client.channel.remoteAddress;
    if (NET_AddressIsLocalNetwork(address)) client.location = "Local Network";
    if (address.type != kAddressIPv4) return;

    const uint32_t ip = ByteReader(NET_AddressBytes(address)).BigU32();
    const auto range =
        std::partition_point(ranges.begin(), ranges.end(), [&](const CountryRange& r) { return r.last < ip; });
    // The search finds the first range that ends at or after the address, which may lie in the gap
    // before it: with 10 to 20 and 30 to 40, 25 finds the second.
    if (range == ranges.end() || ip < range->first) return;
    B_strncpyz(client.country, range->code);
    client.location = range->code;
}
