/*
 * Runs one client frame. Capture pacing and a frozen demo settle the frame's length first; then
 * the clocks advance, the services and the server connection get their turn, the client game's
 * time is set, and the picture and sound follow. Later steps read the clocks, so these must move
 * before them. An HTTP download made after leaving the server takes a shorter path that just keeps
 * the screen, sound and console alive.
 */
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/demo/demo.h"
#include "engine/client/download/background_download.h"
#include "engine/client/download/http_redirect.h"
#include "engine/client/download/workshop_phase.h"
#include "engine/client/identity/steam_identity.h"
#include "engine/client/input/input.h"
#include "engine/client/input/keys.h"
#include "engine/client/lifecycle/capture_pacing.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/modules/ui.h"
#include "engine/client/net/handshake.h"
#include "engine/client/net/user_info.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/sound/sound.h"
#include "engine/webui/webui.h"

namespace {

/// The page waits for a surface to draw on: the module's main menu stays closed meanwhile.
CvarLookup pagePendingCvar{"ui_browserAwesomiumPending"};
CvarLookup timeGraphCvar{"timegraph"};

/// One long frame, as after a load, is not a time-out.
constexpr int kOverdueFramesAllowed = 5;
constexpr float kGraphPixelsPerMsec = 0.25f;

// Real time ignores pacing and freezing, so time-outs still follow the wall clock while a capture
// or a frozen demo changes simulation time.
void AdvanceClocks(int msec, int realMsec) {
    clStatic.realFrameTime = realMsec;
    clStatic.realTime += realMsec;
    clStatic.frameTime = msec;
    clStatic.simulationTime = B_WrappingAdd(clStatic.simulationTime, msec);
}

void Present(int soundMsec) {
    ++clStatic.frameCount;
    SCR_UpdateScreen();
    Snd_FrameUpdate(soundMsec);
}

void OpenMainMenuWhenIdle() {
    if (clStatic.state != CONN_DISCONNECTED || comCvars.serverRunning->integer || !CL_UIModule()) return;
    // An open UI or web page already has the keyboard, and opening the menu would take it away.
    if (CL_GetKeyCatcher() & (kKeyCatchUi | kKeyCatchWebUi)) return;
    if (!CL_UIAnyMenuOpen() && !pagePendingCvar.IntOf()) CL_OpenMainMenu();
}

bool ServerIsOverdue() {
    if (clStatic.state < CONN_CONNECTED || clStatic.state == CONN_CINEMATIC) return false;
    if (CL_IsPaused() && comCvars.serverPaused->integer) return false;
    // The setting is in seconds and is widened before the multiplication so that a large value
    // cannot overflow. With 30, a silence of exactly 30000 ms is still in time.
    return clStatic.realTime - clConnection.lastPacketReceivedTime > int64_t{clCvars.timeout->integer} * 1000;
}

void CheckTimeout() {
    if (clConnection.demo.playing) return;
    // Counts overdue frames in a row; one frame in time starts again from 0. The first five are
    // tolerated and the sixth leaves the server.
    clActive.timeoutCount = ServerIsOverdue() ? clActive.timeoutCount + 1 : 0;
    if (clActive.timeoutCount <= kOverdueFramesAllowed) return;

    Com_ConsolePrintf("\nServer connection timed out.\n");
    Cvar_Store("com_errorMessage", "Server connection timed out.");
    CL_ReturnToMainMenu();
}

void RunServices() {
    CL_SteamP2P_Frame();
    CL_WebHost_AvatarFrame();
    CL_WorkshopFrame();
    if (timeGraphCvar.IntOf()) SCR_DebugGraph(static_cast<float>(clStatic.realFrameTime) * kGraphPixelsPerMsec);
    CL_KeepSteamIdentity();
}

void TalkToServer() {
    CL_SendChangedUserInfo();
    CheckTimeout();
    CL_SendCmd();
    CL_CheckForResend();
}

}  // namespace

// A pause setting that has changed but has not been taken up yet counts as paused too, even if its
// new value is 0.
bool CL_IsPaused() { return comCvars.clientPaused->integer || comCvars.clientPaused->modified; }

void CL_RunClientFrame(int msec, int realMsec) {
    // Comes before the running check, so these downloads go on even when the client has not been
    // started.
    Com_DL_Perform();
    if (!CL_IsRunning()) return;

    CL_WatchRetailVideoCvars();
    CL_RunWindowRestore();

    if (CL_cURL_InProgress()) {
        CL_cURL_PerformDownload();
        if (clConnection.download.leftServerForHttp) {
            AdvanceClocks(msec, realMsec);
            Present(realMsec);
            Con_RunConsole();
            return;
        }
    }
    OpenMainMenuWhenIdle();

    FrameTimes times = {.simulation = msec, .sound = realMsec};
    // The end of the screenshot sequence disconnects and ends the frame here, before the clocks
    // advance.
    if (!CL_PaceScreenshotSequence(times)) return CL_Disconnect_f();
    CL_PaceVideoCapture(times);
    CL_RunAutoRecord();
    // Has to follow the pacing, which would otherwise overwrite the 0 with its step. The sound
    // length is kept.
    if (clConnection.demo.playing && clCvars.freezeDemo->integer) times.simulation = 0;

    AdvanceClocks(times.simulation, realMsec);
    RunServices();
    TalkToServer();
    CL_SetCGameTime();

    Present(times.sound);
    SCR_RunCinematic();
    Con_RunConsole();
}
