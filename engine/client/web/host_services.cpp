#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/webui/webui.h"

ShaderHandle CL_RendererUnmippedShader(const char* name) {
    return clRenderer.RE_GetShaderHandleNoMips ? clRenderer.RE_GetShaderHandleNoMips(name) : 0;
}

bool CL_RendererRefreshAdCells() {
    if (!clRenderer.RE_RefreshAdCells) return false;
    clRenderer.RE_RefreshAdCells();
    return true;
}

const GlConfig& CL_VideoConfig() { return clVideo.config; }

int CL_RealTime() { return clStatic.realTime; }
