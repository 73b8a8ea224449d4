/*
 * Reads a web pack: a file with a sorted resource table, an optional alias table and a manifest
 * that gives resources their path names. Loading checks the header and both tables, then builds a
 * sorted index from path to resource number, and fills the caller's record only when all of that
 * has worked. Later reads turn an address into a path, find it in the index, find the number in
 * the tables and copy the bytes into zone memory. The searches and table readers do no checks of
 * their own on order or bounds, so they depend on the parse having succeeded.
 */
#include "engine/webui/pack/web_pak.h"

#include <algorithm>
#include <cstring>

#include "abi/webui/web_pack_format.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/webui/pack/web_pak_files.h"

namespace {

// Table identifiers have 16 bits, so an identifier that passes this limit can be stored in the
// index without loss.
constexpr uint32_t kMaxResourceId = 0xFFFF;
// With its closing zero a name takes up to 64 bytes of the entry's path field.
constexpr uint32_t kMaxNameUnits = 63;

struct ResourceEntry {
    uint16_t id;
    uint32_t offset;
};

// The caller keeps the index within 0 to resourceCount. The last of these is an extra entry whose
// offset marks the end of the final resource.
ResourceEntry EntryAt(ByteSpan bytes, const WebPakHeader& header, uint32_t index) {
    ByteReader reader(bytes);
    reader.Seek(header.tableOffset + int64_t{index} * kWebPackResourceEntryBytes);
    const uint16_t id = reader.U16();
    return {id, reader.U32()};
}

struct AliasEntry {
    uint16_t id;
    uint16_t entryIndex;
};

AliasEntry AliasAt(ByteSpan bytes, const WebPakHeader& header, uint32_t index) {
    ByteReader reader(bytes);
    // The aliases begin after resourceCount + 1 resource entries, the extra end entry included.
    reader.Seek(header.tableOffset + int64_t{header.resourceCount + 1} * kWebPackResourceEntryBytes +
                int64_t{index} * kWebPackAliasEntryBytes);
    const uint16_t id = reader.U16();
    return {id, reader.U16()};
}

WebPakError ReadHeader(ByteSpan bytes, WebPakHeader& header) {
    // The version has to be readable before it can say how long the rest of the header is.
    if (bytes.size() < sizeof(uint32_t)) return WebPakError::kTruncatedHeader;
    ByteReader reader(bytes);
    header.version = reader.U32();
    if (header.version == kWebPackVersionWithoutAliases) {
        if (bytes.size() < kWebPackVersion4HeaderBytes) return WebPakError::kTruncatedHeader;
        header.resourceCount = reader.U32();
        // This layout has no aliases; with a count of zero the later alias loops simply do not
        // run.
        header.aliasCount = 0;
        header.tableOffset = kWebPackVersion4HeaderBytes;
    } else if (header.version == kWebPackVersionWithAliases) {
        if (bytes.size() < kWebPackVersion5HeaderBytes) return WebPakError::kTruncatedHeader;
        reader.Skip(4);  // the text encoding and padding
        header.resourceCount = reader.U16();
        header.aliasCount = reader.U16();
        header.tableOffset = kWebPackVersion5HeaderBytes;
    } else {
        return WebPakError::kUnsupportedVersion;
    }
    // An empty pack is refused, and the upper limit keeps the table arithmetic that follows within
    // range.
    if (header.resourceCount == 0 || header.resourceCount > kWebPackMaxResourceCount)
        return WebPakError::kBadResourceCount;
    return WebPakError::kNone;
}

// Adds up in 64 bits, so that large counts cannot wrap round before ParsePack compares the sum
// with the 32-bit limit and the file's size.
uint64_t TablesEnd(const WebPakHeader& header) {
    return header.tableOffset + (uint64_t{header.resourceCount} + 1) * kWebPackResourceEntryBytes +
           uint64_t{header.aliasCount} * kWebPackAliasEntryBytes;
}

WebPakError CheckResources(ByteSpan bytes, const WebPakHeader& header) {
    // Identifiers must rise strictly, which rules out duplicates and is what the binary search in
    // WebPak_FindResource rests on.
    for (uint32_t i = 1; i < header.resourceCount; ++i)
        if (EntryAt(bytes, header, i).id <= EntryAt(bytes, header, i - 1).id) return WebPakError::kUnsortedResources;
    const uint64_t tablesEnd = TablesEnd(header);
    uint32_t previous = 0;
    // Runs one past the last resource to check the end entry too.
    for (uint32_t i = 0; i <= header.resourceCount; ++i) {
        const uint32_t offset = EntryAt(bytes, header, i).offset;
        // Offsets may repeat but not fall. In a file of 100 bytes with tables ending at 40, the
        // offsets 40, 70, 70, 100 give resources of 30, 0 and 30 bytes; a first offset of 39 would
        // point into the tables.
        const bool misplaced = offset > bytes.size() || (i == 0 && offset < tablesEnd) || offset < previous;
        if (misplaced) return WebPakError::kBadResourceOffset;
        previous = offset;
    }
    return WebPakError::kNone;
}

WebPakError CheckAliases(ByteSpan bytes, const WebPakHeader& header) {
    for (uint32_t i = 0; i < header.aliasCount; ++i) {
        const AliasEntry alias = AliasAt(bytes, header, i);
        if (i > 0 && alias.id <= AliasAt(bytes, header, i - 1).id) return WebPakError::kUnsortedAliases;
        // An alias has to name a real resource, so the end entry is refused as a target.
        if (alias.entryIndex >= header.resourceCount) return WebPakError::kBadAliasTarget;
    }
    return WebPakError::kNone;
}

WebPakError ParsePack(ByteSpan bytes, WebPakHeader& header) {
    if (bytes.empty()) return WebPakError::kMissingInput;
    if (const WebPakError error = ReadHeader(bytes, header); error != WebPakError::kNone) return error;
    const uint64_t tablesEnd = TablesEnd(header);
    if (tablesEnd > UINT32_MAX) return WebPakError::kTableOverflow;
    // Has to precede the two checks below, which read table entries without testing the file's
    // length.
    if (bytes.size() < tablesEnd) return WebPakError::kTruncatedTables;
    if (const WebPakError error = CheckResources(bytes, header); error != WebPakError::kNone) return error;
    return CheckAliases(bytes, header);
}

/// The bytes of the resource at a table index; false when they do not lie in the file.
bool ResourceBytes(const WebPakRecord& record, int index, ByteSpan& out) {
    const ByteSpan bytes = record.Bytes();
    const uint32_t start = EntryAt(bytes, record.header, index).offset;
    // A resource ends where the next one starts; the end entry makes this hold for the last one
    // too.
    const uint32_t end = EntryAt(bytes, record.header, index + 1).offset;
    if (start > end || end > bytes.size()) return false;
    out = bytes.subspan(start, end - start);
    return true;
}

bool ResourceExists(const WebPakRecord& record, uint32_t id) {
    return id <= kMaxResourceId && WebPak_FindResource(record, id) >= 0;
}

// Takes units 0x20 to 0xFF except 0x7F. U+00E9 passes and fits one byte, whereas U+0141 fails on
// its high byte, although its low byte alone would read as 'A'.
bool IsNameCharacter(uint16_t unit) {
    const uint8_t low = unit & 0xFF;
    return (unit >> 8) == 0 && low >= ' ' && low != 0x7F;
}

/// A path of the packs: relative, without ".." or a colon.
bool IsSafePackPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // Two dots are refused anywhere, so a name like "a..b.js" fails as well.
    return path.find("..") == std::string_view::npos && path.find(':') == std::string_view::npos;
}

