/*
 * Marks what lies inside the shadow volumes of models in the stencil buffer, and later darkens the
 * marked pixels with one quad over the view. Each batch builds its volume in `tess` and counts its
 * walls, through the dynamic stream if possible and from memory otherwise. The counts of several
 * batches add up, so the darkening has to come after the last of them.
 * `backEnd.stencilShadowsDrawn` tells it that there is something to darken.
 */
#include "renderer/gl/effects/stencil_shadows.h"

#include <utility>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/model_shadows.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/effects/plain_draw.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stream_block.h"
#include "renderer/gl/state/state_cache.h"

namespace {

constexpr GLuint kAllStencilBits = 0xFF;
constexpr Color kShadowTint = {0.6f, 0.6f, 0.6f, 1};
/// In clip space, where neither the near plane nor that of a portal can cut it.
constexpr Vec3 kScreenQuad[] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};

bool HasStencil() { return display.config.stencilBits >= kLeastShadowStencilBits; }

/// Counts up where a ray enters the volume and down where it leaves, which leaves a count on what lies inside.
template <typename Draw>
bool CountWalls(Draw draw) {
    // The walls that count up have to be drawn first, because GL_DECR stops at 0. A volume wholly
    // in front of a surface gives 1 and then 0. The other way round it would stay at 0 and then
    // rise to 1, a shadow where there is none. Walls that fail the depth test leave the count
    // alone.
    GL_SetCullMode(CullType::kBackSided);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    if (!draw()) return false;
    GL_SetCullMode(CullType::kFrontSided);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    return draw();
}

/// Through the dynamic stream.
bool RB_DrawStencilShadowVolume() {
    if (!GLX_StreamDrawShadowsEnabled()) return false;
    if (!glCaps.buffers || tess.indexCount == 0) {
        GLX_StreamCountDrawSkip(glCaps.buffers ? GLxStreamSkip::kEmpty : GLxStreamSkip::kNoBuffers);
        return false;
    }
    const std::span<const uint32_t> indexes = tess.Indexes();
    // The volume has twice the vertices of the batch, hence the doubled size. The vertices are
    // part 0 of the block and the indexes part 1, which is how they are addressed below.
    StreamBlock block({{tess.xyz.data(), 2 * tess.Positions().size()}, {indexes.data(), indexes.size()}});
    GLxStreamDraw draw = {.vertices = 2 * tess.vertexCount,
                          .indexes = tess.indexCount,
                          .bytes = block.Size(),
                          .indexBytes = static_cast<int>(indexes.size_bytes()),
                          .stageFlags = kGLxStageShadow,
                          .drawClass = kGLxClassSpecial};
    // Without a block nothing is drawn here, but the attempt is still recorded.
    if (block) {
        block.Bind();
        GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), block.At(0));
        draw.drawn = CountWalls([&] {
            return GLX_DrawElementsState(GL_TRIANGLES, draw.indexes, GL_UNSIGNED_INT, block.At(1), GLxDelegation::kNone,
                                         GLxOwner::kStream, draw.stageFlags, draw.drawClass);
        });
        block.Unbind();
        // The vertex pointer still holds an offset into the stream's buffer. It is set back to
        // memory only after the buffer is unbound, as a pointer set while one is bound is taken
        // for an offset.
        RB_PointAtBatchPositions();
    }
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

}  // namespace

void RB_EndStencilShadowBatch() {
    if (!HasStencil()) return;
    RB_BuildShadowVolume();
    backEnd.stencilShadowsDrawn = true;

    const ScopedPlainDraw plain(0);
    const ScopedInvisible invisible;
    const ScopedEnable stencil(GL_STENCIL_TEST);
    gl.StencilMask(kAllStencilBits);
    gl.StencilFunc(GL_ALWAYS, 0, kAllStencilBits);
    // Once the stream has counted both kinds of wall, drawing them again from memory would double
    // the counts.
    if (RB_DrawStencilShadowVolume()) return;
    RB_PointAtBatchPositions();
    CountWalls([] {
        RB_DrawBatchTriangles();
        return true;
    });
}

void RB_DarkenStencilShadows() {
    // The flag is taken down before the cvar is looked at, so a change of the setting leaves no
    // stale flag for a later view.
    if (!std::exchange(backEnd.stencilShadowsDrawn, false) || cg_shadows->integer != kModelShadowsStencil) return;
    // The quad leaves the depth buffer alone: flares, lights and fog still have to read it.
    const ScopedPlainDraw plain(kBlendFilter | GLS_DEPTHTEST_DISABLE);
    const ScopedEnable stencil(GL_STENCIL_TEST);
    // Any count but 0 is darkened, and once only, however many volumes overlap there.
    gl.StencilFunc(GL_NOTEQUAL, 0, kAllStencilBits);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    GL_SetCullMode(CullType::kTwoSided);
    GL_Color(kShadowTint);

    const ScopedMatrices matrices;
    GL_LoadProjection(kIdentityMatrix);
    gl.LoadIdentity();
    if (GLX_StreamDrawShadowsEnabled() &&
        RB_DrawStreamedVertices(kScreenQuad, GL_TRIANGLE_STRIP, kGLxStageShadow, kGLxClassSpecial)) {
        return;
    }
    RB_DrawPoints(GL_TRIANGLE_STRIP, kScreenQuad, GLxOwner::kNone);
}
