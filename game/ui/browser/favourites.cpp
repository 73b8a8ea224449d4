/*
 * Adds and removes entries of the engine's favourites list, from the browser's current row or from
 * two cvars. Adding a row works from any other source, while deleting and creating work only when
 * the favourites are shown.
 */
#include "game/ui/browser/favourites.h"

#include "base/text/info.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/settings/cvars.h"

namespace {

bool ShowsFavourites() { return ui_netSource.integer == kSourceFavorites; }

void Add(const char* name, const char* address) {
    // An empty value covers a current row outside the list, whose info comes back empty.
    if (!*name || !*address) return;
    switch (UI_SysAddServer(kSourceFavorites, name, address)) {
        case kServerAlreadyListed: return UI_SysPrintText("Favorite already in list\n");
        case kServerListFull: return UI_SysPrintText("Favorite list full\n");
        default: return UI_ConsolePrintf("Added favorite server %s\n", address);
    }
}

}  // namespace

void UI_AddFavourite() {
    if (ShowsFavourites()) return;
    const EngineText info = UI_ServerRowInfo(uiBrowser.currentRow);
    Add(Info_ValueForKey(info, "hostname"), Info_ValueForKey(info, "addr"));
}

void UI_DeleteFavourite() {
    if (!ShowsFavourites()) return;
    const char* address = Info_ValueForKey(UI_ServerRowInfo(uiBrowser.currentRow), "addr");
    if (*address) UI_SysRemoveServer(kSourceFavorites, address);
}

void UI_CreateFavourite() {
    if (ShowsFavourites()) Add(UI_CvarValueText("ui_favoriteName").text, UI_CvarValueText("ui_favoriteAddress").text);
}