/// Reads a name of the manifest into `out`, as the index keeps it.
bool ReadManifestName(ByteReader& reader, uint32_t units, char (&out)[kWebPakPathBytes]) {
    for (uint32_t i = 0; i < units; ++i) {
        const uint16_t unit = reader.U16();
        if (!IsNameCharacter(unit)) return false;
        const char c = static_cast<char>(unit);
        // Backslashes and capitals are folded here just as WebPak_UrlToPath folds an address, so
        // the two can be compared byte for byte.
        out[i] = B_ToLower(c == '\\' ? '/' : c);
    }
    out[units] = '\0';
    return reader.Ok() && IsSafePackPath(out);
}

// Walks the manifest's name records. A record carries the identifier of the name before it, so
// each name is held back until the next record supplies its number, and the last name takes the
// number at the very end of the manifest. The reader only refers to the record and the manifest
// bytes, so both must outlive it.
class ManifestReader {
public:
    ManifestReader(const WebPakRecord& record, ByteSpan manifest) : record_(record), manifest_(manifest) {}

    bool Read(std::vector<WebPakPathEntry>& index) {
        const auto length = static_cast<uint32_t>(manifest_.size());
        // The reads and subtractions below count on this smallest length.
        if (length < kWebPackManifestSmallest) return false;
        ByteReader reader(manifest_);
        // The manifest opens with the size of what follows, which cannot exceed the length less
        // the four bytes of the size itself.
        if (reader.U32() > length - 4) return false;
        reader.Seek(length - 4);
        const uint32_t lastId = reader.U32();
        if (!ResourceExists(record_, lastId)) return false;

        // The tail holds the final identifier and must not be read as part of a name.
        namesEnd_ = length - kWebPackManifestTailBytes;
        if (namesEnd_ < kWebPackManifestFirstRecord + kWebPackManifestRecordHeadBytes) return false;
        // The manifest is itself a resource, so at most the others can have names.
        index.reserve(record_.header.resourceCount - 1);

        WebPakPathEntry pending{};
        bool havePending = false;
        uint32_t start = kWebPackManifestFirstRecord;
        do {
            WebPakPathEntry entry{};
            uint32_t next = 0;
            if (!ReadRecord(start, entry, next)) return false;
            // The first record has no name before it, so its identifier is checked but given to
            // none.
            if (havePending && !Append(index, pending, entry.resourceId)) return false;
            pending = entry;
            havePending = true;
            start = next;
        } while (start + kWebPackManifestRecordHeadBytes <= namesEnd_);
        // The last name has no record after it and takes the identifier read from the tail.
        return Append(index, pending, lastId);
    }

private:
    /// One record at `start`: the identifier it carries, which names the name before it, and its own name.
    bool ReadRecord(uint32_t start, WebPakPathEntry& entry, uint32_t& next) const {
        ByteReader reader(manifest_);
        reader.Seek(start);
        reader.Skip(4);
        const uint32_t id = reader.U32();
        const uint32_t units = reader.U32();
        if (!reader.Ok() || !ResourceExists(record_, id)) return false;
        // Bounded before the multiplication below, so the end of the name cannot overflow, and the
        // name fits its buffer.
        if (units < 1 || units > kMaxNameUnits) return false;
        // Names are stored as UTF-16, two bytes a unit.
        const uint32_t nameEnd = start + kWebPackManifestRecordHeadBytes + units * 2;
        if (nameEnd > namesEnd_ || !ReadManifestName(reader, units, entry.path)) return false;
        entry.resourceId = static_cast<uint16_t>(id);
        // Records start at multiples of four from the manifest's beginning: a name ending at 42 is
        // followed by a record at 44, and one ending at 44 needs no padding.
        next = (nameEnd + 3) & ~3u;
        return next <= namesEnd_;
    }

