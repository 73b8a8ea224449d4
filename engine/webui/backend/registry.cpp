/*
 * Drives one process-wide back end through idle, starting, running and failed states, and puts
 * checks between the host and the back end's own methods. An installation needs the idle state; a
 * launch then makes the view that the later operations need. Those operations first re-read the
 * view's status, and a dead view moves the registry to failed, from which a launch can recover.
 * Outcomes go to two places: the registry's last code and message, and the host's last WebUI
 * error, which the functions returning int fill.
 */
#include "engine/webui/backend/registry.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/text/text.h"
#include "engine/webui/awesomium/retail_backend.h"
#include "engine/webui/host/host_state.h"

using namespace zarn::webui;

namespace {

constexpr char kUnnamedBackend[] = "Unnamed WebUI backend";
constexpr char kDefaultErrorText[] = "WebUI backend operation failed.";
constexpr char kStartPage[] = "asset://bl/index.html";
constexpr std::string_view kPackUrlPrefix = "asset://bl/";
constexpr int kMinZoomPercent = 1;
constexpr int kMaxZoomPercent = 1000;
/// The widest surface whose rows of four bytes a 32-bit stride still holds.
constexpr int32_t kMaxTargetWidth = 0x3FFFFFFF;
// At the widest target, 0x3FFFFFFF * 4 = 0xFFFFFFFC, which still fits in 32 bits; one pixel more
// would wrap to 0.
constexpr uint32_t kBytesPerPixel = 4;

WebBackendRegistry& Registry() { return CL_WebHost_ActiveBackend(); }

// Recording the empty message also wipes the text of an earlier failure.
WebBackendResult Success() { return CL_WebHost_RecordBackendResult(WebBackendCode::kSuccess, {}); }

bool ViewIsLive(const WebBackendStatus& status) { return status.viewAlive && !status.crashed; }

// Meant for a status that ViewIsLive has rejected. A crash takes precedence, since a crashed view
// may or may not still be marked alive.
WebBackendCode LostViewCode(const WebBackendStatus& status) {
    return status.crashed ? WebBackendCode::kCrashed : WebBackendCode::kViewLost;
}

// One shared bit is enough for true, so callers ask about a single feature at a time.
bool HasFeature(uint32_t feature) { return (Registry().active->name().features & feature) != 0; }

/// The host-level form: the outcome goes to the last WebUI error; 1 for a success.
int Reported(const WebBackendResult& result) { return CL_WebHost_ReportBackendError(result) ? 1 : 0; }
// The bool becomes 1 or 0. The callers here pass failure codes, so they can return this directly
// as their 0.
int Reported(WebBackendCode code, std::string_view message) { return CL_WebHost_ReportBackendError(code, message); }

// Handles a launch request while a view is already running. The registry state, not just the
// result, tells the caller what happened: if it is still running, the result stands; if it became
// failed, the caller starts afresh.
WebBackendResult ResizeRunningView(const WebBackendStartConfig& config) {
    WebBackendRegistry& registry = Registry();
    const WebBackendStatus status = registry.active->status();
    if (!ViewIsLive(status)) {
        registry.state = WebBackendState::kFailed;
        // This result is not recorded, because CL_WebHost_LaunchBackend drops it and carries on
        // with a restart.
        return {WebBackendCode::kViewLost, {}};
    }
    // A launch without a usable size leaves the running view as it is and counts as a success,
    // whereas CL_WebHost_ResizeBrowser rejects such a size.
    if (config.width < 1 || config.height < 1) return Success();
    if (status.surfaceWidth == config.width && status.surfaceHeight == config.height) return Success();
    return CL_WebHost_ResizeBrowser(config.width, config.height);
}

// Starts from idle or failed. Both early refusals leave the state untouched, so a bad size does
// not turn an idle registry into a failed one.
WebBackendResult StartStoppedBackend(const WebBackendStartConfig& config) {
    WebBackendRegistry& registry = Registry();
    if (!CL_WebHost_BackendUsable()) {
        return CL_WebHost_RecordBackendResult(WebBackendCode::kUnavailable,
                                              "Awesomium runtime backend is unavailable in this build.");
    }
    if (config.width < 1 || config.height < 1) {
        return CL_WebHost_RecordBackendResult(WebBackendCode::kInvalidRequest,
                                              "WebUI startup surface dimensions are invalid");
    }
    // A lost view only marks the registry failed, without stopping the back end, so the remains of
    // the old run are shut down here before the new start.
    if (registry.state == WebBackendState::kFailed) registry.active->stop();
    // While start() runs, this state makes a nested launch or view operation fail with
    // kWrongState.
    registry.state = WebBackendState::kStarting;
    const WebBackendResult started = registry.active->start(config);
    if (!started.Succeeded()) {
        // The message is copied into the registry before stop(), so the returned text does not
        // depend on what the back end keeps after stopping.
        const WebBackendResult recorded = CL_WebHost_RecordBackendResult(started);
        registry.active->stop();
        registry.state = WebBackendState::kFailed;
        return recorded;
    }
    // A successful start() is not enough: the registry becomes running only if the status also
    // shows a live view.
    const WebBackendStatus status = registry.active->status();
    if (ViewIsLive(status)) {
        registry.state = WebBackendState::kRunning;
        return Success();
    }
    // The status was taken before this stop, so the code below can still tell a crash from a plain
    // loss.
    registry.active->stop();
    registry.state = WebBackendState::kFailed;
    return CL_WebHost_RecordBackendResult(LostViewCode(status), "WebUI backend started without a live browser view");
}

// Checks the memory layout alone, without regard to the browser. A 640 by 480 target needs a
// stride of at least 640 * 4 = 2560 bytes and, with that stride, a capacity of at least 2560 * 480
// = 1228800 bytes.
bool TargetIsValid(const WebSurfaceTarget& target) {
    if (!target.pixels || target.width < 1 || target.height < 1 || target.width > kMaxTargetWidth) return false;
    if (target.stride < static_cast<uint32_t>(target.width) * kBytesPerPixel) return false;
    // Keeps the product below from wrapping in 32 bits: with a stride of 2560 the greatest height
    // is 1677721. The division is defined because the width and stride checks above leave a stride
    // of at least 4.
    if (static_cast<uint32_t>(target.height) > std::numeric_limits<uint32_t>::max() / target.stride) return false;
    return target.capacity >= target.stride * static_cast<uint32_t>(target.height);
}

// Sizes and pixel format must be equal, as nothing here scales or converts. The stride may still
// be wider than the surface's rows.
bool TargetMatchesSurface(const WebSurfaceTarget& target, const WebBackendStatus& status) {
    return ViewIsLive(status) && status.surfaceWidth > 0 && status.surfaceHeight > 0 &&
           status.surfaceWidth == target.width && status.surfaceHeight == target.height &&
           status.pixelFormat == target.pixelFormat;
}

/// The view check, then the operation, with its outcome recorded.
template <typename Operation>
WebBackendResult GuardedViewCall(Operation operation) {
    // A failed check has already been recorded, so it is returned as it is and the operation does
    // not run.
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return view;
    return CL_WebHost_RecordBackendResult(operation(*Registry().active));
}

}  // namespace

