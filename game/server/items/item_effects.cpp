/*
 * Applies a picked-up item to the player. G_GiveItem chooses a handler by item type; the handler
 * changes the player's state, raises the statistics and returns the respawn time, which for
 * weapons and ammo comes from a cvar. Weapons and ammo share G_AddAmmo and its caps, while the
 * large armors and the mega health share the timing in G_CountItemPickup. Powerups and team items
 * are passed on to functions of their own.
 */
#include "game/server/items/item_effects.h"

#include <algorithm>

#include "game/server/clients/inventory.h"
#include "game/server/clients/vitals.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_registry.h"
#include "game/server/items/runes.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kArmorRespawnSeconds = 25;
constexpr int kHealthRespawnSeconds = 35;
constexpr int kHoldableRespawnSeconds = 60;
constexpr int kTieredShardPoints = 2;

/// By Weapon.
constexpr int kAmmoPackContents[kWeaponCount] = {0, 0, 50, 5, 5, 5, 50, 5, 50, 2, 0, 5, 5, 100, 50};

// One row for each large armor. `pickups` is a pointer to member, so GiveArmor can reach the right
// counter in any client without a switch.
struct ArmorKind {
    TimedPickups MatchStatistics::*pickups;
    TeamCounter teamCounter;
    // With armor_tiered.
    int points;
    // The most armor that this kind can leave the player with, before the general cap of twice the
    // maximum health.
    int limit;
    ArmorTier tier;
};

/// By ArmorTag, from red to green.
constexpr ArmorKind kArmorKinds[] = {
    {&MatchStatistics::redArmor, kTeamRedArmors, 150, 200, kArmorRed},
    {&MatchStatistics::yellowArmor, kTeamYellowArmors, 100, 150, kArmorYellow},
    {&MatchStatistics::greenArmor, kTeamGreenArmors, 50, 100, kArmorGreen},
};

// Adds how long the item lay there before it was taken: spawned at 60000 and taken at 61500 adds
// 1500. An item's first pickup goes to `untimed` instead, so an average must divide by `pickups -
// untimed`. Call this before the item's `pickupCount` is raised.
void G_CountItemPickup(const GameEntity& item, const GameClient& client, TimedPickups& counts, TeamCounter counter) {
    ++counts.pickups;
    if (item.pickupCount == 0) {
        ++counts.untimed;
    } else {
        G_Raise(counts.timing, G_MsecSince(item.spawnedAt));
    }
    G_CountForTeam(client, counter);
}

// Walks the slots because an ammo pack fills every weapon the player owns, while other ammo fills
// only its own slot. The cap then applies to each finite slot, even one that received nothing: 80
// plus 50 with a maximum of 100 ends at 100.
void G_AddAmmo(playerState& player, int weapon, int count) {
    if (g_infiniteAmmo.integer) {
        if (g_lightningDischarge.integer) player.ammo[kWeaponLightning] = kUnlimitedAmmo;
        return;
    }
    for (int slot = kWeaponMachineGun; slot < kWeaponCount; ++slot) {
        int32_t& ammo = player.ammo[slot];
        // Adding to the unlimited mark and capping it would turn it into an ordinary amount.
        if (ammo == kUnlimitedAmmo) continue;
        if (slot == weapon) G_Raise(ammo, count);
        if (weapon == kAmmoPackTag && (player.stats[kStatWeapons] & WeaponBit(slot))) {
            G_Raise(ammo, kAmmoPackContents[slot]);
        }
        // In domination nobody can hold more than the starting ammo.
        ammo = std::min(ammo, G_GameType() == kGameDomination ? G_StartingAmmo(slot) : MaxAmmoTable[slot]);
    }
}

// The weapon bit is set before the ammo is added. The later assignments replace that sum in
// special cases, so they have to stay after G_AddAmmo.
int GiveWeapon(const GameEntity& item, GameEntity& player) {
    if (item.count < 0) G_RaiseError("Pickup_Weapon: item has infinite count");
    playerState& state = player.client->ps;
    const int weapon = item.item->tag;
    state.stats[kStatWeapons] |= WeaponBit(weapon);
    G_AddAmmo(state, weapon, G_ItemQuantity(item));

    const bool stays = g_weaponRespawn.integer == kItemStays && !G_IsDropped(item);
    // A weapon that stays in place could be taken again and again, so it sets the ammo to the
    // item's quantity instead of letting it pile up. Dropped weapons keep the sum.
    if (stays && state.ammo[weapon] != kUnlimitedAmmo) state.ammo[weapon] = item.item->quantity;
    if (weapon == kWeaponHook) state.ammo[weapon] = kUnlimitedAmmo;
    ++player.client->weaponPickups[weapon];
    if (stays) G_PickupEvent(player, item);
    return g_weaponRespawn.integer;
}

int GiveAmmo(const GameEntity& item, GameClient& client) {
    // The tag is a weapon or kAmmoPackTag, and G_AddAmmo tells them apart.
    G_AddAmmo(client.ps, item.item->tag, G_ItemQuantity(item));
    ++client.ammoPickups;
    return g_ammoRespawn.integer;
}

