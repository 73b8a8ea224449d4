/*
 * Finds rows of the item table by a linear scan that stops at the first match. The lookups differ
 * in the test they hand to the scan and in how they treat a miss: those that return a pointer pass
 * the null on, and those that return a reference raise the host's error.
 */
#include "base/host.h"
#include "base/text/text.h"
#include "game/shared/items/items.h"

namespace {

template <typename Test>
const ItemRecord* FirstItem(Test matches) {
    // BG_Items skips the empty row 0, so no lookup can return it.
    for (const ItemRecord& item : BG_Items()) {
        if (matches(item)) return &item;
    }
    return nullptr;
}

}  // namespace

const ItemRecord* BG_FindItem(ItemType type, int tag) {
    return FirstItem([=](const ItemRecord& item) { return item.Is(type, tag); });
}

const ItemRecord* BG_ItemByClassname(std::string_view classname) {
    return FirstItem([=](const ItemRecord& item) { return classname == item.classname; });
}

const ItemRecord* BG_ItemByPickupName(std::string_view name) {
    return FirstItem([=](const ItemRecord& item) { return B_SameTextNoCase(name, item.pickupName); });
}

const ItemRecord* BG_ItemForPowerupNum(int powerup) {
    // These powerups and the runes are numbered in the same order, so kPowerupScout + 2 becomes
    // kRuneScout + 2.
    if (powerup >= kPowerupScout && powerup <= kPowerupArmorRegen) {
        return BG_ItemForPersistantPowerup(powerup - kPowerupScout + kRuneScout);
    }
    // A flag's tag is a Powerup too, but its row has the team type.
    return FirstItem(
        [=](const ItemRecord& item) { return item.Is(kItemPowerup, powerup) || item.Is(kItemTeam, powerup); });
}

const ItemRecord* BG_ItemForPersistantPowerup(int rune) { return BG_FindItem(kItemRune, rune); }

const ItemRecord& BG_ItemForWeaponNum(int weapon) {
    const ItemRecord* item = BG_FindItem(kItemWeapon, weapon);
    if (!item) B_HostError("Couldn't find item for weapon %i", weapon);
    return *item;
}

const ItemRecord& BG_ItemForHoldable(int holdable) {
    const ItemRecord* item = BG_FindItem(kItemHoldable, holdable);
    if (!item) B_HostError("HoldableItem not found");
    return *item;
}
