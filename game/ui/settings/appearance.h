#pragma once

#include <cstdint>

#include "base/math/color.h"
#include "game/ui/settings/cvars.h"

// The settings that the menus hold in one form and the client game in another.

enum class ModelSide { kTeam, kEnemy };

constexpr int kPaletteSize = 26;

/// 0xRRGGBBAA for the position of a colour slider, which runs from 0 to 100.
uint32_t UI_PaletteColour(float position);
/// For a value of cg_crosshairColor, 1 to kPaletteSize.
Color UI_CrosshairColour(int number);

/// Sets a cvar; for a colour slider's, also the client game's colours that it stands for.
void UI_SetCvarMirrored(const char* name, const char* text);
void UI_ColourCvarChanged(const UiCvar& cvar);
void UI_RestoreDefaultColours(ModelSide side);

/// Plays a sample of the voice.
void UI_AnnouncerChanged(const UiCvar& cvar);
/// Tells the menus whether the forced model has a bright skin, which alone takes colours.
void UI_UpdateForcedModelBright(ModelSide side);
