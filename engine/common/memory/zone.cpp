/*
 * Adds tags and budgets to blocks from the C library's heap. A header in front of each block links
 * it into the list of its tag and names the budget it was charged to. Z_TagMalloc fills in the
 * header and Z_Free reverses each of its steps. Budgets and tag totals count requested bytes, not
 * headers.
 */
#include "engine/common/memory/zone.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/fresh_memory.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"

// The blocks themselves come from the C library's heap, where sanitizers and debuggers can see them. The zone adds
// the tags and the budget.

namespace {

constexpr size_t kMegabyte = 1 << 20;
constexpr size_t kSmallZoneSize = 512 << 10;
constexpr size_t kDefaultZoneMegs = 64;
constexpr uint32_t kBlockMark = 0x5A4F4E45;

struct Budget {
    size_t size;
    size_t used;

    // Z_InitMainZone can set a size below what is already in use; the room is then 0 instead of a
    // wrapped difference.
    size_t Room() const { return size > used ? size - used : 0; }
};

// The alignment makes the header's size a multiple of it, so the memory right behind the header
// suits any ordinary type.
struct alignas(std::max_align_t) ZoneBlock {
    ZoneBlock* previous;
    ZoneBlock* next;
    // Can't be derived from the tag, since a kZoneSmall block may come from either zone.
    Budget* budget;
    size_t size;
    ZoneTag tag;
    uint32_t mark;
};

struct TagList {
    ZoneBlock* first;
    size_t bytes;
};

Budget smallZone{kSmallZoneSize};
Budget mainZone{kDefaultZoneMegs * kMegabyte};
TagList tags[kZoneTagCount];

TagList& ListOf(ZoneTag tag) {
    if (tag < kZoneGeneral || tag >= kZoneTagCount) Com_RaiseError(kErrorFatal, "Z_TagMalloc: bad tag %i", tag);
    return tags[tag];
}

}  // namespace

void* Z_TagMalloc(size_t size, ZoneTag tag) {
    TagList& list = ListOf(tag);
    // With 100 bytes left in the small zone, a text of 200 is charged to the main zone.
    Budget& budget = tag == kZoneSmall && size <= smallZone.Room() ? smallZone : mainZone;
    auto* block = static_cast<ZoneBlock*>(size <= budget.Room() ? std::malloc(sizeof(ZoneBlock) + size) : nullptr);
    if (!block) Com_RaiseError(kErrorDrop, "Z_TagMalloc: failed on %zu bytes; raise com_zoneMegs", size);

    *block = {nullptr, list.first, &budget, size, tag, kBlockMark};
    if (list.first) list.first->previous = block;
    list.first = block;
    list.bytes += size;
    budget.used += size;
    B_FillFreshMemory(block + 1, size);
    return block + 1;
}

void* Z_AllocCleared(size_t size) { return std::memset(Z_TagMalloc(size, kZoneGeneral), 0, size); }

char* Z_CopyText(std::string_view text) {
    auto* copy = static_cast<char*>(Z_TagMalloc(text.size() + 1, kZoneSmall));
    // copy() returns the number of characters copied, which is the index of the terminator. Empty
    // text still gives a block of one byte.
    copy[text.copy(copy, text.size())] = '\0';
    return copy;
}

void Z_Free(void* memory) {
    if (!memory) return;
    ZoneBlock* block = static_cast<ZoneBlock*>(memory) - 1;
    if (block->mark != kBlockMark) Com_RaiseError(kErrorFatal, "Z_Free: not a zone block");

    TagList& list = ListOf(block->tag);
    (block->previous ? block->previous->next : list.first) = block->next;
    if (block->next) block->next->previous = block->previous;
    list.bytes -= block->size;
    block->budget->used -= block->size;
    block->mark = 0;
    std::free(block);
}

void Z_FreeTags(ZoneTag tag) {
    // Z_Free unlinks the first block, so the head moves on by itself until the list is empty.
    for (TagList& list = ListOf(tag); list.first;) Z_Free(list.first + 1);
}

size_t Z_AvailableMemory() { return mainZone.Room(); }

size_t Z_BytesInUse(ZoneTag tag) { return ListOf(tag).bytes; }

void Z_InitMainZone() {
    const CvarRecord* megs =
        Cvar_Register({nullptr, "com_zoneMegs", "64", kCvarLatched | kCvarArchiveIfChanged,
                       "Megabytes for everything that is not level data.", IntegerRange("1", "1024")});
    // Only the size changes; blocks allocated under the default budget stay counted.
    mainZone.size = static_cast<size_t>(megs->integer) * kMegabyte;
}
