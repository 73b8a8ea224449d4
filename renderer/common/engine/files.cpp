/*
 * Reads, measures and writes whole files through the engine's service table; the buffer of a read
 * belongs to its AssetFile, which hands it back on destruction.
 */
#include "renderer/common/engine/files.h"

#include "renderer/common/engine/services.h"

AssetFile::AssetFile(const char* path) {
    const int length = services.FS_ReadFile(path, &data_);
    if (data_ && length > 0) size_ = static_cast<size_t>(length);
}

AssetFile::~AssetFile() {
    if (data_) services.FS_FreeFile(data_);
}

int R_FileSize(const char* path) { return services.FS_ReadFile(path, nullptr); }

bool R_WriteFile(const char* path, ByteSpan bytes) {
    // The engine takes the length as an int, so a longer span is refused before the cast.
    return bytes.size() <= INT32_MAX && services.FS_WriteFile(path, bytes.data(), static_cast<int>(bytes.size()));
}