    bool Append(std::vector<WebPakPathEntry>& index, const WebPakPathEntry& named, uint32_t resourceId) const {
        // Stops a manifest that lists more names than the pack has resources besides the manifest.
        if (index.size() >= record_.header.resourceCount - 1) return false;
        WebPakPathEntry entry = named;
        // Replaces the number copied with the name, which belongs to the name before it.
        entry.resourceId = static_cast<uint16_t>(resourceId);
        index.push_back(entry);
        return true;
    }

    const WebPakRecord& record_;
    ByteSpan manifest_;
    uint32_t namesEnd_ = 0;
};

// Compares bytes as unsigned, the same order that string_view uses in WebPak_ReadByPath; a
// different order here would break that search.
bool PathLess(const WebPakPathEntry& a, const WebPakPathEntry& b) { return std::strcmp(a.path, b.path) < 0; }

bool WebPak_BuildPathIndex(WebPakRecord& record) {
    const int manifest = WebPak_FindResource(record, kWebPackManifestId);
    ByteSpan bytes;
    if (manifest < 0 || !ResourceBytes(record, manifest, bytes)) return false;
    std::vector<WebPakPathEntry> index;
    if (!ManifestReader(record, bytes).Read(index)) return false;
    std::sort(index.begin(), index.end(), PathLess);
    // In a sorted list the earlier entry is never greater, so "not less" means equal.
    const auto same = [](const WebPakPathEntry& a, const WebPakPathEntry& b) { return !PathLess(a, b); };
    // Names are folded first, so "UI\A.js" and "ui/a.js" count as duplicates, and the pack is
    // refused.
    if (std::adjacent_find(index.begin(), index.end(), same) != index.end()) return false;
    // Stored only at the end, so a failed build leaves the record's index as it was.
    record.pathIndex = std::move(index);
    return true;
}

