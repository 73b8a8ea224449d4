#pragma once

#include "game/menu/display_context.h"

// The larger owner draws. In each call the rectangle has already been moved by the item's text offset.

/// In the item's scale, colour and style.
void UI_PaintItemText(const OwnerDrawCall& item, float x, float y, const char* text, int limit = 0);

void UI_DrawMotdTicker(const OwnerDrawCall& item);
void UI_DrawRendererInfo(const OwnerDrawCall& item);

/// How the server's rules differ from the usual ones.
void UI_DrawSettingsSummary(const OwnerDrawCall& item);
/// The weapons that a player starts with.
void UI_DrawLoadoutIcons(const OwnerDrawCall& item);

void UI_DrawOwnModel(const OwnerDrawCall& item);
void UI_DrawOpponentModel(const OwnerDrawCall& item);
void UI_DrawForcedModelPreview(const OwnerDrawCall& item);
