/*
 * Measures, aligns and draws an item's text, and the value that a control shows after its label.
 * Item_MeasureText stores size and position in the item's textBox, from which the drawing
 * functions take the start of the line, and it keeps them until Item_Place resets the width. Text
 * comes from the item or else from its cvar, and is drawn as one line, split at carriage returns,
 * or wrapped between words to the item's width.
 */
#include "game/menu/paint/text.h"

#include "base/text/text.h"
#include "game/menu/host.h"
#include "game/menu/paint/colours.h"

namespace {

constexpr int kWrappedLineGap = 5;
constexpr float kAutoWrappedLineSpacing = 1.3f;

int WidthOf(const MenuItem& item, const char* text) { return menuHost->textWidth(text, item.textScale, 0); }

/// Puts the text box where a line of this width begins, `y` below the item's top.
void PlaceLine(MenuItem& item, int width, float y) {
    const int shift = item.textAlign == kMenuAlignRight ? width : item.textAlign == kMenuAlignCentre ? width / 2 : 0;
    item.textBox.x = item.rect.x + item.BorderInset() + item.textAlignX - static_cast<float>(shift);
    item.textBox.y = item.rect.y + item.BorderInset() + y;
}

/// The width that is aligned: the label's, with that of the value when the two are aligned as one.
int AlignedWidth(const MenuItem& item) {
    int width = item.text ? WidthOf(item, item.text) : 0;
    const bool centred = item.textAlign == kMenuAlignCentre;
    if (item.type == kControlOwnerDraw && (centred || item.textAlign == kMenuAlignRight)) {
        width += menuHost->ownerDrawTextWidth(item.ownerDraw, item.textScale);
    } else if (item.type == kControlEditField && centred && item.cvar) {
        char value[kMaxCvarText] = "";
        menuHost->cvarString(item.cvar, value, sizeof value);
        width += WidthOf(item, value);
    }
    return width;
}

void Item_MeasureText(MenuItem& item, const char* text) {
    const bool movesWithValue = item.type == kControlOwnerDraw && item.textAlign == kMenuAlignCentre;
    // A width other than zero means that the text is already measured. A centred owner draw is
    // measured every time, because the width of its value counts towards its position.
    if (item.textBox.w != 0 && !movesWithValue) return;
    item.textBox.w = static_cast<float>(WidthOf(item, text));
    item.textBox.h = static_cast<float>(menuHost->textHeight(text, item.textScale, 0));
    // The box is as wide as the text alone, but is placed by the width of label and value
    // together.
    PlaceLine(item, AlignedWidth(item), item.textAlignY);
}

void DrawLine(const MenuItem& item, float y, const Color& colour, const char* text) {
    menuHost->drawText(item.textBox.x, y, item.textScale, colour, text, 0, 0, item.textStyle);
}

void DrawAtCarriageReturns(MenuItem& item, std::string_view rest) {
    const Color colour = Item_PickTextColour(item);
    for (float y = item.textBox.y; !rest.empty(); y += item.textBox.h + kWrappedLineGap) {
        char line[kMaxStringChars];
        B_strncpyz(line, B_TakeUntil(rest, '\r'));
        DrawLine(item, y, colour, line);
    }
}

/// Takes as many words off `rest` as fit the item's width, and at least one. Returns their width.
int TakeLine(const MenuItem& item, std::string_view& rest, std::span<char> line) {
    // Without another separator the find returns npos, which is limited to the end of the text.
    const auto wordEnd = [&](size_t from) { return std::min(rest.find_first_of(" \t\n", from), rest.size()); };
    const auto measure = [&](size_t length) {
        B_strncpyz(line, rest.substr(0, length));
        return WidthOf(item, line.data());
    };
    // The first word is taken unmeasured, so that a word wider than the item still gets a line and
    // the loop in the caller moves on. With room for "one two", "one two three" grows from length
    // 3 to 7, stops before 13 and leaves "three".
    size_t length = wordEnd(0);
    while (length < rest.size() && rest[length] != '\n') {
        const size_t longer = wordEnd(length + 1);
        if (static_cast<float>(measure(longer)) > item.rect.w) break;
        length = longer;
    }
    // Measured again, since the last attempt may have left a longer text in `line`.
    const int width = measure(length);
    // Drops the separator along with the line; the limit matters at the end of the text, where
    // there is none.
    rest.remove_prefix(std::min(length + 1, rest.size()));
    return width;
}

void Item_DrawWordWrapped(MenuItem& item, std::string_view rest) {
    const Color colour = Item_PickTextColour(item);
    for (float y = item.textAlignY; !rest.empty(); y += kAutoWrappedLineSpacing * item.textBox.h) {
        char line[kMaxStringChars];
        const int width = TakeLine(item, rest, line);
        // An empty line, as between two newlines, draws nothing but still moves y down.
        if (!line[0]) continue;
        // Aligns every line by its own width, which overwrites the position that Item_MeasureText
        // set.
        PlaceLine(item, width, y);
        DrawLine(item, item.textBox.y, colour, line);
    }
}

}  // namespace

void Item_DrawText(MenuItem& item) {
    // Declared out here because `text` may point into it until the end of the function.
    EngineText cvarText;
    const char* text = item.text;
    if (!text) {
        if (!item.cvar) return;
        cvarText = Menu_CvarText(item.cvar);
        text = cvarText.text;
    }
    // Comes before the test for empty text, so that the box is placed even when nothing is drawn.
    Item_MeasureText(item, text);
    if (!*text) return;

    if (item.HasAny(kWindowWrapped)) return DrawAtCarriageReturns(item, text);
    if (item.HasAny(kWindowAutoWrapped)) return Item_DrawWordWrapped(item, text);
    if (!item.text && (item.textAlign == kMenuAlignCentre || item.textAlign == kMenuAlignRight)) return;
    DrawLine(item, item.textBox.y, Item_PickTextColour(item), text);
}

void Item_DrawLabel(MenuItem& item) {
    if (item.text) {
        Item_DrawText(item);
    } else {
        // Without a label the box still has to be placed, as Item_DrawLabelledValue takes the
        // value's height on the screen from it.
        Item_MeasureText(item, "");
    }
}

void Item_DrawLabelledValue(MenuItem& item, const char* value, const Color& colour, int limit) {
    Item_DrawLabel(item);
    const float x = Item_LabelEnd(item) + (item.text ? kLabelGap : 0);
    menuHost->drawText(x, item.textBox.y, item.textScale, colour, value, 0, limit, item.textStyle);
}
