#pragma once

#include <cstddef>

/// A block that lasts until the next level and is not cleared. An exhausted pool raises the game's error.
void* G_Alloc(size_t size);
void G_ResetMemoryPool();
void G_MemoryStatus();
