#include "abi/client/ui_api.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/console/chat_field.h"
#include "engine/client/console/console.h"
#include "engine/client/download/background_download.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/webui/webui.h"

namespace {

/// Tells the client game to close whatever it shows that took the keys.
constexpr int kEventHandlingEscape = 5;

bool Playing() { return clStatic.state == CONN_ACTIVE && !clConnection.demo.playing; }

void CL_OpenUIMenu(UIMenu menu) {
    CL_WebHost_ForcePauseBrowser();
    CL_CallUI(UIEntry::kSetActiveMenu, menu);
    CL_SetKeyCatcher((CL_GetKeyCatcher() & ~(kKeyCatchClientGame | kKeyCatchWebUi)) | kKeyCatchUi);
}

/// The page keeps Escape while it waits for a key, and outside a game; in a game Escape leaves it for the game's menu.
bool PageKeepsEscape() { return CL_WebHost_KeyCaptureActive() || (CL_WebHost_SurfaceReady() && !Playing()); }

/// Gives up a connection that is being made, a demo or a cinematic.
void Abandon() {
    Cmd_ClearArgs();
    Cvar_Store("com_errorMessage", "");
    if (clStatic.state != CONN_CINEMATIC) return CL_ReturnToMainMenu();
    SCR_StopCinematic();
    CL_OpenUIMenu(kUIMenuMain);
}

}  // namespace

void CL_ToggleMenuInternal(bool sendRelease, unsigned time) {
    if (Com_DL_InProgress() && Com_DL_ShowsProgress()) Com_DL_Cleanup();

    if (CL_KeyCatcherHas(kKeyCatchConsole)) {
        Con_ToggleConsole();
        CL_ReleaseAllKeys();
        return;
    }
    if (CL_KeyCatcherHas(kKeyCatchWebUi)) {
        if (PageKeepsEscape()) return;
        CL_WebHost_ForcePauseBrowser();
    }
    if (CL_KeyCatcherHas(kKeyCatchChat)) return CL_CloseChatField();
    if (CL_KeyCatcherHas(kKeyCatchClientGame)) {
        CL_CallCGame(CGameEntry::kSetEventHandling, kEventHandlingEscape);
        CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchClientGame);
    }

    Com_DeveloperPrintf("CL_ToggleMenuInternal: catcher 0x%04x state %i\n", CL_GetKeyCatcher(), clStatic.state);
    if (CL_KeyCatcherHas(kKeyCatchUi)) {
        CL_CallUI(UIEntry::kKeyEvent, kKeyEscape, true, time);
        if (sendRelease) CL_CallUI(UIEntry::kKeyEvent, kKeyEscape, false, time);
    } else if (CL_UIModule() && clStatic.state != CONN_DISCONNECTED) {
        Playing() ? CL_OpenUIMenu(kUIMenuInGame) : Abandon();
    }
}

void CL_ToggleMenu_f() { CL_ToggleMenuInternal(true, static_cast<unsigned>(clStatic.realTime)); }
