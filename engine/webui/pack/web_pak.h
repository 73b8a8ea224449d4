#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/bytes/byte_reader.h"
#include "engine/common/memory/zone.h"

// The packs of the HTML menus: the retail web.pak, and the sparse zarn-web.pak whose files take the place of the
// retail ones. Both are resource packs (versions 4 and 5) whose resource 0, the launcher manifest, names the others.
// Addresses "asset://bl/<path>" are read from the overlay, the retail pack, loose files of the install, and last the
// engine's filesystem.

/// Pack files larger than this are refused.
inline constexpr uint32_t kWebPakMaxFileBytes = 0x20000000;
/// Resources and files larger than this are refused.
inline constexpr uint32_t kWebPakMaxResourceBytes = 0x4000000;
/// The longest path of a pack, with its terminator.
inline constexpr size_t kWebPakPathBytes = 64;

/// Why a pack was refused.
enum class WebPakError : int {
    kNone = 0,
    kMissingInput = 1,
    kTruncatedHeader = 2,
    kUnsupportedVersion = 3,
    kBadResourceCount = 4,
    kTableOverflow = 5,
    kTruncatedTables = 6,
    kUnsortedResources = 7,
    kBadResourceOffset = 8,
    kUnsortedAliases = 9,
    kBadAliasTarget = 10,
};
const char* WebPak_ErrorText(WebPakError error);

/// What the header and tables of a pack say.
struct WebPakHeader {
    uint32_t version = 0;  ///< 4 or 5.
    uint32_t resourceCount = 0;
    uint16_t aliasCount = 0;
    uint32_t tableOffset = 0;  ///< The size of the header.
};

/// A file of a pack: its path, lower case with forward slashes, and the resource that holds it.
struct WebPakPathEntry {
    uint16_t resourceId;
    char path[kWebPakPathBytes];
};

struct WebPakRecord {
    bool loaded = false;
    WebPakHeader header;
    std::vector<uint8_t> bytes;              ///< The whole file.
    std::vector<WebPakPathEntry> pathIndex;  ///< Sorted by path, bytewise.
    char sourcePath[256] = {};

    ByteSpan Bytes() const { return bytes; }
};

/// A zone block with a zero after its `size` bytes, for the caller to keep or free.
struct WebPakFile {
    std::unique_ptr<uint8_t, ZoneDeleter> bytes;
    uint32_t size = 0;

    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.get()), size}; }
};

/// Registers the cvars, and mounts the first retail pack and the first overlay found.
void CL_WebHost_MountWebPak();
void CL_WebHost_UnmountWebPak();

bool WebPak_Parse(ByteSpan bytes, WebPakHeader& header, WebPakError& error);
/// Reads, checks and indexes a pack file. A refused file leaves `record` as it was.
bool WebPak_Load(const char* path, WebPakRecord& record);
/// Checks and indexes a pack in memory, which the record takes.
bool WebPak_LoadBytes(std::vector<uint8_t> bytes, const char* sourcePath, WebPakRecord& record);
/// The index of a resource in the resource table, through the aliases; -1 when there is none.
int WebPak_FindResource(const WebPakRecord& record, uint32_t resourceId);
bool WebPak_ReadByPath(const WebPakRecord& record, std::string_view path, WebPakFile& out);
/// The pack path of an address of the menus, or of a bare path; false for any other scheme.
bool WebPak_UrlToPath(std::string_view url, char* out, size_t capacity);
/// A file of the install's folders, under "web/" first.
bool WebPak_ReadLooseFile(std::string_view path, WebPakFile& out);
/// Overlay, retail pack, loose files, then the engine's filesystem.
bool WebPak_ReadResource(std::string_view url, WebPakFile& out);
/// The same without the engine's filesystem, which downloaded paks can reach: for what runs with the console's
/// rights.
bool WebPak_ReadPackedOrLoose(std::string_view url, WebPakFile& out);
bool WebPak_RetailLoaded();
/// The mounted packs, for tests and the status texts.
const WebPakRecord& WebPak_Retail();
const WebPakRecord& WebPak_Overlay();
