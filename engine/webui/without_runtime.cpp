/*
 * Gives the client a complete CL_WebHost interface that needs no browser behind it. State queries
 * answer false, null or an empty size, and the publish, forward and invalidate calls have empty
 * bodies, so callers need no special case. Real work remains in a few places: registration starts
 * the Steam peer channel, installs the backend and registers the cvars, and shutdown closes that
 * channel again. The command hooks go to Steam voice, and the last cursor position is kept in
 * file-level state.
 */
#include <optional>

#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/steam_peer.h"
#include "engine/webui/webui.h"

// The host as it behaves when no web runtime is installed: there is never a page, so the user-interface module keeps
// the menus, and whatever is meant for the page is dropped. The Steam channel to the game server works all the same.

namespace {

// The three read-only cvars start at 0 and no function here writes them, so a reader sees an
// inactive browser. The enable cvar decides nothing here but the policy label.
constexpr CvarSpec kCvars[] = {
    {nullptr, "cl_webuiEnable", "1", kCvarArchiveIfChanged,
     "Enable the Brask Live WebUI host when a supported Awesomium backend is available.", kBooleanRange},
    {nullptr, "web_browserActive", "0", kCvarReadOnly,
     "Read-only state for the active Brask Live WebUI browser overlay."},
    {nullptr, "ui_browserAwesomium", "0", kCvarReadOnly, "Read-only state for Brask Live WebUI availability."},
    {nullptr, "ui_browserAwesomiumPending", "0", kCvarReadOnly,
     "Read-only state for a WebUI browser waiting on a drawable surface."},
};

struct CursorPosition {
    int x, y;
};
// Empty until the first position is set, which keeps "never set" distinct from a real position of
// 0, 0.
std::optional<CursorPosition> cursor;

}  // namespace

void CL_WebHost_RegisterSteamEvents() {
    CL_SteamP2P_Init();
    CL_WebHost_InstallBackend(CL_WebHost_ActiveBackend());
    Cvar_RegisterAll(kCvars);
}

const char* CL_WebHost_BackendPolicyLabel() {
    return Cvar_IntOf("cl_webuiEnable") ? "runtime-backend-unavailable" : "default-off";
}

void CL_WebHost_SetCursorPosition(int x, int y) { cursor = {x, y}; }

// On false, x and y are left as the caller had them, so they must not be read without checking the
// result.
bool CL_WebHost_GetCursorPosition(int& x, int& y) {
    if (!cursor) return false;
    x = cursor->x;
    y = cursor->y;
    return true;
}

bool CL_WebHost_ResumeBrowser() { return false; }
bool CL_WebHost_BrowserInteractive() { return false; }
bool CL_WebHost_SurfaceReady() { return false; }
bool CL_WebHost_PageReady() { return false; }
// False reports the key as not captured, whatever the key and its state.
bool CL_WebHost_KeyCapture(int, bool) { return false; }
bool CL_WebHost_KeyCaptureActive() { return false; }
bool CL_WebHost_OnServerStatusPacket(const net_address_t&, const char*) { return false; }
void* CL_WebHost_BrowserCursor() { return nullptr; }
WebSurfaceSize CL_WebHost_SurfaceSize() { return {}; }

void CL_WebHost_AddCommands() { CL_SteamVoice_AddCommands(); }
void CL_WebHost_RemoveCommands() { CL_SteamVoice_RemoveCommands(); }
void CL_WebHost_BootstrapAwesomiumMenu() {}
// Closes the peer channel that CL_WebHost_RegisterSteamEvents opened.
void CL_WebHost_Shutdown() { CL_SteamP2P_Shutdown(); }
void CL_WebHost_Frame() {}
void CL_WebHost_ForcePauseBrowser() {}
void CL_WebHost_CompositeSurface() {}
void CL_WebHost_SyncSurfaceSize() {}
void CL_WebHost_ForgetMenuMusic() {}
void CL_WebHost_SetWindowActive(bool) {}
void CL_WebHost_ForwardKey(int, bool) {}
void CL_WebHost_ForwardChar(int) {}
void CL_WebHost_ForwardMouseButton(int, bool) {}
void CL_WebHost_ForwardMouseWheel(int) {}
void CL_WebHost_ForwardMouseMove(int, int) {}
void CL_WebHost_PublishEvent(const char*, std::string_view) {}
void CL_WebHost_PublishGameStart(const char*) {}
void CL_WebHost_PublishGameStartOnSnapshot() {}
void CL_WebHost_PublishGameEnd() {}
void CL_WebHost_PublishDemo(const char*, const char*) {}
void CL_WebHost_PostScreenshotEvent(const char*, const char*) {}
void CL_WebHost_PublishCvarChange(const char*, const char*, bool) {}
void CL_WebHost_PublishBindChange(const char*, const char*) {}
void CL_WebHost_InvalidateNativeState() {}
void CL_WebHost_InvalidateNativeConfig() {}
void CL_WebHost_InvalidateFactories() {}
void CL_WebHost_InvalidateMaps() {}
void CL_WebHost_OnServerInfoPacket(const net_address_t&, const char*, int) {}
void CL_WebHost_OnServerRulesText(const net_address_t&, const char*) {}
void CL_WebHost_OnServerStatusTimeout(const net_address_t&) {}
