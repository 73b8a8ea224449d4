#pragma once

#include <cstdint>
#include <span>

/// Binds every cvar of the table to the engine.
void G_RegisterSettings();
/// Brings the cvars up to date and reacts to those that have changed.
void G_RefreshSettings();
/// Fills `level.movement` from the cvars.
void G_LoadMovementSettings();
void G_ApplyTeamShaderRemaps();
/// A CustomSettingBit for each group of cvars that differs from its defaults.
uint32_t G_CustomSettingsMask();
/// An info string of the cvars that have one of the flags.
void G_SettingsInfoString(int flagMask, std::span<char> out);
