#pragma once

#include "game/menu/input/interaction.h"

// Lists, whose rows the host feeds.

/// Without `force` only a focused list under the cursor takes keys.
bool ListBox_Key(MenuItem& item, int key, bool force);
/// Notes the part of the scroll bar, or the row, that the mouse is over.
void ListBox_TrackCursor(MenuItem& item, Vec2 point);
/// A repeat if the cursor is on an arrow, a drag if it is on the thumb, and otherwise no capture.
CaptureState ListBox_Capture(MenuItem& item, int key);
void ListBox_Draw(MenuItem& item);
