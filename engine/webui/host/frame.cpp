/*
 * Runs the host once a frame: it drives the backend, serves the page, keeps the server browser's
 * clock, starts the menu music and publishes status cvars. CL_WebHost_Frame serves the page only
 * when PumpLiveView reports that the view is still alive after the pump. The steps share the
 * records in CL_WebHost_State(), which tell what the present page has already received, so most of
 * them can be called each frame and act only when something is due. CL_WebHost_PublishStatus comes
 * last in the frame and is also called when the view changes in between.
 */
#include "abi/steam/codes.h"
#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"
#include "engine/sound/sound.h"
#include "engine/webui/advert_bridge.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/host/resource_bridge.h"
#include "engine/webui/webui.h"

// The host's pump, once a frame, and the labels that say what the page can do.

namespace {

/// The script that tells whether the start page has finished loading its document.
constexpr char kStartPageReadyProbe[] =
    "(function(){return document.readyState!=='loading'&&String(window.location.href).indexOf('asset://bl/"
    "index.html')===0?1:0;})()";
constexpr char kMenuTrack[] = "music/fla_mp05";

bool Offered() { return CL_WebHost_Enabled() && CL_WebHost_BackendUsable(); }

void DisableHost() {
    CL_WebHost_StopBackend();
    CL_WebHost_HideBrowser();
}

CvarLookup zoomCvar{"web_zoom"};

// The modified flag is cleared only when the backend takes the zoom, so a refused value is tried
// again next frame.
void ApplyZoom() {
    CvarRecord* zoom = zoomCvar.Find();
    if (!zoom || !zoom->modified) return;
    if (CL_WebHost_SetZoom(zoom->integer)) zoom->modified = false;
}

// Runs each frame until the script is in. The probe makes it wait for the start page itself, as
// another document or one still loading gives 0.
void InjectSettingsWhenReady() {
    SettingsInjection& settings = CL_WebHost_State().page.settings;
    if (settings.injected) return;
    // An attempt that failed is not repeated for the same page; the record has to be reset first.
    if (settings.attempted && !settings.result) return;
    if (!CL_WebHost_BackendRunning() || !CL_WebHost_ViewAlive() || !CL_WebHost_ViewStarted()) return;
    int ready = 0;
    // A probe that fails or gives 0 does not count as an attempt, so the next frame asks again.
    if (!CL_WebHost_EvaluateInteger(kStartPageReadyProbe, "", ready) || ready == 0) return;
    settings.attempted = true;
    settings.result = CL_WebHost_InjectSettingsScript();
    if (settings.result) settings.injected = true;
}

void InjectBridgeWhenDue() {
    const WebHostState& state = CL_WebHost_State();
    if (!CL_WebHost_ViewAlive() || CL_WebHost_BrowserLoading()) return;
    if (!state.page.delivery.bridgeInjected) {
        // False marks the first injection and true, below, a repeated one, which waits until the
        // frame counter reaches the retry frame.
        CL_WebHost_InjectBridge(false);
    } else if (state.frame.frameCounter >= state.page.delivery.bridgeRetryFrame) {
        CL_WebHost_InjectBridge(true);
    }
}

void ServeVisiblePage() {
    const BrowserView& view = CL_WebHost_State().page.view;
    if (view.visible && view.active) {
        InjectSettingsWhenReady();
        InjectBridgeWhenDue();
        CL_WebHost_ReplayWhenReady();
        CL_WebHost_PublishConsoleText();
        CL_WebHost_SyncNativeData(false);
    }
    // Outside the check above, so state is sent and the page's requests are drained for a live
    // page that is hidden too.
    CL_WebHost_SendNativeState();
    CL_WebHost_DrainNativeRequests();
}

/// The server browser keeps time whether the page is there or not, so that a refresh or a query always ends.
void RunServerBrowserClock() {
    CL_WebHost_CheckServerRefresh();
    CL_WebHost_ExpireServerQuery();
}

void StartMenuMusicWhenShown() {
    HostFrameState& frame = CL_WebHost_State().frame;
    if (frame.menuMusicStarted) return;
    // All three must hold in the same frame: sound running, no connection and a page that can be
    // used. Until then the flag stays clear and the next frame checks again; afterwards the track
    // is not started a second time.
    if (!CL_SoundStarted() || !CL_Disconnected() || !CL_WebHost_PageInteractive()) return;
    Snd_StartBackgroundTrack(kMenuTrack, nullptr);
    frame.menuMusicStarted = true;
}

/// Runs the pump while the view lives; false when there is nothing to serve this frame.
bool PumpLiveView() {
    if (!CL_WebHost_BackendUsable() || !CL_WebHost_BackendRunning() || !CL_WebHost_BackendStatus().viewAlive) {
        return false;
    }
    // Size and zoom go first, so that the pump below already works with them.
    CL_WebHost_SyncSurfaceSize();
    ApplyZoom();
    // Asked again because the resize and zoom calls lie between this and the first check.
    if (CL_WebHost_BackendRunning()) CL_WebHost_ReportBackendError(CL_WebHost_PumpBackend());
    // The view can be gone after the pump. The browser is then hidden and the labels updated at
    // once, and false keeps the rest of the frame from serving a dead page.
    if (!CL_WebHost_ViewAlive()) {
        CL_WebHost_HideBrowser();
        CL_WebHost_PublishStatus();
        return false;
    }
    return true;
}

// The status labels. Each row is the cvar and its text with and without what it needs.

struct StatusLabel {
    CvarLookup cvar;
    uint64_t capability;  ///< The Steam provider's bits that the label needs; 0 for one that stays.
    const char* present;
    const char* absent;
    bool pageReads;  ///< The page's configuration carries it.
};

// The rows come in pairs, a provider or mode and its policy, where both depend on the same
// capability and so change together.
StatusLabel steamLabels[] = {
    {"ui_onlineServicesMode", ZARN_STEAM_CAP_CLIENT, "Zarn-Steam", "Unavailable", true},
    {"ui_onlineServicesPolicy", ZARN_STEAM_CAP_CLIENT, "explicit-external-provider", "compatibility-unavailable", true},
    {"ui_matchmakingProvider", ZARN_STEAM_CAP_LOBBIES, "Zarn-Steam", "Unavailable", true},
    {"ui_matchmakingPolicy", ZARN_STEAM_CAP_LOBBIES, "external-provider", "Steamworks bridge unavailable", true},
    {"ui_workshopProvider", ZARN_STEAM_CAP_WORKSHOP, "Zarn-Steam", "Unavailable", true},
    {"ui_workshopPolicy", ZARN_STEAM_CAP_WORKSHOP, "external-provider", "Steamworks bridge unavailable", true},
};

/// The labels of the browser itself.
struct BrowserLabels {
    CvarLookup enabled{"ui_browserAwesomium"};
    CvarLookup pending{"ui_browserAwesomiumPending"};
    CvarLookup provider{"ui_browserAwesomiumProvider"};
    CvarLookup policy{"ui_browserAwesomiumPolicy"};
    CvarLookup parityScope{"ui_browserAwesomiumParityScope"};
    CvarLookup parityReason{"ui_browserAwesomiumParityReason"};
};

BrowserLabels browserLabels;

void PublishBrowserLabels() {
    const bool enabled = Offered();
    const BrowserView& view = CL_WebHost_State().page.view;
    // The page is wanted on screen but has no surface to draw yet.
    const bool pending = enabled && view.visible && view.active && !CL_WebHost_SurfaceReady();
    browserLabels.enabled.StoreIfChanged(enabled ? "1" : "0");
    browserLabels.pending.StoreIfChanged(pending ? "1" : "0");
    browserLabels.provider.StoreIfChanged(enabled ? CL_WebHost_BackendDisplayName() : "Unavailable");
    browserLabels.policy.StoreIfChanged(CL_WebHost_BackendPolicyLabel());
    browserLabels.parityScope.StoreIfChanged("retail Windows Awesomium/WebUI");
    browserLabels.parityReason.StoreIfChanged("backend scaffold only; external Awesomium SDK/runtime is not bundled");
}

}  // namespace

