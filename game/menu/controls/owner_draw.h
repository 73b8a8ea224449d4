/*
 * Draws an item's label and lets the host paint the rest.
 */
#pragma once

#include "game/menu/records.h"

void OwnerDrawItem_Draw(MenuItem& item);
