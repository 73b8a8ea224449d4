/*
 * Runs one frame: CG_DrawFrame takes in snapshots, predicts the player, sets up the camera, then
 * fills the scene, plays sounds and draws the 2D layer. The order matters, because later stages
 * read from cg what earlier ones left there; the sound listener, for one, sits at this frame's
 * camera. Until the client is ready and has an active snapshot, only the loading screen is drawn.
 */
#include <algorithm>

#include "abi/net/protocol.h"
#include "base/text/format.h"
#include "game/client/commands/server_info.h"
#include "game/client/commands/voice_chat.h"
#include "game/client/effects/local_entity.h"
#include "game/client/effects/marks.h"
#include "game/client/effects/particles.h"
#include "game/client/entities/entities.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"
#include "game/client/snapshots/snapshots.h"
#include "game/client/startup/hud_menus.h"
#include "game/client/view/feedback.h"
#include "game/client/view/test_model.h"
#include "game/client/view/view.h"
#include "game/client/weapons/weapons.h"

namespace {

void FollowKillerWhenDue() {
    // A time of 0 means that nothing is pending. The time is cleared before the command is queued,
    // so it goes out once; in a demo it is cleared without any command.
    if (cg.followKillerTime == 0 || cg.time <= cg.followKillerTime) return;
    cg.followKillerTime = 0;
    if (!cg.demoPlayback) CG_SysQueueConsoleText(B_FormatTemp("follow %i\n", cg.followKillerClient));
}

void PublishSpectating() {
    const bool spectating = cg.snap->player.pm_type == kPlayerSpectator;
    // The cvar is written only on a change, and the local copy is refreshed at once so that code
    // later in this frame reads the new value.
    if (spectating == (cg_spectating.integer != 0)) return;
    CG_SysSetCvarInt("cg_spectating", spectating);
    CG_SysRefreshCvar(&cg_spectating);
}

void BuildScene() {
    CG_AddDamageSprite();
    if (!cg.hyperspace) {
        CG_AddSnapshotEntities();
        CG_DrawMarkPolys();
        CG_UpdateParticles();
        CG_RunLocalEntities();
    }
    CG_DrawViewWeapon(cg.predicted);
    CG_AddTestModel();
}

void PlaySounds(bool inLiquid) {
    CG_PlayQueuedAnnouncement();
    CG_PlayQueuedVoiceChats();
    CG_WarnOfEndingPowerups();
    CG_SysSetListener(CG_ViewedClient(), cg.scene.viewOrigin, cg.scene.viewAxis, inLiquid);
}

void AdvanceClock() {
    // When time jumps back, say from 5000 to 4990, the frame counts as 0 ms long, so the HUD
    // timers and the timescale fade do not run in reverse.
    cg.frameDuration = std::max(cg.time - cg.oldTime, 0);
    cg.oldTime = cg.time;
    CG_LagometerFrame();
    CG_AdvanceHudTimers(cg.frameDuration);
}

void FadeTimescale() {
    const float left = cg_timescaleFadeEnd.value - timescale.value;
    if (left == 0 || cg_timescaleFadeSpeed.value == 0) return;
    // The speed is a change per second: 0.5 over a frame of 20 ms makes a step of 0.01.
    const float step = cg_timescaleFadeSpeed.value * static_cast<float>(cg.frameDuration) / 1000;
    // Once no more than a step is left, the end value itself is taken, so the fade cannot swing
    // back and forth around it.
    timescale.value = step < B_AbsFloat(left) ? timescale.value + (left > 0 ? step : -step) : cg_timescaleFadeEnd.value;
    CG_SysSetCvar("timescale", B_FormatTemp("%f", timescale.value));
}

}  // namespace

void CG_DrawFrame(int serverTime, StereoFrame stereo, bool demoPlayback) {
    cg.time = serverTime;
    cg.secondEye = stereo == kStereoRight;
    cg.demoPlayback = demoPlayback;
    CG_RefreshSettings();
    if (!cg.ready) return CG_DrawLoadingScreen();

    // Loop sounds and scene entities last for one frame, so both lists are emptied before anything
    // below adds to them.
    CG_SysClearLoopSounds(false);
    CG_SysClearScene();
    CG_ProcessSnapshots();
    if (!cg.snap || (cg.snap->flags & kSnapshotNotActive)) return CG_DrawLoadingScreen();
    // The counter goes up only at the end of a fully drawn frame, so frames that stopped at the
    // loading screen do not use up this first-frame work.
    if (cg.clientFrame == 0) CG_ReadConfigValues();

    CG_RunPrediction();
    cg.thirdPerson = cg_thirdPerson.integer || cg.snap->player.stats[kStatHealth] <= 0;
    CG_CheckViewChange();
    FollowKillerWhenDue();
    const bool inLiquid = CG_ComputeViewSetup();
    // Comes after the view setup, which works out the zoom's sensitivity that is sent here.
    CG_SysSetUserCmdExtras(cg.selectedWeapon, cg.primaryWeapon, cg.commandFov, cg.zoomSensitivity);
    PublishSpectating();
    CG_ApplyWeaponConfig();

    BuildScene();
    PlaySounds(inLiquid);
    // The second eye shows the same moment as the first: the frame's time passes, and the timescale fades, once.
    if (!cg.secondEye) {
        AdvanceClock();
        FadeTimescale();
    }
    CG_AdvanceMenuClock();
    CG_DrawScreen2D(stereo);

    ++cg.clientFrame;
    if (cg_stats.integer) CG_ConsolePrintf("cg.clientFrame:%i\n", cg.clientFrame);
}
