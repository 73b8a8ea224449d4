/*
 * Routes a key or mouse button event to whatever has the first claim on it. A key binding that
 * waits for a key comes first, then the field being edited, then the menu's focused item, and last
 * the menu itself, which moves the focus, runs scripts or toggles debugging. A click outside a
 * menu that is not a popup takes another path: it can close that menu and is replayed on menus
 * that have an item under the cursor. The stages share menuInteraction, whose capture must also
 * see key releases, so a release travels as far as the focused item.
 */
#include <algorithm>

#include "base/scope_exit.h"
#include "game/menu/controls/choices.h"
#include "game/menu/controls/edit_field.h"
#include "game/menu/controls/key_binding.h"
#include "game/menu/controls/list_box.h"
#include "game/menu/controls/slider.h"
#include "game/menu/host.h"
#include "game/menu/input/focus.h"
#include "game/menu/input/interaction.h"
#include "game/menu/scripts.h"

namespace {

/// The click is handed on to the menu that it hit, where it must not count as an outside click again.
bool handlingOutsideClick;

// A running capture ends on any event, press or release, and that same event cannot start a new
// one. Only list boxes and sliders start a capture here.
void UpdateCapture(MenuItem& item, int key, bool down) {
    if (menuInteraction.capture.item) {
        menuInteraction.capture = {};
    } else if (down && IsMouseButton(key)) {
        if (item.type == kControlListBox) menuInteraction.capture = ListBox_Capture(item, key);
        if (item.IsSlider()) menuInteraction.capture = Slider_Capture(item, key);
    }
}

/// Whether the item has used the key.
bool Item_DispatchKey(MenuItem& item, int key, bool down) {
    // Comes before the test for a release, because letting go of the button has to end the drag.
    UpdateCapture(item, key, down);
    if (!down) return false;
    switch (item.type) {
        case kControlListBox: return ListBox_Key(item, key, false);
        case kControlOwnerDraw:
            // The host may leave this callback unset; the key then counts as unused and goes on to
            // the menu.
            return menuHost->ownerDrawKey &&
                   menuHost->ownerDrawKey(item.ownerDraw, item.ownerDrawFlags, item.special, key);
        case kControlSlider:
        case kControlColorSlider: return Slider_HandleKey(item, key);
        case kControlYesNo: return YesNoItem_HandleKey(item, key);
        case kControlMultiValue:
        case kControlPresetSelector: return MultiItem_HandleKey(item, key);
        case kControlKeyBinding: return BindItem_TakeKey(item, key, down);
        default: return false;
    }
}

bool HasItemUnderCursor(const MenuRecord& menu) {
    if (!menu.HasAny(kWindowVisible | kWindowForced) || !menu.rect.Contains(Menu_Cursor())) return false;
    return std::any_of(menu.items.begin(), menu.items.end(), [](const MenuItem* item) {
        return item->HasAny(kWindowVisible | kWindowForced) && !item->HasAny(kWindowDecoration) &&
               Item_IsHit(*item, Menu_Cursor());
    });
}

// The script has to run before the flags are cleared, since Menu_RunOnClose skips a menu that is
// not visible. For the same reason a second call for a menu already left does not run onClose
// again.
void Leave(MenuRecord& menu) {
    Menu_RunOnClose(menu);
    menu.Clear(kWindowVisible | kWindowFocused);
}

void Menu_HandleOutsideClick(MenuRecord& menu, int key) {
    handlingOutsideClick = true;
    const ScopeExit end([] { handlingOutsideClick = false; });

    if (menu.HasAny(kWindowClosesOnOutsideClick)) Leave(menu);
    for (MenuRecord& other : Menus_All()) {
        if (!HasItemUnderCursor(other)) continue;
        Leave(menu);
        Menus_OpenRecord(other);
        Menu_TrackCursor(other, Menu_Cursor());
        Menu_HandleKeyPress(&other, key, true);
    }
    // When the click has left no menu visible or forced, the host is told that the menus are no
    // longer active.
    if (!Menus_AnyOpen() && menuHost->setMenuActive) menuHost->setMenuActive(false);
    Menus_StopCinematics();
}

/// Whether the menu is to see the key as well.
bool GiveKeyToEditedField(int key) {
    if (!EditField_HandleKey(*menuInteraction.editedItem, key)) {
        // The field is done with editing, and the key that ended it is used up.
        menuInteraction.editedItem = nullptr;
        return false;
    }
    if (IsMouseButton(key)) {
        // Editing has to end before the cursor is tracked, because the focus does not follow the
        // mouse while an interaction lasts. The click then goes on to the menu and can act on the
        // item under it.
        menuInteraction.editedItem = nullptr;
        Menus_TrackCursor(Menu_Cursor());
    }
    // Tab and the vertical arrows stop here, so HandleMenuKey does not move the focus for them.
    // Keypad arrows are translated first and so stop as well; Enter and Escape pass through.
    key = WithoutKeypad(key);
    return key != kKeyTab && key != kKeyUpArrow && key != kKeyDownArrow;
}

void Activate(MenuItem& item) {
    if (item.IsEditField()) {
        EditField_BeginEditing(item);
    } else {
        Menu_RunScript(item, item.action);
    }
}

// A text item is hit by its text, which may cover a different area than its rectangle.
bool IsClicked(const MenuItem& item) {
    return (item.type == kControlText ? Item_TextHitRect(item) : item.rect).Contains(Menu_Cursor());
}

bool IsDeveloper() { return menuHost->cvarValue("developer") != 0; }

void HandleMenuKey(MenuRecord& menu, MenuItem* focused, int key) {
    switch (WithoutKeypad(key)) {
        case kKeyTab:
        case kKeyDownArrow: Menu_FocusNextItem(menu); break;
        case kKeyUpArrow: Menu_FocusPreviousItem(menu); break;
        case kKeyEscape: Menu_RunOwnScript(menu, menu.onESC); break;
        case kKeyEnter:
            if (focused) Activate(*focused);
            break;
        case kKeyMouse1:
        case kKeyMouse2:
            // The focused item need not be under the cursor, so a click has to be checked against
            // it; Enter needs no such test.
            if (focused && IsClicked(*focused)) Activate(*focused);
            break;
        case kKeyF11:
            if (IsDeveloper()) menuDebugMode = !menuDebugMode;
            break;
        case kKeyF12:
            if (IsDeveloper()) Menu_QueueCommand("screenshot\n");
            break;
    }
}

}  // namespace

