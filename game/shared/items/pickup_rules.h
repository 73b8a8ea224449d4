#pragma once

#include "abi/game/entity_state.h"
#include "abi/game/player_state.h"

// The server decides pickups with these and the client predicts them, so both get the same answer.

/// The server's settings that bear on a pickup.
struct PickupRules {
    int gameType;
    bool warmup;  ///< Also during the count-down.
    bool armorTiered;
    int weaponRespawn;  ///< In seconds; with 0, weapons stay on the map.
};

/// `height` is the server's g_itemHeight.
bool BG_ItemInTouchRange(const playerState& player, const entityState& item, int atTime, int height);

/// Raises the module's error when the entity's `modelindex` is no item.
bool BG_CanItemBeGrabbed(const PickupRules& rules, const entityState& item, const playerState& player, int atTime);
