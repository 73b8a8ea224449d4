/*
 * Decides which items the mouse hovers over and which one holds the focus, and runs the scripts
 * that go with each change. Menus_TrackCursor passes a point to one menu or to all, and
 * Menu_TrackCursor first ends old hovers, then starts new ones and offers the focus. Keyboard
 * movement goes through MoveFocus and OfferFocus and ends in the same tracking, with a point
 * inside the chosen item. The state lives in the items' window flags and the menu's `focusIndex`,
 * which the next keyboard step starts from.
 */
#include "game/menu/input/focus.h"

#include <algorithm>

#include "game/menu/conditions.h"
#include "game/menu/controls/list_box.h"
#include "game/menu/host.h"
#include "game/menu/input/interaction.h"
#include "game/menu/scripts.h"

namespace {

bool FollowsMouse(const MenuItem& item) {
    return item.HasAny(kWindowVisible | kWindowForced) && Item_IsEnabled(item) && Item_IsShown(item);
}

/// Runs the script only when the flag changes.
void ChangeHover(MenuItem& item, MenuWindowFlag flag, bool on, const char* script) {
    if (item.HasAny(flag) == on) return;
    // The script runs before the flag changes, so the item still has its old hover state while it
    // runs.
    Menu_RunScript(item, script);
    item.Set(flag, on);
}

void Item_EndHover(MenuItem& item) {
    ChangeHover(item, kWindowTextHovered, false, item.mouseExitText);
    ChangeHover(item, kWindowHovered, false, item.mouseExit);
    item.Clear(kWindowOverFirstArrow | kWindowOverSecondArrow);
}

void Item_UpdateHover(MenuItem& item, Vec2 point) {
    const bool overText = Item_TextHitRect(item).Contains(point);
    // Text hover is settled before item hover, so when the mouse lands straight on the letters,
    // `mouseEnterText` runs before `mouseEnter`.
    ChangeHover(item, kWindowTextHovered, overText, overText ? item.mouseEnterText : item.mouseExitText);
    ChangeHover(item, kWindowHovered, true, item.mouseEnter);
    if (!overText && item.type == kControlListBox) ListBox_TrackCursor(item, point);
}

void GiveFocus(MenuItem& item) {
    item.Set(kWindowFocused);
    Menu_RunScript(item, item.onFocus);
}

/// Also true for a text that leaves the focus where it was because the point is not on its letters.
bool Item_TakeFocus(MenuItem& item, Vec2 point) {
    // An item that already has the focus refuses it, so resting the mouse on it does not repeat
    // its scripts and sound.
    if (item.HasAny(kWindowFocused | kWindowDecoration) || !item.HasAny(kWindowVisible)) return false;
    if (!Item_IsEnabled(item) || !Item_IsShown(item)) return false;

    MenuRecord& menu = *item.parent;
    // The old focus is dropped before it is known whether a text will take it, which is why the
    // previous item is kept for handing it back.
    MenuItem* previous = Menu_DropFocus(menu);
    const SoundHandle sound = item.focusSound ? item.focusSound : menuHost->assets.itemFocusSound;
    // Other types take the focus at once and run `onFocus`. A text takes it only on its letters,
    // and without that script. If the point misses them, the previous item gets the focus back
    // silently, and its `onFocus` runs again.
    if (item.type != kControlText) {
        GiveFocus(item);
        if (sound) Menu_PlaySound(sound);
    } else if (Item_TextHitRect(item).Contains(point)) {
        item.Set(kWindowFocused);
        if (sound) Menu_PlaySound(sound);
    } else if (previous) {
        GiveFocus(*previous);
    }
    // The index is moved even when the focus went back to the previous item, so the next keyboard
    // step goes on from here and not from the old place.
    menu.focusIndex = static_cast<int>(std::find(menu.items.begin(), menu.items.end(), &item) - menu.items.begin());
    return true;
}

/// Offers the focus to the items from `first` on, and acts as if the mouse were on the one that takes it.
MenuItem* OfferFocus(MenuRecord& menu, int first, int direction) {
    for (int i = first; B_InRange(i, std::ssize(menu.items)); i += direction) {
        MenuItem& item = *menu.items[i];
        if (!Item_TakeFocus(item, Menu_Cursor())) continue;
        // A point just inside the corner moves the hover along with the keyboard focus, though the
        // real cursor has not moved.
        Menu_TrackCursor(menu, {item.rect.x + 1, item.rect.y + 1});
        return &item;
    }
    return nullptr;
}

MenuItem* MoveFocus(MenuRecord& menu, int direction) {
    const int start = direction > 0 ? 0 : static_cast<int>(menu.items.size()) - 1;
    if (menu.focusIndex < 0) return OfferFocus(menu, start + direction, direction);
    // The search runs to the end of the menu and then wraps. From index 3 of 5 items, a forward
    // step tries 4, and then 0 onwards.
    MenuItem* item = OfferFocus(menu, menu.focusIndex + direction, direction);
    return item ? item : OfferFocus(menu, start, direction);
}

}  // namespace