void Menu_HandleKeyPress(MenuRecord* menu, int key, bool down) {
    if (down && menuInteraction.bindingItem) {
        BindItem_TakeKey(*menuInteraction.bindingItem, key, down);
        return;
    }
    if (down && menuInteraction.editedItem && !GiveKeyToEditedField(key)) return;
    // Tested this late because a waiting key binding or an edited field takes its keys even when
    // there is no menu.
    if (!menu) return;

    const bool isOutsideClick = down && IsMouseButton(key) && !menu->rect.Contains(Menu_Cursor());
    if (isOutsideClick && !menu->HasAny(kWindowPopup) && !handlingOutsideClick) {
        return Menu_HandleOutsideClick(*menu, key);
    }

    MenuItem* focused = Menu_FocusedItem(*menu);
    // A click can start a drag and open another menu, whose focus cannot follow the mouse until the drag has ended.
    if (!focused) menuInteraction.capture = {};
    // A key that the item has used runs its action and goes no further; HandleMenuKey sees what is
    // left over. For a release the call just updates the capture and answers false.
    if (focused && Item_DispatchKey(*focused, key, down)) return Menu_RunScript(*focused, focused->action);
    if (down) HandleMenuKey(*menu, focused, key);
}

void Menus_HandleKeyAt(int key, bool down, int x, int y) {
    MenuRecord* menu = Menus_AtPoint(static_cast<float>(x), static_cast<float>(y));
    if (!menu) menu = Menus_FocusedMenu();
    if (menu) Menu_HandleKeyPress(menu, key, down);
}
