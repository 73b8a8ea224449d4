#pragma once

#include "abi/renderer/display.h"
#include "abi/renderer/handles.h"
#include "base/math/vec2.h"

struct PictureCrop;
struct ScreenRect;
struct ModuleGlConfig;

/// The shaders that the client itself draws with.
struct ClientShaders {
    ShaderHandle characterSet;
    ShaderHandle white;
    ShaderHandle consoleBackground;
    ShaderHandle recordingIcon;
    ShaderHandle menuCursor;
};

/// What the running renderer has told the client. All zeros, but for the scale, before the first one starts.
struct ClientVideo {
    GlConfig config;
    ClientShaders shaders;

    int renderWidth, renderHeight;  ///< The resolution in which native modules draw.
    float renderScale = 1;          ///< 2 with supersampling.

    float screenScale;  ///< From the virtual screen to the window, evenly.
    float biasX;        ///< The margin on either side of the centred virtual screen, in pixels.
    float biasY;
};

extern ClientVideo clVideo;

/// Fits the virtual screen into the window.
void CL_LayOutVirtualScreen();

/// From a native module's pixels to the window's; 1 where a size is unknown.
Vec2 CL_RenderToWindowScale();
/// Null is ignored.
void CL_BuildModuleGLConfig(ModuleGlConfig* out);

/// Changes the crop of a 16:9 picture that fills the window so that it suits any aspect. False, and no change, for any
/// other picture.
bool CL_FitWidescreenBackdrop(const ScreenRect& rect, PictureCrop& crop);
