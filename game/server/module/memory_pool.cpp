/*
 * Hands out memory from one fixed array by advancing an offset; single blocks are not freed, and a
 * reset takes them all back at once.
 */
#include "game/server/module/memory_pool.h"

#include "base/fresh_memory.h"
#include "base/math/scalar.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr int kPoolSize = 768 * 1024;
constexpr unsigned kBlockAlignment = 32;

alignas(kBlockAlignment) std::byte pool[kPoolSize];
int handedOut = 0;

}  // namespace

void* G_Alloc(size_t size) {
    const int requested = static_cast<int>(size);
    const size_t rounded = B_AlignUp(size, kBlockAlignment);
    if (g_debugAlloc.integer) {
        G_ConsolePrintf("G_Alloc of %i bytes (%i left)\n", requested,
                        static_cast<int>(kPoolSize - handedOut - rounded));
    }
    // Testing the unrounded size is enough: pool size and offset are both multiples of 32, so a
    // request of 33 bytes that fits leaves room for its 64.
    if (size > static_cast<size_t>(kPoolSize - handedOut)) {
        G_RaiseError("G_Alloc: failed on allocation of %i bytes", requested);
    }
    void* block = pool + handedOut;
    handedOut += static_cast<int>(rounded);
    B_FillFreshMemory(block, size);
    return block;
}

// Blocks handed out earlier will overlap new ones from here on.
void G_ResetMemoryPool() { handedOut = 0; }

void G_MemoryStatus() { G_ConsolePrintf("Game memory status: %i out of %i bytes allocated\n", handedOut, kPoolSize); }