WebBackendRegistry& CL_WebHost_ActiveBackend() {
    static WebBackendRegistry registry;
    // A static initialiser runs once, so the default name is copied on the first call only and
    // cannot later overwrite the name of an installed back end.
    static const bool named = (B_strncpyz(registry.backendName, kUnavailableBackendName), true);
    (void)named;
    return registry;
}

// A refusal leaves the active back end and its name as they were. The registry keeps a plain
// pointer and does not own the candidate.
void CL_WebHost_InstallCandidate(WebBackendRegistry& registry, Backend& candidate) {
    // A failed registry is refused as well as a running one; CL_WebHost_StopBackend must make it
    // idle first.
    if (registry.state != WebBackendState::kIdle) {
        registry.lastCode = WebBackendCode::kWrongState;
        B_strncpyz(registry.lastMessage, "cannot replace a running WebUI backend");
        return;
    }
    const WebBackendInfo info = candidate.name();
    // The version is compared before the other fields of the description are acted on.
    if (info.interfaceVersion != kWebBackendInterfaceVersion) {
        CL_WebHost_RecordBackendResult(WebBackendCode::kInterfaceMismatch,
                                       "WebUI backend interface version does not match the engine");
        return;
    }
    if (!info.available) {
        CL_WebHost_RecordBackendResult(WebBackendCode::kUnavailable,
                                       "WebUI backend reported that its runtime is unavailable");
        return;
    }
    registry.active = &candidate;
    B_strncpyz(registry.backendName, info.name.empty() ? std::string_view(kUnnamedBackend) : info.name);
    CL_WebHost_RecordBackendResult(WebBackendCode::kSuccess, {});
}

