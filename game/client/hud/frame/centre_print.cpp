/*
 * Holds a single centred message, which a new one replaces and which fades out after cg_centertime
 * seconds, a start time of 0 meaning that there is none.
 */
#include "base/text/text.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr float kScale = 0.5f;
/// How far the print rises for each of its lines.
constexpr float kRisePerLine = 8;

struct CenterPrint {
    char text[kMaxCentredPrint];
    int startTime;
    int y;
    int characterWidth;  ///< Kept from the caller; the scalable font does not use it.
    int lines;
};
CenterPrint print;

}  // namespace

void CG_ShowCenterText(const char* text, int y, int characterWidth) {
    CG_CancelAnnouncement();
    // Null text is stored as an empty print.
    B_strncpyz(print.text, text ? text : "");
    print.startTime = cg.time;
    print.y = y;
    print.characterWidth = characterWidth;
    print.lines = CG_LineCount(print.text);
}

void CG_CancelCenterText() { print.startTime = 0; }

void CG_DrawCenterText() {
    const Color* fade = CG_FadeColour(print.startTime, static_cast<int>(cg_centertime.value * 1000));
    if (!fade) return;
    // Copied because the fade colour is shared by all callers, and another use could change it
    // before the lines are drawn.
    const Color colour = *fade;
    CG_SelectHudFont(kHudFontNormal);
    // Longer prints start higher: at a y of 144, one line starts at 136 and three lines at 120.
    const float y = static_cast<float>(print.y) - static_cast<float>(print.lines) * kRisePerLine;
    CG_DrawCentredLines(print.text, y, kScale, colour);
    CG_SysSetDrawColour(nullptr);
}
