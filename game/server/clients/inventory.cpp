/*
 * Equips a player from the server's settings at spawn and between rounds. G_GiveStartingInventory
 * builds the set in layers: the loadout weapon, the starting weapons, health and armor, and in
 * warm-up the weapons of the map. G_SelectStartWeapon then chooses which one is in hand.
 * G_ResetRoundInventory runs the same steps on a player already in the game and puts back whatever
 * the settings say is to be kept. Registered items serve as the record of which weapons the map
 * has.
 */
#include "game/server/clients/inventory.h"

#include <algorithm>

#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/clients/vitals.h"
#include "game/server/items/item_registry.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

namespace {

/// The bit of g_startingWeapons that stands for every weapon of the map.
constexpr int kStartWithMapWeapons = 0x4000;
constexpr int kMostStartingHealth = 999;
constexpr int kYellowTierArmor = 100;
constexpr int kRedTierArmor = 150;
// Draws are limited, so that a bot which keeps missing the loadout weapons ends up with the
// default.
constexpr int kBotLoadoutDraws = 16;

constexpr int32_t kLoadoutWeapons = WeaponBit(kWeaponShotgun) | WeaponBit(kWeaponRocketLauncher) |
                                    WeaponBit(kWeaponLightning) | WeaponBit(kWeaponRailgun) | WeaponBit(kWeaponPlasma) |
                                    WeaponBit(kWeaponHeavyMachineGun);
/// Always registered, so being registered does not show that the map has them.
constexpr Weapon kBasicWeapons[] = {kWeaponGauntlet, kWeaponMachineGun, kWeaponHook};

bool IsLoadoutWeapon(int weapon) { return IsWeapon(weapon) && (kLoadoutWeapons & WeaponBit(weapon)); }
bool IsLoadoutDisabled(int weapon) { return g_disableLoadout.integer & WeaponBit(weapon); }
bool IsAllowedLoadout(int weapon) { return IsLoadoutWeapon(weapon) && !IsLoadoutDisabled(weapon); }
bool Holds(const playerState& ps, int weapon) {
    return IsWeapon(weapon) && (ps.stats[kStatWeapons] & WeaponBit(weapon));
}

bool IsMapWeapon(int weapon) {
    // A basic weapon counts only if g_startingWeapons lists it, since its registration proves
    // nothing about the map.
    if (std::ranges::count(kBasicWeapons, weapon) != 0 && !G_IsStartingWeapon(weapon)) return false;
    return level.itemRegistered[BG_ItemIndex(BG_ItemForWeaponNum(weapon))];
}

void GiveWeapon(playerState& ps, int weapon, int ammo) {
    RegisterItem(&BG_ItemForWeaponNum(weapon));
    ps.stats[kStatWeapons] |= WeaponBit(weapon);
    ps.ammo[weapon] = ammo;
}

int DefaultLoadout(const GameClient& client) {
    // For a human the condition fails at once, which leaves the heavy machine gun. A bot takes the
    // first draw that is a loadout weapon, and GiveLoadout checks whether that one is disabled.
    for (int draw = 0; client.IsBot() && draw < kBotLoadoutDraws; ++draw) {
        const int weapon = static_cast<int>(BG_RandomFraction() * kWeaponSlots);
        if (IsLoadoutWeapon(weapon)) return weapon;
    }
    return kWeaponHeavyMachineGun;
}

void GiveLoadout(GameClient& client) {
    // A reference, so that a replaced choice is stored in the client and G_SelectStartWeapon finds
    // the weapon that was really given.
    int& weapon = client.loadoutWeapon;
    if (!IsAllowedLoadout(weapon)) weapon = DefaultLoadout(client);
    // Asked again because the default may be disabled too. The player then gets no loadout weapon.
    if (IsAllowedLoadout(weapon)) GiveWeapon(client.ps, weapon, G_StartingAmmo(weapon));
}

void GiveStartingWeapons(playerState& ps) {
    const bool fromMap = g_startingWeapons.integer & kStartWithMapWeapons;
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        if (!(fromMap ? IsMapWeapon(weapon) : G_IsStartingWeapon(weapon))) continue;
        GiveWeapon(ps, weapon, G_StartingAmmo(weapon));
        // The loop goes upward, so the highest listed weapon stays selected until
        // G_SelectStartWeapon chooses. With the map's weapons the selection is left alone.
        if (!fromMap) ps.weapon = weapon;
    }
    if (g_infiniteAmmo.integer || g_instaGib.integer) {
        // Fills the ammunition of every weapon, held or not, so that one picked up later is
        // unlimited as well.
        std::fill(ps.ammo + kWeaponGauntlet, ps.ammo + kWeaponCount, kUnlimitedAmmo);
    }
}

void GiveWarmupArsenal(playerState& ps) {
    for (int weapon = kWeaponMachineGun; weapon < kWeaponCount; ++weapon) {
        if (IsMapWeapon(weapon)) GiveWeapon(ps, weapon, g_infiniteAmmo.integer ? kUnlimitedAmmo : MaxAmmoTable[weapon]);
    }
}

int StartingHealth(const playerState& ps) {
    // Added in 64 bits, so that two large settings cannot overflow. 100 and 25 give 125, a sum
    // below 1 falls back to the player's maximum health, and 1200 is cut to 999.
    const int64_t health = int64_t{g_startingHealth.integer} + g_startingHealthBonus.integer;
    return health < 1 ? ps.stats[kStatMaxHealth] : static_cast<int>(std::min<int64_t>(health, kMostStartingHealth));
}

