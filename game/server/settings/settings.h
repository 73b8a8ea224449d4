#pragma once

/// Binds every cvar of the list to the engine.
void G_RegisterSettings();
/// Hands the settings to the new level and to its clients.
void G_ApplySettings();
/// Brings the cvars up to date and reacts to those that have changed.
void G_RefreshSettings();
void G_ApplyTeamShaderRemaps();