void CL_WebHost_InstallBackend(WebBackendRegistry& registry) {
    // The static object lives until the program ends, which satisfies the lifetime that the
    // registry's pointer needs. If the candidate is refused, the previous back end stays active.
    static RetailAwesomiumBackend retail;
    CL_WebHost_InstallCandidate(registry, retail);
}

void CL_WebHost_StopBackend() {
    WebBackendRegistry& registry = Registry();
    if (registry.state == WebBackendState::kIdle) return;
    // This also covers a failed back end, which may not have been stopped yet. The back end stays
    // installed, so it can be launched again without another installation.
    registry.active->stop();
    registry.state = WebBackendState::kIdle;
}

// Returns a view into the registry's own buffer, not into the caller's text. The next recording
// overwrites that buffer, so an earlier result's message must be used or copied before then.
WebBackendResult CL_WebHost_RecordBackendResult(WebBackendCode code, std::string_view message) {
    WebBackendRegistry& registry = Registry();
    registry.lastCode = code;
    // One byte is kept for the terminator: a message of 400 bytes is cut to 383.
    const size_t copied = std::min(message.size(), kBackendMessageBytes - 1);
    // The message may be the registry's own, recorded again.
    if (copied > 0) std::memmove(registry.lastMessage, message.data(), copied);
    // Clears the whole tail, which both terminates the text and removes what a longer earlier
    // message left behind.
    std::fill(registry.lastMessage + copied, std::end(registry.lastMessage), '\0');
    return {code, std::string_view(registry.lastMessage, copied)};
}

WebBackendResult CL_WebHost_RecordBackendResult(const WebBackendResult& result) {
    return CL_WebHost_RecordBackendResult(result.code, result.message);
}

// Asks the back end anew on each call, because a view can die while the registry still says
// running. The registry is marked failed but the back end is not stopped here; that is left to the
// next launch or to CL_WebHost_StopBackend.
WebBackendResult CL_WebHost_CheckBrowserView() {
    WebBackendRegistry& registry = Registry();
    if (registry.state != WebBackendState::kRunning) {
        return CL_WebHost_RecordBackendResult(WebBackendCode::kWrongState,
                                              "WebUI backend does not have a running browser view");
    }
    const WebBackendStatus status = registry.active->status();
    if (!ViewIsLive(status)) {
        registry.state = WebBackendState::kFailed;
        return CL_WebHost_RecordBackendResult(LostViewCode(status), "WebUI browser view is no longer available");
    }
    return {};
}

const char* CL_WebHost_BackendDisplayName() {
    // The registry's name is returned as a pointer into its buffer, so a later installation
    // changes the text behind it.
    return CL_WebHost_BackendUsable() ? Registry().backendName : kUnavailableBackendName;
}

WebBackendStatus CL_WebHost_BackendStatus() {
    const WebBackendRegistry& registry = Registry();
    // The failed state is included so that the host can still read what the back end reports after
    // a crash or a loss.
    const bool live = registry.state == WebBackendState::kRunning || registry.state == WebBackendState::kFailed;
    return live ? registry.active->status() : WebBackendStatus{};
}

bool CL_WebHost_BackendUsable() { return Registry().active->name().Usable(); }

bool CL_WebHost_BackendRunning() { return Registry().state == WebBackendState::kRunning; }

// A running view is resized, a dead one is replaced within the same call, and an idle or failed
// registry is started.
WebBackendResult CL_WebHost_LaunchBackend(const WebBackendStartConfig& config) {
    WebBackendRegistry& registry = Registry();
    if (registry.state == WebBackendState::kRunning) {
        const WebBackendResult resized = ResizeRunningView(config);
        // The state is read again because the resize may have found the view dead. A resize that
        // the back end refuses while the registry stays running returns its error and causes no
        // restart.
        if (registry.state == WebBackendState::kRunning) return resized;
    }
    if (registry.state == WebBackendState::kStarting) {
        return CL_WebHost_RecordBackendResult(WebBackendCode::kWrongState,
                                              "WebUI backend cannot start in its current lifecycle state");
    }
    return StartStoppedBackend(config);
}

