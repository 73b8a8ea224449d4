#include "engine/common/cvar/cvar.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// Whether the page can be reached, asked afresh every time.

using zarn::webui::WebBackendStatus;

namespace {

bool SurfaceDrawable(const WebBackendStatus& status) {
    return CL_WebHost_BackendRunning() && status.viewAlive && !status.crashed && status.surfaceWidth > 0 &&
           status.surfaceHeight > 0 && CL_RendererHasWebImage();
}

bool Shown() {
    const BrowserView& view = CL_WebHost_State().page.view;
    return view.visible && view.active;
}

}  // namespace

bool CL_WebHost_ViewAlive() { return CL_WebHost_BackendRunning() && CL_WebHost_BackendStatus().viewAlive; }

bool CL_WebHost_ViewStarted() { return CL_WebHost_BrowserViewStarted(); }

bool CL_WebHost_BackendAvailable() { return CL_WebHost_Enabled() && CL_WebHost_BackendUsable(); }

bool CL_WebHost_SurfaceReady() { return SurfaceDrawable(CL_WebHost_BackendStatus()); }

bool CL_WebHost_PageReady() { return CL_WebHost_ViewAlive() && CL_WebHost_ViewStarted() && CL_WebHost_SurfaceReady(); }

bool CL_WebHost_PageInteractive() { return CL_WebHost_BackendAvailable() && Shown() && CL_WebHost_SurfaceReady(); }

bool CL_WebHost_BrowserInteractive() {
    return CL_WebHost_BackendAvailable() && SurfaceDrawable(CL_WebHost_BackendStatus()) && Shown();
}
