/*
 * Draws one frame for one eye: the 3D scene first, then the HUD over it. CG_DrawScreen2D shows the
 * loading screen until there is a snapshot, and CG_DrawHudLayer decides how much of the HUD
 * appears: nothing for a level shot, at most the crosshair and its target when 2D is off or
 * cl_paused is 1, the scoreboard in the intermission, and otherwise what DrawPlayingHud selects.
 * The order of calls matters, since later panels paint over earlier ones and the scoreboard's
 * result decides whether the warm-up and centre texts are drawn.
 */
#include "abi/net/protocol.h"
#include "base/text/format.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/panels.h"
#include "game/client/hud/text.h"
#include "game/client/hud/warmup/warmup.h"
#include "game/client/hud/weapon_bar/weapon_bar.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/damage_plums.h"
#include "game/client/overlays/markers.h"
#include "game/client/overlays/name_tags.h"
#include "game/client/overlays/race.h"
#include "game/client/settings/cvars.h"
#include "game/client/view/feedback.h"
#include "game/client/view/view.h"
#include "game/client/weapons/weapons.h"
#include "game/menu/menus.h"

namespace {

/// A spectator with this movement flag is shown nothing: the server keeps the view from them.
constexpr int kMoveViewWithheld = kMoveHeldByHook;
/// A teammate's voice chat opens the voice menu for this long.
constexpr int kVoiceMenuTime = 2500;
constexpr int kTeamVoteDuration = 30000;
constexpr int kPickupY = 408;

/// The count-down of a mine that sticks to the player.
struct MineCountdown {
    int nextTick;  ///< 0 until the first frame with the mine.
    // The number that the next tick will show.
    int count;
    // The number on the screen; 0 selects the text without a number.
    int shown;
};
MineCountdown mine;

// Each eye is moved half the separation along viewAxis[1], in opposite directions: with a setting
// of 4, the left eye moves by +2 and the right by -2. The origin is put back afterwards because
// the crosshair trace starts from it later in the frame.
void RenderScene(StereoFrame eye) {
    float separation = 0;
    if (eye == kStereoLeft) separation = -cg_stereoSeparation.value / 2;
    if (eye == kStereoRight) separation = cg_stereoSeparation.value / 2;
    const Vec3 origin = cg.scene.viewOrigin;
    if (separation != 0) cg.scene.viewOrigin = origin - cg.scene.viewAxis[1] * separation;
    CG_SysRenderView(&cg.scene);
    cg.scene.viewOrigin = origin;
}

void ClearPassedNotices() {
    for (int& deadline : cg.noticeDeadlines) {
        if (deadline < cg.time) deadline = 0;
    }
}

/// The mouse is the server's while a match is paused.
void FollowPauseWithMouse() {
    const bool paused = CG_ConfigInt(kConfigPauseStart) != 0;
    // During a match pause the two settings are kept opposite: cl_paused 0 gives
    // cg_ignoreMouseInput 1, and 1 gives 0. Testing for equality first means that the cvar is
    // written when it has to change and not on every frame.
    if (paused && cl_paused.integer == cg_ignoreMouseInput.integer) {
        CG_SysSetCvarInt("cg_ignoreMouseInput", !cl_paused.integer);
    } else if (!paused && cg_ignoreMouseInput.integer) {
        CG_SysSetCvar("cg_ignoreMouseInput", "0");
    }
}

void DrawCrosshairAndTarget() {
    CG_DrawCrosshair();
    CG_ScanCrosshairTarget();
}

/// The crosshair, the weapons and the medals of a player in the game, or of the one followed.
void DrawPlayerTools() {
    DrawCrosshairAndTarget();
    CG_DrawWeaponBar();
    const WidescreenScope centred(kWidescreenCentre);
    CG_DrawRewards();
}

void DrawMineCountdown() {
    constexpr int kFirstWait = 5000, kTick = 1000, kCountFrom = 5;
    // Losing the flag clears the record, so that the next mine starts again with its full first
    // wait.
    if (!(cg.snap->player.eFlags & kEntityTicking)) {
        mine = {};
        return;
    }
    if (mine.nextTick == 0) mine = {cg.time + kFirstWait, kCountFrom, 0};
    // A mine first seen at 10000 ticks on the first frame after 15000, which shows 5 and leaves 4
    // for the next tick. That tick is timed from this frame, so a late frame delays the rest of
    // the count.
    if (cg.time > mine.nextTick) {
        mine.shown = mine.count--;
        mine.nextTick = cg.time + kTick;
    }
    const char* text = mine.shown ? B_FormatTemp("INTERNAL COMBUSTION IN: %i", mine.shown) : "YOU HAVE BEEN MINED";
    constexpr Color kRed = {1, 0, 0, 1};
    CG_DrawBigCharString(320, 144, text, kRed, 16, 16, 0, kBigCharShadow | kBigCharForceColour | kBigCharCentred);
}

// Called after the menus are painted, so the voice menu is still seen in the frame that closes it.
void CloseVoiceMenuWhenDue() {
    if (cg.voiceMenuTime == 0 || cg.time - cg.voiceMenuTime <= kVoiceMenuTime) return;
    Menus_HideByName("voiceMenu");
    CG_SysSetCvar("cl_conXOffset", "0");
    cg.voiceMenuTime = 0;
}

void DrawSpectatorView() {
    CG_DrawSpectatorMenus();
    if (cg.predicted.pm_flags & kMoveFollowing) DrawPlayerTools();
    CG_SetWidescreenAlignment(kWidescreenLeft);
    CG_DrawItemTimers();
    CG_SetWidescreenAlignment(kWidescreenDefault);
    CG_DrawTeamVitals();
}

void DrawPlayerView() {
    if (cg_drawStatus.integer) {
        Menus_DrawAll();
        CloseVoiceMenuWhenDue();
    }
    CG_CheckAmmoWarning();
    DrawMineCountdown();
    DrawPlayerTools();
}

void DrawTeamVote() {
    const int team = cg.snap->player.persistant[kPersistTeam];
    if (!IsRedOrBlue(team)) return;
    // The red team has slot 0. The test above keeps free players and spectators from indexing
    // outside the votes.
    Vote& vote = cgs.teamVotes[team - kTeamRed];
    if (vote.time == 0) return;
    // Clearing the flag here makes the sound play once for each change and not on each frame.
    if (vote.modified) {
        vote.modified = false;
        CG_SysStartLocalSound(cgs.media.talkSound, kChannelInterface);
    }
    // A vote's time is its start: begun at 10000 and seen at 22500, it has 17 whole seconds left.
    // The lower bound keeps an expired vote that is still listed from showing a negative figure.
    const int seconds = std::max((vote.time - cg.time + kTeamVoteDuration) / 1000, 0);
    const char* text = B_FormatTemp("TEAMVOTE(%i):%s yes:%i no:%i", seconds, vote.text, vote.yes, vote.no);
    CG_DrawBigCharString(cgs.screen.left, 90, text, kColorWhite, 8, 16, 0, kBigCharProportional);
}

void DrawConnectionWarning() {
    constexpr float kScale = 0.25f;
    if (cg.demoPlayback || !CG_ConnectionInterrupted()) return;
    const char* text = "Connection Interrupted";
    CG_SelectHudFont(kHudFontNormal);
    CG_DrawStyledText(static_cast<float>(320 - CG_WidthOfText(text, kScale) / 2), 116, kScale, kColorWhite, text,
                      kHudTextShadow);
    // The bit changes every 512 ms, so the picture blinks while the text above it stays.
    if (cg.time & kBlinkBit) return;
    CG_DrawPicVirtual(592, 432, 48, 48, CG_SysRegisterUnmippedShader("gfx/2d/net.tga"));
}

void DrawAccuracyPanel() {
    if (!CG_AccuracyPanelShown()) return;
    MenuRecord* menu = Menus_LookupName("stats_menu");
    CG_RequestAccuracy();
    if (menu) Menu_Draw(menu, true);
}

/// What is drawn of a player who sees the world: not in the intermission, and with the HUD on.
void DrawPlayingHud(StereoFrame eye) {
    CG_DrawDamagePlums();
    CG_DrawRaceIcons();
    CG_DrawWorldMarkers();
    CG_DrawOverheadNames();
    if (CG_SpectatorHudActive()) {
        DrawSpectatorView();
    } else if (!cg.scoreboard.shown && cg.snap->player.stats[kStatHealth] > 0) {
        DrawPlayerView();
    }
    CG_DrawVotePrompt();
    DrawTeamVote();
    CG_DrawLagometer();
    DrawConnectionWarning();
    {
        const WidescreenScope centred(kWidescreenCentre);
        CG_DrawInputCommands();
    }
    CG_DrawSpeedometer();
    if (cl_paused.integer == 0) {
        CG_DrawCornerInfo(eye);
        const WidescreenScope left(kWidescreenLeft);
        CG_DrawItemPickup(kPickupY);
    }
    CG_DrawMatchPause();
    CG_AccountPause();
    cg.scoreboard.drawn = CG_DrawScoreboardMenu();
    if (!cg.scoreboard.drawn) {
        if (!CG_IsFollowing()) CG_DrawWarmup();
        // The announcement print and the centre print replace each other; the announcement is drawn first.
        if (!cg.scoreboard.atLevelStart && !CG_DrawAnnouncement()) CG_DrawCenterText();
    }
    CG_DrawVoiceChatIndicator();
    DrawAccuracyPanel();
    CG_DrawDemoControls();
}

}  // namespace

