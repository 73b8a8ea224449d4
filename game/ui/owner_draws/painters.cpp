/*
 * Paints the menu items that menu files request by number. A table pairs each painter with one
 * number or a range; UI_DrawOwnerItem shifts the item's rectangle by its text offset, looks for
 * the painter whose range holds the number, and paints a text label when there is none. What is
 * shown is looked up again on each draw, from cvars, the server browser, the selected map or team
 * and the shared selections. Map and team cinematics keep their handles in their own records,
 * where UI_StopOwnerDrawCinematic finds them again by the same owner draw numbers.
 */
#include "game/ui/owner_draws/painters.h"

#include <algorithm>

#include "base/text/format.h"
#include "game/menu/paint/colours.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/file_lists.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/labels.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/screen/screen.h"
#include "game/ui/screen/text.h"
#include "game/ui/settings/appearance.h"

namespace {

// Maps.

void DrawShot(const MenuRect& rect, ShaderHandle shot) {
    // Handles of 0 or less count as no picture, so callers can pass 0 for a missing map.
    UI_DrawPictureAt(rect, shot > 0 ? shot : UI_SysRegisterUnmippedShader("menu/art/unknownmap"));
}

/// A selection outside the list goes back to the first map. Null without any maps.
MapRecord* ShownMap(MapMenu menu) {
    // This writes the menu's cvar in the middle of drawing, so whatever reads the selection
    // afterwards sees the corrected value too. The second lookup is needed because map 0 may not
    // exist either.
    if (!UI_CurrentMap(menu)) UI_CurrentMapCvar(menu).Store(0);
    return UI_CurrentMap(menu);
}

template <MapMenu Menu>
void UI_DrawMapLevelShot(const OwnerDrawCall& item) {
    MapRecord* map = ShownMap(Menu);
    DrawShot(item.rect, map ? UI_LevelShot(*map) : 0);
}

template <MapMenu Menu>
void UI_DrawMapCinematic(const OwnerDrawCall& item) {
    MapRecord* map = ShownMap(Menu);
    // The still picture steps in both when there is no map and when the cinematic does not play.
    // It looks the map up again, which changes nothing by then.
    if (!map || !UI_PlayPreviewCinematic(map->cinematic, map->loadName, item.rect)) UI_DrawMapLevelShot<Menu>(item);
}

void UI_DrawBrowserPreview(const OwnerDrawCall& item) { DrawShot(item.rect, uiBrowser.previewShot); }

void DrawBrowserCinematic(const OwnerDrawCall& item) {
    // Called only to correct a stale selection of the network map; the picture itself comes from
    // the browser.
    ShownMap(MapMenu::kNetwork);
    if (uiBrowser.previewCinematic < 0) return UI_DrawBrowserPreview(item);
    UI_ShowPreviewCinematic(uiBrowser.previewCinematic, item.rect);
}

/// There are no tiers, so there is no picture but the default one.
void UI_DrawTierLevelShot(const OwnerDrawCall& item) { UI_DrawPictureAt(item.rect, 0); }

// Teams.

void DrawLogo(const OwnerDrawCall& item, const char* teamCvar, int logo) {
    // A cvar that names no known team leaves the rectangle unpainted.
    if (const TeamRecord* team = UI_TeamOfCvar(teamCvar))
        UI_DrawTintedPicture(item.rect, team->logos[logo], item.colour);
}

void DrawTeamLogo(const OwnerDrawCall& item) { DrawLogo(item, "ui_teamName", kLogoPlain); }
// The distance from the first number of the range is the index into the team's logos: 1101 - 1100
// gives logo 1. The enum's order must therefore follow that of the logos.
void DrawOwnLogo(const OwnerDrawCall& item) { DrawLogo(item, "ui_teamName", item.ownerDraw - kUiFirstOwnLogo); }

void DrawOpponentLogo(const OwnerDrawCall& item) {
    DrawLogo(item, "ui_opponentName", item.ownerDraw - kUiFirstOpponentLogo);
}

void DrawTeamCinematic(const OwnerDrawCall& item) {
    TeamRecord* team = UI_TeamOfCvar("ui_teamName");
    if (team && !UI_PlayPreviewCinematic(team->cinematic, team->imagePath, item.rect)) {
        UI_DrawTintedPicture(item.rect, team->logos[kLogoMetal], item.colour);
    }
}

// Colours and crosshairs.

constexpr int kLastEffectColour = std::tuple_size_v<decltype(MenuAssets::effectColours)> - 1;

// Both pictures lie above the item's rectangle and ignore its width and height. The marker starts
// half its width into its step: index 3 puts it at 16 * 3.5 = 56 units from the left. The index
// goes straight into effectColours, so callers must keep it within that array.
void DrawColourBar(const MenuRect& rect, int index, const Color& barTint, const Color& markerTint) {
    constexpr float kMarkerWidth = 16;
    const MenuAssets& assets = uiDisplay.assets;
    UI_DrawTintedPicture({rect.x, rect.y - 14, 128, 8}, assets.effectBase, barTint);
    const float markerX = rect.x + kMarkerWidth * (static_cast<float>(index) + 0.5f);
    UI_DrawTintedPicture({markerX, rect.y - 16, kMarkerWidth, 12}, assets.effectColours[index], markerTint);
}

void DrawEffectColour(const OwnerDrawCall& item) {
    DrawColourBar(item.rect, uiSelections.effectColour, kColorWhite, kColorWhite);
}

bool CrosshairShowsHealth() { return UI_SysCvarFloat("cg_crosshairHealth") != 0; }

/// The colours beyond those that have a picture show as the last, white one, tinted.
void DrawCrosshairColour(const OwnerDrawCall& item) {
    constexpr Color kDimmed = {0.25f, 0.25f, 0.25f, 1};
    const int number = UI_CvarInt("cg_crosshairColor");
    // The cvar counts from 1 and the palette from 0. A number outside the palette becomes index 0:
    // a cvar of 0 gives -1, which is out of range.
    const int index = B_InRange(number - 1, kPaletteSize) ? number - 1 : 0;
    const bool dimmed = CrosshairShowsHealth();
    const Color tint = dimmed ? kDimmed : kColorWhite;
    // Colours past the last picture share that picture's place on the bar and differ only by the
    // marker's tint. While the crosshair shows health the chosen colour has no effect, so bar and
    // marker are both dimmed instead.
    DrawColourBar(item.rect, std::min(index, kLastEffectColour), tint,
                  index > kLastEffectColour && !dimmed ? UI_CrosshairColour(number) : tint);
}

void DrawCrosshair(const OwnerDrawCall& item) {
    constexpr float kSmallest = 24;
    constexpr float kLargest = 40;
    const int number = UI_CvarInt("cg_drawCrosshair");
    // Number 0 stands for no crosshair, and the upper check keeps the index inside
    // uiAssets.crosshairs.
    if (number < 1 || number >= kUiCrosshairCount) return;
    const float size = B_ClampFloat(kSmallest, kLargest, UI_SysCvarFloat("cg_crosshairSize"));
    // With health shown, the item's own colour replaces the chosen one. Brightness then scales
    // red, green and blue, while the alpha stays that of the item.
    const Color base = CrosshairShowsHealth() ? item.colour : UI_CrosshairColour(UI_CvarInt("cg_crosshairColor"));
    UI_DrawTintedPicture({item.rect.x - 2, item.rect.y - item.rect.h + 2, size, size}, uiAssets.crosshairs[number],
                         Color::FromRgb(base.Rgb() * UI_SysCvarFloat("cg_crosshairBrightness"), item.colour.a));
}

// The rest.

void DrawRefreshLine(const OwnerDrawCall& item) {
    constexpr int kLongestStamp = 63;
    // The server count is held at 0 or above so that a negative result never reaches the text. The
    // stamp is cut to 63 characters by the precision in the format.
    const char* text = uiBrowser.refreshing
                           ? B_FormatTemp("Getting info for %d servers (ESC to cancel)",
                                          std::max(UI_SysServerCount(ui_netSource.integer), 0))
                           : B_FormatTemp("Refresh Time: %.*s", kLongestStamp, UI_LastRefreshText().text);
    const Color colour = uiBrowser.refreshing ? Menu_PulseColour(item.colour) : item.colour;
    UI_PaintText(item.rect.x, item.rect.y, item.scale, colour, text, 0, item.textStyle);
}

void DrawMoviePreview(const OwnerDrawCall& item) {
    if (const char* const* movie = uiFileLists.movies.Selection()) {
        UI_PlayPreviewCinematic(uiFileLists.moviePreview, *movie, item.rect);
    }
}

void DrawPicture(const OwnerDrawCall& item) {
    if (item.shader) UI_DrawPictureAt(item.rect, item.shader);
}

// A painter serves the numbers from first to last, both included; without a last it serves just
// one.
struct Painter {
    void (*paint)(const OwnerDrawCall& item);
    UiOwnerDraw first;
    UiOwnerDraw last = first;
};

// The search takes the first entry that matches, so ranges must not overlap. An owner draw that is
// missing here falls through to its text label.
constexpr Painter kPainters[] = {
    {UI_DrawMapLevelShot<MapMenu::kNetwork>, kUiNetMapShot},
    {UI_DrawMapCinematic<MapMenu::kNetwork>, kUiNetMapCinematic},
    {UI_DrawMapCinematic<MapMenu::kSolo>, kUiSoloMapCinematic},
    {UI_DrawBrowserPreview, kUiBrowserShot},
    {DrawBrowserCinematic, kUiBrowserCinematic},
    {UI_DrawTierLevelShot, kUiFirstTierShot, kUiLastTierShot},
    {DrawTeamLogo, kUiTeamLogo},
    {DrawOwnLogo, kUiFirstOwnLogo, kUiLastOwnLogo},
    {DrawOpponentLogo, kUiFirstOpponentLogo, kUiLastOpponentLogo},
    {DrawTeamCinematic, kUiTeamCinematic},
    {DrawEffectColour, kUiEffectColour},
    {DrawCrosshairColour, kUiCrosshairColour},
    {DrawCrosshair, kUiCrosshair},
    {DrawRefreshLine, kUiRefreshLine},
    {DrawMoviePreview, kUiMoviePreview},
    {DrawPicture, kUiPicture},
    {UI_DrawMotdTicker, kUiMotd},
    {UI_DrawRendererInfo, kUiRendererInfo},
    {UI_DrawSettingsSummary, kUiSettingsSummary},
    {UI_DrawLoadoutIcons, kUiLoadout},
    {UI_DrawOwnModel, kUiOwnModel},
    {UI_DrawOpponentModel, kUiOpponentModel},
    {UI_DrawForcedModelPreview, kUiFirstForcedModel, kUiLastForcedModel},
};

}  // namespace

