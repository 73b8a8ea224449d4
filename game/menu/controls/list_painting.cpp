/*
 * Paints a list: first the scroll bar, then the rows from `firstRow` on, as pictures or as cells
 * of text. ListBox_Draw builds a fresh ListLayout and hands it to DrawRows, which calls the
 * painter of the chosen style for one row at a time. The contents come from the host's feeder
 * callbacks during the drawing, and the list itself holds no row data. Drawing also writes
 * `lastRow` and `rowSlack` back into the list data, so it is not free of side effects.
 */
#include <algorithm>

#include "game/menu/controls/list_box.h"
#include "game/menu/controls/list_layout.h"
#include "game/menu/host.h"

namespace {

// Counted from the list's left edge, before the column's own offset is added.
constexpr float kTextIndent = 5;
// A row's background, from the row's corner.
constexpr float kBackgroundIndent = 3;
constexpr float kBackgroundDrop = 6;
// Together with the indent of 3, this ends the background 19 units from the list's right edge, 2
// short of the scroll bar, which begins 17 from it.
constexpr float kBackgroundNarrowing = 22;
/// How far above the middle of its row a picture in a column begins.
constexpr float kColumnImageRise = 2;

/// A dragged thumb follows the mouse smoothly, not row by row.
float ListBox_ThumbDrawnAt(const ListLayout& layout) {
    // Half the thumb is taken off so that it is centred on the mouse. In a list that starts at 100
    // with a size of 178, the track runs from 117 to 245, and a cursor at 168 puts the thumb at
    // 160.
    const float held = layout.Along(Menu_Cursor()) - kScrollBarSize / 2;
    const float travelled = held - layout.TrackStart();
    // With the cursor on either arrow, `travelled` falls outside the track, so the thumb then
    // shows the scrolled row and does not jump to the mouse.
    const bool follows =
        menuInteraction.capture.item == &layout.item && travelled >= 0 && travelled <= layout.TrackLength();
    // At its far end the thumb stays a unit clear of the second arrow.
    const float farthest = layout.start + layout.size - 2 * kScrollBarSize - 2;
    return std::min(follows ? held : layout.ThumbAt(), farthest);
}

void DrawScrollBar(const ListLayout& layout) {
    const MenuAssets& assets = menuHost->assets;
    Menu_DrawPicture(layout.BarPiece(layout.start + 1, kScrollBarSize),
                     layout.horizontal ? assets.scrollArrowLeft : assets.scrollArrowUp);
    Menu_DrawPicture(layout.BarPiece(layout.start + kScrollBarSize, layout.size - 2 * kScrollBarSize + 1),
                     assets.scrollBar);
    Menu_DrawPicture(layout.BarPiece(layout.start + layout.size - kScrollBarSize - 1, kScrollBarSize),
                     layout.horizontal ? assets.scrollArrowRight : assets.scrollArrowDown);
    // The thumb comes last because it lies on top of the bar.
    Menu_DrawPicture(layout.BarPiece(ListBox_ThumbDrawnAt(layout), kScrollBarSize), assets.scrollThumb);
}

void DrawImageRow(const ListLayout& layout, int row, float position) {
    const MenuItem& item = layout.item;
    const float x = layout.horizontal ? position : item.rect.x + 1;
    const float y = layout.horizontal ? item.rect.y + 1 : position;
    const float w = layout.list.elementWidth;
    const float h = layout.list.elementHeight;
    // An image of 0 draws nothing, but the current row still gets its outline. The picture is
    // inset by a unit on each side to leave room for that outline.
    const ShaderHandle image = menuHost->feederImage ? menuHost->feederImage(item.special, row) : 0;
    if (image) Menu_DrawPicture({x + 1, y + 1, w - 2, h - 2}, image);
    if (row == item.cursor) Menu_Outline({x, y, w - 1, h - 1}, item.borderSize, item.borderColor);
}

void DrawRowBackground(const MenuItem& item, const ListBoxData& list, int row, float y) {
    const MenuRect rect = {item.rect.x + kBackgroundIndent, y + kBackgroundDrop, item.rect.w - kBackgroundNarrowing,
                           list.elementHeight};
    // The current row never takes the alternate colour: it shows the outline picture if there is
    // one, and otherwise the outline colour. Among the others only odd row numbers are filled,
    // counted from the top of the data, so the stripes move with their rows when the list scrolls.
    if (row != item.cursor) {
        if (row % 2 != 0 && list.altRowColourSet) Menu_Fill(rect, list.altRowColour);
    } else if (item.outlineImage) {
        Menu_DrawPicture(rect, item.outlineImage);
    } else {
        Menu_Fill(rect, item.outlineColor);
    }
}

// The result refers into the item or the list data, so it is valid only as long as they are.
const Color& RowColour(const MenuItem& item, const ListBoxData& list, int row) {
    if (row == item.cursor && list.selectedColourSet) return list.selectedColour;
    return list.elementColourSet ? list.elementColour : item.foreColor;
}

void DrawCell(const MenuItem& item, const ListBoxData& list, int row, int columnNumber, float y) {
    const ListColumn column = list.columns.empty() ? ListColumn{} : list.columns[columnNumber];
    const float x = item.rect.x + kTextIndent + static_cast<float>(column.pos);
    // The feeder chooses the kind of cell: if it sets `image` to 0 or more, its text is ignored.
    // The start value must therefore be negative, or a feeder that leaves `image` alone would have
    // its text dropped.
    ShaderHandle image = kNoFeederImage;
    const char* text = menuHost->feederText(item.special, row, columnNumber, image);
    if (image >= 0) {
        const auto side = static_cast<float>(column.width);
        // The picture is a square with the column's width as its side, and a width of 0 hides it.
        // In a row at 100 with a height of 20, its top is at 108.
        if (side != 0) Menu_DrawPicture({x, y + list.elementHeight / 2 - kColumnImageRise, side, side}, image);
    } else if (text) {
        menuHost->drawText(x, y + list.elementHeight, item.textScale, RowColour(item, list, row), text, 0,
                           column.maxChars, item.textStyle);
    }
}

void DrawTextRow(const ListLayout& layout, int row, float y) {
    DrawRowBackground(layout.item, layout.list, row, y);
    // A list without columns still gets one cell per row, for which DrawCell uses a default
    // column.
    const int columns = std::max(static_cast<int>(layout.list.columns.size()), 1);
    for (int column = 0; column < columns; ++column) DrawCell(layout.item, layout.list, row, column, y);
}

/// Notes how far the rows reach, for the mouse.
void DrawRows(const ListLayout& layout, void (*drawRow)(const ListLayout&, int row, float position)) {
    ListBoxData& list = layout.list;
    float position = layout.start + 1;
    float room = layout.size - 2;
    for (; list.lastRow < layout.count; ++list.lastRow) {
        drawRow(layout, list.lastRow, position);
        position += layout.elementSize;
        room -= layout.elementSize;
        // The row just drawn is counted before this test, so at least one row appears even in a
        // list smaller than a row. With a size of 100 and rows of 20, the room goes 98, 78, 58,
        // 38, 18, which stops after 4 rows with a slack of 2. `lastRow` is then the last row
        // drawn, whereas it equals `count` if the rows run out first.
        if (room < layout.elementSize) {
            list.rowSlack = B_FloatToInt(layout.elementSize - room);
            return;
        }
    }
}

}  // namespace

void ListBox_Draw(MenuItem& item) {
    ListBoxData* list = item.Data<ListBoxData>();
    if (!list) return;
    const ListLayout layout(item, *list);
    if (layout.horizontal || !list->notSelectable) DrawScrollBar(layout);
    // DrawRows counts `lastRow` up from here, so it must be reset before each drawing.
    list->lastRow = list->firstRow;
    if (list->elementStyle == kListOfImages) {
        DrawRows(layout, DrawImageRow);
    } else if (!layout.horizontal) {
        DrawRows(layout, DrawTextRow);
    }
}
