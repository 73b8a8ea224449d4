/*
 * Loads the directory of a pak into a list that is sorted without regard to case, and answers
 * questions from it. Load reads and checks the names, sorts them, and takes the digest from the
 * sorted list, from which both checksums are folded. Find and EntriesWithPrefix are binary
 * searches that need that order. Member data is read only when Open or IsIntact asks for it.
 */
#include "engine/common/files/pak/pak.h"

#include <algorithm>
#include <bit>

#include "base/bytes/byte_writer.h"
#include "engine/common/files/pak/zip_member.h"
#include "engine/common/print.h"
#include "engine/common/util/names.h"

namespace {

constexpr size_t kVerifyBufferSize = 64 << 10;

/// Of two members with one name the later wins, as it would when the archive is unpacked.
void SortByName(std::vector<ZipEntry>& entries) {
    // Reversing puts the later member first, the stable sort keeps it there, and `unique` keeps
    // the first of equals: of "A.txt" followed by "a.txt", "a.txt" stays.
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ZipEntry& a, const ZipEntry& b) { return NoCaseLess()(a.name, b.name); });
    const auto same = [](const ZipEntry& a, const ZipEntry& b) { return B_SameTextNoCase(a.name, b.name); };
    entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
}

// Covers names in lower case, sizes and CRCs, not the data itself. Since the list is sorted, the
// order of members in the archive has no influence.
Md5::Digest DigestOf(const std::vector<ZipEntry>& entries) {
    ByteWriter summary;
    for (const ZipEntry& entry : entries) {
        for (const char c : entry.name) summary.U8(static_cast<uint8_t>(B_ToLower(c)));
        // Ends the name, so that it cannot run into the numbers behind it.
        summary.U8(0);
        summary.U32(entry.size);
        summary.U32(entry.crc);
    }
    return Md5().Add(summary.Data()).Finish();
}

auto FirstNotBefore(const std::vector<ZipEntry>& entries, std::string_view name) {
    return std::partition_point(entries.begin(), entries.end(),
                                [&](const ZipEntry& entry) { return NoCaseLess()(entry.name, name); });
}

}  // namespace

std::shared_ptr<PakRecord> PakRecord::Load(const std::string& systemPath, const FileStamp& stamp) {
    auto pak = std::make_shared<PakRecord>(PakRecord{systemPath, stamp});
    const std::unique_ptr<ByteSource> file = FS_OpenDiskFile(systemPath.c_str());
    std::vector<std::string> unsafeNames;
    // A null text means success; otherwise it is the reason to print.
    if (const char* problem = file ? Zip_ReadDirectory(*file, pak->entries, unsafeNames) : "it cannot be opened") {
        Com_ConsolePrintf("^1ERROR: can't use %s: %s\n", systemPath.c_str(), problem);
        return nullptr;
    }
    for (const std::string& name : unsafeNames) {
        Com_ConsolePrintf("^3WARNING: %s: the member %s is not used, since its name leads out of the game folder\n",
                          systemPath.c_str(), name.c_str());
    }
    SortByName(pak->entries);
    pak->digest = DigestOf(pak->entries);
    return pak;
}

int PakRecord::Checksum() const { return static_cast<int>(Com_MD5Folded(digest)); }

int PakRecord::KeyedChecksum(int feed) const {
    // The feed's bytes go in as they lie in memory, so one digest gives different results for
    // different feeds.
    return static_cast<int>(Com_MD5Folded(digest, std::bit_cast<std::array<uint8_t, sizeof(feed)>>(feed)));
}

const ZipEntry* PakRecord::Find(std::string_view name) const {
    const auto entry = FirstNotBefore(entries, name);
    return entry != entries.end() && B_SameTextNoCase(entry->name, name) ? &*entry : nullptr;
}

// Names with a common prefix lie next to each other in the sorted list, so two searches find the
// whole range. The span points into `entries` and is valid only while that list is unchanged.
std::span<const ZipEntry> PakRecord::EntriesWithPrefix(std::string_view prefix) const {
    const auto first = FirstNotBefore(entries, prefix);
    return {first,
            std::partition_point(first, entries.end(), [&](const ZipEntry& e) { return B_HasPrefix(e.name, prefix); })};
}

// Opens the archive anew for each member, so that members read at the same time do not share a
// position.
std::unique_ptr<ByteSource> PakRecord::Open(const ZipEntry& entry) const {
    return Zip_OpenMember(FS_OpenDiskFile(systemPath.c_str()), entry);
}

bool PakRecord::IsIntact() const {
    std::vector<uint8_t> buffer(kVerifyBufferSize);
    return std::all_of(entries.begin(), entries.end(), [&](const ZipEntry& entry) {
        const std::unique_ptr<ByteSource> member = Open(entry);
        size_t total = 0;
        while (const size_t got = member ? member->Read(buffer) : 0) total += got;
        // Damage makes a read stop short, and the total then misses the size. An empty member
        // passes with 0 bytes.
        return member && total == entry.size;
    });
}
