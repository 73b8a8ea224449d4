/*
 * Brings the client up and takes it down as a whole, with the cl_running cvar as the switch
 * between the two. Start-up sets it last and shutdown clears it near the end, so code that asks
 * CL_IsRunning during start-up is told no. Modules are unloaded before the renderer they draw
 * with, and the shared state is wiped after them.
 */
#include "base/scope_exit.h"
#include "engine/client/browser/server_lists.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/download/background_download.h"
#include "engine/client/download/workshop_phase.h"
#include "engine/client/identity/guid.h"
#include "engine/client/identity/steam_identity.h"
#include "engine/client/input/input.h"
#include "engine/client/input/keys.h"
#include "engine/client/lifecycle/commands.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/sound/sound.h"
#include "engine/webui/webui.h"

namespace {

// True while CL_Shutdown is at work; an error raised inside an unload step can lead back into it.
bool shuttingDown;

}  // namespace

// The cvar pointer is tested first, so a call made before the cvar is registered reads as not
// running.
bool CL_IsRunning() { return comCvars.clientRunning && comCvars.clientRunning->integer; }

void CL_InitializeClient() {
    Com_ConsolePrintf("----- Client Initialization -----\n");
    CL_ResetWindowRestore();
    Con_Init();

    CL_ClearActiveState();
    clStatic.state = CONN_DISCONNECTED;
    clStatic.realTime = 0;
    CL_ForgetSavedGameDir();

    CL_InitInput();
    CL_RegisterPacketCvars();
    CL_RegisterClientCvars();
    CL_SteamIdentityFrame();
    CL_WebHost_RegisterSteamEvents();
    CL_WorkshopInit();
    CL_AddClientCommands();

    CL_WebHost_AddCommands();
    CL_WebHost_MountWebPak();
    CL_WebHost_BootstrapAwesomiumMenu();

    Cvar_Store("cl_running", "1");
    CL_UpdateGuid();
    Com_ConsolePrintf("----- Client Initialization Complete -----\n");
}

void CL_Shutdown(const char* reason, bool forced) {
    if (!CL_IsRunning()) return;
    Com_ConsolePrintf("----- Client Shutdown (%s) -----\n", reason);
    CL_ResetWindowRestore();
    if (shuttingDown) {
        Com_ConsolePrintf("WARNING: Recursive CL_Shutdown()\n");
        return;
    }
    shuttingDown = true;
    // Clears the flag on any way out of the function, an exception included; otherwise later
    // shutdowns would be refused as recursive.
    const ScopeExit done([] { shuttingDown = false; });

    CL_SkipGameDirRestore(forced);
    CL_LeaveServer(false);
    CL_WorkshopShutdown();
    CL_WebHost_Shutdown();
    CL_WebHost_UnmountWebPak();

    Snd_SuspendSounds();
    CL_UnloadCGame();
    CL_UnloadUI();
    CL_UnloadRenderer(forced ? kShutdownUnloadDriver : kShutdownDestroyWindow);
    Con_Shutdown();

    CL_RemoveClientCommands();
    CL_WebHost_RemoveCommands();
    Com_DL_Cleanup();
    CL_ShutdownInput();

    Cvar_Store("cl_running", "0");
    // The unload steps above still read and write this state, for instance cgameStarted, so it is
    // reset after them.
    clStatic = {};
    clVideo = {};
    CL_ClearServerLists();
    CL_SetKeyCatcher(0);
    Com_ConsolePrintf("-----------------------\n");
}
