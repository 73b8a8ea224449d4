#pragma once

#include <cstdint>
#include <span>

#include "abi/renderer/display.h"
#include "base/math/vec4.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/post/output_description.h"

// The colour pipeline: the display's state, the frame's output description, the exposure and the colour contract.

/// The settings of automatic exposure, as read from the cvars.
struct GLxExposureSettings {
    int mode;  ///< r_glxAutoExposure.
    GLxTier tier;
    float percentile, targetLuma, minimum, maximum, adapt;
};

struct GLxExposureState {
    bool enabled = false;
    GLxExposureAlgorithm algorithm = GLxExposureAlgorithm::kManual;
    int mode = 0;
    bool fallback = false;
    int gridWidth = 0, gridHeight = 0;
    int samples = 0;
    int bin = -1;
    float current = 1, scale = 1, target = 1;
    float measuredLog2 = 0, measuredLuma = 0;
    float manual = 1;
    float percentile = 80, targetLuma = 0.18f;
    float resolved = 1;
    bool hasResolved = false;
    uint32_t histogramFrames = 0, simpleFrames = 0, fallbackFrames = 0, failures = 0;
};

void GLX_ColorResetExposure(GLxExposureState& state, float exposure);
/// The exposure for a frame from a grid of linear colours, moved a step towards it from the last one.
float GLX_ColorResolveExposure(GLxExposureState& state, const GLxExposureSettings& settings, float manualExposure,
                               std::span<const Vec4> samples, int width, int height);

/// The record as the pipeline trusts it: figures in their ranges and the native back end backed by a capability.
DisplayOutputInfo GLX_ValidateDisplay(const DisplayOutputInfo& reported);
uint32_t GLX_DisplayHash(const DisplayOutputInfo& display);
/// What changed between two records, as bits; 2 when the hashes differ but no field says why.
uint32_t GLX_DisplayChanges(const DisplayOutputInfo& before, const DisplayOutputInfo& after);

// The pipeline's state, for the rest of GLx's post-processing.

void GLX_ColorRegisterCvars();
void GLX_ColorRefreshDisplay();
/// Refreshes the display when its policy says so; once a frame.
void GLX_ColorFrameRefresh();
GLxOutputDescription GLX_ColorBuildOutputDescription(bool sceneLinear, int renderScale, float greyscale,
                                                     float legacyGamma, float overbright);
/// The description of the current frame.
const GLxOutputDescription& GLX_ColorDescription();
void GLX_ColorSetDescription(const GLxOutputDescription& description);
void GLX_ColorNoteLut(bool valid, int size, float scale);
void GLX_ColorUpdateCapture();
/// A screenshot was asked for in this frame.
void GLX_ColorCountCapture();
/// Figures from the chain that the contract is judged by.
struct GLxColorChainFacts {
    bool fboReady;
    uint32_t sceneFormat;
    bool srgbDecodeAvailable;
    bool framebufferSrgbAvailable;
    bool framebufferSrgb;  ///< The driver converts to sRGB as it writes.
    uint32_t srgbTextures, srgbDecoded, unexpectedDecodes;
};
void GLX_ColorUpdateContract(const GLxColorChainFacts& facts);
void GLX_ColorPrintFrame(uint32_t frame, uint32_t internalFormat, uint32_t format, uint32_t type);
/// The colour lines of the parity report; the final encode names the last output unless the shader encodes sRGB.
void GLX_ColorPrintReport(const char* lastOutput);
/// The display and audit lines of the per-frame report.
void GLX_ColorPrintFrameDisplay();
void GLX_ColorPrintFrameAudit();
int GLX_ColorAutoExposureMode();
float GLX_ColorResolveFrameExposure(float manualExposure, std::span<const Vec4> samples, int width, int height);
void GLX_ColorResetFrameExposure(float exposure);
bool GLX_PostDebugLevel(int level);
