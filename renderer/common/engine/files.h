#pragma once

#include "base/bytes/byte_reader.h"

/// A whole game file, read for the length of a scope.
class AssetFile {
public:
    explicit AssetFile(const char* path);
    AssetFile(const AssetFile&) = delete;
    AssetFile& operator=(const AssetFile&) = delete;
    ~AssetFile();

    /// False when the file is missing.
    explicit operator bool() const { return data_ != nullptr; }
    size_t Size() const { return size_; }
    ByteSpan Bytes() const { return {static_cast<const uint8_t*>(data_), size_}; }
    /// Terminated, and free to be edited in place.
    char* Text() const { return static_cast<char*>(data_); }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

/// -1 when the file is missing.
int R_FileSize(const char* path);
/// Writes under the home path. False when that fails.
bool R_WriteFile(const char* path, ByteSpan bytes);
