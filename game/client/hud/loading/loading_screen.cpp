/*
 * Draws the screen shown while a level loads and keeps the progress behind it. Item and player
 * reports end in CG_SetLoadingText, which stores the text in cg.loadingText before it asks the
 * engine for a redraw. Advancing a stage only raises a counter, so the new dot appears with
 * whatever redraw comes next. CG_DrawLoadingScreen reads that text and counter and paints from
 * back to front: level shot, bands, texts, then dots.
 */
#include <climits>
#include <cstring>

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/client/commands/server_info.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/state/state.h"
#include "game/shared/items/items.h"

namespace {

constexpr size_t kMaxPlayerIcons = 16;
constexpr size_t kMaxItemIcons = 38;
constexpr size_t kMaxModelText = 64;
constexpr int kAdvertFrame = 1000;

constexpr Color kTopBandColour = {0.375f, 0.125f, 0.125f, 0.75f};
constexpr Color kBottomBandColour = {0, 0, 0, 0.75f};
constexpr Color kEmptyDotColour = kBottomBandColour;
constexpr Color kFilledDotColour = {0.375f, 0.125f, 0.125f, 1};

constexpr float kTitleScale = 0.8f;
constexpr float kAuthorScale = 0.25f;
constexpr float kStatusScale = 0.3f;
constexpr float kLeftMargin = 10;
constexpr float kDotSize = 8;
// The four dots stand 16 units apart and span 292 to 348, which centres the row on 320.
constexpr float kDotsX[] = {292, 308, 324, 340};
constexpr float kDotsY = 380;

/// What the loading code has reported.
struct LoadingProgress {
    int stages;
    FixedVector<PictureHandle, kMaxPlayerIcons> playerIcons;
    FixedVector<PictureHandle, kMaxItemIcons> itemIcons;
};
LoadingProgress progress;

/// Lets the engine draw the screen again while the module is still starting.
void RefreshScreen() {
    CG_SysRefreshScreen();
    CG_SysAdvertRendererPass();
    CG_SysAdvertSetFrame(kAdvertFrame);
}

// Model text is "model/skin": "visor/blue" asks for models/players/visor/icon_blue.tga first, then
// for the same name under characters. Without a slash the skin is "default". A handle of 0 moves
// on to the next pattern, and the last resort is a fixed icon whose handle may itself be 0.
PictureHandle PlayerIconOf(const char* modelText) {
    char model[kMaxModelText];
    B_strncpyz(model, modelText);
    const char* skin = "default";
    // Cutting at the last slash turns the local copy into two strings, so skin points into model
    // and lives only as long as that buffer.
    if (char* slash = std::strrchr(model, '/')) {
        *slash = '\0';
        skin = slash + 1;
    }
    for (const char* pattern : {"models/players/%s/icon_%s.tga", "models/players/characters/%s/icon_%s.tga"}) {
        if (const PictureHandle icon = CG_SysRegisterUnmippedShader(B_FormatTemp(pattern, model, skin))) return icon;
    }
    return CG_SysRegisterUnmippedShader("models/players/tarsik/icon_default.tga");
}

// The caller gives y as the top of the line; the text's height is added because drawing starts
// from its lower edge.
void CG_DrawLoadingLine(const char* text, float y, int font, float scale) {
    CG_SelectHudFont(font);
    CG_DrawStyledText(kLeftMargin, y + static_cast<float>(CG_HeightOfHudText(text, scale)), scale, kColorWhite, text,
                      kHudTextPlain);
}

void DrawCentredStatus(const char* text, float y, int font) {
    CG_SelectHudFont(font);
    // Half the width is taken off 320, the middle of the 640-unit screen: a text 100 wide starts
    // at 270.
    const float x = 320 - static_cast<float>(CG_WidthOfTextFont(text, font, kStatusScale)) / 2;
    CG_DrawStyledText(x, y, kStatusScale, kColorWhite, text, kHudTextShadow);
}

PictureHandle LevelShot() {
    const char* map = Info_ValueForKey(CG_ConfigString(kConfigServerInfo), "mapname");
    const PictureHandle shot = CG_SysRegisterUnmippedShader(B_FormatTemp("levelshots/%s.tga", map));
    return shot ? shot : CG_SysRegisterUnmippedShader("menu/art/unknownmap");
}

void DrawBands() {
    // The bands run from -400 to 1040, well past both sides of the 640-unit screen, so a
    // left-aligned wide view is still covered.
    CG_FillRectVirtual(-400, 0, 1440, 64, kTopBandColour);
    CG_DrawPicVirtual(0, 0, 256, 64, cgs.media.logoBackground);
    CG_DrawPicVirtual(0, 0, 256, 64, cgs.media.logo);
    CG_FillRectVirtual(-400, 400, 1440, 80, kBottomBandColour);
}

void DrawLevelTexts() {
    CG_DrawLoadingLine(CG_ConfigString(kConfigLevelTitle), 400, kHudFontNormal, kTitleScale);
    // Without a first author the second one is not drawn either.
    if (!CG_ConfigString(kConfigAuthor)[0]) return;
    CG_DrawLoadingLine(CG_ConfigString(kConfigAuthor), 447, kHudFontSans, kAuthorScale);
    CG_DrawLoadingLine(CG_ConfigString(kConfigSecondAuthor), 462, kHudFontSans, kAuthorScale);
}

void DrawGameType() {
    CG_DrawPicVirtual(384, 0, 256, 64, cgs.media.gameTypeBackground);
    const char* title = GameTypeLongName(cgs.gameType);
    CG_SelectHudFont(kHudFontNormal);
    // The title ends at 620 whatever its length: one 200 wide starts at 420.
    const float x = 620 - static_cast<float>(CG_WidthOfText(title, kTitleScale));
    CG_DrawStyledText(x, 10 + static_cast<float>(CG_HeightOfHudText(title, kTitleScale)), kTitleScale, kColorWhite,
                      title, kHudTextPlain);
}

void DrawProgressDots() {
    for (int dot = 0; dot < static_cast<int>(std::size(kDotsX)); ++dot) {
        // With two stages reported the first two dots are filled; stages beyond the fourth change
        // nothing more.
        CG_FillRectVirtual(kDotsX[dot], kDotsY, kDotSize, kDotSize,
                           dot < progress.stages ? kFilledDotColour : kEmptyDotColour);
    }
}

}  // namespace

