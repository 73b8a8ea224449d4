/*
 * Draws the optional rows in the upper right corner and the team overlay, which can stand there or
 * lower down. A running height passes from one row to the next, and each row that is drawn moves
 * it down, so rows that are switched off leave no gap. The attacker comes last and takes whatever
 * height is left. The lower overlay has a fixed height of its own and takes no part in the
 * stacking.
 */
#include "abi/client/client_state.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/panels.h"
#include "game/client/hud/text.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// The column's rows are this far apart, and their texts this far in from the edge.
constexpr float kRowHeight = 20;
constexpr float kEdgeGap = 4;
constexpr float kCharSize = 16;
/// The attacker stays up this long after the last hit.
constexpr int kAttackerShowTime = 10000;
// The head's right side is at 604 + 36 = 640; the name below it ends 10 units short of that.
constexpr float kHeadX = 604, kHeadSize = 36;
constexpr float kAttackerNameRight = 630;
constexpr float kAttackerNameScale = 0.18f;
constexpr float kAttackerNameGap = 10;
constexpr int kTopRightOverlay = 1, kBottomRightOverlay = 2;
constexpr float kBottomOverlayY = 408;
// The value of cg_drawSpeed that puts the speed in the column; other values except 0 centre it.
constexpr int kSpeedInColumn = 1;
/// The height of the speed when it stands on its own in the middle of the screen.
constexpr float kCentredSpeedY = 300;

// Starting from 0, the first text is drawn at 2 and the next at 22.
void DrawColumnText(float& y, const char* text, int flags) {
    CG_DrawBigCharString(cgs.screen.right - kEdgeGap, y + 2, text, kColorWhite, kCharSize, kCharSize, 0, flags);
    y += kRowHeight;
}

void DrawSpeed(float& y) {
    const char* text = B_FormatTemp("%1.0fups", cg.horizontalSpeed);
    if (cg_drawSpeed.integer == kSpeedInColumn) {
        return DrawColumnText(y, text, kBigCharShadow | kBigCharProportional | kBigCharRightAligned);
    }
    // Leaves the running height alone, since the centred speed takes no row.
    CG_DrawBigCharString(kVirtualScreenCentreX, kCentredSpeedY, text, kColorWhite, kCharSize, kCharSize, 0,
                         kBigCharShadow | kBigCharProportional | kBigCharCentred);
}

void DrawTimer(float& y) {
    // At 125000 ms into the level this gives 125 seconds, shown as "2:05".
    const int seconds = (cg.time - cgs.levelStartTime) / 1000;
    DrawColumnText(y, B_FormatTemp("%i:%02i", seconds / 60, seconds % 60),
                   kBigCharShadow | kBigCharProportional | kBigCharRightAligned);
}

// Takes the height by value, as nothing is stacked below it. It draws nothing for a dead player,
// and an attacker time of 0 means that there has been no hit.
void DrawAttacker(float y) {
    if (cg.predicted.stats[kStatHealth] <= 0 || cg.attackerTime == 0 || cg.time - cg.attackerTime > kAttackerShowTime) {
        return;
    }
    const int attacker = cg.predicted.persistant[kPersistLastAttacker];
    // Must come before the number is used as an index into the clients.
    if (!IsClientNumber(attacker)) return;
    const bool teammate = CG_IsTeamGame() && cgs.clients[attacker].team == cg.predicted.persistant[kPersistTeam];
    const uint32_t packed = CG_PackedColour(teammate ? cg_teamHeadColor : cg_enemyHeadColor);
    // The packed colour has its first component in the top byte: 0xFF8000FF unpacks to 255, 128,
    // 0, 255.
    const Color colour = ToColor({static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16),
                                  static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)});
    // The head and name use fixed positions, so they need this to reach the edge of a wide screen;
    // the column's texts use the screen's right edge instead.
    const WidescreenScope right(kWidescreenRight);
    CG_DrawHead(kHeadX, y, kHeadSize, kHeadSize, attacker, {0, 180, 0}, &colour);
    const char* name = Info_ValueForKey(CG_PlayerConfigString(attacker), "n");
    // Measured in the font it is drawn with, so that it ends under the head's right side.
    CG_SelectHudFont(kHudFontSans);
    const float nameX = kAttackerNameRight - static_cast<float>(CG_WidthOfText(name, kAttackerNameScale));
    CG_DrawStyledText(nameX, y + kHeadSize + kAttackerNameGap, kAttackerNameScale, kColorWhite, name, kHudTextPlain);
    // The chosen font outlasts this function, so the normal one is put back for later drawing.
    CG_SelectHudFont(kHudFontNormal);
}

}  // namespace

void CG_DrawCornerInfo(StereoFrame eye) {
    float y = 0;
    const bool teamGame = CG_IsTeamGame();
    if (teamGame && cg_drawTeamOverlay.integer == kTopRightOverlay) {
        const WidescreenScope right(kWidescreenRight);
        y = CG_DrawTeamOverlay(y, true, true);
    }
    // This row reads the current snapshot, so there must be one by the time it is switched on.
    if (cg_drawSnapshot.integer) {
        DrawColumnText(y,
                       B_FormatTemp("time:%i snap:%i cmd:%i", cg.snap->serverTime, cg.latestSnapshotNum,
                                    cgs.serverCommandSequence),
                       kBigCharShadow | kBigCharRightAligned);
    }
    // In stereo the left eye is skipped, so the call is made once for each pair of pictures.
    if (cg_drawFPS.integer && eye != kStereoLeft) y = CG_DrawFramesPerSecond(y);
    if (cg_drawSpeed.integer && !cg.scoreboard.drawn) DrawSpeed(y);
    if (cg_drawTimer.integer) DrawTimer(y);
    if (cg_drawAttacker.integer) DrawAttacker(y);
    if (teamGame && cg_drawTeamOverlay.integer == kBottomRightOverlay) {
        const WidescreenScope right(kWidescreenRight);
        CG_DrawTeamOverlay(kBottomOverlayY, true, false);
    }
}
