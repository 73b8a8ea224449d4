#pragma once

#include "game/menu/records.h"

// Which item the mouse is over, and which one takes the keys.

/// The rectangle that the item's text covers.
MenuRect Item_TextHitRect(const MenuItem& item);
/// Whether the point is on the item; for a plain text, on its letters.
bool Item_IsHit(const MenuItem& item, Vec2 point);

void Menu_TrackCursor(MenuRecord& menu, Vec2 point);
/// Tells the focused menu if it is a popup, and otherwise every menu.
void Menus_TrackCursor(Vec2 point);

MenuItem* Menu_FocusedItem(const MenuRecord& menu);
/// Runs every item's leaveFocus script, and returns the item that had the focus.
MenuItem* Menu_DropFocus(MenuRecord& menu);
/// These two return the item that took the focus, or null.
MenuItem* Menu_FocusNextItem(MenuRecord& menu);
MenuItem* Menu_FocusPreviousItem(MenuRecord& menu);
