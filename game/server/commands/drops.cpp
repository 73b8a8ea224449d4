/*
 * Turns a drop command into an item thrown into the world. G_DropCommand checks that the drop is
 * allowed, works out where the throw starts and passes that start to the function for the kind.
 * Weapons and powerups take their rounds or seconds along as the item's count, and the player's
 * own share is reduced or cleared to match.
 */
#include "game/server/commands/drops.h"

#include <algorithm>

#include "game/server/clients/move_events.h"
#include "game/server/entities/events.h"
#include "game/server/items/throwing.h"
#include "game/server/level/level.h"
#include "game/server/settings/cvars.h"

namespace {

// Steps down to the next owned weapon, or to kWeaponNone if there is none. A player who owns 2 and
// 5 and drops 7 gets 5, whether or not it has ammunition.
int HighestWeaponBelow(const playerState& ps, int weapon) {
    while (--weapon > kWeaponNone && !(ps.stats[kStatWeapons] & WeaponBit(weapon))) continue;
    return weapon;
}

void DropWeapon(GameEntity& player, const Throw& start) {
    playerState& ps = player.client->ps;
    const int weapon = player.state.weapon;
    if (!IsWeapon(weapon) || weapon == kWeaponGauntlet) return;
    if (ps.ammo[weapon] <= 0 || !(ps.stats[kStatWeapons] & WeaponBit(weapon))) return;

    const ItemRecord& item = BG_ItemForWeaponNum(weapon);
    // At most one pickup's worth goes along: of 130 rounds with a quantity of 50, the item takes
    // 50 and the player keeps 80.
    const int rounds = std::min(ps.ammo[weapon], item.quantity);
    ps.ammo[weapon] -= rounds;
    ps.stats[kStatWeapons] &= ~WeaponBit(weapon);
    ps.weapon = HighestWeaponBelow(ps, weapon);
    G_LaunchDroppedItem(player, item, start).count = rounds;
    G_AddPlayerEvent(player, EV_DROP_WEAPON, weapon);
}

void DropPowerup(GameEntity& player, int powerup, const ItemRecord& item, const Throw& start) {
    GameClient& client = *player.client;
    GameEntity& dropped = G_LaunchDroppedItem(player, item, start);
    // Read while the player's expiry time is still set; the last line of the function clears it.
    dropped.count = G_PowerupSecondsLeft(client.ps, powerup);
    if (item.itemType == kItemRune) {
        client.ps.stats[kStatRune] = kRuneNone;
        client.runeEntity = nullptr;
    } else if (g_droppedPowerupsDecay.integer) {
        dropped.entityFlags |= kFlagDecayingPowerup;
        // Expiry is an absolute level time, so a powerup due at 90000 makes the item think at
        // 90000 at the latest.
        dropped.thinkTime = std::min(dropped.thinkTime, client.ps.powerups[powerup]);
    }
    client.ps.powerups[powerup] = 0;
}

void DropPowerups(GameEntity& player, ItemType type, const Throw& start) {
    for (int powerup = kPowerupQuad; powerup < kPowerupFrozen; ++powerup) {
        if (powerup == kPowerupFlight || player.client->ps.powerups[powerup] <= level.levelTime) continue;
        // Powerup numbers from kPowerupScout and rune numbers from kRuneScout run in parallel, so
        // the distance from the first gives the rune.
        const ItemRecord* item = powerup >= kPowerupScout
                                     ? BG_ItemForPersistantPowerup(powerup - kPowerupScout + kRuneScout)
                                     : BG_ItemForPowerupNum(powerup);
        if (item && item->itemType == type) DropPowerup(player, powerup, *item, start);
    }
}

}  // namespace

void G_DropCommand(GameEntity& player, DropKind kind) {
    if (!G_DropAllowed(player, kind)) return;
    if (kind == kDropFlag && (player.client->ps.pm_flags & kMovePaused)) return;
    const std::optional<Throw> start = G_DropStart(player, kind == kDropFlag);
    if (!start) return;
    switch (kind) {
        case kDropFlag: return G_ThrowCarriedFlag(player, *start);
        case kDropPowerup: return DropPowerups(player, kItemPowerup, *start);
        case kDropRune: return DropPowerups(player, kItemRune, *start);
        case kDropWeapon: return DropWeapon(player, *start);
    }
}