void UI_PaintItemText(const OwnerDrawCall& item, float x, float y, const char* text, int limit) {
    UI_PaintText(x, y, item.scale, item.colour, text, limit, item.textStyle);
}

void UI_DrawOwnerItem(const OwnerDrawCall& call) {
    // Works on a copy because the call is const. The text offset is added here once, so painters
    // must not add it again.
    OwnerDrawCall item = call;
    item.rect.x += call.textX;
    item.rect.y += call.textY;
    for (const Painter& painter : kPainters) {
        if (item.ownerDraw >= painter.first && item.ownerDraw <= painter.last) return painter.paint(item);
    }
    UI_PaintItemText(item, item.rect.x, item.rect.y, UI_OwnerDrawLabel(item.ownerDraw));
}

void UI_StopOwnerDrawCinematic(int handle) {
    // Handle 0 is a real cinematic, so only values below 0 name owner draws: -536 means
    // kUiSoloMapCinematic.
    if (handle >= 0) {
        UI_SysStopCinematic(handle);
    } else if (-handle == kUiSoloMapCinematic || -handle == kUiNetMapCinematic) {
        // This reaches the map that is selected at the time of the call, so it has to run before
        // the selection moves on. Unlike drawing, it leaves a stale selection as it is and then
        // stops nothing.
        MapRecord* map = UI_CurrentMap(-handle == kUiSoloMapCinematic ? MapMenu::kSolo : MapMenu::kNetwork);
        if (map) UI_StopPreviewCinematic(map->cinematic);
    } else if (-handle == kUiBrowserCinematic) {
        UI_StopPreviewCinematic(uiBrowser.previewCinematic);
    } else if (-handle == kUiTeamCinematic) {
        if (TeamRecord* team = UI_TeamOfCvar("ui_teamName")) UI_StopPreviewCinematic(team->cinematic);
    }
}
