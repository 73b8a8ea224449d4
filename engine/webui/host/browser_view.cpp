/*
 * Moves the page between shown, paused and hidden by changing one shared host state; the entry
 * points publish the status afterwards. A navigation to a route first tries to change it inside
 * the running page by script; failing that, it starts the back end if needed and loads the URL
 * anew. Showing sets just the view flags, and the sync step turns them into the key catcher bit
 * and the web_browserActive cvar once a surface is ready. Hiding undoes all of this and is also
 * the way out of a failed start or resume.
 */
#include <cstring>
#include <string_view>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/input/keys.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/sound/sound.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/browser_view.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// Showing, moving and hiding the page.

using zarn::webui::WebBackendCode;

namespace {

// Lies under kPackPrefix, so a start URL built from it also passes the check in
// CL_WebHost_Navigate.
constexpr char kStartPage[] = "asset://bl/index.html";
constexpr char kPackPrefix[] = "asset://bl/";
constexpr char kSchemeMark[] = "://";
constexpr char kDefaultOrigin[] = "bz.OpenURL";
/// What a route may begin with that is not part of it.
constexpr char kRouteLead[] = "# \t\r\n";
// The same five characters as in kRouteLead; keep the two sets equal, or a stored route and the
// URL built from it could differ.
constexpr char kStartUrlLead[] = "\t\n\r #";
constexpr size_t kEscapedRouteBytes = 2048;
// An escaped route takes up to 2048 bytes, which leaves 1024 for the script around it.
constexpr size_t kRouteScriptBytes = 3072;
constexpr size_t kTooltipPayloadBytes = 128;

std::string_view SkipLead(const char* text, const char* lead) {
    // `lead` is a set of characters, not a prefix: "# #main" gives "main", and a text of nothing
    // else gives an empty view. The result points into `text`.
    std::string_view view = B_TextOrEmpty(text);
    const size_t start = view.find_first_not_of(lead);
    return start == std::string_view::npos ? std::string_view{} : view.substr(start);
}

/// The label that says whether the page is on screen and has the keys.
CvarLookup browserActiveCvar{"web_browserActive"};

PageBridgeState& Page() { return CL_WebHost_State().page; }

bool BackendOffered() { return CL_WebHost_Enabled() && CL_WebHost_BackendUsable(); }

void StoreRoute(std::string_view route) { B_strncpyz(Page().view.route, route); }

/// Resumes the view and gives it the keyboard; both must succeed.
bool WakeView() {
    // Focus is not tried when the resume fails, so only the resume's error is reported.
    if (!CL_WebHost_ReportBackendError(CL_WebHost_SetBrowserPaused(false))) return false;
    return CL_WebHost_ReportBackendError(CL_WebHost_SetBrowserFocus(true));
}

void Show() {
    Page().view.visible = true;
    Page().view.active = true;
}

// Changes the route without a reload, which needs a live view. False sends the caller on to a full
// load, so a failure undoes nothing here.
bool NavigateToRoute(const char* target) {
    BrowserView& view = Page().view;
    if (!CL_WebHost_ViewAlive() || !CL_WebHost_BrowserViewStarted()) return false;
    StoreRoute(SkipLead(target, kRouteLead));
    char startUrl[kWebRouteBytes];
    CL_WebHost_BuildStartUrl(view.route, startUrl, sizeof(startUrl));
    if (strcmp(startUrl, view.startUrl) != 0) {
        // The start URL is part of the settings snapshot, so a new one means that the
        // configuration has to be delivered again.
        B_strncpyz(view.startUrl, startUrl);
        CL_WebHost_State().page.delivery.configDelivered = false;
        CL_WebHost_State().page.delivery.configRetryFrame = 0;
    }
    char escaped[kEscapedRouteBytes];
    // The route lands inside a quoted script string, so a quote in it must not end that string.
    CL_WebHost_JsonEscape(view.route, escaped, sizeof(escaped));
    char script[kRouteScriptBytes];
    // The hash is set only when it differs, so asking for the same route again causes no hash
    // change; the bridge retry runs in both cases if the page defines it.
    Com_sprintf(script,
                "(function(){var h=\"%s\";if(window.location.hash.replace(/^#/,\"\")!==h){window.location.hash=h;}"
                "if(window.__zarn_retry_bz_bridge){window.__zarn_retry_bz_bridge();}})();",
                escaped);
    if (!CL_WebHost_ExecuteScript(script, "")) return false;
    if (!WakeView()) return false;
    Show();
    CL_WebHost_PublishStatus();
    return true;
}

}  // namespace

void CL_WebHost_ForgetDelivery() {
    PageBridgeState& page = Page();
    // The view, cursor and key capture are kept; hiding resets those itself.
    page.settings = {};
    page.delivery = {};
    page.drain = {};
}

void CL_WebHost_BuildStartUrl(const char* route, char* dst, size_t size) {
    if (!dst || size == 0) return;
    const std::string_view rest = SkipLead(route, kStartUrlLead).substr(0, kWebRouteBytes - 1);
    if (rest.empty()) {
        B_strncpyz(std::span<char>(dst, size), kStartPage);
        return;
    }
    Com_sprintf(std::span<char>(dst, size), "%s#%.*s", kStartPage, static_cast<int>(rest.size()), rest.data());
}

