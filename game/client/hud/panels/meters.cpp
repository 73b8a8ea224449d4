/*
 * Measures and draws the frame rate, the player's speed and the movement keys. The frame rate
 * comes from the time between calls of its own drawing function, while the speed is fed in through
 * CG_RecordSpeedSample and read by the speedometer and by the owner draw. Both histories are rings
 * that live as long as the module. The movement keys come from the snapshot or from the latest
 * user command, depending on whose view is shown.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/text/format.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// The last few frame intervals, in engine ms.
struct FrameRing {
    static constexpr int kSamples = 4;
    std::array<int, kSamples> intervals;
    // Zero before the first call, so the first interval is not a real one.
    int lastClock;
    // Counts every call, not just the kept samples; its remainder picks the slot to overwrite.
    int count;
};
FrameRing frames;

struct SpeedRing {
    static constexpr int kSamples = 128;
    std::array<float, kSamples> samples;
    // The slot written last; the one after it is written next.
    int newest;
    int count;  ///< Stops one short of the ring's size.
};
SpeedRing speeds;

// The values of cg_speedometer. With the last one the speedometer draws nothing.
enum SpeedometerMode { kSpeedOff, kSpeedCorner, kSpeedUnderCrosshair, kSpeedTextOnly, kSpeedRecordOnly };

float NewestSpeed() { return speeds.samples[speeds.newest]; }

struct GraphBox {
    float x, y, w, h;
    float alpha;
};

void DrawSpeedGraph(GraphBox box) {
    // Turns the box into screen pixels in place; it is passed by value, so the caller's box keeps
    // its virtual units.
    CG_VirtualToScreen(box.x, box.y, box.w, box.h);
    const float column = box.w / SpeedRing::kSamples;
    const float runSpeed = static_cast<float>(cg.predicted.speed);
    // Three times the run speed fills the box but for 5 pixels. With a run speed of 320 and a box
    // 101 high the scale is 96 / 960, so a speed of 640 gives a column of 64. A run speed of 0
    // gives flat columns instead of a division by zero.
    const float scale = runSpeed != 0 ? (box.h - 5) / (3 * runSpeed) : 0;
    const float half = box.h / 2;
    const float bottom = box.y + box.h;
    const Color green = {0, 1, 0, box.alpha}, yellow = {1, 1, 0, box.alpha};
    for (int n = 0; n < speeds.count; ++n) {
        // Walks from the oldest sample to the newest. With `newest` 2 and `count` 5 the slots are
        // 126, 127, 0, 1 and 2; adding the ring's size keeps the remainder from going negative.
        const int slot = (speeds.newest - speeds.count + 1 + n + SpeedRing::kSamples) % SpeedRing::kSamples;
        const float value = speeds.samples[slot] * scale;
        if (!(speeds.samples[slot] > 0)) continue;
        const float x = box.x + static_cast<float>(n) * column;
        const float low = std::min(value, half);
        CG_SysSetDrawColour(&green);
        CG_SysDrawPicture(x, bottom - low, column, low, 0, 0, 1, 1, cgs.media.white);
        // The part above the middle is drawn in yellow on top of the green, and is capped at the
        // other half so that no column leaves the box.
        if (value > half) {
            const float high = std::min(value - half, half);
            CG_SysSetDrawColour(&yellow);
            CG_SysDrawPicture(x, bottom - half - high, column, high, 0, 0, 1, 1, cgs.media.white);
        }
    }
    CG_SysSetDrawColour(nullptr);
}

// Reads the snapshot without a check, so the caller must have made sure that there is one.
bool FollowsOrDemo() { return (cg.snap->player.pm_flags & kMoveFollowing) || cg.demoPlayback; }

}  // namespace

float CG_DrawFramesPerSecond(float y) {
    constexpr float kScale = 0.25f, kRightEdge = 635;
    const int now = CG_SysElapsedMilliseconds();
    frames.intervals[frames.count % FrameRing::kSamples] = now - frames.lastClock;
    frames.lastClock = now;
    ++frames.count;
    // The fifth call is the first to draw. By then it has overwritten slot 0, which held the false
    // first interval.
    if (frames.count <= FrameRing::kSamples) return y;
    int total = 0;
    for (const int interval : frames.intervals) total += interval;
    // Four intervals of 8 ms give 4000 / 32, or 125. The lower bound of 1 guards the division when
    // all calls fall within one millisecond.
    int fps = 1000 * FrameRing::kSamples / std::max(total, 1);
    // Whole milliseconds make the result jitter, so a value one off the cap shows the cap: with a
    // cap of 125, both 124 and 126 read 125.
    if (std::abs(fps - com_maxfps.integer) < 2) fps = com_maxfps.integer;

    const int previous = CG_SetWidescreenAlignment(kWidescreenRight);
    CG_SelectHudFont(kHudFontMono);
    const char* text = B_FormatTemp("%ifps", fps);
    const float width = static_cast<float>(CG_WidthOfText(text, kScale));
    // Text is placed by its baseline, so its height is added to y first; the result is also where
    // the next panel starts.
    const float baseline = y + static_cast<float>(CG_HeightOfHudText(text, kScale));
    CG_DrawStyledText(kRightEdge - width, baseline, kScale, kColorWhite, text, kHudTextShadow);
    CG_SelectHudFont(kHudFontNormal);
    CG_SetWidescreenAlignment(previous);
    return baseline;
}

void CG_RecordSpeedSample(float horizontalSpeed) {
    // Moves on before writing, so that `newest` names a filled slot whenever a reader looks.
    speeds.newest = (speeds.newest + 1) % SpeedRing::kSamples;
    speeds.samples[speeds.newest] = horizontalSpeed;
    speeds.count = std::min(speeds.count + 1, SpeedRing::kSamples - 1);
}

void CG_DrawSpeedometer() {
    constexpr float kTextScale = 0.15f, kMeasureScale = 0.175f;
    const int mode = cg_speedometer.integer;
    if (mode <= kSpeedOff || mode >= kSpeedRecordOnly || !cg.snap) return;
    // A free spectator has no speed worth showing; one who follows a player sees that player's.
    if (cg.snap->player.pm_type == kPlayerSpectator && !(cg.predicted.pm_flags & kMoveFollowing)) return;
    const float under = cg_crosshairSize.value / 2;
    const bool corner = mode == kSpeedCorner;
    // The middle of the virtual screen is at 240, so the centred box starts just below the
    // crosshair's lower edge: at 257 for a crosshair size of 32.
    const GraphBox box = corner ? GraphBox{592, 384, 48, 48, 1} : GraphBox{256, under + 241, 128, 32, 0.75f};
    const int previous = CG_SetWidescreenAlignment(corner ? kWidescreenRight : kWidescreenCentre);
    if (corner) CG_DrawPicVirtual(box.x, box.y, box.w, box.h, cgs.media.lagometer);
    if (mode != kSpeedTextOnly) DrawSpeedGraph(box);

    CG_SelectHudFont(kHudFontNormal);
    const char* text = B_FormatTemp("%d", static_cast<int>(NewestSpeed()));
    const float height = static_cast<float>(CG_HeightOfHudText(text, kMeasureScale));
    if (corner) {
        CG_DrawStyledText(592, 385 + height, kTextScale, kColorWhite, text, kHudTextShadow);
    } else {
        const float width = static_cast<float>(CG_WidthOfText(text, kMeasureScale));
        CG_DrawStyledText(320 - width / 2, under + 242 + height, kTextScale, kColorWhite, text, kHudTextShadow);
    }
    CG_SetWidescreenAlignment(previous);
}

void CG_DrawSpeedText(const OwnerDrawCall& call) {
    // Moves the setting from off to kSpeedRecordOnly, so the owner draw can show the speed while
    // the speedometer itself stays hidden.
    if (cg_speedometer.integer == kSpeedOff) CG_SysSetCvar("cg_speedometer", "4");
    const char* text = B_FormatTemp("%d", static_cast<int>(NewestSpeed()));
    OwnerDrawCall placed = call;
    // Any alignment but centre is drawn as left. The change is made on a copy, since the call
    // belongs to the caller.
    if (placed.alignment != kAlignCentre) placed.alignment = kAlignLeft;
    CG_DrawItemText(placed, call.rect.x, call.rect.y, text);
}

void CG_DrawInputCommands() {
    constexpr float kArrow = 16;
    const int mode = cg_drawInputCmds.integer;
    if (mode == 0 || !cg.snap) return;
    const bool follows = cg.predicted.pm_flags & kMoveFollowing;
    // Without a followed player, spectators get no arrows, and mode 2 gives none to anybody.
    if ((cg.predicted.pm_type == kPlayerSpectator || mode == 2) && !follows) return;

    int forward, side, up;
    // In these views the keys belong to the player in the snapshot, not to the local input.
    if (FollowsOrDemo()) {
        forward = cg.snap->player.forwardmove;
        side = cg.snap->player.rightmove;
        up = cg.snap->player.upmove;
    } else {
        usercmd command = {};
        CG_SysFetchUserCmd(CG_SysLatestCommandNumber(), command);
        forward = command.forwardmove;
        side = command.rightmove;
        up = command.upmove;
    }
    const float X = cg_drawInputCmdsX.value, Y = cg_drawInputCmdsY.value, S = cg_drawInputCmdsSize.value;
    const auto arrow = [](float x, float y, ShaderHandle shader) { CG_DrawPicVirtual(x, y, kArrow, kArrow, shader); };
    // X and Y are the middle of the cross and S its inner gap; the 8 is half an arrow. With X 320
    // and S 8 the forward arrow starts at 312, the right one at 328, and the column for jump and
    // crouch at 344.
    if (forward > 0) arrow(X - 8, Y - S - kArrow, cgs.media.upArrow);
    if (forward < 0) arrow(X - 8, Y + S, cgs.media.downArrow);
    if (side > 0) arrow(X + S, Y - 8, cgs.media.rightArrow);
    if (side < 0) arrow(X - S - kArrow, Y - 8, cgs.media.leftArrow);
    if (up > 0) arrow(X + S + kArrow, Y - S - kArrow, cgs.media.upArrow);
    if (up < 0) arrow(X + S + kArrow, Y + S, cgs.media.downArrow);
}
