#pragma once

#include "game/menu/records.h"

/// Takes the next step of the item's orbit or transition, when it is due.
void Item_Animate(MenuItem& item);