bool CL_WebHost_Navigate(const char* target, const char* originLabel) {
    const char* origin = originLabel && *originLabel ? originLabel : kDefaultOrigin;
    if (!target || !*target) return false;
    BrowserView& view = Page().view;
    if (strstr(target, kSchemeMark)) {
        if (strncmp(target, kPackPrefix, strlen(kPackPrefix)) != 0) {
            CL_WebHost_ReportBackendError(WebBackendCode::kInvalidRequest,
                                          "WebUI navigation is restricted to asset://bl/");
            return false;
        }
        B_strncpyz(view.startUrl, target);
        view.route[0] = '\0';
    } else if (NavigateToRoute(target)) {
        return true;
    } else {
        // Stored again, because the attempt above can return before it stores anything.
        StoreRoute(SkipLead(target, kRouteLead));
        CL_WebHost_BuildStartUrl(view.route, view.startUrl, sizeof(view.startUrl));
    }

    // Comes before the back end's start, whose settings snapshot reads these flags and the start
    // URL.
    Show();
    CL_WebHost_ForgetDelivery();
    if (CL_WebHost_BackendAvailable()) {
        if (!CL_WebHost_StartBackend()) {
            Com_DeveloperPrintf("%s could not start WebUI backend: %s\n", origin, CL_WebHost_LastWebError().text);
            CL_WebHost_HideBrowser();
        } else if (CL_WebHost_OpenPackUrl(view.startUrl)) {
            CL_WebHost_PublishStatus();
            return true;
        } else {
            CL_WebHost_HideBrowser();
        }
    } else {
        CL_WebHost_ReportUnavailable(origin);
    }
    CL_WebHost_PublishStatus();
    return false;
}

void CL_WebHost_ReportUnavailable(const char* originLabel) {
    const char* origin = B_TextOrEmpty(originLabel).empty() ? kDefaultOrigin : originLabel;
    // Returns before the notice, so a disabled runtime does not use up the one console line.
    if (!CL_WebHost_Enabled()) {
        Com_DeveloperPrintf("%s ignored: WebUI runtime is disabled by cl_webuiEnable.\n", origin);
        return;
    }
    HostFrameState& frame = CL_WebHost_State().frame;
    if (!frame.unavailableNoticePrinted) {
        Com_ConsolePrintf(
            "WebUI: Awesomium host is scaffolded but no runtime backend is available; using native UI.\n");
        frame.unavailableNoticePrinted = true;
    }
    Com_DeveloperPrintf("%s ignored: Awesomium/WebUI runtime backend is unavailable.\n", origin);
}

const char* CL_WebHost_BackendPolicyLabel() {
    if (!CL_WebHost_Enabled()) return "default-off";
    return CL_WebHost_BackendUsable() ? "explicit-external-backend" : "runtime-backend-unavailable";
}

bool CL_WebHost_ResumeBrowser() {
    Page().keyCapture = {};
    Show();
    if (BackendOffered() && CL_WebHost_StartBackend() && CL_WebHost_BackendRunning() && WakeView()) {
        // The native menu gives up the keys first; the sync then takes them for the page if its
        // surface is ready.
        CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchUi);
        CL_WebHost_SyncBrowserActive();
        CL_WebHost_PublishStatus();
        return true;
    }
    CL_WebHost_HideBrowser();
    CL_WebHost_PublishStatus();
    return false;
}

void CL_WebHost_PauseBrowser() {
    // While the page captures a key, a pause is ignored; CL_WebHost_ForcePauseBrowser clears the
    // capture first to get past this.
    if (Page().keyCapture.active) return;
    if (BackendOffered()) {
        if (CL_WebHost_BackendRunning()) CL_WebHost_ReportBackendError(CL_WebHost_SetBrowserPaused(true));
        if (CL_WebHost_BackendRunning()) CL_WebHost_ReportBackendError(CL_WebHost_SetBrowserFocus(false));
    }
    CL_WebHost_HideBrowser();
    CL_WebHost_PublishStatus();
}

void CL_WebHost_ForcePauseBrowser() {
    Page().keyCapture = {};
    CL_WebHost_PauseBrowser();
}

void CL_WebHost_HideBrowser() {
    WebHostState& state = CL_WebHost_State();
    if (state.frame.menuMusicStarted) {
        Snd_EndBackgroundTrack();
        state.frame.menuMusicStarted = false;
    }
    BrowserView& view = state.page.view;
    // Queues an empty tooltip, but only if one was set. This must come before the view is reset,
    // which wipes the text tested here.
    if (view.tooltipText[0]) {
        view.tooltipText[0] = '\0';
        char escaped[kTooltipPayloadBytes];
        CL_WebHost_JsonEscape(view.tooltipText, escaped, sizeof(escaped));
        char payload[kTooltipPayloadBytes + 16];
        Com_sprintf(payload, "{\"tooltip\":\"%s\"}", escaped);
        CL_WebHost_QueueEvent("web.tooltip", payload);
    }
    // Also drops the route and start URL, so a caller that needs them must use them before hiding.
    view = {};
    state.page.keyCapture = {};
    state.page.cursor.known = false;
    CL_WebHost_ForgetDelivery();
    if (CL_KeyCatcherHas(kKeyCatchWebUi)) CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchWebUi);
    browserActiveCvar.StoreIfChanged("0");
}

bool CL_WebHost_SyncBrowserActive() {
    const BrowserView& view = Page().view;
    const bool active = BackendOffered() && view.visible && view.active && CL_WebHost_SurfaceReady();
    const int catcher = CL_GetKeyCatcher();
    // Only the page's own bit changes; the bits of other key catchers stay as they are.
    const int wanted = active ? catcher | kKeyCatchWebUi : catcher & ~kKeyCatchWebUi;
    if (wanted != catcher) CL_SetKeyCatcher(wanted);
    browserActiveCvar.StoreIfChanged(active ? "1" : "0");
    return active;
}

// Drops the claim on the track without stopping it, so that a later hide leaves the playing music
// alone.
void CL_WebHost_ForgetMenuMusic() { CL_WebHost_State().frame.menuMusicStarted = false; }
