#pragma once

#include <cstddef>
#include <string_view>

// The zone: blocks that are freed one by one, or all of a tag at once. Main thread only.

enum ZoneTag : int {
    kZoneGeneral = 1,
    kZoneSmall = 2,  ///< Short texts; they come from the small zone while it has room.
    kZoneBotLibrary = 3,
    kZoneServerClients = 4,
    kZoneRenderer = 7,
    kZoneTagCount,
};

/// Not cleared. Running out is a drop error.
void* Z_TagMalloc(size_t size, ZoneTag tag);
void* Z_AllocCleared(size_t size);
/// A terminated copy.
char* Z_CopyText(std::string_view text);
/// Null is ignored.
void Z_Free(void* block);
void Z_FreeTags(ZoneTag tag);

/// Free bytes of the main zone.
size_t Z_AvailableMemory();
size_t Z_BytesInUse(ZoneTag tag);
/// Registers "com_zoneMegs" and gives the main zone that size.
void Z_InitMainZone();

/// For std::unique_ptr.
struct ZoneDeleter {
    void operator()(void* block) const { Z_Free(block); }
};
