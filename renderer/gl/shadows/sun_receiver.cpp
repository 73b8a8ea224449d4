/*
 * Draws the current batch once more with the sun receiver programs, for the one cascade that the
 * tessellator names. The draw first checks programs, atlas and cascade, then loads the placement
 * and the cascade's box as program locals, binds the atlas and draws positions alone. Atlas size
 * and readiness both come from the frame's shadow plan when it is valid, else from the live atlas.
 */
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shadows/atlases.h"
#include "renderer/gl/state/state_cache.h"

// Where the sun's atlas has a caster nearer the sun than the surface, the receiver pass multiplies the scene by one
// minus the shadow's colour. It draws only where the opaque surfaces lie already.

namespace {

constexpr int kAtlasUnit = 1;
constexpr float kMaxReceiverBias = 64;
// The source is scaled by the scene and the scene by zero: 0.6 drawn over 0.5 leaves 0.3. The
// equal test needs the same depths as the opaque draw gave.
constexpr uint32_t kMultiplyWhereDrawn = GLS_DEPTHFUNC_EQUAL | GLS_DSTBLEND_ZERO | GLS_SRCBLEND_DST_COLOR;

struct AtlasSize {
    int width, height, tileSize;
};

AtlasSize PublishedSize() {
    const ShadowPlan& plan = backEnd.shadows;
    if (plan.valid) return {plan.sun.published.width, plan.sun.published.height, plan.sun.published.tileSize};
    const ShadowAtlasLayout& layout = R_ShadowAtlasLayout(ShadowAtlasKind::kSun);
    return {layout.width, layout.height, layout.tileSize};
}

bool AtlasReady() {
    const ShadowPlan& plan = backEnd.shadows;
    return plan.valid ? plan.sun.published.ready : R_SunShadowAtlasReady();
}

// Both are zero under r_shadowCorrectness or with a negative filter mode.
std::pair<float, float> FilterOffsets() {
    const int mode = r_csmShadowFilter->integer;
    return r_shadowCorrectness->integer || mode < 0 ? std::pair{0.0f, 0.0f} : R_ShadowFilterParams(mode);
}

void LoadVertexLocals() {
    const ViewOrientation& placement = backEnd.orientation;
    // Each row gathers one world coordinate from the three axes: unrotated at origin x 64, a
    // vertex at x 10 lands at 74.
    for (GLuint row = 0; row < 3; ++row) {
        RB_SetVertexLocal(
            row, {placement.axis[0][row], placement.axis[1][row], placement.axis[2][row], placement.origin[row]});
    }
    // Dotted with a world position, this gives its distance ahead of the viewer: looking along x
    // from 100, a point at 350 gives 250.
    const Vec3 forward = backEnd.view.axis[kAxisForward];
    RB_SetVertexLocal(3, Vec4::From(forward, -Dot(forward, backEnd.view.origin)));
}

void LoadFragmentLocals(const SunShadowPlan& sun, const SunCascade& cascade, int index, const AtlasSize& atlas) {
    const Bounds& box = cascade.bounds;
    // A flat box would otherwise divide by zero below.
    const Vec3 extent = Max(box.maxs - box.mins, Splat(1));
    for (GLuint axis = 0; axis < 3; ++axis) RB_SetFragmentLocal(axis, Vec4::From(cascade.axis[axis], box.mins[axis]));
    // World units become a fraction of the box: a bias of 2 over 1024 is about 0.002.
    const float bias = B_ClampFloat(0, kMaxReceiverBias, sun.receiverBias) / extent.x;
    const float width = static_cast<float>(atlas.width);
    const float tile = static_cast<float>(atlas.tileSize);
    const auto [first, second] = FilterOffsets();
    // Cascades lie side by side: index 2 with tiles of 1024 in a width of 4096 starts at 0.5 and
    // spans 0.25.
    RB_SetFragmentLocals(3,
                         {{1 / extent.x, 1 / extent.y, 1 / extent.z, bias},
                          {cascade.splitNear, cascade.splitFar, static_cast<float>(index) * tile / width, tile / width},
                          Vec4::From(sun.color * sun.strength, 0),
                          {1 / width, 1 / static_cast<float>(atlas.height), first, second}});
}

}  // namespace

void RB_DrawSunShadowReceiverBatch() {
    const ArbProgramStatus& programs = RB_ARBStatus();
    const SunShadowPlan& sun = backEnd.shadows.sun;
    const AtlasSize atlas = PublishedSize();
    const int index = tess.sunReceiverCascade;
    if (!programs.arbProgramsReady || !programs.sunShadowProgramsReady || !AtlasReady() || !sun.Active()) return;
    // Guards the cascade lookup and the divisions by the atlas's size; no GL state has changed
    // yet.
    if (!B_InRange(index, std::ssize(sun.cascades)) || atlas.width < 1 || atlas.height < 1 || atlas.tileSize < 1) {
        return;
    }
    // Locals go to the bound programs, so binding comes first.
    RB_BindARBPrograms(RB_ARBProgram(ARBP_SUN_RECEIVER_VP), RB_ARBProgram(ARBP_SUN_RECEIVER_FP));
    LoadVertexLocals();
    LoadFragmentLocals(sun, sun.cascades[index], index, atlas);

    // This leaves unit 1 selected, so the first disable acts there and the second on unit 0.
    RB_BindSunShadowAtlas(kAtlasUnit);
    gl.Disable(GL_TEXTURE_2D);
    GL_SelectTexture(0);
    gl.Disable(GL_TEXTURE_2D);
    GL_State(kMultiplyWhereDrawn);
    GL_SetCullMode(CullType::kTwoSided);
    GL_SetClientArrays(1, kNoArrays);
    GL_SetClientArrays(0, kNoArrays);
    RB_PointAtBatchPositions();
    RB_DrawBatchTriangles();
    // Unit 0 is still selected, so only its texturing comes back on.
    gl.Enable(GL_TEXTURE_2D);
    // The stages that follow draw without programs.
    RB_DisableARBPrograms();
}
