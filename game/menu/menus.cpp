/*
 * Keeps the loaded menus in one fixed table, and finds, opens, hides and places them.
 * Menu_InitTables comes first; after that a record is filled between Menus_BeginRecord and
 * Menus_KeepRecord, and from then on it is part of Menus_All, which the menu searches go through.
 * Whether a menu is open is a matter of flags on its window, so opening and hiding change these
 * flags and run the menu's scripts. Searches are linear in load order, so the earliest match wins.
 */
#include "game/menu/menus.h"

#include <algorithm>

#include "base/text/text.h"
#include "game/menu/controls/key_binding.h"
#include "game/menu/host.h"
#include "game/menu/input/interaction.h"
#include "game/menu/menu_table.h"
#include "game/menu/pools.h"
#include "game/menu/scripts.h"

namespace {

/// Raw, so that the table takes no room in the module's file.
union MenuStorage {
    // Constructs no record. Menus_BeginRecord constructs each one in place before menuCount lets
    // Menus_All reach it.
    MenuStorage() {}
    MenuRecord records[kMaxMenus];
} storage;
size_t menuCount;

// A menu or item without a name matches nothing, not even an empty name.
bool IsNamed(const char* ownName, std::string_view name) { return ownName && B_SameTextNoCase(ownName, name); }

template <typename Test>
MenuRecord* FindMenu(Test test) {
    const std::span<MenuRecord> menus = Menus_All();
    const auto found = std::find_if(menus.begin(), menus.end(), test);
    return found == menus.end() ? nullptr : &*found;
}

// The script comes first, as Menu_RunOnClose looks at the visible flag that is cleared next.
void Hide(MenuRecord& menu) {
    Menu_RunOnClose(menu);
    menu.Clear(kWindowFocused | kWindowVisible | kWindowForced);
}

void StopCinematic(MenuWindow& window) {
    if (window.cinematic < 0) return;
    menuHost->stopCinematic(window.cinematic);
    window.cinematic = kNoCinematic;
}

// Starting a cinematic and stopping it at once is enough to have it loaded. A negative handle
// means that it did not start, so there is nothing to stop.
void CacheCinematic(const MenuWindow& window) {
    if (!window.cinematicName) return;
    const int handle = menuHost->startCinematic(window.cinematicName, 0, 0, 0, 0);
    if (handle >= 0) menuHost->stopCinematic(handle);
}

bool HasMusic(const MenuRecord& menu) { return menu.soundLoop && *menu.soundLoop; }

}  // namespace

void Menu_InitTables(const MenuProfile& profile) {
    menuProfile = profile;
    Menu_ResetPools(profile.itemPoolBytes, profile.stringPoolBytes);
    Menu_ResetList();
    if (menuHost) Menu_ReadKeyBindings();
}

// The interaction points at items of the menus being dropped, so it must be reset together with
// the count.
void Menu_ResetList() {
    menuCount = 0;
    menuInteraction = {};
}

// The count stays as it is, so a record that is begun but not kept is overwritten by the next
// call.
MenuRecord* Menus_BeginRecord() {
    return menuCount < kMaxMenus ? new (&storage.records[menuCount]) MenuRecord{} : nullptr;
}

// Checks no limit: call it once after each Menus_BeginRecord that did not return null.
void Menus_KeepRecord() { ++menuCount; }

std::span<MenuRecord> Menus_All() { return {storage.records, menuCount}; }

MenuRecord* Menus_LookupName(std::string_view name) {
    return FindMenu([&](const MenuRecord& menu) { return IsNamed(menu.name, name); });
}

MenuRecord* Menus_FocusedMenu() {
    return FindMenu([](const MenuRecord& menu) { return menu.HasAll(kWindowVisible | kWindowFocused); });
}

MenuRecord* Menus_AtPoint(float x, float y) {
    return FindMenu([&](const MenuRecord& menu) { return menu.rect.Contains({x, y}); });
}

