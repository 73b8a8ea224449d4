#pragma once

#include "game/menu/records.h"

/// Reads the block after "itemDef".
bool Item_ReadDefinition(int source, MenuItem& item);