WebBackendResult CL_WebHost_ResizeBrowser(int width, int height) {
    // The view is checked before the size, so a bad size on a dead view is reported as the lost
    // view.
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return view;
    if (width < 1 || height < 1)
        return CL_WebHost_RecordBackendResult(WebBackendCode::kInvalidRequest, "WebUI surface dimensions are invalid");
    return CL_WebHost_RecordBackendResult(Registry().active->resize(width, height));
}

WebBackendResult CL_WebHost_SetBrowserFocus(bool focused) {
    return GuardedViewCall([focused](Backend& backend) { return backend.setFocused(focused); });
}

WebBackendResult CL_WebHost_SetBrowserPaused(bool paused) {
    return GuardedViewCall([paused](Backend& backend) { return backend.setRenderingPaused(paused); });
}

WebBackendResult CL_WebHost_SendMouseButton(WebMouseButtonEvent event) {
    return GuardedViewCall([event](Backend& backend) { return backend.mouseButton(event); });
}

WebBackendResult CL_WebHost_SendMouseMove(WebMousePosition position) {
    return GuardedViewCall([position](Backend& backend) { return backend.mouseMove(position); });
}

// The checks run from the general to the particular: view, feature, memory layout, then match with
// the surface. The back end's copy is reached only by a target that passes them all.
WebBackendResult CL_WebHost_CopySurface(const WebSurfaceTarget& target) {
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return view;
    if (!HasFeature(kWebFeatureSoftwareSurface)) {
        return CL_WebHost_RecordBackendResult(WebBackendCode::kUnsupported,
                                              "WebUI backend does not expose a software surface");
    }
    if (!TargetIsValid(target))
        return CL_WebHost_RecordBackendResult(WebBackendCode::kInvalidRequest, "WebUI destination surface is invalid");
    // Reads a fresh status, so the comparison uses the surface's size and format at this moment.
    if (!TargetMatchesSurface(target, Registry().active->status())) {
        return CL_WebHost_RecordBackendResult(WebBackendCode::kSurfaceMismatch,
                                              "WebUI destination does not match the live browser surface");
    }
    return CL_WebHost_RecordBackendResult(Registry().active->copySurface(target));
}

WebBackendResult CL_WebHost_PumpBackend() {
    WebBackendRegistry& registry = Registry();
    // Returns a default result without recording or reporting, so pumping a stopped back end
    // leaves the last error in place.
    if (registry.state != WebBackendState::kRunning) return {};
    WebBackendResult result = CL_WebHost_CheckBrowserView();
    if (result.Succeeded()) {
        result = CL_WebHost_RecordBackendResult(registry.active->pump());
        // The view is examined again because pumping can end it. If the pump itself failed, its
        // own error is kept and the lost-view message does not replace it.
        const WebBackendStatus status = registry.active->status();
        if (result.Succeeded() && !ViewIsLive(status)) {
            registry.state = WebBackendState::kFailed;
            result = CL_WebHost_RecordBackendResult(LostViewCode(status),
                                                    "WebUI browser view was lost while pumping the backend");
        }
    }
    // Successes are reported too, so a good pump clears the host's last WebUI error, including one
    // left by another call.
    CL_WebHost_ReportBackendError(result);
    return result;
}

void CL_WebHost_TouchBridgeResponse(std::string_view url) {
    if (CL_WebHost_BackendRunning()) Registry().active->touchBridgeResponse(url);
}

// The outcome of the script goes to the host's last error only; the registry's last code and
// message change only if the view check fails.
int CL_WebHost_ExecuteScript(const char* script, const char* framePath) {
    if (!CL_WebHost_BackendRunning()) return 0;
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return Reported(view);
    const WebScriptRequest request{B_TextOrEmpty(script), B_TextOrEmpty(framePath)};
    if (request.script.empty()) return Reported(WebBackendCode::kInvalidRequest, "WebUI script source is empty");
    return Reported(Registry().active->executeScript(request));
}

int CL_WebHost_EvaluateInteger(const char* script, const char* framePath, int& value) {
    // Set before the first return, so a caller that ignores the outcome does not read an old
    // value.
    value = 0;
    if (!CL_WebHost_BackendRunning()) return 0;
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return Reported(view);
    if (!HasFeature(kWebFeatureIntegerResults)) {
        return Reported(WebBackendCode::kUnsupported, "WebUI backend does not support integer script results");
    }
    const WebScriptRequest request{B_TextOrEmpty(script), B_TextOrEmpty(framePath)};
    if (request.script.empty()) return Reported(WebBackendCode::kInvalidRequest, "WebUI script source is empty");
    const WebIntegerResult evaluated = Registry().active->evaluateInteger(request);
    if (evaluated.result.Succeeded()) value = evaluated.value;
    return Reported(evaluated.result);
}

