/*
 * Draws an item's 3D model and turns it over time.
 */
#pragma once

#include "game/menu/records.h"

void ModelItem_Draw(MenuItem& item);
