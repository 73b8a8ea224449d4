#pragma once

#include "game/menu/records.h"

// The controls that step through fixed values: toggles, multi-value items and preset selectors.

bool YesNoItem_HandleKey(MenuItem& item, int key);
void YesNoItem_Draw(MenuItem& item);

bool MultiItem_HandleKey(MenuItem& item, int key);
void MultiItem_Draw(MenuItem& item);

/// The preset that the selector's cvar names, or -1. When the preset's cvars have since been changed, the selector's
/// cvar becomes "Custom".
int PresetItem_CurrentIndex(const MenuItem& selector);