void CL_WebHost_PublishStatus() {
    PublishBrowserLabels();
    bool pageLabelChanged = false;
    for (StatusLabel& label : steamLabels) {
        const bool present = label.capability == 0 || SteamProvider_HasCapabilities(label.capability);
        // Stored in a statement of its own, so that each label is written even after an earlier
        // one has changed.
        const bool changed = label.cvar.StoreIfChanged(present ? label.present : label.absent);
        pageLabelChanged |= changed && label.pageReads;
    }
    CL_WebHost_PublishResourceBridgeStatus();
    CL_AdvertBridge_PublishStatus();
    CL_WebHost_SyncBrowserActive();
    // Done once after the loop, however many labels changed, so the page's configuration is built
    // from the new texts.
    if (pageLabelChanged) CL_WebHost_InvalidateNativeConfig();
}

void CL_WebHost_Frame() {
    WebHostState& state = CL_WebHost_State();
    if (!state.frame.initialized) return;
    // Counts on while the host is disabled as well; the bridge's retry frame is measured against
    // it.
    ++state.frame.frameCounter;
    if (!CL_WebHost_Enabled()) {
        // Reached on each frame while the host is disabled, so stopping and hiding must bear being
        // repeated.
        DisableHost();
    } else if (PumpLiveView()) {
        ServeVisiblePage();
    }
    RunServerBrowserClock();
    StartMenuMusicWhenShown();
    // Last, so that the labels show what this frame's work has led to.
    CL_WebHost_PublishStatus();
}
