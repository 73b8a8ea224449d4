#include "abi/game/powerups.h"
#include "abi/world/contents.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/panels.h"
#include "game/client/module/engine_calls.h"
#include "game/client/module/input.h"
#include "game/client/overlays/name_tags.h"
#include "game/client/players/players.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/score_feeders.h"
#include "game/client/state/state.h"
#include "game/menu/menus.h"
#include "game/shared/world_reach.h"

namespace {

/// Deferred player models are loaded while the scoreboard has been up this many frames.
constexpr int kFramesBeforeDeferredLoad = 10;
constexpr int kCrosshairNameTime = 1000;

struct ScoreboardMenu {
    MenuRecord* current;
    bool firstShow = true;
    int framesShown;
};
ScoreboardMenu scoreboardMenu;

}  // namespace

void CG_HideScoreboard() {
    if (cg.scoreboard.shown) cg.scoreboard.fadeStart = cg.time;
    cg.scoreboard.shown = false;
}

MenuRecord* CG_CurrentScoreboardMenu() { return scoreboardMenu.current; }

void CG_CheckLevelStartScoreboard() {
    if (!cg.scoreboard.atLevelStart || !cg.snap) return;
    if (CG_ViewedTeam() == kTeamSpectator) {
        // Nothing else asks for the board that a spectator joins on, and the server sends none unasked; players
        // keep arriving while it is up, so it is asked for again whenever the request interval allows.
        CG_RequestScores();
        if (!cg.scoreboard.keysCaptured) CG_ScoreboardKeyCapture(true);
        return;
    }
    cg.scoreboard.atLevelStart = false;
    CG_StampEntryTime();
    CG_HideScoreboard();
    if (cg.scoreboard.keysCaptured) CG_ScoreboardKeyCapture(false);
}

bool CG_DrawScoreboardMenu() {
    ScoreboardMenu& board = scoreboardMenu;
    if (board.current) board.current->Set(kWindowForced, false);
    if (cl_paused.integer) {
        board.framesShown = 0;
        board.firstShow = true;
        return false;
    }
    const int moveType = cg.predicted.pm_type;
    const bool ended = moveType == kPlayerIntermission;
    if (!cg.scoreboard.shown && moveType != kPlayerDead && !ended) {
        board.framesShown = 0;
        cg.killerName[0] = '\0';
        board.firstShow = true;
        return false;
    }
    CG_RequestMissingScores();
    MenuRecord* menu = Menus_LookupName(CG_ScoreMenuName(ended));
    if (menu != board.current) board.firstShow = true;
    board.current = menu;
    if (menu) {
        // The rows that the board asks for may arrive after it opens: until they list the player, it marks none.
        if (board.firstShow) board.firstShow = !CG_SelectOwnScoreRow(menu);
        Menu_Draw(menu, true);
    }
    if (++board.framesShown > kFramesBeforeDeferredLoad) CG_LoadDeferredClients();
    return menu != nullptr;
}

void CG_ScanCrosshairTarget() {
    if (!cg_drawCrosshair.integer || cg.thirdPerson) return;
    const Vec3 start = cg.scene.viewOrigin;
    const Vec3 end = start + cg.scene.viewAxis[0] * kWorldReach;
    const int self = cg.snap->player.clientNum;
    const TraceResult trace = CG_TraceLine(start, end, self, kContentsSolid | kContentsBody);
    const bool client = IsClientNumber(trace.entityNum) && clientEntities[trace.entityNum].currentValid;
    if (client && !(CG_ContentsWithEntities(trace.endPos, self) & kContentsFog) &&
        !(clientEntities[trace.entityNum].current.powerups & (1 << kPowerupInvisibility))) {
        cg.crosshairClient = trace.entityNum;
        cg.crosshairClientTime = cg.time;
    }
    if (const Color* fade = CG_FadeColour(cg.crosshairClientTime, kCrosshairNameTime)) CG_DrawCrosshairName(*fade);
    CG_SysSetDrawColour(nullptr);
}
