#pragma once

#include "base/math/color.h"
#include "game/menu/display_context.h"

// How the owner draws set their texts: left of, centred on or right of a point, by the item's alignment.

enum ItemAlignment { kAlignLeft, kAlignCentre, kAlignRight };

enum class ItemFont { kCurrent, kNormal };
/// Draws the text at the item's scale and style, placed on `x` by the item's alignment.
void CG_DrawItemText(const OwnerDrawCall& call, float x, float y, const char* text, const Color& colour,
                     ItemFont font = ItemFont::kCurrent);
/// The same with the item's own colour.
inline void CG_DrawItemText(const OwnerDrawCall& call, float x, float y, const char* text,
                            ItemFont font = ItemFont::kCurrent) {
    CG_DrawItemText(call, x, y, text, call.colour, font);
}
