/*
 * Stores the internet and favourites lists as one binary image of fixed size. Saving writes a
 * header and then the slots of both lists; loading reads at most one image's worth of bytes and
 * hands them to the parser, which checks the header before it touches a slot. The read and write
 * helpers mirror each other field by field, so a change to one must be made in the other and in
 * the entry size.
 */
#include "engine/client/browser/server_cache.h"

#include <algorithm>
#include <vector>

#include "base/bytes/byte_writer.h"
#include "base/text/text.h"
#include "engine/client/browser/server_lists.h"
#include "engine/common/files/files.h"

namespace {

// The file holds the two counts, the size of what follows, and every slot of both lists, used or not.

constexpr char kCacheFile[] = "servercache.dat";
constexpr int kHeaderBytes = 12;
// An address takes 28 bytes, the three texts 3 * 32 = 96 and the eleven numbers 11 * 4 = 44, which
// makes 168.
constexpr int kEntryBytes = 168;
constexpr int kListBytes = (kMaxInternetServers + kMaxOtherServers) * kEntryBytes;

using Entry = BrowserServerEntry;
// The order of these two tables is the order in the file, for reading and writing alike.
constexpr decltype(&Entry::hostName) kTextFields[] = {&Entry::hostName, &Entry::mapName, &Entry::game};
constexpr int32_t Entry::*kNumberFields[] = {
    &Entry::netType, &Entry::gameType, &Entry::clients,    &Entry::maxClients,   &Entry::minPing,      &Entry::maxPing,
    &Entry::ping,    &Entry::visible,  &Entry::punkbuster, &Entry::humanPlayers, &Entry::needsPassword};

net_address_t ReadAddress(ByteReader& reader) {
    net_address_t address{};
    const int32_t type = reader.I32();
    // A number that fails the range check becomes kAddressNone instead of being cast to the enum.
    address.type = B_InRange(type, kAddressEitherFamily) ? static_cast<AddressType>(type) : kAddressNone;
    std::ranges::copy(reader.Bytes(kIPv6Bytes), address.ip);
    address.port = reader.U16();
    reader.Skip(sizeof(address.padding));
    address.scope = reader.U32();
    return address;
}

void WriteAddress(ByteWriter& writer, const net_address_t& address) {
    writer.I32(address.type);
    writer.Bytes(address.ip);
    writer.U16(address.port);
    writer.Zeros(sizeof(address.padding));
    writer.U32(address.scope);
}

void ReadSlots(ByteReader& reader, ServerList& list) {
    for (Entry& entry : list.slots) {
        entry.address = ReadAddress(reader);
        for (const auto field : kTextFields) B_CopyPadded(entry.*field, reader.Text(sizeof(entry.*field)));
        for (const auto field : kNumberFields) entry.*field = reader.I32();
    }
}

void WriteSlots(ByteWriter& writer, const ServerList& list) {
    for (const Entry& entry : list.slots) {
        WriteAddress(writer, entry.address);
        for (const auto field : kTextFields) writer.Text(entry.*field, sizeof(entry.*field));
        for (const auto field : kNumberFields) writer.I32(entry.*field);
    }
}

}  // namespace

void CL_ParseServerCache(ByteSpan file) {
    // Emptied first, so that each early return below leaves no entries behind.
    clBrowser.internet.count = 0;
    clBrowser.favorites.count = 0;
    clBrowser.overflow.clear();

    ByteReader reader(file);
    const int32_t internetCount = reader.I32();
    const int32_t favoriteCount = reader.I32();
    // An image made for other list capacities is refused, since its favourites would start at
    // another offset.
    if (reader.I32() != kListBytes || reader.Remaining() < kListBytes) return;
    // The bound is exclusive, hence the + 1: a full list has a count equal to its capacity.
    if (!B_InRange(internetCount, kMaxInternetServers + 1) || !B_InRange(favoriteCount, kMaxOtherServers + 1)) return;

    ReadSlots(reader, clBrowser.internet);
    ReadSlots(reader, clBrowser.favorites);
    // Set only after both lists are read, because the counts are what turns slots into entries.
    clBrowser.internet.count = internetCount;
    clBrowser.favorites.count = favoriteCount;
}

void CL_LoadServerCache() {
    FileHandle handle = kNoFile;
    FS_Home_FOpenFileRead(kCacheFile, &handle);
    const ScopedFile file(handle);

    std::vector<uint8_t> bytes(kHeaderBytes + kListBytes);
    // Cut to what was really read, so a short file shows up in the parser's size check instead of
    // passing as zeroed slots.
    bytes.resize(file ? std::max(FS_Read(bytes.data(), kHeaderBytes + kListBytes, handle), 0) : 0);
    CL_ParseServerCache(bytes);
}

void CL_SaveServerCache() {
    ByteWriter writer;
    // A count of kAwaitingMaster would make the next load refuse the favourites too.
    writer.I32(std::max(clBrowser.internet.count, 0));
    writer.I32(clBrowser.favorites.count);
    writer.I32(kListBytes);
    WriteSlots(writer, clBrowser.internet);
    WriteSlots(writer, clBrowser.favorites);
    FS_WriteFile(kCacheFile, writer.Data().data(), static_cast<int>(writer.Size()));
}