MenuRect Item_TextHitRect(const MenuItem& item) {
    MenuRect rect = item.textBox;
    // The text box's y is the bottom of the text, so the rectangle is raised by its height: a y of
    // 120 with a height of 12 covers 108 to 120. A box without width is left as it is.
    if (rect.w != 0) rect.y -= rect.h;
    return rect;
}

bool Item_IsHit(const MenuItem& item, Vec2 point) {
    if (!item.rect.Contains(point)) return false;
    // Letters outside the item's rectangle do not count, since that was tested first. A text item
    // that has no text is hit anywhere in its rectangle.
    return item.type != kControlText || !item.text || Item_TextHitRect(item).Contains(point);
}

void Menu_TrackCursor(MenuRecord& menu, Vec2 point) {
    // Tracking pauses while an interaction is under way, so hover and focus stay put even if the
    // mouse leaves the item.
    if (!menu.HasAny(kWindowVisible | kWindowForced) || menuInteraction.Any()) return;

    // Every item is left before any is entered, so that an exit script cannot undo an entry script.
    for (MenuItem* item : menu.items) {
        if (item->HasAny(kWindowHovered) && !item->rect.Contains(point) && FollowsMouse(*item)) Item_EndHover(*item);
    }
    bool focusTaken = false;
    for (MenuItem* item : menu.items) {
        if (!Item_IsHit(*item, point) || item->HasAny(kWindowFadingOut) || !FollowsMouse(*item)) continue;
        Item_UpdateHover(*item, point);
        // Every item under the point gets the hover, but once one has accepted the focus, the
        // later ones are not asked.
        if (!focusTaken) focusTaken = Item_TakeFocus(*item, point);
    }
}

void Menus_TrackCursor(Vec2 point) {
    MenuRecord* focused = Menus_FocusedMenu();
    // While a popup has the focus, the menus behind it are not told of the mouse.
    if (focused && focused->HasAny(kWindowPopup)) return Menu_TrackCursor(*focused, point);
    for (MenuRecord& menu : Menus_All()) Menu_TrackCursor(menu, point);
}

void Menu_ShiftBy(MenuRecord* menu, int x, int y) {
    const Vec2 point = {static_cast<float>(x), static_cast<float>(y)};
    // Without a menu, x and y are a cursor position. With one, they are the distance to move it,
    // and its items must be placed again because they have rectangles of their own.
    if (!menu) return Menus_TrackCursor(point);
    menu->rect.x += point.x;
    menu->rect.y += point.y;
    Menu_PlaceItems(*menu);
}

MenuItem* Menu_FocusedItem(const MenuRecord& menu) {
    MenuItem* focused = nullptr;
    for (MenuItem* item : menu.items) {
        // If several items carry the flag, the last one in the menu's order is returned.
        if (item->HasAny(kWindowFocused)) focused = item;
    }
    return focused;
}

MenuItem* Menu_DropFocus(MenuRecord& menu) {
    // This must come before the loop, which clears the flag that the search looks for.
    MenuItem* previous = Menu_FocusedItem(menu);
    for (MenuItem* item : menu.items) {
        item->Clear(kWindowFocused);
        // The script runs for items that never had the focus as well, and each item's flag is
        // already cleared by then.
        Menu_RunScript(*item, item->leaveFocus);
    }
    return previous;
}

MenuItem* Menu_FocusNextItem(MenuRecord& menu) { return MoveFocus(menu, 1); }
MenuItem* Menu_FocusPreviousItem(MenuRecord& menu) { return MoveFocus(menu, -1); }
