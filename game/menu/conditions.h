#pragma once

#include "game/menu/records.h"

// What an item's cvar conditions say of it at this moment.

bool Item_IsEnabled(const MenuItem& item);
bool Item_IsShown(const MenuItem& item);
