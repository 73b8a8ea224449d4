/*
 * Turns keys, clicks and held mouse buttons into scrolling and selecting in list boxes, whose rows
 * come from the host's feeders. ListBox_TrackCursor has to run before a click: it leaves the
 * scroll bar part under the cursor in the item's flags, or else the row in listCursor, and Click
 * goes by these. For a held arrow or thumb, ListBox_Capture returns a state whose tick repeats the
 * key or follows the cursor. The feeder functions at the end find their lists by feeder number and
 * need neither focus nor cursor.
 */
#include "game/menu/controls/list_box.h"

#include <algorithm>

#include "game/menu/controls/list_layout.h"
#include "game/menu/host.h"
#include "game/menu/scripts.h"

namespace {

constexpr uint32_t kScrollBarHoverFlags =
    kWindowOverFirstArrow | kWindowOverSecondArrow | kWindowOverThumb | kWindowBeforeThumb | kWindowAfterThumb;

constexpr int kDoubleClickMsec = 300;
// A held arrow repeats ever faster.
constexpr int kFirstRepeatMsec = 500;
constexpr int kFastestRepeatMsec = 20;
constexpr int kSpeedUpEveryMsec = 150;
constexpr int kSpeedUpByMsec = 40;

// Shared by all lists.
int doubleClickDeadline;

/// A list without a feeder number keeps the row's text in its cvar instead of telling the host.
void ListBox_Select(MenuItem& item, int row) {
    // The item takes the row even when it is out of range; the host hears only of rows that the
    // feeder has.
    item.cursor = row;
    if (!B_InRange(row, menuHost->feederRows(item.special))) return;
    if (item.special != 0 || !item.cvar) return menuHost->feederSelect(item.special, row);
    ShaderHandle image = kNoFeederImage;
    const char* text = menuHost->feederText(item.special, row, 0, image);
    if (text && *text) menuHost->setCvar(item.cvar, text);
}

int Moved(int row, int rows, int highest) {
    // The sum is made in 64 bits so that it cannot overflow. An empty list passes a highest row of
    // -1, which becomes 0.
    return static_cast<int>(std::clamp<int64_t>(int64_t{row} + rows, 0, std::max(highest, 0)));
}

void Scroll(const ListLayout& layout, int rows) {
    layout.list.firstRow = Moved(layout.list.firstRow, rows, layout.maxScroll);
}

void Move(const ListLayout& layout, int rows) {
    ListBoxData& list = layout.list;
    if (list.notSelectable) {
        // With 10 rows and a maxScroll of 6, single steps can bring row 9 to the front of a
        // horizontal list, but a longer step forward stops at 6.
        const bool stepsToLastRow = layout.horizontal && rows <= 1;
        list.firstRow = Moved(list.firstRow, rows, stepsToLastRow ? layout.count - 1 : layout.maxScroll);
        return;
    }
    list.listCursor = Moved(list.listCursor, rows, layout.count - 1);
    // Scrolls just far enough to show the cursor: at row 12 with 5 visible rows, the first row
    // must lie from 8 to 12. This needs visibleRows to be at least 1, or the bounds would cross.
    list.firstRow = std::clamp(list.firstRow, list.listCursor - layout.visibleRows + 1, list.listCursor);
    ListBox_Select(layout.item, list.listCursor);
}

void ClickRow(MenuItem& item, const ListBoxData& list) {
    // The old deadline is tested before it is renewed. Since each click renews it, a third quick
    // click runs the script again.
    if (menuHost->realTime < doubleClickDeadline) Menu_RunScript(item, list.doubleClick);
    doubleClickDeadline = menuHost->realTime + kDoubleClickMsec;
    if (item.cursor != list.listCursor) ListBox_Select(item, list.listCursor);
}

void Click(const ListLayout& layout) {
    switch (layout.item.flags & kScrollBarHoverFlags) {
        case kWindowOverFirstArrow: return Scroll(layout, -1);
        case kWindowOverSecondArrow: return Scroll(layout, 1);
        case kWindowBeforeThumb: return Scroll(layout, -layout.visibleRows);
        case kWindowAfterThumb: return Scroll(layout, layout.visibleRows);
        // Pressing the thumb moves nothing by itself; ListBox_ThumbDrag does that while it is
        // held.
        case kWindowOverThumb: return;
        default: return ClickRow(layout.item, layout.list);
    }
}

void ListBox_ScrollRepeat(CaptureState& capture) {
    const int now = menuHost->realTime;
    if (now > capture.nextSpeedUpTime) {
        capture.nextSpeedUpTime = now + kSpeedUpEveryMsec;
        // Twelve steps of 40 take the delay from 500 to exactly 20, where it stays. Other
        // constants may not meet the limit exactly and would step past it.
        if (capture.repeatDelay > kFastestRepeatMsec) capture.repeatDelay -= kSpeedUpByMsec;
    }
    if (now > capture.nextRepeatTime) {
        capture.nextRepeatTime = now + capture.repeatDelay;
        // Not forced, so the repeat pauses while the cursor is off the list. A mouse button goes
        // on to Click, which acts on the part hovered at that moment and not on the one first
        // pressed.
        ListBox_Key(*capture.item, capture.key, false);
    }
}

void ListBox_ThumbDrag(CaptureState& capture) {
    // ListBox_Capture hands out this tick only for an item with list data.
    const ListLayout layout(*capture.item, *capture.item->Data<ListBoxData>());
    const float position = layout.Along(Menu_Cursor());
    // Dragging needs movement along the list, and a track with some length, which is the divisor
    // below.
    if (position == layout.Along(capture.lastCursor) || layout.TrackLength() <= 0) return;
    capture.lastCursor = Menu_Cursor();
    // Half the bar's size is taken off so that the cursor holds the thumb by its middle. On a
    // track of 100 with a maxScroll of 20, a distance of 50 then gives row 10.
    const float travelled = position - layout.TrackStart() - kScrollBarSize / 2;
    const int row = B_FloatToInt(travelled * static_cast<float>(layout.maxScroll) / layout.TrackLength());
    layout.list.firstRow = std::clamp(row, 0, layout.maxScroll);
}

void TrackRow(const ListLayout& layout, Vec2 point) {
    constexpr float kTopMargin = 2;
    ListBoxData& list = layout.list;
    if (layout.horizontal && list.elementStyle != kListOfImages) return;
    // Only the area with rows counts: the slack is taken off along the list, and the scroll bar
    // across it.
    MenuRect rows = layout.item.rect;
    (layout.horizontal ? rows.w : rows.h) -= static_cast<float>(list.rowSlack);
    (layout.horizontal ? rows.h : rows.w) -= kScrollBarSize;
    if (!rows.Contains(point)) return;
    const float offset = layout.Along(point) - layout.start - (layout.horizontal ? 0 : kTopMargin);
    // With firstRow 4 and elements of 16, an offset of 32 gives row 6. Points past the last row
    // give lastRow.
    list.listCursor = Moved(list.firstRow, B_FloatToInt(offset / layout.elementSize), list.lastRow);
}

bool ShowsFeeder(const MenuItem& item, int feeder) {
    // Testing for the data here lets SelectFeederRow dereference it unchecked.
    return item.special == static_cast<float>(feeder) && item.Data<ListBoxData>();
}

MenuItem* FindFeederList(const MenuRecord* menu, int feeder) {
    if (!menu) return nullptr;
    for (MenuItem* item : menu->items) {
        if (ShowsFeeder(*item, feeder)) return item;
    }
    return nullptr;
}

/// Row 0 also brings the list back to its top.
void SelectFeederRow(MenuItem& item, int row) {
    if (ListBoxData& list = *item.Data<ListBoxData>(); row == 0) list.listCursor = list.firstRow = 0;
    ListBox_Select(item, row);
}

/// Answers whether the menu has a list with this feeder.
template <typename Action>
bool ForEachScoreboardList(const MenuRecord* menu, int feeder, Action action) {
    bool found = false;
    if (!menu) return found;
    for (MenuItem* item : menu->items) {
        if (!ShowsFeeder(*item, feeder)) continue;
        action(*item);
        found = true;
    }
    return found;
}

}  // namespace

