#pragma once

#include "game/server/clients/client.h"

// Health and armour are kept in several places, which these keep in step.

inline void G_SetHealth(GameEntity& player, int health) {
    player.health = player.state.health = player.client->ps.stats[kStatHealth] = health;
}

inline void G_SetArmor(GameEntity& player, int armor) {
    player.state.armor = player.client->ps.stats[kStatArmor] = armor;
}

/// The most that health and armour can be raised to.
inline int G_TwiceMaxHealth(const playerState& player) { return B_FloatToInt(2.0 * player.stats[kStatMaxHealth]); }
