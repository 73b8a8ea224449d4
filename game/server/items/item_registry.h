#pragma once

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
