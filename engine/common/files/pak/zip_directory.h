#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/files/pak/byte_source.h"

/// One file in a zip archive.
struct ZipEntry {
    std::string name;       ///< With forward slashes, in the archive's own case.
    uint32_t headerOffset;  ///< Of the local header, which the data follows.
    uint32_t packedSize;
    uint32_t size;
    uint32_t crc;
    bool deflated;  ///< Otherwise stored.
};

/// Reads an archive's table of contents, without directories and without names that lead out of the archive, which go
/// to `unsafeNames`. Returns what is wrong with it, or null.
const char* Zip_ReadDirectory(ByteSource& archive, std::vector<ZipEntry>& entries,
                              std::vector<std::string>& unsafeNames);

/// Whether the entry's numbers fit each other and an archive of that size.
bool Zip_EntryIsPlausible(const ZipEntry& entry, uint32_t archiveSize);

/// Moves to the entry's data. False when its local header is damaged.
bool Zip_SeekToData(ByteSource& archive, const ZipEntry& entry);
