// Plain stand-ins for the HUD frame, the clock, the chat and the text routines, so that these tests can run the
// whole client game before those parts are in the module. Delete this file when they are.

#include <cstring>

#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {
// Every character is taken as 40 units wide and high at scale 1, so expected sizes can be worked
// out by hand.
constexpr float kUnitsPerCharacter = 40;
int alignment;
// Null text has no characters, and a limit of 0 or less means no limit. "Ann" gives 3 with limit 0
// or 5, and 2 with limit 2. Bytes are counted, so colour codes count too.
int CharacterCount(const char* text, int limit) {
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    return limit > 0 && limit < length ? limit : length;
}
}  // namespace

// 1 centres the text on x, 2 ends it there, and any other value starts it there. "Ann" at scale
// 0.25 is 30 wide: from x 100 it starts at 85, 70 or 100.
float CG_AlignedX(float x, const char* text, float scale, int align) {
    const float width = static_cast<float>(CG_WidthOfText(text, scale));
    return align == 1 ? x - width / 2 : align == 2 ? x - width : x;
}
void CG_AnnounceMatchStart() {}
void CG_ApplyWeaponConfig() {}
void CG_ApplyWeaponPreferences() {}
int CG_AttackDefendState() { return 0; }
int CG_AttackingSide() { return 0; }
bool CG_ChatHistoryShown() { return false; }
void CG_CheckTimeLimitWarnings() {}
void CG_CheckViewChange() {}
void CG_ClearChatHistory() {}
void CG_ClearComplaint() {}
void CG_DeclareCommands() {}
void CG_DrawChatHistory(float, float, float, float, float) {}
void CG_DrawLoadingScreen() {}
bool CG_DrawMatchClockItem(int item, float, float, int, float, const Color&, int) { return item >= 12 && item <= 16; }
// Passes the numbers on unscaled with the whole texture, so the sizes a test finds in the record
// are the virtual ones.
void CG_DrawPicVirtual(float x, float y, float width, float height, ShaderHandle shader) {
    CG_SysDrawPicture(x, y, width, height, 0, 0, 1, 1, shader);
}
void CG_DrawRectOutline(float, float, float, float, float, const Color&) {}
void CG_DrawRectSides(float, float, float, float, float) {}
void CG_DrawRectTopBottom(float, float, float, float, float) {}
void CG_DrawScreen2D(StereoFrame) {}
// Style and alignment are ignored. The colour is reset afterwards so that it does not tint the
// next picture.
void CG_DrawStyledText(float x, float y, float scale, const Color& colour, const char* text, int, int limit) {
    CG_SysSetDrawColour(&colour);
    CG_SysDrawFontText(x, y, text, 0, scale * kUnitsPerCharacter, limit, false);
    CG_SysSetDrawColour(nullptr);
}
// Does not read the incoming maxX and leaves the right end of the text in it: "Ann" from x 10 at
// scale 0.25 gives 40.
void CG_DrawTextClipped(float& maxX, float x, float y, float scale, const Color& colour, const char* text) {
    CG_DrawStyledText(x, y, scale, colour, text, 0, 0);
    maxX = x + static_cast<float>(CG_WidthOfText(text, scale));
}
bool CG_DrawVoteOption(int item, float, float, float, float, int, float, const Color&, int) {
    return item >= 19 && item <= 34;
}
void CG_FillRectVirtual(float x, float y, float width, float height, const Color& colour) {
    CG_SysSetDrawColour(&colour);
    CG_DrawPicVirtual(x, y, width, height, cgs.media.white);
    CG_SysSetDrawColour(nullptr);
}
// Gives null for a start time of 0 or once the time is up, so callers must check. Otherwise it is
// full white without a fade, in one static colour that all callers share.
const Color* CG_FadeColour(int startTime, int totalMs) {
    static Color colour;
    if (startTime == 0 || cg.time - startTime >= totalMs) return nullptr;
    colour = {1, 1, 1, 1};
    return &colour;
}
int CG_HeightOfHudText(const char*, float scale, int) { return static_cast<int>(scale * kUnitsPerCharacter); }
int CG_HeightOfText(const char* text, int, float scale, int limit) { return CG_HeightOfHudText(text, scale, limit); }
void CG_HudConfigstringChanged(int) {}
void CG_InitHud() {}
void CG_InitMatchTimers() {}
bool CG_IsCenterPrintCommand(std::string_view) { return false; }
void CG_LagometerFrame() {}
void CG_LagometerSnapshot(const SnapshotRecord*) {}
void CG_LoadBuiltinFonts() {}
void CG_LoadingStageDone() {}
void CG_PickupWeaponSwitch(int) {}
void CG_PushChatLine(const char*, bool, int) {}
void CG_ReadHudConfigstrings() {}
void CG_RegisterPlayerIcon(int) {}
bool CG_RunConsoleCommand() { return false; }
void CG_SelectHudFont(int) {}
void CG_SetComplaint(int) {}
void CG_SetLoadingText(const char*) {}
// Returns the mode that was set before, so a caller can put it back; nothing else here reads it.
int CG_SetWidescreenAlignment(int mode) {
    const int previous = alignment;
    alignment = mode;
    return previous;
}
void CG_ShowAnnouncement(const char*, int, float) {}
void CG_ShowCenterText(const char*, int, int) {}
void CG_ShowLoadingItem(int) {}
void CG_ShowOrderPrompt() {}
void CG_SwitchFromEmptyWeapon() {}
void CG_VirtualToScreen(float&, float&, float&, float&) {}
// The product is cut to a whole number: 3 characters at scale 0.25 give 30, and one at 0.33 gives
// 13.
int CG_WidthOfText(const char* text, float scale, int limit) {
    return static_cast<int>(static_cast<float>(CharacterCount(text, limit)) * scale * kUnitsPerCharacter);
}
int CG_WidthOfTextFont(const char* text, int, float scale, int limit) { return CG_WidthOfText(text, scale, limit); }
