#include <algorithm>
#include <array>

#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/post/post_hooks.h"

namespace {

constexpr float kMinExposure = 0.1f;
constexpr float kMaxExposure = 8;
constexpr int kMaxSampleSide = 128;
/// r_outputBackend from here up needs linear light in the last pass.
constexpr int kFirstWideOutput = 2;

/// The read-back of the sample grid.
std::array<Vec4, kMaxSampleSide * kMaxSampleSide> samples;

float ManualExposure() {
    return r_tonemapExposure ? std::clamp(r_tonemapExposure->value, kMinExposure, kMaxExposure) : 1;
}

/// The scene drawn small into the screen-map partner and read back, or none.
std::span<const Vec4> SampleScene(int width, int height) {
    const FramebufferRecord& scene = CurrentSceneRecord();
    const FramebufferRecord& target = PostRecord(kSlotScreenMapPartner);
    if (!scene.color || !target || target.width < width || target.height < height) return {};
    FBO_Bind(target);
    GL_ViewportAndScissor({0, 0, width, height});
    GL_State(GLS_DEPTHTEST_DISABLE | GLS_SRCBLEND_ONE | GLS_DSTBLEND_ZERO);
    RB_BindRecordColor(0, scene);
    RB_DrawFullscreenQuad();
    GL_DrainErrors();
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, samples.data());
    const bool read = gl.GetError() == GL_NO_ERROR;
    GL_ViewportAndScissor(R_RenderArea());
    return read ? std::span<const Vec4>(samples.data(), static_cast<size_t>(width * height)) : std::span<const Vec4>{};
}

}  // namespace

bool R_SceneLinear() {
    return r_hdr->integer > 0 && r_srgbTextures->integer &&
           (r_tonemap->integer > 0 || r_colorGrade->integer > 0 || r_outputBackend->integer >= kFirstWideOutput);
}

/// Once a frame: the passes of one frame share one exposure, and auto exposure adapts by one step a frame.
void R_UpdateExposure() {
    PostChainState& chain = postChain;
    if (chain.exposureFrame == renderer.frameCount) return;
    chain.exposureFrame = renderer.frameCount;
    const float base = R_SceneLinear() ? ManualExposure() : 1;
    int width = 0, height = 0;
    std::span<const Vec4> grid;
    if (R_SceneLinear() && GLX_AutoExposureSampleSize(width, height)) {
        width = std::min(width, kMaxSampleSide);
        height = std::min(height, kMaxSampleSide);
        if (width > 0 && height > 0) grid = SampleScene(width, height);
    }
    chain.exposure = GLX_ResolveAutoExposure(base, grid, width, height);
}

float R_TonemapExposure() {
    if (!R_SceneLinear()) return 1;
    if (postChain.exposureFrame == renderer.frameCount) return postChain.exposure;
    postChain.exposure = ManualExposure();
    postChain.exposureFrame = -1;
    return postChain.exposure;
}
