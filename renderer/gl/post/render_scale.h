#pragma once

#include "renderer/common/engine/render_size.h"
#include "renderer/gl/api/opengl.h"
#include "renderer/gl/post/chain_state.h"

// Sizes and formats of the chain, from the settings alone.

/// How a window of `window` shows a frame of `render`, by r_renderScale: 0 stretches it, 1 to 4 as r_renderScale says.
RenderScaleBlit R_ComputeRenderScale(PixelSize window, PixelSize render, int renderScale, bool supersample);

/// The scene's colour by r_hdr and r_hdrPrecision.
GLenum R_SceneColorFormat(int hdr, int precision);
/// Whether an HDR scene can be stored in that format.
bool R_IsFloatColorFormat(GLenum internalFormat);
