#pragma once

#include "base/text/tokens.h"

/// Runs the command that the next word of a menu's script names, as in "uiScript StartServer".
void UI_RunMenuScript(TextCursor& script);
