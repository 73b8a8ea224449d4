#pragma once

#include <string>
#include <string_view>

#include "engine/common/console/edit_line.h"

// The lines typed at the game console and the system console, kept from run to run.

/// Adds a line and rewrites the history file. A line that sets a secret is remembered for this run only.
void ConHistory_Add(const EditLine& line);
/// These put an older or a newer entry into the line, with the cursor at its end. True when they changed it.
bool ConHistory_Prev(EditLine& line);
bool ConHistory_Next(EditLine& line);

/// Forgets the entries; the file is read again at the next use.
void ConHistory_Reset();

/// Whether any command of the line gives a value to a password or a private cvar.
bool Com_LineHoldsSecret(std::string_view line);
/// A script without the lines for which that is so.
std::string Com_WithoutSecretLines(std::string_view script);