bool CopyToZone(ByteSpan bytes, WebPakFile& out) {
    if (bytes.size() > kWebPakMaxResourceBytes) return false;
    out.bytes.reset(static_cast<uint8_t*>(Z_TagMalloc(bytes.size() + 1, kZoneGeneral)));
    std::copy(bytes.begin(), bytes.end(), out.bytes.get());
    // One zero past the data lets text be read as a C string; the size below does not count it.
    out.bytes.get()[bytes.size()] = 0;
    out.size = static_cast<uint32_t>(bytes.size());
    return true;
}

}  // namespace

const char* WebPak_ErrorText(WebPakError error) {
    switch (error) {
        case WebPakError::kNone: return "no error";
        case WebPakError::kMissingInput: return "missing parser input";
        case WebPakError::kTruncatedHeader: return "truncated DataPack header";
        case WebPakError::kUnsupportedVersion: return "unsupported DataPack version";
        case WebPakError::kBadResourceCount: return "invalid DataPack resource count";
        case WebPakError::kTableOverflow: return "DataPack table size overflow";
        case WebPakError::kTruncatedTables: return "truncated DataPack tables";
        case WebPakError::kUnsortedResources: return "unsorted DataPack resource identifiers";
        case WebPakError::kBadResourceOffset: return "invalid DataPack resource offset";
        case WebPakError::kUnsortedAliases: return "unsorted DataPack alias identifiers";
        case WebPakError::kBadAliasTarget: return "invalid DataPack alias target";
    }
    // Reached only for a value that is not one of the enumerators.
    return "unknown DataPack error";
}

bool WebPak_Parse(ByteSpan bytes, WebPakHeader& header, WebPakError& error) {
    // Parsed into a local, so the caller's header stays untouched on failure.
    WebPakHeader parsed;
    error = ParsePack(bytes, parsed);
    if (error != WebPakError::kNone) return false;
    header = parsed;
    return true;
}

// Returns a table index, not the identifier, or -1 when neither table has it. Resources are
// searched before aliases, so an identifier in both resolves to the resource itself. With
// identifiers 3, 8, 20 and 41, a search for 41 looks at index 2, moves up and returns 3.
int WebPak_FindResource(const WebPakRecord& record, uint32_t resourceId) {
    const ByteSpan bytes = record.Bytes();
    const WebPakHeader& header = record.header;
    uint32_t low = 0, high = header.resourceCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint16_t id = EntryAt(bytes, header, middle).id;
        if (id == resourceId) return static_cast<int>(middle);
        if (id < resourceId)
            low = middle + 1;
        else
            high = middle;
    }
    low = 0, high = header.aliasCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const AliasEntry alias = AliasAt(bytes, header, middle);
        // An alias gives the index of its target directly, so no second search is needed.
        if (alias.id == resourceId) return alias.entryIndex;
        if (alias.id < resourceId)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