bool ListBox_Key(MenuItem& item, int key, bool force) {
    ListBoxData* list = item.Data<ListBoxData>();
    if (!list || !(force || (item.HasAny(kWindowFocused) && item.rect.Contains(Menu_Cursor())))) return false;
    const ListLayout layout(item, *list);

    key = WithoutKeypad(key);
    if (key == (layout.horizontal ? kKeyLeftArrow : kKeyUpArrow)) {
        Move(layout, -1);
    } else if (key == (layout.horizontal ? kKeyRightArrow : kKeyDownArrow)) {
        Move(layout, 1);
    } else if (key == kKeyPageUp || key == kKeyPageDown) {
        Move(layout, key == kKeyPageUp ? -layout.visibleRows : layout.visibleRows);
    } else if (key == kKeyHome || key == kKeyEnd) {
        // Home and End only scroll; the selected row stays.
        list->firstRow = key == kKeyHome ? 0 : layout.maxScroll;
    } else if (key == kKeyMouse1 || key == kKeyMouse2) {
        Click(layout);
    } else {
        return false;
    }
    return true;
}

void ListBox_TrackCursor(MenuItem& item, Vec2 point) {
    ListBoxData* list = item.Data<ListBoxData>();
    if (!list) return;
    const ListLayout layout(item, *list);
    const uint32_t part = layout.HitTest(point);
    // The old part must go first, as Click's switch matches one flag and would take two for a
    // click on a row.
    item.Clear(kScrollBarHoverFlags);
    item.Set(part);
    if (!part) TrackRow(layout, point);
}

