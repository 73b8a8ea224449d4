#pragma once

#include <optional>

#include "game/server/entities/entity.h"

// What a player throws away on purpose.

enum DropKind { kDropFlag, kDropPowerup, kDropRune, kDropWeapon };

struct Throw {
    Vec3 origin;
    Vec3 velocity;
};

/// Usually tells the player why not.
bool G_DropAllowed(GameEntity& player, DropKind kind);
/// Nothing when there is no room.
std::optional<Throw> G_DropStart(GameEntity& player, bool isFlag);
/// As G_LaunchItem, but short-lived and marked with its thrower and the time.
GameEntity& G_LaunchDroppedItem(GameEntity& player, const ItemRecord& item, const Throw& start);
/// Throws the flag that the player carries, if any.
void G_ThrowCarriedFlag(GameEntity& player, const Throw& start);
/// With g_tackleFlag, knocks the flag out of the hands of a player whom a gauntlet has hit.
void G_TackleFlag(GameEntity& player);
