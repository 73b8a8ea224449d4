#pragma once

#include "abi/game/game_type.h"
#include "base/math/vec3.h"
#include "game/shared/items/items.h"

// The clients load the media of the items that a level can hold.

/// Null raises the game's error.
void RegisterItem(const ItemRecord* item);
/// Leaves the items that can appear without the map placing them.
void G_ResetItemRegistry();
void G_SaveItemRegistry();

/// Resets the flags, and warns of the objectives that the map lacks.
void G_CheckTeamItemsPresent();
void G_RecordFlagBases();
/// The team whose flag stands nearer to the point; blue when neither does.
Team G_NearerBase(Vec3 point);
