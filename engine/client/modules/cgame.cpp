/*
 * Owns the one loaded client game module and carries it from creation through play to shutdown.
 * The other parts of the client reach it through CL_CGameModule and CL_CallCGame, which do nothing
 * harmful when the pointer is null. Loading uses the renderer's entry points without testing them,
 * so the renderer has to be started first, and unloading has to come before the renderer goes. The
 * connection state moves from loading to primed around the module's own initialisation.
 */
#include "engine/client/modules/cgame.h"

#include <utility>

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "engine/client/console/console.h"
#include "engine/client/effects/liquid_ripples.h"
#include "engine/client/effects/player_highlight.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame_imports.h"
#include "engine/client/modules/creation.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/renderer.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/webui/webui.h"

namespace {

vm_instance_t* instance;

vm_instance_t* CL_CreateCGameModule() {
    if (!CL_InitCGameImports()) {
        Com_ConsolePrintf("^1Native cgame import table validation failed.\n");
        return nullptr;
    }
    ModuleCreation creation = CL_ModuleCreation(kModuleClientGame, "vm_cgame");
    // Off a pure server, a library is preferred to interpreted bytecode.
    if (creation == kCreateInterpreted && !clConnection.pureServer) creation = kCreateNative;
    return VM_Create(kModuleClientGame, CL_CGameSystemCall, creation, &CL_CGameImports(), kCGameApiVersion);
}

void FreeInstance() {
    // The pointer is already null when VM_Free begins, so a call to the module from within the
    // freeing finds none. File handles the module left open are closed by owner afterwards.
    VM_Free(std::exchange(instance, nullptr));
    FS_CloseOwnerHandles(kOwnerClientGame);
}

void ResetEffects() {
    CL_ResetHighlightState();
    CL_ResetRippleState();
}

}  // namespace

vm_instance_t* CL_CGameModule() { return instance; }

void CL_InitCGame() {
    const int startTime = Sys_ElapsedMilliseconds();
    clStatic.cgameStarted = true;
    Cbuf_ClearNestedMark();
    ResetEffects();
    Con_Close();
    // Built before the module exists; a mapname of "arena1" gives "maps/arena1.bsp".
    B_Format(clActive.mapName, "maps/%s.bsp", Info_ValueForKey(CL_ConfigstringText(kConfigServerInfo), "mapname"));
    clRenderer.RE_SetGameViewActive(true);

    // Stored before kInit is sent, because CL_CallCGame finds the module through this pointer and
    // returns 0 without it.
    instance = CL_CreateCGameModule();
    if (!instance) Com_RaiseError(kErrorDrop, "VM_Create on cgame failed");
    clStatic.state = CONN_LOADING;
    CL_WebHost_ForcePauseBrowser();
    CL_CallCGame(CGameEntry::kInit, clConnection.serverMessageSequence, clConnection.serverCommands.lastExecuted,
                 clConnection.clientNum);

    // The module has only now registered its own cheat-protected cvars.
    if (!clConnection.demo.playing && !Info_IntForKey(CL_ConfigstringText(kConfigSystemInfo), "sv_cheats")) {
        Cvar_EnforceCheatDefaults();
    }
    clStatic.state = CONN_PRIMED;
    Com_ConsolePrintf("CL_InitCGame: %5.2f seconds\n", (Sys_ElapsedMilliseconds() - startTime) / 1000.0);

    clRenderer.RE_FinishRegistration();
    if (!Sys_MemoryIsScarce()) Com_TouchMemory();
    clStatic.cgameLoadTime = Sys_ElapsedMilliseconds();
}

void CL_UnloadCGame() {
    // Done before the test for a module, so the catcher bit, the started flag and the effects are
    // reset even when none is loaded.
    CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchClientGame);
    clStatic.cgameStarted = false;
    ResetEffects();
    if (!instance) return;

    // A module that fails in its shut-down must not be asked again by the recovery.
    const ScopeExit free(FreeInstance);
    clRenderer.RE_SetGameViewActive(false);
    CL_CallCGame(CGameEntry::kShutdown);
}

void CL_RegisterCGameCvarsEarly() {
    // A module already loaded has registered its cvars, and creating another here would overwrite
    // the pointer to it.
    if (instance || Com_IsDedicated()) return;
    instance = CL_CreateCGameModule();
    if (!instance) return;
    // The module is freed without kShutdown, since it was never sent kInit.
    const ScopeExit free(FreeInstance);
    VM_CallCGameRegisterCvars(instance);
}

bool CL_ForwardCommandToCGame() {
    if (!instance) return false;
    const bool handled = CL_CallCGame(CGameEntry::kConsoleCommand);
    Cbuf_ClearNestedMark();
    return handled;
}

void CL_CGameDrawActiveFrame(StereoFrame stereo) {
    CL_CallCGame(CGameEntry::kDrawFrame, clActive.serverTime, stereo, clConnection.demo.playing);
}

int CL_CGameClock() {
    // A negative answer from the module becomes 0, the same value as having no clock.
    const int time = CL_CGameIsNative() ? CL_CallCGame(CGameEntry::kGameClock) : 0;
    return time > 0 ? time : 0;
}

int CL_CGamePlayerQuery(int clientNum, bool talking) {
    if (!CL_CGameIsNative() || clStatic.state != CONN_ACTIVE || !clActive.snapshot.valid || !IsClientNumber(clientNum))
        return 0;
    return CL_CallCGame(CGameEntry::kSetVoiceActivity, clientNum, talking);
}

// The snapshot may not be valid yet when its client number is read; CL_CGamePlayerQuery tests for
// that and returns 0.
int CL_CGameLocalPlayerQuery(bool talking) { return CL_CGamePlayerQuery(clActive.snapshot.player.clientNum, talking); }
