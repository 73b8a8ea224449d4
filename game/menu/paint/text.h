#pragma once

#include "game/menu/records.h"

/// Between a label and what follows it.
constexpr float kLabelGap = 8;

/// The item's text, or else its cvar's.
void Item_DrawText(MenuItem& item);

inline float Item_LabelEnd(const MenuItem& item) { return item.textBox.x + item.textBox.w; }
/// Where the value of a control begins, with no gap after an empty label.
inline float Item_AfterLabel(const MenuItem& item) {
    return Item_LabelEnd(item) + (item.text && *item.text ? kLabelGap : 0);
}

/// Paints the label, if there is one. Either way the text box is placed afterwards.
void Item_DrawLabel(MenuItem& item);
/// Paints the label and a value after it.
void Item_DrawLabelledValue(MenuItem& item, const char* value, const Color& colour, int limit = 0);