int CL_WebHost_SendKeyEvent(int type, uint32_t code, uint32_t keyData) {
    // The range test lets the cast below yield only values from kKeyDown to kCharacter. A type
    // outside it returns 0 without touching the last error.
    const bool knownType =
        type >= static_cast<int>(WebKeyEventType::kKeyDown) && type <= static_cast<int>(WebKeyEventType::kCharacter);
    if (!knownType || !CL_WebHost_BackendRunning()) return 0;
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return Reported(view);
    if (code == 0) return Reported(WebBackendCode::kInvalidRequest, "WebUI keyboard event has no key or character");
    return Reported(Registry().active->keyEvent({static_cast<WebKeyEventType>(type), code, keyData}));
}

int CL_WebHost_SetZoom(int percent) {
    if (!CL_WebHost_BackendRunning()) return 0;
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return Reported(view);
    // Both limits are allowed: 1 and 1000 reach the back end, 0 and 1001 do not.
    if (percent < kMinZoomPercent || percent > kMaxZoomPercent)
        return Reported(WebBackendCode::kInvalidRequest, "WebUI zoom percentage is out of range");
    return Reported(Registry().active->setZoom(percent));
}

// Needs a running view and does not launch one. Unlike the other calls that return int, it reports
// an error when the back end is not running instead of returning 0 silently.
int CL_WebHost_OpenPackUrl(const char* url) {
    if (!CL_WebHost_BackendUsable())
        return Reported(WebBackendCode::kUnavailable, "Awesomium runtime backend is unavailable in this build.");
    // A null pointer and an empty string both select the start page, which then passes the same
    // address test as any other.
    const std::string_view address = url && *url ? std::string_view(url) : std::string_view(kStartPage);
    const WebBackendResult view = CL_WebHost_CheckBrowserView();
    if (!view.Succeeded()) return Reported(view);
    const WebBackendResult navigated =
        CL_WebHost_IsPackUrl(address) ? CL_WebHost_RecordBackendResult(Registry().active->navigate(address))
                                      : CL_WebHost_RecordBackendResult(WebBackendCode::kInvalidRequest,
                                                                       "WebUI navigation is restricted to asset://bl/");
    // Each step runs only if the one before succeeded, so a refused navigation neither resumes nor
    // focuses the view. The last error then describes the step that failed.
    if (!Reported(navigated)) return 0;
    if (!Reported(CL_WebHost_SetBrowserPaused(false))) return 0;
    return Reported(CL_WebHost_SetBrowserFocus(true));
}

bool CL_WebHost_BrowserLoading() {
    const WebBackendStatus status = CL_WebHost_BackendStatus();
    // A failed back end's status can get this far, so the loading flag counts only while the view
    // is alive.
    return status.viewAlive && status.loading;
}

bool CL_WebHost_BrowserViewStarted() { return CL_WebHost_BackendRunning() && Registry().active->status().viewStarted; }

bool CL_WebHost_IsPackUrl(std::string_view url) {
    if (url.size() < kPackUrlPrefix.size() || url.substr(0, kPackUrlPrefix.size()) != kPackUrlPrefix) return false;
    return std::none_of(url.begin(), url.end(), [](char c) { return B_IsControl(static_cast<unsigned char>(c)); });
}

// A success resets both the code and the text and ignores the message. A failure with no message
// gets the default text, so the error does not appear blank.
bool CL_WebHost_ReportBackendError(WebBackendCode code, std::string_view message) {
    LastWebError& error = CL_WebHost_State().lastBackendError;
    if (code == WebBackendCode::kSuccess) {
        error = {};
        return true;
    }
    error.code = code;
    B_strncpyz(error.text, message.empty() ? std::string_view(kDefaultErrorText) : message);
    return false;
}

bool CL_WebHost_ReportBackendError(const WebBackendResult& result) {
    return CL_WebHost_ReportBackendError(result.code, result.message);
}

const LastWebError& CL_WebHost_LastWebError() { return CL_WebHost_State().lastBackendError; }
