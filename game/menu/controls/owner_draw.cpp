/*
 * Prepares items that the host paints itself. OwnerDrawItem_Draw gathers the item's settings into
 * an OwnerDrawCall, with a colour that may depend on the host's current value for the item, draws
 * the label if there is one, and then calls the host. Without a paint callback it does nothing at
 * all.
 */
#include "game/menu/controls/owner_draw.h"

#include "game/menu/host.h"
#include "game/menu/paint/colours.h"
#include "game/menu/paint/text.h"

namespace {

Color ColourForValue(const MenuItem& item) {
    if (item.colourRanges.empty() || !menuHost->ownerDrawValue) return item.foreColor;
    const float value = menuHost->ownerDrawValue(item.ownerDraw);
    for (const ColourRange& range : item.colourRanges) {
        // Both ends belong to the range and the first match wins: with ranges 0 to 25 and 25 to
        // 100, a value of 25 takes the first colour.
        if (value >= range.low && value <= range.high) return range.colour;
    }
    return item.foreColor;
}

}  // namespace

void OwnerDrawItem_Draw(MenuItem& item) {
    if (!menuHost->ownerDrawPaint) return;
    // The fade runs before the call is filled, so a change it makes to the item's colour counts in
    // this frame.
    Window_Fade(item, item.parent->fade, item.foreColor.a);
    OwnerDrawCall call = {.rect = item.rect,
                          .textX = item.textAlignX,
                          .textY = item.textAlignY,
                          .ownerDraw = item.ownerDraw,
                          .ownerDrawFlags = item.ownerDrawFlags,
                          .alignment = item.alignment,
                          .special = item.special,
                          .scale = item.textScale,
                          .colour = Item_StateColour(item, ColourForValue(item)),
                          .shader = item.background,
                          .textStyle = item.textStyle};
    if (item.text) {
        Item_DrawText(item);
        // Only the copy in the call is moved past the label, and the item's own rectangle stays.
        // The text offset is dropped because the new x already says where the content begins.
        call.rect.x = Item_AfterLabel(item);
        call.textX = 0;
    }
    menuHost->ownerDrawPaint(call);
}
