#pragma once

#include "game/menu/records.h"

/// The width of a scroll bar, and the side of its arrows and of its thumb.
constexpr float kScrollBarSize = 16;

/// A list's measures along the direction in which it scrolls, with the feeder's row count of this moment.
struct ListLayout {
    ListLayout(MenuItem& listItem, ListBoxData& listData);

    float Along(Vec2 point) const { return horizontal ? point.x : point.y; }
    /// A piece of the scroll bar, from a position along the list.
    MenuRect BarPiece(float position, float length) const;

    /// Where the thumb begins when the list is at its start, and how far it can travel from there.
    float TrackStart() const { return start + 1 + kScrollBarSize; }
    float TrackLength() const { return size - 2 - 3 * kScrollBarSize; }
    float ThumbAt() const;
    /// The hover flag of the scroll bar's part at the point, or 0.
    uint32_t HitTest(Vec2 point) const;

    MenuItem& item;
    ListBoxData& list;
    bool horizontal;
    float start, size;
    float elementSize;
    int count;
    int visibleRows;
    int maxScroll;  ///< The highest first row.
};
