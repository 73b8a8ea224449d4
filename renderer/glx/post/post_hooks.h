#pragma once

#include <cstdint>
#include <span>

#include "base/math/vec4.h"
#include "renderer/gl/api/opengl.h"

// What the back end's framebuffer chain tells GLx, and what it asks of it. As with the other hooks, false or 0 leaves
// the work to the caller.

/// The chain after a start or a restart.
struct GLxPostFboReport {
    bool requested;  ///< r_fbo.
    bool ready;
    bool arbPrograms;
    bool framebufferFunctions;
    int renderWidth, renderHeight;
    int captureWidth, captureHeight;
    int windowWidth, windowHeight;
    GLenum internalFormat, format, type;  ///< Of the scene's colour.
    bool multisample;
    bool supersample;
    bool scaleActive;
    GLenum scaleFilter;
    bool hdr;  ///< r_hdr asks for a floating-point scene.
    int renderScale;
    int bloom;
    bool srgbTextures;            ///< The driver offers sRGB texture formats, which decode as they are sampled.
    bool srgbFramebufferControl;  ///< GL_FRAMEBUFFER_SRGB can be switched.
    bool srgbConversionOn;        ///< GL_FRAMEBUFFER_SRGB was on when the chain was set up.
};
void GLX_NotePostFboState(const GLxPostFboReport& report);
void GLX_NotePostFboShutdown();

enum class GLxBloomChainResult { kNone, kCreated, kTooFewUnits, kRecordFailed };

struct GLxBloomChainReport {
    GLxBloomChainResult result;
    int requestedPasses, levels, textureUnits;
    int policy;  ///< r_hdrBloomFormat as it was used.
    GLenum internalFormat, format, type;
};
void GLX_NoteBloomChain(const GLxBloomChainReport& report);

enum class GLxBloomPassKind { kNone, kSkipped, kOffscreen, kWindow, kCreateFailed };

struct GLxBloomPassReport {
    GLxBloomPassKind kind;
    bool toWindow;
    int mode;  ///< r_bloom.
    int requestedPasses, levels, blendBase, filterSize, textureUnits;
    int thresholdMode, modulate;
    float threshold, intensity, reflection;
};
void GLX_NoteBloomState(const GLxBloomPassReport& report);

enum class GLxBlitKind { kNone, kMultisample, kSupersample, kWindow, kScreenCopy };
void GLX_NotePostBlit(GLxBlitKind kind, bool depth, int sourceWidth, int sourceHeight, int targetWidth,
                      int targetHeight);
void GLX_NoteScreenMapCopy(int viewportWidth, int viewportHeight);

/// What the end of the frame goes through.
struct GLxPostFrameReport {
    bool minimized;
    bool bloomAvailable;
    bool captureRequested;
    bool windowAdjusted;  ///< The render size is scaled to the window.
    bool sceneLinear;
    int renderScale;
    float greyscale;
    float legacyGamma;  ///< One over r_gamma.
    float overbright;
};
void GLX_NotePostFrame(const GLxPostFrameReport& report);

/// Where the frame's last pass put it.
enum class GLxPostOutputKind { kNone, kBloomToWindow, kStraightToWindow, kRecordThenWindow, kRecordOnly };
void GLX_NotePostPass(GLxPostOutputKind kind);

/// True when GLx has bound a program of its own for the next full-screen pass. The caller then draws it, and
/// unbinds it with GLX_PostUnbindProgram.
bool GLX_ExecuteDirectFinal(bool bloom, bool outputTransform, float bloomIntensity);
void GLX_PostUnbindProgram();

/// False when the exposure is not measured from the scene; otherwise the grid of samples wanted.
bool GLX_AutoExposureSampleSize(int& width, int& height);
/// The exposure for the frame. `samples` may be empty; each is linear RGB.
float GLX_ResolveAutoExposure(float baseExposure, std::span<const Vec4> samples, int width, int height);

/// The look-up table that the grade uses, or that it found none.
void GLX_NoteColorGradeLut(bool active, int size, float scale);
