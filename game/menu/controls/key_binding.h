#pragma once

#include <string_view>

#include "game/menu/records.h"

// Key-binding items, and the table of commands that they can bind, with two keys each.

/// Fills the table from the host's bindings.
void Menu_ReadKeyBindings();
void Menu_WriteKeyBindings(bool restartInput);
/// Gives the table its default keys, without telling the host.
void Menu_ResetKeyBindings();
bool Menu_IsWaitingForKey();

/// "W or UPARROW"; "???" for a command without keys. The text lasts until the next call.
const char* Binding_DisplayText(std::string_view command);

bool BindItem_TakeKey(MenuItem& item, int key, bool down);
void BindItem_Draw(MenuItem& item);
