/*
 * Takes the client out of a game, a demo or a cinematic and back to the main menu. CL_LeaveServer
 * does the work in stages: recordings and transfers, then the game view, then the server's pak
 * lists, and finally the connection itself. CL_Disconnect_f is the player's way out and normally
 * ends in a disconnect error, while CL_ReturnToMainMenu leaves directly and restarts the
 * subsystems if leaving did not.
 */
#include "base/scope_exit.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/demo/demo.h"
#include "engine/client/download/pak_downloads.h"
#include "engine/client/identity/guid.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/net/auth_ticket.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/pure.h"
#include "engine/common/hooks.h"
#include "engine/sound/sound.h"
#include "engine/webui/webui.h"

namespace {

// Set while CL_LeaveServer is at work. A step that leads back into it gets false at once instead
// of tearing things down twice.
bool leaving;

void StopFileTransfers() {
    if (clConnection.demo.recording) CL_StopRecord_f();
    CL_ClosePlayedDemo();
    CL_AbortDownloads();

    if (CL_VideoCaptureActive()) {
        // The renderer may still owe the capture a frame.
        ++clStatic.frameCount;
        SCR_UpdateScreen();
        CL_CloseAVI();
    }
}

void StopGameView() {
    if (CL_CGameModule()) CL_UnloadCGame();
    SCR_StopCinematic();
    Snd_SilenceAll();
    CL_WebHost_ForgetMenuMusic();
    CL_ReleaseAllKeys();
    CL_SteamVoice_StopAll();
}

void ForgetServerPaks() {
    FS_SetPureList("", "");
    FS_SetReferencedList("", "");
    VM_SetPureModulePaks("");
    FS_ResetPakReferenceFlags(kPakUsedByAnything);
}

void DropConnection() {
    // The farewell has to go out before the connection is cleared below. Demos and cinematics have
    // no server to tell.
    if (clStatic.state >= CONN_CONNECTED && clStatic.state != CONN_CINEMATIC && !clConnection.demo.playing) {
        CL_SendDisconnect();
    }
    CL_ClearActiveState();
    CL_ClearConnection();
    clStatic.state = CONN_DISCONNECTED;
    Cvar_Store("sv_cheats", "1");
    CL_UpdateGuid();
    Cmd_RemoveModuleCommands();
}

}  // namespace

bool CL_LeaveServer(bool showMainMenu) {
    if (!CL_IsRunning() || leaving) return false;
    leaving = true;
    // Clears the flag on whichever return is taken, including the early one for a renderer that
    // keeps running.
    const ScopeExit done([] { leaving = false; });

    Cvar_Store("timescale", "1");
    Cvar_Store("r_uiFullScreen", "1");
    CL_CancelAuthTicket();
    // Asked before DropConnection resets the state, which would hide that there had been a game.
    if (clStatic.state >= CONN_CONNECTED || clConnection.demo.playing || clConnection.demo.recording) {
        CL_WebHost_PublishGameEnd();
    }

    StopFileTransfers();
    StopGameView();
    if (showMainMenu) CL_CallUI(UIEntry::kSetActiveMenu, kUIMenuNone);
    ForgetServerPaks();
    // Stops short of dropping the connection: the connection state stays and no menu is opened
    // here.
    if (CL_RendererKeepsRunning()) return false;

    DropConnection();
    const bool restarted = CL_RestoreGameDir();
    if (showMainMenu) CL_OpenMainMenu();
    return restarted;
}

void CL_ReturnToMainMenu() {
    // True means that restoring the game directory has already restarted the subsystems, so a
    // second restart is avoided.
    if (!CL_LeaveServer(true)) CL_RestartClientSubsystems();
}

void CL_Disconnect_f() {
    SCR_StopCinematic();
    Cvar_Store("ui_singlePlayerActive", "0");
    if (clStatic.state == CONN_DISCONNECTED || clStatic.state == CONN_CINEMATIC) return;

    if (comCvars.serverRunning->integer && !Com_IsDedicated()) {
        Com_Server().Shutdown("Server quit\n");
        // Shutting down the local server may already have disconnected the client. Then the menu
        // is opened directly and no error is raised.
        if (clStatic.state == CONN_DISCONNECTED) {
            CL_CallUI(UIEntry::kSetActiveMenu, kUIMenuNone);
            return CL_OpenMainMenu();
        }
    }
    // Clears a message left from earlier, such as the one for a time-out, so that a chosen
    // disconnect does not show it.
    Cvar_Store("com_errorMessage", "");
    Com_RaiseError(kErrorDisconnect, "Disconnected from server");
}

void CL_OpenMainMenu() {
    // The web page has first claim on the main menu; the module's own menu is used when the page
    // does not resume.
    if (CL_WebHost_ResumeBrowser() || !CL_UIModule()) return;
    Snd_SilenceAll();
    CL_CallUI(UIEntry::kSetActiveMenu, kUIMenuMain);
    // Swaps the web page's bit for the UI's and leaves the others, so an open console keeps the
    // keyboard.
    CL_SetKeyCatcher((CL_GetKeyCatcher() & ~kKeyCatchWebUi) | kKeyCatchUi);
}
