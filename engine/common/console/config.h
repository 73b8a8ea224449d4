#pragma once

/// Runs the default settings, the saved ones and the user's own script.
void Com_ExecuteConfigChain();
/// Rewrites the saved settings when an archived cvar or a binding has changed.
void Com_SaveConfigIfChanged();
/// Writes the bindings, aliases and archived cvars as a script. On failure the old file stays, and the console says so.
bool Com_WriteConfig(const char* path);

/// Registers "writeconfig".
void Com_AddConfigCommands();
