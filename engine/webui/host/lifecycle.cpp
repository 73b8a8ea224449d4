/*
 * Starts and ends the host and prepares the back end's first launch.
 * CL_WebHost_RegisterSteamEvents has to run first: it clears the shared state, marks it
 * initialised and registers the cvars, and the shutdown and the menu's start do nothing without
 * that mark. CL_WebHost_StartWithPreload gathers paths, player and server settings into one JSON
 * object, wraps it in the bridge script and passes it on with the launch configuration.
 */
#include <cstring>
#include <memory>
#include <string>

#include "abi/steam/application.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/steam_peer.h"
#include "engine/webui/webui.h"

// The host's start, its end, and the first start of the back end with the script that every page runs first.

using zarn::webui::WebBackendCode;
using zarn::webui::WebBackendStartConfig;

namespace {

constexpr size_t kPathBytes = 256;
constexpr size_t kEscapedNameBytes = 512;
constexpr size_t kPreloadCvarsBytes = 2048;
/// The longest preload script, in characters, that the runtime's command line can carry; longer ones are refused.
constexpr size_t kPreloadBudget = 16384;

/// The server settings that every page may read before its bridge.
void BuildPreloadCvars(char* dst, size_t size) {
    // Terminated at once, so that no matching row gives an empty list, which still makes valid
    // JSON between the braces.
    dst[0] = '\0';
    bool first = true;
    for (const WebServerCvar& row : CL_WebHost_ServerCvars()) {
        // Ends at the first pair that cannot be appended, so the rows after it are left out too.
        if (row.preload && !CL_WebHost_AppendCvarPair(dst, size, row.name, row.fallback, &first)) break;
    }
}

}  // namespace

int CL_WebHost_StartWithPreload(const WebStartInputs& inputs) {
    char home[kPathBytes], base[kPathBytes], steam[kPathBytes];
    Cvar_TextOfToBuffer("fs_homepath", home);
    Cvar_TextOfToBuffer("fs_basepath", base);
    Cvar_TextOfToBuffer("fs_steampath", steam);
    const WebSurfaceExtent surface =
        CL_WebHost_SurfaceSizeForVideo(CL_VideoConfig().videoWidth, CL_VideoConfig().videoHeight);

    char playerName[kEscapedNameBytes];
    // A string view need not end in a zero, which the escaping call needs, hence the copy.
    const std::string nameText(inputs.playerName);
    CL_WebHost_JsonEscape(nameText.c_str(), playerName, sizeof(playerName));
    char cvars[kPreloadCvarsBytes];
    BuildPreloadCvars(cvars, sizeof(cvars));
    // Sized from its parts, so that a long name with a full table still gives whole JSON.
    const std::string steamId = std::to_string(inputs.steamId);
    // The Steam number is written as a quoted string because a JavaScript number is exact only up
    // to 2^53, and 64-bit Steam identifiers lie above that.
    const std::string json = "{\"appId\":" + std::to_string(RETAIL_STEAM_APP_NUMBER) + ",\"steamId\":\"" + steamId +
                             "\",\"playerName\":\"" + playerName + "\",\"playerProfile\":{\"id\":\"" + steamId +
                             "\",\"name\":\"" + playerName + "\"},\"cvars\":{" + cvars + "}}";

    const std::unique_ptr<char[]> script = CL_WebHost_ComposeBridgeScript(json, {}, {});
    // The longest script that passes has 16383 characters; a script that could not be composed at
    // all ends in the same error.
    if (!script || strlen(script.get()) >= kPreloadBudget) {
        CL_WebHost_ReportBackendError(WebBackendCode::kResourceFailed,
                                      "WebUI startup preload exceeds the bounded Awesomium command line budget");
        return 0;
    }

    WebBackendStartConfig config;
    config.profileDirectory = home;
    config.baseDirectory = base;
    config.steamDirectory = steam;
    config.playerName = inputs.playerName;
    config.applicationId = RETAIL_STEAM_APP_NUMBER;
    config.steamId = inputs.steamId;
    config.width = surface.width;
    config.height = surface.height;
    config.settingsJson = inputs.settingsJson;
    config.mapsJson = inputs.mapsJson;
    config.factoriesJson = inputs.factoriesJson;
    // A bare pointer into the buffer that this function owns; it stays valid through the launch
    // below and is freed on return.
    config.preloadScript = script.get();
    // Fetch and release are handed over as a pair, so that a buffer from the one goes back through
    // the other.
    config.avatars = {.user = nullptr, .fetch = CL_WebHost_ReadSteamResource, .release = CL_WebHost_FreeResourceBuffer};
    return CL_WebHost_ReportBackendError(CL_WebHost_LaunchBackend(config)) ? 1 : 0;
}

void CL_WebHost_RegisterSteamEvents() {
    // Comes first because it wipes the whole record; flags set earlier would be lost.
    CL_WebHost_ResetState();
    WebHostState& state = CL_WebHost_State();
    state.frame.initialized = true;
    state.frame.windowFocused = true;
    CL_SteamP2P_Init();
    CL_WebHost_InstallBackend(CL_WebHost_ActiveBackend());
    SteamProvider_SetEventHandler(CL_WebHost_OnSteamEvent, nullptr);
    // The labels have to exist before the status call below writes them.
    CL_WebHost_RegisterCvars();
    CL_WebHost_PublishStatus();
}

void CL_WebHost_Shutdown() {
    // Without a start there is no peer layer, back end or event handler to take down.
    if (!CL_WebHost_State().frame.initialized) return;
    CL_SteamP2P_Shutdown();
    CL_WebHost_StopBackend();
    SteamProvider_SetEventHandler(nullptr, nullptr);
    CL_WebHost_HideBrowser();
    CL_WebHost_ClearCompositeCopy();
    // Published last, so that the labels describe the host after its back end has stopped.
    CL_WebHost_PublishStatus();
}

// Shows the menu when a back end is usable and otherwise reports that there is none; with the host
// switched off it does neither.
void CL_WebHost_BootstrapAwesomiumMenu() {
    if (!CL_WebHost_State().frame.initialized || !CL_WebHost_Enabled()) return;
    if (CL_WebHost_BackendUsable()) {
        CL_WebHost_Navigate("#", "CL_WebHost_BootstrapAwesomiumMenu");
        return;
    }
    CL_WebHost_ReportUnavailable("CL_WebHost_BootstrapAwesomiumMenu");
    CL_WebHost_PublishStatus();
}
