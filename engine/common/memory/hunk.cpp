/*
 * Hands out level memory from one reserved block, the low side growing upwards and the high side
 * downwards, without a way to free a single hunk block. Temporary blocks come from the C library's
 * heap but are charged to the same room. Hunk_SetMark records how far both sides have grown;
 * Hunk_RewindToMark returns to that point and Hunk_Clear to empty. Hunk_Alloc needs Hunk_Init
 * first, whereas temporary memory also works before it.
 */
#include "engine/common/memory/hunk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/fresh_memory.h"
#include "base/math/scalar.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/hooks.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr size_t kMegabyte = 1 << 20;
constexpr unsigned kAlignment = 64;
constexpr size_t kPageSize = 4096;
constexpr size_t kLargestTempBlock = INT32_MAX;

/// Bytes taken from one end.
struct HunkSide {
    size_t used;
    // The value of `used` at the last mark, or 0 without one. It never exceeds `used`, which the
    // subtractions in RewindToMarks rely on.
    size_t mark;
};

struct TempBlock {
    void* memory;
    size_t size;
};

struct Hunk {
    void* reservation;
    uint8_t* base;
    size_t size;
    HunkSide low;
    HunkSide high;
    bool marked;
} hunk;

/// These live outside the reservation, so they can be freed in any order and outlast a clear.
std::vector<TempBlock> tempBlocks;
size_t tempBytes;

size_t Room() {
    const size_t used = hunk.low.used + hunk.high.used + tempBytes;
    // Temporary blocks taken before Hunk_Init are counted without a limit, so the sum can exceed
    // the size; the unsigned difference would then wrap to a huge number.
    return hunk.size > used ? hunk.size - used : 0;
}

void RewindToMarks() {
    uint8_t* const end = hunk.base + hunk.size;
    // Both ranges are worked out from the old `used` values, so the poisoning has to come before
    // the reset.
    ASAN_POISON_MEMORY_REGION(hunk.base + hunk.low.mark, hunk.low.used - hunk.low.mark);
    ASAN_POISON_MEMORY_REGION(end - hunk.high.used, hunk.high.used - hunk.high.mark);
    hunk.low.used = hunk.low.mark;
    hunk.high.used = hunk.high.mark;
}

/// Reads past the sanitizer: the padding between blocks is poisoned.
[[gnu::no_sanitize_address]] void TouchPages(const volatile uint8_t* start, size_t size) {
    for (size_t offset = 0; offset < size; offset += kPageSize) (void)start[offset];
}

}  // namespace

void* Hunk_Alloc(size_t size, HunkPreference preference) {
    if (!hunk.base) Com_RaiseError(kErrorFatal, "Hunk_Alloc: Hunk memory system not initialized");
    // A caller's negative count arrives here wrapped around; say so rather than report a huge request.
    if (static_cast<ptrdiff_t>(size) < 0) Com_RaiseError(kErrorDrop, "Hunk_Alloc: bad size %i", static_cast<int>(size));
    // Every block takes a multiple of 64 bytes, so 100 becomes 128. As the base is aligned and the
    // hunk's size is whole megabytes, blocks from either end start on a 64-byte boundary.
    const size_t rounded = B_AlignUp(size, kAlignment);
    if (size > Room() || rounded > Room())
        Com_RaiseError(kErrorDrop, "Hunk_Alloc failed on %zu", std::max(size, rounded));

    uint8_t* block = hunk.base + hunk.low.used;
    if (preference == kHunkHigh) {
        hunk.high.used += rounded;
        // The high side grows down, so the block starts at the edge after it has been moved.
        block = hunk.base + hunk.size - hunk.high.used;
    } else {
        hunk.low.used += rounded;
    }
    // Only the requested bytes are opened; the padding stays poisoned, so the sanitizer can report
    // an overrun into it. This must precede the memset, which writes to the block.
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    // A rewind leaves old contents behind, so clearing happens on each allocation.
    return std::memset(block, 0, size);
}

