#pragma once

#include "base/math/vec3.h"
#include "game/server/entities/actions.h"
#include "game/shared/items/items.h"

/// The part of a GameEntity that makes it an item.
struct ItemFields {
    const ItemRecord* item;
    bool itemDisabled;  ///< Filtered out: it never shows up.
    bool placedByGame;  ///< Not by the map.
    int spawnedAt;      ///< When it last showed up.
    int pickupCount;
};

/// The part of a GameClient that items change, and that a spawn clears.
struct ClientItems {
    GameEntity* runeEntity;  ///< The item that gave the rune carried.
    int quadPingTimer;       ///< Milliseconds since the last position ping.
    int flagPingTimer;
    int portalNumber;  ///< Of a portal's exit that waits for its entrance, or 0.
};

/// The part of the LevelState that belongs to items.
struct ItemLevelState {
    bool itemRegistered[itemTableCount];
    int itemKindCount[itemTableCount];  ///< Of the items that have timers.
    Vec3 redBasePosition;
    Vec3 blueBasePosition;
    int keySpawnDelay;  ///< Seconds until keys first show up.
    int powerupSpawnDelay;
};