CaptureState ListBox_Capture(MenuItem& item, int key) {
    ListBoxData* list = item.Data<ListBoxData>();
    if (!list) return {};
    switch (ListLayout(item, *list).HitTest(Menu_Cursor())) {
        case kWindowOverFirstArrow:
        case kWindowOverSecondArrow:
            return {.item = &item,
                    .tick = ListBox_ScrollRepeat,
                    .key = key,
                    .nextRepeatTime = menuHost->realTime + kFirstRepeatMsec,
                    .nextSpeedUpTime = menuHost->realTime + kSpeedUpEveryMsec,
                    .repeatDelay = kFirstRepeatMsec};
        case kWindowOverThumb:
            return {.item = &item, .tick = ListBox_ThumbDrag, .key = key, .lastCursor = Menu_Cursor()};
        default: return {};
    }
}

bool Menu_SelectFeederRow(MenuRecord* menu, int feeder, int row, const char* menuName) {
    // The name counts only when no menu is given. A lookup that finds nothing ends in a false
    // result.
    if (!menu) menu = menuName ? Menus_LookupName(menuName) : Menus_FocusedMenu();
    MenuItem* item = FindFeederList(menu, feeder);
    if (item) SelectFeederRow(*item, row);
    return item != nullptr;
}

bool CG_SelectScoreboardFeederRow(MenuRecord* menu, int feeder, int row) {
    // Acts on every list of the menu with this feeder, where Menu_SelectFeederRow stops at the
    // first.
    return ForEachScoreboardList(menu, feeder, [row](MenuItem& item) { SelectFeederRow(item, row); });
}

void CG_ScrollScoreboardFeeder(MenuRecord* menu, int feeder, bool down) {
    const int key = down ? kKeyDownArrow : kKeyUpArrow;
    // Forced, so the lists need no focus and no cursor over them. A horizontal list ignores these
    // two keys.
    ForEachScoreboardList(menu, feeder, [key](MenuItem& item) { ListBox_Key(item, key, true); });
}
