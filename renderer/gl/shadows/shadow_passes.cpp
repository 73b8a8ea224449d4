#include <optional>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/face_records.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/gl/frame/view_state.h"
#include "renderer/gl/shadows/atlases.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"

// The shadow passes draw into the atlases' framebuffers with the casters pushed back by a polygon offset, in place of
// a bias where the maps are read.

namespace {

/// Forward depth in -1..1 from the lower left, cleared to the far plane.
constexpr ShadowDepthConventions kDepthConventions = {.clearDepth = 1};

constexpr float kMaxSlopeBias = 8;
constexpr float kMaxDepthBias = 64;

void SetCasterPolygonOffset(bool on, float slope, float depth) {
    slope = B_ClampFloat(0, kMaxSlopeBias, slope);
    depth = B_ClampFloat(0, kMaxDepthBias, depth);
    if (on && (slope > 0 || depth > 0)) {
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(slope, depth);
    } else {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
    }
}

void RB_SetSunCasterPolygonOffset() {
    SetCasterPolygonOffset(true, r_csmCasterSlopeBias->value, r_csmCasterDepthBias->value);
}

void RB_SetLightCasterPolygonOffset() {
    const CasterBiases biases = R_LightCasterBiases();
    SetCasterPolygonOffset(true, biases.slope, biases.depth);
}

/// How the pass of one atlas is drawn.
struct AtlasPass {
    bool (*begin)();
    void (*end)();
    void (*setCasterOffset)();
    std::optional<GLxPass> timer;
    /// The pass begins with the whole atlas cleared, and its tiles need no clearing of their own.
    bool clearsWholeAtlas;
};

/// By ShadowAtlasKind.
constexpr AtlasPass kAtlasPasses[] = {
    {RB_BeginSunShadowPass, RB_EndSunShadowPass, RB_SetSunCasterPolygonOffset, GLxPass::kSunShadows, true},
    {RB_BeginDlightShadowPass, RB_EndDlightShadowPass, RB_SetLightCasterPolygonOffset, GLxPass::kDlightShadows, false},
    {RB_BeginSpotShadowPass, RB_EndSpotShadowPass, RB_SetLightCasterPolygonOffset, std::nullopt, false},
};

const AtlasPass& PassOf(ShadowAtlasKind kind) { return kAtlasPasses[static_cast<size_t>(kind)]; }

}  // namespace

bool Backend_BeginShadowAtlas(ShadowAtlasKind kind) {
    const AtlasPass& pass = PassOf(kind);
    if (!pass.begin()) return false;
    GL_ForgetCullMode();
    if (pass.timer) GLX_BeginPassTimer(*pass.timer);
    pass.setCasterOffset();
    return true;
}

void Backend_EndShadowAtlas(ShadowAtlasKind kind) {
    const AtlasPass& pass = PassOf(kind);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    GL_ForgetCullMode();
    if (pass.timer) GLX_EndPassTimer(*pass.timer);
    pass.end();
}

void Backend_BeginShadowTile(ShadowAtlasKind kind) {
    RB_SetViewportAndScissor();
    GL_State(GLS_DEPTHMASK_TRUE);
    if (PassOf(kind).clearsWholeAtlas) return;
    GL_Scissor(backEnd.view.viewport);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
}

const ShadowDepthConventions& Backend_ShadowDepthConventions() { return kDepthConventions; }
