#pragma once

#include <array>
#include <span>

#include "renderer/common/math/rectangle.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/post/framebuffer.h"

// The chain's framebuffers and what it knows of the frame, shared by the passes that run on it.

/// The records of the chain, by what they hold.
enum FramebufferSlot : int {
    kSlotScene,
    kSlotOutput,
    kSlotScreenMap,
    kSlotScreenMapPartner,  ///< Also where the scene is sampled for the exposure.
    kSlotSupersample,
    kSlotBloomFirst,  ///< Two to a level, A and then B.
    kSlotLiquid = 21,
    kSlotSoftFocusHalf,
    kSlotSoftFocusQuarterA,
    kSlotSoftFocusQuarterB,
    kSlotMotionBlur,
    kSlotCount,
};

constexpr int kMaxBloomLevels = 8;
static_assert(kSlotBloomFirst + 2 * kMaxBloomLevels == kSlotLiquid);

constexpr int BloomSlot(int level, bool partner) { return kSlotBloomFirst + 2 * level + (partner ? 1 : 0); }
/// Where a bloom that ran early leaves the scene with its glow.
constexpr int kSlotBloomedScene = BloomSlot(0, false);

/// How the render size reaches the window.
struct RenderScaleBlit {
    bool active = false;
    PixelRect destination;  ///< In window pixels, from the bottom left.
    GLenum filter = GL_NEAREST;
    int clearFrames = 0;  ///< Frames for which the window is blackened first, for the bars beside the picture.
};

struct PostChainState {
    std::array<FramebufferRecord, kSlotCount> records;
    FramebufferRecord multisample;
    /// What the passes that read depth sample. Attached to the scene, or a copy of its depth.
    GlTexture sceneDepth;
    bool sceneDepthAttached = false;

    bool active = false;
    bool multisampleActive = false;
    bool resolvePending = false;  ///< The multisampled target has been drawn into since its last resolve.
    int sceneIndex = kSlotScene;  ///< The record that holds the finished scene so far.
    bool depthCopyValid = false;

    RenderScaleBlit scale;
    bool supersampling = false;

    GLenum sceneFormat = GL_RGBA8;
    PixelFormat scenePixels{};
    int liquidWidth = 0, liquidHeight = 0;  ///< 0 without a liquid snapshot.

    bool bloomChainCreated = false;

    float exposure = 1;
    int exposureFrame = -1;
};
inline PostChainState postChain;

inline FramebufferRecord& PostRecord(int slot) { return postChain.records[static_cast<size_t>(slot)]; }
inline FramebufferRecord& CurrentSceneRecord() { return PostRecord(postChain.sceneIndex); }
/// The render size, with the origin at the bottom left.
PixelRect R_RenderArea();
/// The current view's viewport within the render size; empty when nothing of it is left.
PixelRect R_ViewAreaInRender();

/// The full-screen quad of the 2D projection over the render size.
void RB_DrawFullscreenQuad(int width, int height);
inline void RB_DrawFullscreenQuad() {
    const PixelRect area = R_RenderArea();
    RB_DrawFullscreenQuad(area.width, area.height);
}

/// Binds for drawing and reading.
inline void FBO_Bind(const FramebufferRecord& record) { FBO_BindTarget(GL_FRAMEBUFFER, record.framebuffer); }
inline void FBO_BindWindow() { FBO_BindTarget(GL_FRAMEBUFFER, 0); }

/// The exposure of the frame that the passes bring the scene to.
void R_UpdateExposure();
float R_TonemapExposure();
/// Colour is linear light from the scene to the last pass.
bool R_SceneLinear();
/// 2 to the overbright bits: what the last pass multiplies by.
float R_OverbrightFactor();

/// The copy state of the passes: opaque, without depth, untouched by culling.
void RB_SetCopyState();

bool RB_ARBProgramsReady();
/// The record's colour on the unit; unit 0 is selected afterwards.
void RB_BindRecordColor(int unit, const FramebufferRecord& record);

/// What the capture code looks for.
bool R_CapturePending();

/// Bloom.
void FBO_DeleteBloomChain();
/// Reached at the end of the frame, and before the 2D drawing. True when the image is in the window.
bool RB_Bloom(float inverseGamma, float overbrightFactor, bool toWindow);
/// Coloured ghosts of the bright parts, turned half a turn about the centre, as a lens shows them.
void RB_BloomReflection(float strength);
/// The formats that a bloom level may take, in order of preference.
std::span<const GLenum> R_BloomFormats();

/// Colour grading.
void R_SetOutputProgramParams(float inverseGamma, float overbrightFactor);
void RB_BindColorGradeLut();
void RB_BindColorGradeForGLx();
void R_ForgetColorGradeImages();

/// The motion blur's camera, forgotten with the chain.
void R_ResetMotionBlur();
