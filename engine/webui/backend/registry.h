#pragma once

#include <cstdint>
#include <string_view>

#include "engine/webui/backend/backend.h"
#include "engine/webui/backend/null_backend.h"

// The one back end of the process, its lifecycle and its last outcome, and the guarded calls through which the host
// reaches it. Each guarded call checks the lifecycle and the view, and records its outcome, successes included.

namespace zarn::webui {

enum class WebBackendState : uint8_t {
    kIdle,
    kStarting,
    kRunning,
    kFailed,  ///< Stopped after a failure or a lost view, until the next start.
};

inline constexpr size_t kBackendMessageBytes = 384;
inline constexpr size_t kBackendNameBytes = 96;

struct WebBackendRegistry {
    WebBackendRegistry() = default;
    WebBackendRegistry(const WebBackendRegistry&) = delete;
    WebBackendRegistry& operator=(const WebBackendRegistry&) = delete;

    NullBackend builtIn;
    Backend* active = &builtIn;
    WebBackendState state = WebBackendState::kIdle;
    WebBackendCode lastCode = WebBackendCode::kSuccess;
    char lastMessage[kBackendMessageBytes] = {};  ///< Always terminated.
    char backendName[kBackendNameBytes] = {};
};

/// The host's last WebUI error: the outcome of the last back-end call that the host reported, for the console and
/// the page.
inline constexpr size_t kLastWebErrorBytes = 1024;
struct LastWebError {
    WebBackendCode code = WebBackendCode::kSuccess;
    char text[kLastWebErrorBytes] = {};
};

}  // namespace zarn::webui

zarn::webui::WebBackendRegistry& CL_WebHost_ActiveBackend();
/// The retail back end, made on the first call. Only while the registry is idle.
void CL_WebHost_InstallBackend(zarn::webui::WebBackendRegistry& registry);
/// The same for any back end, which must outlive the registry's use of it.
void CL_WebHost_InstallCandidate(zarn::webui::WebBackendRegistry& registry, zarn::webui::Backend& candidate);
/// Stops a back end that is not idle, and makes the registry idle.
void CL_WebHost_StopBackend();

zarn::webui::WebBackendResult CL_WebHost_RecordBackendResult(zarn::webui::WebBackendCode code,
                                                             std::string_view message);
zarn::webui::WebBackendResult CL_WebHost_RecordBackendResult(const zarn::webui::WebBackendResult& result);
/// Succeeds, recording nothing, while the view runs and lives. Marks the registry failed when it has died.
zarn::webui::WebBackendResult CL_WebHost_CheckBrowserView();
/// "Unavailable" unless the active back end is usable.
const char* CL_WebHost_BackendDisplayName();
/// All zero unless the back end is running or has failed.
zarn::webui::WebBackendStatus CL_WebHost_BackendStatus();
/// Whether the active back end speaks the host's interface and can run.
bool CL_WebHost_BackendUsable();
bool CL_WebHost_BackendRunning();

// The guarded operations.
zarn::webui::WebBackendResult CL_WebHost_LaunchBackend(const zarn::webui::WebBackendStartConfig& config);
zarn::webui::WebBackendResult CL_WebHost_ResizeBrowser(int width, int height);
zarn::webui::WebBackendResult CL_WebHost_SetBrowserFocus(bool focused);
zarn::webui::WebBackendResult CL_WebHost_SetBrowserPaused(bool paused);
zarn::webui::WebBackendResult CL_WebHost_SendMouseButton(zarn::webui::WebMouseButtonEvent event);
zarn::webui::WebBackendResult CL_WebHost_SendMouseMove(zarn::webui::WebMousePosition position);
zarn::webui::WebBackendResult CL_WebHost_CopySurface(const zarn::webui::WebSurfaceTarget& target);
/// The back end's pump, and the check that its view survived it. A lost view leaves the registry failed.
zarn::webui::WebBackendResult CL_WebHost_PumpBackend();
/// Only while running; records nothing.
void CL_WebHost_TouchBridgeResponse(std::string_view url);

// The host's calls. Each reports its outcome as the last WebUI error, and returns 1 on success, else 0. They do
// nothing and return 0 while the back end is not running, except CL_WebHost_OpenPackUrl.
int CL_WebHost_ExecuteScript(const char* script, const char* framePath);
/// `value` is 0 unless the call succeeds.
int CL_WebHost_EvaluateInteger(const char* script, const char* framePath, int& value);
/// `type` is a WebKeyEventType; other values send nothing.
int CL_WebHost_SendKeyEvent(int type, uint32_t code, uint32_t keyData);
int CL_WebHost_SetZoom(int percent);
/// Shows an address of the web pack: the start page for an empty one. Resumes and focuses the view.
int CL_WebHost_OpenPackUrl(const char* url);

bool CL_WebHost_BrowserLoading();
bool CL_WebHost_BrowserViewStarted();
/// An address under "asset://bl/", without control characters.
bool CL_WebHost_IsPackUrl(std::string_view url);

/// Keeps the outcome as the last WebUI error; true for a success.
bool CL_WebHost_ReportBackendError(zarn::webui::WebBackendCode code, std::string_view message);
bool CL_WebHost_ReportBackendError(const zarn::webui::WebBackendResult& result);
const zarn::webui::LastWebError& CL_WebHost_LastWebError();
