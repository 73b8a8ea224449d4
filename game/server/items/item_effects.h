#pragma once

#include "game/server/clients/client.h"

// An item's respawn time is in seconds, or one of these.
constexpr int kItemStays = 0;
constexpr int kItemNeverReturns = -1;

/// Gives the player what the item holds, counts and announces it, and returns the item's respawn time.
int G_GiveItem(GameEntity& item, GameEntity& player);
/// The same for a powerup.
int G_PickupPowerup(GameEntity& item, GameEntity& player);

/// Tells everybody, or only the player's team-mates and the spectators.
void G_AnnounceItem(const GameEntity& player, const GameEntity& item, bool toEverybody);
/// Raises a counter of the player's team, in a team game.
void G_CountForTeam(const GameClient& client, TeamCounter counter);
/// The event from which the player's client plays the sound and shows the name.
void G_PickupEvent(GameEntity& player, const GameEntity& item);
/// The map's amount, or else the item's own.
inline int G_ItemQuantity(const GameEntity& item) { return item.count != 0 ? item.count : item.item->quantity; }
