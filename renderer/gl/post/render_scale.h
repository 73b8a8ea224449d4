#pragma once

#include "renderer/gl/api/opengl.h"
#include "renderer/gl/post/chain_state.h"

// Sizes and formats of the chain, from the settings alone.

struct PixelSize {
    int width = 0, height = 0;

    bool operator==(const PixelSize&) const = default;
};

/// The render size is drawn at twice the capture size in each direction.
constexpr int kSupersampleFactor = 2;

/// How a window of `window` shows a frame of `render`, by r_renderScale: 0 stretches it, 1 to 4 as r_renderScale says.
RenderScaleBlit R_ComputeRenderScale(PixelSize window, PixelSize render, int renderScale, bool supersample);

/// The liquid snapshot at that share of the render size, never below 64 pixels.
PixelSize R_LiquidSnapshotSize(PixelSize render, float resolution);

/// The scene's colour by r_hdr and r_hdrPrecision.
GLenum R_SceneColorFormat(int hdr, int precision);
/// Whether an HDR scene can be stored in that format.
bool R_IsFloatColorFormat(GLenum internalFormat);
