/*
 * Takes blocks from the host's zone or hunk and puts a tagged header in front of each. Callers see
 * only the address behind the header; BotLib_Free steps back to it and lets the tag decide whether
 * the host gets the block back.
 */
#include "engine/botlib/support/memory.h"

#include <climits>
#include <cstring>

#include "base/host.h"
#include "engine/botlib/support/host.h"

namespace {

/// As wide as a pointer, so that the block behind it is aligned for one.
struct alignas(void*) BlockHeader {
    uint32_t tag;
};

// The host takes sizes as int, so header and contents together must not exceed INT_MAX.
constexpr size_t kLargestBlock = INT_MAX - sizeof(BlockHeader);

void* AllocTagged(void* (*service)(int), uint32_t tag, size_t size) {
    if (size > kLargestBlock) return nullptr;
    void* const block = service(static_cast<int>(size + sizeof(BlockHeader)));
    // The pointer moves one header on. A size of 0 still gives a block that is not null.
    return block ? new (block) BlockHeader{tag} + 1 : nullptr;
}

void* Cleared(void* block, size_t size) { return block ? std::memset(block, 0, size) : nullptr; }

}  // namespace

void* BotLib_ZoneAlloc(size_t size) { return AllocTagged(BotLib_Host().ZoneAlloc, BOTLIB_ZONE_TAG, size); }
void* BotLib_ZoneAllocCleared(size_t size) { return Cleared(BotLib_ZoneAlloc(size), size); }
void* BotLib_HunkAlloc(size_t size) { return AllocTagged(BotLib_Host().HunkAlloc, BOTLIB_HUNK_TAG, size); }
void* BotLib_HunkAllocCleared(size_t size) { return Cleared(BotLib_HunkAlloc(size), size); }

void BotLib_Free(void* block) {
    if (!block) return;
    BlockHeader* const header = static_cast<BlockHeader*>(block) - 1;
    if (header->tag == BOTLIB_ZONE_TAG) BotLib_Host().ZoneFree(header);
}

void* BotLib_AllocItems(void* (*allocate)(size_t), size_t count, size_t itemSize) {
    // Dividing the limit avoids a product that could overflow before it is compared.
    void* const block = count <= kLargestBlock / itemSize ? allocate(count * itemSize) : nullptr;
    if (!block) B_HostError("BotLib_AllocItems: no memory for %zu items of %zu bytes", count, itemSize);
    return block;
}
