#include "game/client/module/input.h"

#include "abi/client/client_state.h"
#include "abi/common/keys.h"
#include "game/client/module/engine_calls.h"
#include "game/client/startup/display_context.h"
#include "game/client/state/state.h"
#include "game/menu/menus.h"

namespace {

constexpr int kNoEventHandling = 0;

/// A living player or a spectator with no scoreboard to point at has no use for the cursor.
bool WantsCursor() {
    const int moveType = cg.predicted.pm_type;
    return cg.scoreboard.shown || (moveType != kPlayerNormal && moveType != kPlayerSpectator);
}

bool OnlyWatches() { return CG_ViewedTeam() == kTeamSpectator || cg.demoPlayback || CG_IsFollowing(); }

/// The menu that lay under the cursor when the right button was last pressed; the next key lets it go.
MenuRecord* capturedMenu;

}  // namespace

void CG_HudKeyEvent(int key, bool down) {
    if (!down) return;
    if (cg.predicted.pm_type == kPlayerNormal || !WantsCursor()) {
        CG_HudEventHandling(kNoEventHandling);
        CG_SysSetKeyCatcher(0);
        return;
    }
    const DisplayContext& context = CG_DisplayContext();
    Menus_HandleKeyAt(key, down, context.cursorX, context.cursorY);
    if (capturedMenu) {
        capturedMenu = nullptr;
    } else if (key == kKeyMouse2) {
        capturedMenu = Menus_AtPoint(static_cast<float>(context.cursorX), static_cast<float>(context.cursorY));
    }
}

void CG_HudMouseMove(int x, int y) {
    if (!WantsCursor()) return CG_SysSetKeyCatcher(0);
    DisplayContext& context = CG_DisplayContext();
    context.cursorX = x;
    context.cursorY = y;
    Menu_ShiftBy(nullptr, x, y);
}

void CG_CursorEvent(int x, int y) {
    const int width = cgs.glConfig.videoWidth;
    const int height = cgs.glConfig.videoHeight;
    if (width < 1 || height < 1) return;
    CG_HudMouseMove(B_FloatToInt((static_cast<float>(x) - cgs.screen.xBias) / cgs.screen.xScale),
                    B_FloatToInt((static_cast<float>(y) - cgs.screen.yBias) / cgs.screen.yScale));
}

void CG_HudEventHandling(int kind) {
    cg.eventHandling = kind;
    if (kind != kNoEventHandling) return;
    Menus_HideByName("teamMenu");
    Menus_HideByName("getMenu");
}

void CG_ScoreboardKeyCapture(bool take) {
    const int catchers = CG_SysGetKeyCatcher();
    if ((catchers & kKeyCatchConsole) || !cg.snap) return;
    ScoreboardState& board = cg.scoreboard;
    board.keysCaptured = take && OnlyWatches();
    if (board.keysCaptured) board.key = CG_SysFindKeyForBinding("+scores");

    const int wanted = board.keysCaptured ? catchers | kKeyCatchClientGame : catchers & ~kKeyCatchClientGame;
    if (wanted == catchers) return;
    // A change of the catcher releases every key that is down, which must not close the scoreboard again.
    const auto keyIsDown = [&] { return board.key != kKeyNone && CG_SysIsKeyDown(board.key); };
    const bool wasDown = keyIsDown();
    CG_SysSetKeyCatcher(wanted);
    if (keyIsDown() != wasDown) board.ignoreNextRelease = true;
}