void CG_DrawLoadingScreen() {
    CG_SysSetDrawColour(nullptr);
    CG_ParseGameFlags();
    const PictureHandle shot = LevelShot();
    // An empty loading text with a snapshot present gets the plain smoke screen; without a
    // snapshot the full screen below says "Awaiting Snapshot" instead. The scope object covers the
    // alignment of this early return.
    if (!cg.loadingText[0] && cg.snap) {
        const WidescreenScope centred(kWidescreenCentre);
        CG_DrawFullscreenPicture(cgs.media.smokeBackdrop);
        DrawCentredStatus("Awaiting gamestate...", 178, kHudFontNormal);
        return;
    }
    CG_DrawFullscreenPicture(shot);
    // The alignment is switched for each group of drawings and put back at the end, so a return
    // added in between would leave it changed for later drawing.
    const int previous = CG_SetWidescreenAlignment(kWidescreenLeft);
    DrawBands();
    DrawLevelTexts();
    CG_SetWidescreenAlignment(kWidescreenRight);
    DrawGameType();
    CG_SetWidescreenAlignment(kWidescreenCentre);
    DrawCentredStatus(cg.loadingText[0] ? B_FormatTemp("Loading %s", cg.loadingText) : "Awaiting Snapshot", 370,
                      kHudFontSans);
    DrawProgressDots();
    CG_SetWidescreenAlignment(previous);
}

void CG_SetLoadingText(const char* text) {
    // Null is stored as an empty text, which CG_DrawLoadingScreen treats as nothing being loaded.
    B_strncpyz(cg.loadingText, text ? text : "");
    RefreshScreen();
}

void CG_AdvanceLoadingStage() {
    // The count stops at INT_MAX, since overflowing a signed int is undefined.
    if (progress.stages < INT_MAX) ++progress.stages;
}

void CG_ShowLoadingItem(int item) {
    if (item < 0 || item >= itemTableCount) return;
    const ItemRecord& record = ItemTable[item];
    // A full list only skips the icon; the item's name is still shown below.
    if (record.icon && record.icon[0] && !progress.itemIcons.full()) {
        progress.itemIcons.push_back(CG_SysRegisterUnmippedShader(record.icon));
    }
    CG_SetLoadingText(record.pickupName ? record.pickupName : "");
}

void CG_RegisterPlayerIcon(int clientNum) {
    if (!IsClientNumber(clientNum)) return;
    const char* info = CG_PlayerConfigString(clientNum);
    // The icon is looked up only while there is room, and a handle of 0 takes no place in the
    // list.
    if (!progress.playerIcons.full()) {
        if (const PictureHandle icon = PlayerIconOf(Info_ValueForKey(info, "model"))) {
            progress.playerIcons.push_back(icon);
        }
    }
    char name[kMaxModelText];
    B_strncpyz(name, Info_ValueForKey(info, "n"));
    CG_StripColours(name);
    CG_SetLoadingText(name);
}
