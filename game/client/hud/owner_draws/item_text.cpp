/*
 * Measures the text in the current font before placing it, so a kNormal call must select its font
 * first; the earlier font is not restored.
 */
#include "game/client/hud/owner_draws/item_text.h"

#include "game/client/hud/text.h"

void CG_DrawItemText(const OwnerDrawCall& call, float x, float y, const char* text, const Color& colour,
                     ItemFont font) {
    if (font == ItemFont::kNormal) CG_SelectHudFont(kHudFontNormal);
    const float width = static_cast<float>(CG_WidthOfText(text, call.scale));
    CG_DrawStyledText(CG_PlacedX(x, width, call.alignment), y, call.scale, colour, text, call.textStyle);
}