void GiveStartingArmor(GameEntity& player) {
    const int armor = g_startingArmor.integer;
    G_SetArmor(player, armor);
    if (!armor_tiered.integer || armor == 0) return;
    // Armor of 120 is yellow: below the 150 of red, but at least the 100 of yellow.
    player.client->ps.stats[kStatArmorTier] = armor >= kRedTierArmor      ? kArmorRed
                                              : armor >= kYellowTierArmor ? kArmorYellow
                                                                          : kArmorGreen;
}

int WeaponOfShortName(std::string_view word) {
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        if (B_SameTextNoCase(word, kWeaponShortNames[weapon])) return weapon;
    }
    return kWeaponNone;
}

// Goes through g_bestStartingWeapons until it meets a weapon that the player holds. If the list
// ends first, the selection stays as it was.
void SelectBestHeldWeapon(playerState& ps) {
    TextCursor cursor(g_bestStartingWeapons.text);
    int weapon = kWeaponNone;
    while (*B_NextTokenAnyLine(cursor) != '\0') {
        if (const int named = WeaponOfShortName(cursor.token)) weapon = named;
        if (weapon == kWeaponNone) weapon = B_TextToInt(cursor.token);
        if (Holds(ps, weapon)) {
            ps.weapon = weapon;
            return;
        }
    }
}

}  // namespace

bool G_IsInfected(const GameClient& client) {
    return G_GameType() == kGameRedRover && (client.ps.pm_flags & kMoveNoWeaponPickup);
}

bool G_WarmupGivesArsenal() {
    return G_InWarmup() && !g_training.integer && !(practiceflags.integer & kPracticeMode) && !g_loadout.integer;
}

// The bits of the cvar lie one lower than those of kStatWeapons: weapon 3 is looked up with
// WeaponBit(2).
bool G_IsStartingWeapon(int weapon) { return g_startingWeapons.integer & WeaponBit(weapon - 1); }

int G_StartingAmmo(int weapon) {
    // The cvar's name is built from the weapon's short name, so kWeaponShortNames must agree with
    // the names of the cvars.
    return IsWeapon(weapon) ? G_SysCvarIntValue(B_FormatTemp("g_startingAmmo_%s", kWeaponShortNames[weapon])) : 0;
}

void G_GiveStartingInventory(GameEntity& player) {
    GameClient& client = *player.client;
    playerState& ps = client.ps;
    for (const Weapon weapon : kBasicWeapons) RegisterItem(&BG_ItemForWeaponNum(weapon));
    ps.ammo[kWeaponGauntlet] = ps.ammo[kWeaponHook] = kUnlimitedAmmo;
    ps.weaponstate = kWeaponReady;
    ps.weaponTime = ps.stats[kStatWeapons] = 0;
    player.serverFlags &= ~kSendIsCapsule;
    if (g_playerCylinders.integer) player.serverFlags |= kSendIsCapsule;

    // Runs before GiveStartingWeapons, which gives a weapon that is in both sets the same
    // ammunition again.
    if (g_loadout.integer && !G_IsInfected(client)) GiveLoadout(client);
    GiveStartingWeapons(ps);
    // Watchers leave with weapons but without health or armor.
    if (client.IsWatching()) {
        G_SetHealth(player, 0);
        G_SetArmor(player, 0);
        return;
    }
    G_SetHealth(player, StartingHealth(ps));
    GiveStartingArmor(player);
    // Must follow GiveStartingWeapons, so that the full ammunition replaces the starting amounts.
    if (G_WarmupGivesArsenal() && !g_instaGib.integer) GiveWarmupArsenal(ps);
}

void G_SelectStartWeapon(GameEntity& player) {
    GameClient& client = *player.client;
    if (G_IsInfected(client)) {
        client.ps.weapon = kWeaponGauntlet;
    } else if (g_loadout.integer && IsWeapon(client.loadoutWeapon) && !IsLoadoutDisabled(client.loadoutWeapon)) {
        client.ps.weapon = client.loadoutWeapon;
    } else {
        SelectBestHeldWeapon(client.ps);
    }
}

void G_ResetRoundInventory(GameEntity& player) {
    playerState& ps = player.client->ps;
    if (ps.pm_type == kPlayerFrozen) return;
    // A full copy, because G_GiveStartingInventory overwrites the state in place and the settings
    // below decide what returns from it.
    const playerState before = ps;
    const int healthBefore = player.health;
    // The starting inventory writes ammunition only for what it gives. Without this, rounds for
    // other weapons would outlast a weapon reset.
    std::ranges::fill(ps.ammo, 0);
    G_GiveStartingInventory(player);

    // A shot or weapon change under way keeps its timing and is not cut short by the reset.
    ps.weaponTime = before.weaponTime;
    ps.weaponstate = before.weaponstate;
    if (!g_freezeResetHealthOnRound.integer) G_SetHealth(player, healthBefore);
    if (!g_freezeResetArmorOnRound.integer) G_SetArmor(player, before.stats[kStatArmor]);
    if (!armor_tiered.integer) ps.stats[kStatArmorTier] = before.stats[kStatArmorTier];
    if (g_freezeResetWeaponsOnRound.integer) {
        // The starting inventory fills the hook's ammunition even for players who do not hold the
        // hook.
        if (!Holds(ps, kWeaponHook)) ps.ammo[kWeaponHook] = 0;
        G_SelectStartWeapon(player);
    } else {
        // Weapons, selection and ammunition go back together, so that the weapon in hand is one
        // that the player had.
        ps.stats[kStatWeapons] = before.stats[kStatWeapons];
        ps.weapon = before.weapon;
        std::ranges::copy(before.ammo, ps.ammo);
    }
}
