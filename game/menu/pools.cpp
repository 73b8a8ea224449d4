/*
 * Hands out menu memory from two fixed arrays by moving a fill mark forward, so no piece is given
 * back singly. Interned texts go into the string array, while the hash nodes that find them again
 * come from the item array. Menu_ResetPools must run first, as both pools have size zero until
 * then.
 */
#include "game/menu/pools.h"

#include <algorithm>

#include "game/menu/host.h"
#include "game/menu/name_hash.h"

namespace {

constexpr unsigned kAlignment = 16;
constexpr size_t kStringBuckets = 2048;

struct StringNode {
    StringNode* next;
    const char* text;
};

// Sized for the larger host. The pages that the other never touches cost nothing.
alignas(kAlignment) std::byte itemBytes[kUserInterfaceMenus.itemPoolBytes];
char stringBytes[kUserInterfaceMenus.stringPoolBytes];

MenuPoolUse items;
MenuPoolUse strings;
bool outOfMemory;
std::array<StringNode*, kStringBuckets> buckets;

}  // namespace

void Menu_ResetPools(size_t itemPoolBytes, size_t stringPoolBytes) {
    items = {0, std::min(itemPoolBytes, sizeof itemBytes)};
    strings = {0, std::min(stringPoolBytes, sizeof stringBytes)};
    outOfMemory = false;
    // The nodes lie in item memory that is about to be reused.
    buckets = {};
}

void* UI_Alloc(size_t size) {
    // Testing the plain size first keeps the rounding from overflowing on a huge request. A
    // request for 20 bytes uses up 32.
    if (size > items.size || B_AlignUp(size, kAlignment) > items.size - items.used) {
        outOfMemory = true;
        Menu_Print("UI_Alloc: Failure. Out of memory!\n");
        return nullptr;
    }
    void* piece = itemBytes + items.used;
    items.used += B_AlignUp(size, kAlignment);
    return piece;
}

const char* Menu_InternString(std::string_view text) {
    if (text.empty()) return "";
    StringNode** link = &buckets[Menu_NameSum(text) % kStringBuckets];
    for (; *link; link = &(*link)->next) {
        if (text == (*link)->text) return (*link)->text;
    }

    const size_t size = text.size() + 1;
    if (strings.used + size >= strings.size) return nullptr;
    // Claimed before the text is copied, so a full item pool leaves the string pool unchanged.
    StringNode* node = Menu_NewRecord<StringNode>();
    if (!node) return nullptr;
    const std::span copy(stringBytes + strings.used, size);
    B_strncpyz(copy, text);
    strings.used += size;
    node->text = copy.data();
    *link = node;
    return node->text;
}

MenuPoolUse Menu_ItemPoolUse() { return items; }
MenuPoolUse Menu_StringPoolUse() { return strings; }
bool Menu_OutOfMemory() { return outOfMemory; }
