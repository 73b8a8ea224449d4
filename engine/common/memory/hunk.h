#pragma once

#include <cstddef>
#include <span>

#include "abi/common/memory.h"

// The hunk: one large block for the data of a level, given out from both ends and released all at once.

/// Zero-filled and aligned to 64 bytes. Running out is a drop error.
void* Hunk_Alloc(size_t size, HunkPreference preference);

/// `count` zero-filled records. A count too large for any hunk is a drop error as well.
template <typename T>
std::span<T> Hunk_AllocArray(size_t count, HunkPreference preference = kHunkHigh) {
    const size_t size = count <= ~size_t{0} / sizeof(T) ? count * sizeof(T) : ~size_t{0};
    return {static_cast<T*>(Hunk_Alloc(size, preference)), count};
}

/// A block for the length of one load; never null. It counts against the hunk until it is freed.
void* Hunk_AllocateTempMemory(size_t size);
void Hunk_FreeTempMemory(void* block);
/// Frees the temporary blocks that an error has orphaned.
void Hunk_FreeAllTempMemory();

int Hunk_FreeSpace();
size_t Hunk_TotalSize();

/// Marks what the server has loaded, so that the client can later release only its own data.
void Hunk_SetMark();
bool Hunk_HasMark();
void Hunk_RewindToMark();
/// Stops the game modules and cinematics, and releases everything.
void Hunk_Clear();

/// Makes the pages in use resident.
void Com_TouchMemory();

/// Registers "com_hunkMegs" and reserves that much.
void Hunk_Init();
void Hunk_Shutdown();
