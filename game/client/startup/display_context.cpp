/*
 * Fills one table of callbacks and screen values through which the menu system draws, reads cvars
 * and scores, and plays cinematics. CG_BindDisplayContext empties the table, copies scale, time
 * and renderer configuration out of `cgs` and `cg`, lets the four Bind functions set the callbacks
 * by subject, and at the end hands over the table's address. The copied values do not follow later
 * changes of `cgs` and `cg`; code that has to update them writes through CG_DisplayContext.
 */
#include "game/client/startup/display_context.h"

#include "abi/renderer/cinematic.h"
#include "base/text/numbers.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/score_feeders.h"
#include "game/client/state/state.h"

namespace {

DisplayContext context;

/// The text of an owner draw that a menu item has to measure.
const char* TextOfOwnerDraw(int ownerDraw) {
    switch (ownerDraw) {
        case kOwnerDrawGameType: return GameTypeLongName(cgs.gameType);
        case kOwnerDrawStanding: return CG_StandingText();
        case kOwnerDrawFraggedBy: return CG_FraggedByText();
        case kOwnerDrawRedName: return cg_redTeamName.text;
        case kOwnerDrawBlueName: return cg_blueTeamName.text;
        default: return "";
    }
}

void BindDrawing() {
    context.drawPic = CG_DrawPicVirtual;
    context.fillRect = CG_FillRectVirtual;
    context.outlineRect = CG_DrawRectOutline;
    context.drawSideBars = CG_DrawRectSides;
    context.drawTopBottomBars = CG_DrawRectTopBottom;
    context.setWidescreen = CG_SetWidescreenAlignment;
    context.selectFont = CG_SelectHudFont;
    context.textWidth = CG_WidthOfText;
    context.textHeight = CG_HeightOfHudText;
    // The callback passes the limit before the style, while CG_DrawStyledText takes the style
    // first; the unnamed float is dropped.
    context.drawText = [](float x, float y, float scale, const Color& colour, const char* text, float, int limit,
                          int style) { CG_DrawStyledText(x, y, scale, colour, text, style, limit); };
    // Nothing on the HUD is edited, so no caret is shown.
    context.drawTextWithCaret = [](float x, float y, float scale, const Color& colour, const char* text, int, char,
                                   int limit,
                                   int style) { CG_DrawStyledText(x, y, scale, colour, text, style, limit); };
}

void BindHud() {
    context.ownerDrawPaint = CG_DrawOwnerItem;
    context.ownerDrawValue = CG_OwnerItemValue;
    context.ownerDrawShown2 = CG_OwnerItemVisibleEither;
    context.teamColour = CG_TeamBackgroundColor;
    context.ownerDrawTextWidth = [](int ownerDraw, float scale) {
        return CG_WidthOfText(TextOfOwnerDraw(ownerDraw), scale);
    };
    // Menus name a feeder by a float, which these three callbacks turn into the integer that the
    // score feeders switch on.
    context.feederRows = [](float feeder) { return CG_FeederCount(B_FloatToInt(feeder)); };
    context.feederText = [](float feeder, int row, int column, ShaderHandle& image) {
        return CG_FeederText(B_FloatToInt(feeder), row, column, image);
    };
    context.feederSelect = [](float feeder, int row) { CG_FeederSelect(B_FloatToInt(feeder), row); };
}

void BindCinematics() {
    context.startCinematic = [](const char* name, float x, float y, float w, float h) {
        return CG_SysPlayCinematic(name, B_FloatToInt(x), B_FloatToInt(y), B_FloatToInt(w), B_FloatToInt(h),
                                   kCinematicLoop);
    };
    context.stopCinematic = [](int handle) { CG_SysStopCinematic(handle); };
    context.advanceCinematic = [](int handle) { CG_SysRunCinematic(handle); };
    context.drawCinematic = [](int handle, float x, float y, float w, float h) {
        // The draw call takes the handle alone, so the rectangle has to be set before it.
        CG_SysSetCinematicRect(handle, B_FloatToInt(x), B_FloatToInt(y), B_FloatToInt(w), B_FloatToInt(h));
        CG_SysDrawCinematic(handle);
    };
}

void BindEngineServices(const CGameImportTable& engine) {
    // Comes first, so that the assignments below hold even where this call fills the same fields.
    Menu_TakeEngineServices(context, engine);
    context.setCvar = engine.SetCvar;
    context.cvarValue = [](const char* name) { return B_TextToFloat(CG_SysCvarText(name)); };
    context.print = CG_ConsolePrintf;
}

}  // namespace

DisplayContext& CG_DisplayContext() { return context; }

void CG_BindDisplayContext() {
    // Drops what an earlier binding left, assets included, so pictures must be registered after
    // this function has run, as CG_LoadHudMenus does.
    context = {};
    context.xScale = cgs.screen.xScale;
    context.yScale = cgs.screen.yScale;
    context.bias = cgs.screen.xBias;
    context.realTime = cg.time;
    context.glConfig = cgs.glConfig;
    // The import table is dereferenced here, so `clientGameImports` must be set before the
    // binding.
    BindEngineServices(*clientGameImports);
    BindDrawing();
    BindHud();
    BindCinematics();
    Menu_BindDisplayContext(&context);
}
