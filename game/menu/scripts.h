#pragma once

#include "base/text/tokens.h"
#include "game/menu/records.h"

// The command lists that menus and items run on their events.

/// Takes a null script. A script is not started again from inside itself.
void Menu_RunScript(MenuItem& item, const char* script);
/// Runs a script of the menu itself, on behalf of an item that is thrown away afterwards.
void Menu_RunOwnScript(MenuRecord& menu, const char* script);

/// An argument of a script command.
struct ScriptWord {
    char text[kMaxTokenChars];
};

// Each is false when the script, or its line, holds nothing more. Only a word may be an empty quoted text.
bool Script_TakeWord(TextCursor& script, ScriptWord& word);
bool Script_TakeInt(TextCursor& script, int32_t& value);
bool Script_TakeFloat(TextCursor& script, float& value);
bool Script_TakeRect(TextCursor& script, MenuRect& rect);