bool Menus_AnyOpen() {
    return FindMenu([](const MenuRecord& menu) { return menu.HasAny(kWindowVisible | kWindowForced); });
}

bool Menus_FullScreenShown() {
    return FindMenu([](const MenuRecord& menu) { return menu.HasAny(kWindowVisible) && menu.fullScreen; });
}

// A name that no menu has still takes the focus from every menu, and returns null.
MenuRecord* Menus_ShowByName(std::string_view name) {
    MenuRecord* opened = nullptr;
    for (MenuRecord& menu : Menus_All()) {
        if (IsNamed(menu.name, name)) {
            Menus_OpenRecord(menu);
            opened = &menu;
        } else {
            menu.Clear(kWindowFocused);
        }
    }
    Menus_StopCinematics();
    return opened;
}

void Menus_OpenRecord(MenuRecord& menu) {
    // Set before onOpen runs, so that the script finds its menu visible and focused.
    menu.Set(kWindowVisible | kWindowFocused);
    Menu_RunOwnScript(menu, menu.onOpen);
    if (HasMusic(menu)) menuHost->startMusic(menu.soundLoop, menu.soundLoop);
    Menus_StopCinematics();
}

void Menus_HideByName(std::string_view name) {
    if (MenuRecord* menu = Menus_LookupName(name)) Hide(*menu);
}

void Menus_HideAll() {
    // Reset before the onClose scripts run, so that they start without a drag or an edited field.
    menuInteraction = {};
    for (MenuRecord& menu : Menus_All()) Hide(menu);
}

void Menu_RunOnClose(MenuRecord& menu) {
    if (menu.HasAny(kWindowVisible)) Menu_RunOwnScript(menu, menu.onClose);
}

void Menus_StopCinematics() {
    for (MenuRecord& menu : Menus_All()) {
        StopCinematic(menu);
        for (MenuItem* item : menu.items) {
            StopCinematic(*item);
            // An owner draw's cinematic is addressed by its negated number instead of a handle:
            // owner draw 5 is stopped as -5.
            if (item->type == kControlOwnerDraw && item->ownerDraw > 0) menuHost->stopCinematic(-item->ownerDraw);
        }
    }
}

void Menus_CacheAssets() {
    for (const MenuRecord& menu : Menus_All()) {
        CacheCinematic(menu);
        for (const MenuItem* item : menu.items) CacheCinematic(*item);
        if (HasMusic(menu)) menuHost->registerSound(menu.soundLoop, false);
    }
}

bool Item_AnswersTo(const MenuItem& item, std::string_view name) {
    return IsNamed(item.name, name) || IsNamed(item.group, name);
}

MenuItem* Menu_FindItem(const MenuRecord& menu, std::string_view name) {
    for (MenuItem* item : menu.items) {
        if (IsNamed(item->name, name)) return item;
    }
    return nullptr;
}

void Menu_SetItemsVisible(MenuRecord& menu, std::string_view nameOrGroup, bool show) {
    for (MenuItem* item : menu.items) {
        if (!Item_AnswersTo(*item, nameOrGroup)) continue;
        item->Set(kWindowVisible, show);
        if (!show) StopCinematic(*item);
    }
}

void Menu_PlaceItems(MenuRecord& menu) {
    for (MenuItem* item : menu.items) Item_Place(*item);
}

// Starts over from layoutRect, which is relative to the menu, so repeated calls do not add up.
// With the menu at x 100, insets of 2 and 1 and a layout x of 10, the item lands at x 113.
void Item_Place(MenuItem& item) {
    const MenuRecord& menu = *item.parent;
    const float inset = menu.BorderInset() + item.BorderInset();
    item.rect = item.layoutRect;
    item.rect.x += menu.rect.x + inset;
    item.rect.y += menu.rect.y + inset;
    // A zero width makes Item_MeasureText place the text anew; otherwise the text would stay where
    // the item was before.
    item.textBox.w = item.textBox.h = 0;
}