// Everything is built in a local record and moved out at the end, so a rejected pack leaves the
// one already loaded in place.
bool WebPak_LoadBytes(std::vector<uint8_t> bytes, const char* sourcePath, WebPakRecord& record) {
    WebPakRecord loaded;
    WebPakError error;
    if (!WebPak_Parse(bytes, loaded.header, error)) {
        Com_DeveloperPrintf("web.pak rejected at %s: %s\n", sourcePath, WebPak_ErrorText(error));
        return false;
    }
    // One resource could only be the manifest, with nothing for it to name.
    if (loaded.header.resourceCount < 2) {
        Com_DeveloperPrintf("web.pak rejected at %s: launcher manifest has no resource payload\n", sourcePath);
        return false;
    }
    // The bytes move in before the index is built, because the index builder reads them through
    // the record.
    loaded.bytes = std::move(bytes);
    if (!WebPak_BuildPathIndex(loaded)) return false;
    loaded.loaded = true;
    B_strncpyz(loaded.sourcePath, sourcePath);
    record = std::move(loaded);
    return true;
}

bool WebPak_Load(const char* path, WebPakRecord& record) {
    if (!path || !*path) return false;
    std::vector<uint8_t> bytes;
    // The file's size is limited while reading, and an empty file ends here without a message.
    if (!WebPak_ReadSystemFile(path, kWebPakMaxFileBytes, bytes) || bytes.empty()) return false;
    return WebPak_LoadBytes(std::move(bytes), path, record);
}

// The path must already be in the index's form, lower case with forward slashes, as
// WebPak_UrlToPath leaves it. A path that is not listed, or a record that is not loaded, gives
// false.
bool WebPak_ReadByPath(const WebPakRecord& record, std::string_view path, WebPakFile& out) {
    if (!record.loaded) return false;
    const auto found = std::lower_bound(
        record.pathIndex.begin(), record.pathIndex.end(), path,
        [](const WebPakPathEntry& entry, std::string_view wanted) { return std::string_view(entry.path) < wanted; });
    // The search gives the first entry not below the path, which may be a different name, so
    // equality is tested as well.
    if (found == record.pathIndex.end() || std::string_view(found->path) != path) return false;
    const int index = WebPak_FindResource(record, found->resourceId);
    ByteSpan bytes;
    return index >= 0 && ResourceBytes(record, index, bytes) && CopyToZone(bytes, out);
}

bool WebPak_UrlToPath(std::string_view url, char* out, size_t capacity) {
    constexpr std::string_view kAvatarScheme = "steam://";
    constexpr std::string_view kPackPrefix = "asset://bl/";
    if (url.empty() || !out || capacity == 0) return false;
    // Cleared early, so that the refusals after this leave an empty string.
    out[0] = '\0';
    if (B_HasPrefix(url, kAvatarScheme)) return false;
    if (url.find("://") != std::string_view::npos) {
        if (!B_HasPrefix(url, kPackPrefix)) return false;
        url.remove_prefix(kPackPrefix.size());
    }
    // Query and fragment play no part in the lookup; without either the whole text is kept.
    url = url.substr(0, url.find_first_of("?#"));
    // One byte is kept for the closing zero, so a buffer of 64 takes at most 63 characters.
    if (url.size() > capacity - 1) return false;
    // A zero inside the text would make a C string end early and name a different file from the
    // one checked.
    if (url.find('\0') != std::string_view::npos) return false;
    std::string_view::size_type i = 0;
    for (; i < url.size(); ++i) out[i] = url[i] == '\\' ? '/' : url[i];
    out[i] = '\0';
    const std::string_view path(out, i);
    // Checked after the slashes are turned, so a leading backslash is refused like a leading
    // slash.
    if (!IsSafePackPath(path)) {
        out[0] = '\0';
        return false;
    }
    for (size_t j = 0; j < i; ++j) out[j] = B_ToLower(out[j]);
    return true;
}

bool WebPak_CopyFileToZone(const std::vector<uint8_t>& bytes, WebPakFile& out) { return CopyToZone(bytes, out); }