// The sum is kept in 64 bits, so a large item quantity can't overflow it before the caps. With
// armor_tiered a large armor uses its table row: yellow on top of 120 makes 220, cut to 150, and
// sets the yellow tier. A shard then adds 2 points and sets a tier only for a player who had no
// armor. Either way the result is held to twice the maximum health.
int GiveArmor(const GameEntity& item, GameEntity& player) {
    GameClient& client = *player.client;
    int32_t& tier = client.ps.stats[kStatArmorTier];
    const int64_t before = client.ps.stats[kStatArmor];
    int64_t armor = before + item.item->quantity;
    if (item.item->tag == kArmorTagShard) {
        ++client.armorPickups;
        if (armor_tiered.integer) armor = before + kTieredShardPoints;
        if (armor_tiered.integer && before <= 0) tier = kArmorGreen;
    } else {
        // The row is found by the tag's distance from red, so the tags must be consecutive and in
        // the order of the table.
        const ArmorKind& kind = kArmorKinds[item.item->tag - kArmorTagRed];
        G_CountItemPickup(item, client, client.*kind.pickups, kind.teamCounter);
        if (armor_tiered.integer) {
            armor = std::min<int64_t>(before + kind.points, kind.limit);
            tier = kind.tier;
        }
    }
    G_SetArmor(player, std::min(G_Saturated(armor), G_TwiceMaxHealth(client.ps)));
    if (item.item->tag == kArmorTagRed) G_AnnounceItem(player, item, false);
    return kArmorRespawnSeconds;
}

// Mega and small health may go up to twice the maximum, the others only up to the maximum. With a
// maximum of 100 and 90 health, a medium item of 25 points ends at 100, but a mega of 100 points
// ends at 190.
int GiveHealth(const GameEntity& item, GameEntity& player) {
    GameClient& client = *player.client;
    const int tag = item.item->tag;
    const bool overfills = tag == kHealthTagMega || tag == kHealthTagSmall;
    const int limit = overfills ? G_TwiceMaxHealth(client.ps) : client.ps.stats[kStatMaxHealth];
    G_SetHealth(player, std::min(B_SaturatingAdd(player.health, item.item->quantity), limit));

    if (tag == kHealthTagMega) {
        G_CountItemPickup(item, client, client.megaHealth, kTeamMegaHealths);
        G_AnnounceItem(player, item, false);
    } else {
        ++client.healthPickups;
    }
    return kHealthRespawnSeconds;
}

int GiveHoldable(const ItemRecord& item, GameClient& client) {
    playerState& state = client.ps;
    // There is one holdable slot, so a new item replaces the index of the old one.
    state.stats[kStatHoldable] = BG_ItemIndex(item);
    ++client.holdablePickups[item.tag];
    if (item.tag == kHoldableKamikaze) {
        state.eFlags |= kEntityKamikaze;
    } else if (item.tag == kHoldableFlight) {
        state.stats[kStatFlightThrust] = g_flightThrust.integer;
        // The tank starts full, and the setting can't exceed the value that stands for endless
        // fuel.
        state.stats[kStatFuel] = state.stats[kStatMaxFuel] = std::min(g_maxFlightFuel.integer, kEndlessFuel);
        state.stats[kStatRefuelRate] = g_flightRefuelRate.integer;
    } else if (item.tag == kHoldableMedkit) {
        ++client.medkitPickups;
        G_CountForTeam(client, kTeamMedkits);
    }
    return kHoldableRespawnSeconds;
}

int GiveRune(GameEntity& item, GameClient& client) {
    const int rune = item.item->tag;
    // The client keeps a pointer to the item itself, so the entity must not be released while the
    // rune is carried.
    client.runeEntity = &item;
    client.ps.stats[kStatRune] = rune;
    client.ps.powerups[PowerupOfRune(rune)] = kPowerupForever;
    ++client.powerupPickups[PowerupOfRune(rune)];  // The match statistics list runes among the powerups.
    G_ReleaseRuneSpawn(rune);
    return kItemNeverReturns;
}

/// On the maps with two bases, an item's name takes the colour of its half.
const char* ItemColor(const GameEntity& item) {
    const bool hasBases = G_IsObjectiveGame() && G_GameType() != kGameDomination;
    return G_TeamColor(hasBases ? G_NearerBase(item.currentOrigin) : kTeamFree);
}

}  // namespace

// Indexes by the client's current team, and does nothing outside team games.
void G_CountForTeam(const GameClient& client, TeamCounter counter) {
    if (IsTeamGame(G_GameType())) ++level.teamCounters[client.currentTeam][counter];
}

// Dropped items are passed over. The narrower form leaves out the player and the opponents, and
// colours the item's name by the nearer base.
void G_AnnounceItem(const GameEntity& player, const GameEntity& item, bool toEverybody) {
    if (G_IsDropped(item)) return;
    const char* name = player.client->playerName;
    if (toEverybody)
        return G_SendPrint(kAllClients, "%s%s got the %s!^7\n", name, G_NewsColor(), item.item->pickupName);

    for (const GameClient& listener : G_ConnectedClients()) {
        if (&listener == player.client || !(listener.IsSpectator() || G_SameTeam(listener.Entity(), player))) continue;
        G_SendPrint(listener.Number(), "%s ^7got the %s%s.\n", name, ItemColor(item), item.item->pickupName);
    }
}

int G_GiveItem(GameEntity& item, GameEntity& player) {
    GameClient& client = *player.client;
    switch (item.item->itemType) {
        case kItemWeapon: return GiveWeapon(item, player);
        case kItemAmmo: return GiveAmmo(item, client);
        case kItemArmor: return GiveArmor(item, player);
        case kItemHealth: return GiveHealth(item, player);
        case kItemPowerup: return G_PickupPowerup(item, player);
        case kItemHoldable: return GiveHoldable(*item.item, client);
        case kItemRune: return GiveRune(item, client);
        case kItemTeam: return G_PickupTeamItem(item, player);
        // Key tags are used as bits, so keys add up and taking the same one twice changes nothing.
        case kItemKey: client.ps.stats[kStatKeys] |= item.item->tag; return kItemNeverReturns;
        default: return kItemStays;
    }
}
