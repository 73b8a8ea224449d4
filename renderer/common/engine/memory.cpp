/*
 * Takes lasting and temporary memory from the engine's hunk, with TempBlock giving its block back
 * when its scope ends.
 */
#include "renderer/common/engine/memory.h"

#include "renderer/common/engine/services.h"

void* R_HunkBytes(size_t count, size_t size) {
    // Dividing the limit avoids the overflow that count * size could have; size must not be 0.
    if (count > INT32_MAX / size) R_Drop("R_HunkBytes: %zu records of %zu bytes are too many", count, size);
    return services.Hunk_Alloc(count * size, kHunkLow);
}

TempBlock::TempBlock(size_t size) : bytes_(static_cast<uint8_t*>(services.Hunk_AllocateTempMemory(size)), size) {}

TempBlock::~TempBlock() { services.Hunk_FreeTempMemory(bytes_.data()); }
