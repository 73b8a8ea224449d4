/*
 * Measures a list along its scrolling direction and places the scroll bar's parts. The constructor
 * reads the item, the list data and the host's row count once, and the methods work from those
 * numbers, so a layout is stale once the item's rectangle or the row count changes.
 */
#include "game/menu/controls/list_layout.h"

#include <algorithm>

#include "game/menu/host.h"

// Fields are initialised in the order of their declaration, and later ones read earlier ones, so
// reordering them in the header breaks this. The minimum element size of 1 keeps the divisions
// below from dividing by zero.
ListLayout::ListLayout(MenuItem& listItem, ListBoxData& listData)
    : item(listItem),
      list(listData),
      horizontal(item.HasAny(kWindowHorizontal)),
      start(horizontal ? item.rect.x : item.rect.y),
      size(horizontal ? item.rect.w : item.rect.h),
      elementSize(std::max(1.0f, horizontal ? list.elementWidth : list.elementHeight)),
      count(menuHost->feederRows(item.special)),
      visibleRows(std::max(B_FloatToInt(size / elementSize), 1)) {
    const float rowsThatFit = size / elementSize;
    // For 12 rows of 20 units in a list of 100, this gives 12 - 5 + 1 = 8. The added 1 matters
    // because the border leaves DrawRows room for only 4 whole rows, here 8 to 11.
    maxScroll = std::clamp(B_FloatToInt(static_cast<float>(count) - rowsThatFit + 1), 0, std::max(count - 1, 0));
}

MenuRect ListLayout::BarPiece(float position, float length) const {
    const MenuRect& rect = item.rect;
    if (horizontal) return {position, rect.y + rect.h - kScrollBarSize - 1, length, kScrollBarSize};
    return {rect.x + rect.w - kScrollBarSize - 1, position, kScrollBarSize, length};
}

float ListLayout::ThumbAt() const {
    // With a size of 178 the track is 128 long, so a `maxScroll` of 8 moves the thumb 16 units per
    // row.
    const float step = maxScroll > 0 ? TrackLength() / static_cast<float>(maxScroll) : 0;
    return TrackStart() + static_cast<float>(list.firstRow) * step;
}

uint32_t ListLayout::HitTest(Vec2 point) const {
    const MenuRect& rect = item.rect;
    const float fromEdge = horizontal ? rect.y + rect.h - point.y : rect.x + rect.w - point.x;
    if (!(fromEdge > 0 && fromEdge < kScrollBarSize)) return 0;

    const auto between = [along = Along(point)](float from, float to) { return along > from && along < to; };
    const float end = start + size;
    const float thumb = ThumbAt();
    // The arrows are tested before the thumb, so they win where a short list makes the parts
    // overlap.
    if (between(start, start + kScrollBarSize)) return kWindowOverFirstArrow;
    if (between(end - kScrollBarSize, end)) return kWindowOverSecondArrow;
    if (between(thumb, thumb + kScrollBarSize)) return kWindowOverThumb;
    if (between(start + kScrollBarSize, thumb)) return kWindowBeforeThumb;
    if (between(thumb + kScrollBarSize, end - kScrollBarSize)) return kWindowAfterThumb;
    return 0;
}