void* Hunk_AllocateTempMemory(size_t size) {
    if (size > kLargestTempBlock) {
        Com_RaiseError(kErrorDrop, "Hunk_AllocateTempMemory: bad size %i", static_cast<int>(size));
    }
    void* memory = nullptr;
    // Before Hunk_Init there is no size to check against, so the block is limited only by the
    // heap. It still counts in tempBytes and reduces the room later.
    if (!hunk.base) {
        memory = std::calloc(std::max<size_t>(size, 1), 1);
    } else if (size <= Room()) {
        // malloc(0) may return null, which would look like a failure below, so at least one byte
        // is requested.
        memory = std::malloc(std::max<size_t>(size, 1));
    }
    if (!memory) Com_RaiseError(kErrorDrop, "Hunk_AllocateTempMemory: failed on %zu", size);
    if (hunk.base) B_FillFreshMemory(memory, size);
    tempBlocks.push_back({memory, size});
    tempBytes += size;
    return memory;
}

void Hunk_FreeTempMemory(void* memory) {
    if (!memory) return;
    // Searching from the newest block finds the last one at once, which is how
    // Hunk_FreeAllTempMemory frees them.
    const auto block =
        std::find_if(tempBlocks.rbegin(), tempBlocks.rend(), [&](const TempBlock& b) { return b.memory == memory; });
    if (block == tempBlocks.rend()) Com_RaiseError(kErrorFatal, "Hunk_FreeTempMemory: not a temporary block");
    tempBytes -= block->size;
    std::free(memory);
    // A reverse iterator's base() is one element further on, so stepping once first gives the
    // forward iterator to the same block.
    tempBlocks.erase(std::next(block).base());
}

void Hunk_FreeAllTempMemory() {
    while (!tempBlocks.empty()) Hunk_FreeTempMemory(tempBlocks.back().memory);
}

// Fits an int because com_hunkMegs stops at 2047: 2047 megabytes are 2146435072 bytes, just below
// 2^31.
int Hunk_FreeSpace() { return static_cast<int>(Room()); }

size_t Hunk_TotalSize() { return hunk.size; }

void Hunk_SetMark() {
    hunk.low.mark = hunk.low.used;
    hunk.high.mark = hunk.high.used;
    hunk.marked = true;
}

bool Hunk_HasMark() { return hunk.marked; }

void Hunk_RewindToMark() { RewindToMarks(); }

void Hunk_Clear() {
    // The modules have to let go while their hunk data is still intact, hence before the rewind.
    Com_Client().ReleaseHunk();
    Com_Server().ReleaseHunk();
    // With both marks at 0 the rewind releases everything. Temporary blocks are not touched.
    hunk.low.mark = hunk.high.mark = 0;
    hunk.marked = false;
    RewindToMarks();
}

void Com_TouchMemory() {
    TouchPages(hunk.base, hunk.low.used);
    TouchPages(hunk.base + hunk.size - hunk.high.used, hunk.high.used);
}

void Hunk_Init() {
    const CvarRecord* megs = Cvar_Register({nullptr, "com_hunkMegs", "256", kCvarLatched | kCvarArchiveIfChanged,
                                            "Megabytes for the data of a level.", IntegerRange("64", "2047")});
    const size_t size = static_cast<size_t>(megs->integer) * kMegabyte;
    // The extra 64 bytes leave room to move the base up to an aligned address. The unaligned
    // pointer is kept because free needs it.
    void* reservation = std::malloc(size + kAlignment);
    if (!reservation) Com_RaiseError(kErrorFatal, "Hunk_Init: failed to allocate %i megabytes", megs->integer);

    const uintptr_t aligned = B_AlignUp(reinterpret_cast<uintptr_t>(reservation), kAlignment);
    hunk = {reservation, reinterpret_cast<uint8_t*>(aligned), size};
    ASAN_POISON_MEMORY_REGION(hunk.base, hunk.size);
}

void Hunk_Shutdown() {
    Hunk_FreeAllTempMemory();
    std::free(hunk.reservation);
    hunk = {};
}