void CG_DrawScreen2D(StereoFrame eye) {
    // Everything after this line reads cg.snap, and CG_DrawHudLayer does not test it again.
    if (!cg.snap) return CG_DrawLoadingScreen();
    if (!cg.demoPlayback) CG_UpdateAveragePing();
    const playerState& player = cg.snap->player;
    if (player.persistant[kPersistTeam] == kTeamSpectator && (player.pm_flags & kMoveViewWithheld)) return;
    CG_CheckZoomOnDeath();
    CG_DrawTiledBackdrop();
    RenderScene(eye);
    if (!cg.thirdPerson && CG_SysCvarValue("web_browserActive") == 0) CG_DrawVignette();
    CG_DrawHudLayer(eye);
}

void CG_DrawHudLayer(StereoFrame eye) {
    // These two steps come before the early returns, so that notices expire and due orders are
    // handled even while the HUD is hidden.
    ClearPassedNotices();
    CG_IssueDueOrder();
    if (cg.levelShot) return;
    FollowPauseWithMouse();
    // Another non-zero cl_paused passes this test and reaches DrawPlayingHud, which then leaves
    // out the corner column, the pickup and the scoreboard menu.
    if (cg_draw2D.integer == 0 || cl_paused.integer == 1) {
        if (!cg_forceDrawCrosshair.integer) return;
        const WidescreenScope centred(kWidescreenCentre);
        return DrawCrosshairAndTarget();
    }
    // Must come before the rest, because it can hide the level's first scoreboard, and
    // DrawPlayingHud reads that state to decide whether to draw the player's view.
    CG_CheckLevelStartScoreboard();
    if (cg.snap->player.pm_type == kPlayerIntermission) {
        // Renewed on each frame of the intermission, so that no fade time has run up when it ends.
        cg.scoreboard.fadeStart = cg.time;
        cg.scoreboard.drawn = CG_DrawScoreboardMenu();
        return;
    }
    DrawPlayingHud(eye);
}
