#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "abi/game/powerups.h"
#include "abi/game/weapons.h"

enum ItemType : int32_t {
    kItemNone,
    kItemWeapon,    ///< The tag is a Weapon.
    kItemAmmo,      ///< The tag is a Weapon, or kAmmoPackTag.
    kItemArmor,     ///< The tag is an ArmorTag.
    kItemHealth,    ///< The tag is a HealthTag.
    kItemPowerup,   ///< The tag is a Powerup.
    kItemHoldable,  ///< The tag is a Holdable.
    kItemRune,      ///< The tag is a Rune.
    kItemTeam,      ///< The tag is a flag's Powerup, or 0 for a skull.
    kItemKey,       ///< The tag is a DoorKey.
};

enum ArmorTag : int32_t { kArmorTagRed = 1, kArmorTagYellow, kArmorTagGreen, kArmorTagShard };
enum HealthTag : int32_t { kHealthTagMega = 1, kHealthTagLarge, kHealthTagMedium, kHealthTagSmall };
/// Ammunition for every weapon held.
constexpr int32_t kAmmoPackTag = kWeaponCount;

/// The bits of a rune entity's `generic1`.
enum RuneRestriction : int32_t { kRuneForRed = 0x2, kRuneForBlue = 0x4 };

enum ItemModelSlot { kItemMainModel, kItemSecondModel, kItemAlternativeFlagModel = 4, kItemModelSlots = 8 };

/// One kind of thing that can be picked up. A text that does not apply is null.
struct ItemRecord {
    const char* classname;
    const char* pickupSound;
    const char* worldModels[kItemModelSlots];
    const char* icon;
    const char* pickupName;
    int32_t quantity;  ///< Rounds, points or seconds.
    ItemType itemType;
    int32_t tag;
    bool timerTracked;  ///< A major item, whose return is shown on timers.
    int32_t auxValue1;
    int32_t auxValue2;              ///< A bit for each game type in which the map's filters do not apply to it.
    const char* precacheList = "";  ///< Further models and shaders, separated by blanks.
    const char* soundList = "";     ///< Further sounds, separated by blanks.

    constexpr bool Is(ItemType type, int32_t withTag) const { return itemType == type && tag == withTag; }
    constexpr bool IsFlag() const { return itemType == kItemTeam && IsFlagPowerup(tag); }
};

/// Row 0 is empty, so that 0 can mean "no item". The row numbers travel on the wire.
constexpr int itemTableCount = 60;
extern const ItemRecord ItemTable[itemTableCount];

constexpr bool BG_IsItemIndex(int index) { return index > 0 && index < itemTableCount; }
inline int BG_ItemIndex(const ItemRecord& item) { return static_cast<int>(&item - ItemTable); }
/// The rows after the empty one.
inline std::span<const ItemRecord> BG_Items() { return std::span(ItemTable).subspan(1); }

/// By Weapon: the most ammunition that a player can carry.
inline constexpr int32_t MaxAmmoTable[] = {0,  kUnlimitedAmmo, 150, 25, 25,  25,  150, 25, 150,
                                           25, kUnlimitedAmmo, 25,  5,  200, 150, 0};

// These give null when there is no such item.
const ItemRecord* BG_FindItem(ItemType type, int tag);
const ItemRecord* BG_ItemByClassname(std::string_view classname);
/// Ignores case.
const ItemRecord* BG_ItemByPickupName(std::string_view name);
/// A powerup, a flag or a rune.
const ItemRecord* BG_ItemForPowerupNum(int powerup);
const ItemRecord* BG_ItemForPersistantPowerup(int rune);

// These raise the module's error when there is none.
const ItemRecord& BG_ItemForWeaponNum(int weapon);
const ItemRecord& BG_ItemForHoldable(int holdable);

/// The tag of the row in a player's kStatHoldable; kHoldableNone for a number that is no row.
inline int BG_HoldableTag(int itemIndex) {
    return BG_IsItemIndex(itemIndex) ? ItemTable[itemIndex].tag : kHoldableNone;
}
