#pragma once

#include <string_view>

struct msg_t;

/// Starts a level: its configstrings and entity baselines, and then the downloads or the load.
void CL_ParseGamestate(msg_t& msg);

/// Applies the current command, "cs <index> <text>", to the game state.
void CL_ConfigstringModified();
