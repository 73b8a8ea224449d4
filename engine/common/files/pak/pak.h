#pragma once

#include <string_view>

#include "engine/common/files/pak/zip_directory.h"
#include "engine/common/util/md5.h"

constexpr char kPakExtension[] = ".pk3";

/// What tells that a file has not changed since it was last read.
struct FileStamp {
    uint32_t size;
    int64_t modified;
    int64_t created;

    bool operator==(const FileStamp&) const = default;
};

/// The table of contents of one pak on disk.
struct PakRecord {
    std::string systemPath;
    FileStamp stamp;
    std::vector<ZipEntry> entries;  ///< Sorted by name without regard to case; no name twice.
    Md5::Digest digest;             ///< Of the names, sizes and checksums of the entries: repacking keeps it.

    /// Reads the pak, or says what is wrong with it and returns null.
    static std::shared_ptr<PakRecord> Load(const std::string& systemPath, const FileStamp& stamp);

    /// What servers and clients know the pak by.
    int Checksum() const;
    /// A checksum that only someone who has the pak can tell.
    int KeyedChecksum(int feed) const;

    const ZipEntry* Find(std::string_view name) const;
    std::span<const ZipEntry> EntriesWithPrefix(std::string_view prefix) const;
    std::unique_ptr<ByteSource> Open(const ZipEntry& entry) const;
    /// Reads every member to its end.
    bool IsIntact() const;
};
