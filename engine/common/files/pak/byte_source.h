#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

/// Bytes that can be read from any place: a file on disk, or a member of a pak.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    /// Below 2 GiB, so that every position fits an int.
    virtual uint32_t Size() const = 0;
    virtual uint32_t Position() const = 0;
    /// False for a place beyond the end.
    virtual bool Seek(uint32_t position) = 0;
    /// Returns the number of bytes read, which is short at the end and on damage.
    virtual size_t Read(std::span<uint8_t> out) = 0;

    bool ReadAt(uint32_t position, std::span<uint8_t> out) { return Seek(position) && Read(out) == out.size(); }
};

/// Null when the file is missing, cannot be read or is too large.
std::unique_ptr<ByteSource> FS_OpenDiskFile(const char* systemPath);
