/*
 * Draws the batch held in the shared tess through the GL back end. Backend_BatchOpened adjusts the
 * batch's flags, and Backend_DrawBatch loads the stage images, shades the batch and then adds the
 * overlays. Shade sends ordinary shaders to the generic draw and hands that same draw to the sky
 * code for sky shaders.
 */
#include "base/scope_exit.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/sky.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/effects/debug_draws.h"
#include "renderer/gl/effects/outlines.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/liquid/liquid.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stages.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

namespace {

bool BatchMayBeLiquid() {
    return tess.sort >= kSortFog && R_LiquidContentsMatch(tess.contentFlags, r_liquid->integer) &&
           R_LiquidSnapshotTexture() && R_ShaderIsPlainOpaque(*tess.shader);
}

uint32_t BatchFlags() {
    uint32_t flags = 0;
    if (tess.worldBufferMode) flags |= kGLxBatchWorldBuffer;
    if (tess.HasFogPass()) flags |= kGLxBatchFogPass;
    if (tess.shader->multitextured) flags |= kGLxBatchMultitexture;
    if (tess.shader->polygonOffset) flags |= kGLxBatchPolygonOffset;
    return flags;
}

void Shade() {
    const Shader& shader = *tess.shader;
    GLX_CountShaderBatch(shader, tess.vertexCount, tess.indexCount, BatchFlags());
    GLX_PushShaderDebugGroup(shader.name, tess.vertexCount, tess.indexCount, static_cast<int>(shader.stages.size()));
    // The group pushed above is popped on every way out of the function, including when a sky
    // batch draws nothing.
    const ScopeExit popGroup(GLX_PopDebugGroup);
    if (!shader.isSky) {
        RB_DrawBatchGeneric();
        RB_DrawCelShading();
    } else if (!tess.lightPass && !tess.worldBufferMode) {
        // The sky starts with no ARB program or world buffer left bound by an earlier draw. In a
        // light pass or in world buffer mode it is skipped altogether.
        RB_DisableARBPrograms();
        RB_UnbindWorldBuffers();
        RB_DrawSkyBatch(RB_DrawBatchGeneric);
    }
}

}  // namespace

void Backend_BatchOpened() {
    if (tess.worldBufferAllowed && tess.lightPass) {
        // This can only withdraw the permission. A light pass keeps its world buffers when a light
        // program exists for this shader, with or without fog as the batch has it.
        tess.worldBufferAllowed = R_DlightProgramAvailable(*tess.shader, tess.fogIndex != 0);
    }
    // The flag is only ever raised here, so a batch that already needs normals keeps them.
    if (BatchMayBeLiquid()) tess.needsNormals = true;
}

void Backend_DrawBatch() {
    RB_PrefetchStageImages();
    Shade();
    // What the world buffers drew is not in the batch's arrays.
    if (RB_WorldVertexBufferBound()) return;
    GLX_StreamUploadShadowBatch(tess.Positions(), tess.Indexes());
    RB_DrawBatchOverlays();
}

void Backend_DrawSkyBoxSide(Image& image) {
    // A side has a single image, so unit 1 gets no arrays and unit 0 only texture coordinates.
    GL_SetClientArrays(1, kNoArrays);
    GL_SetClientArrays(0, kTexCoordArray);
    GL_TexCoordPointer(2, GL_FLOAT, 0, tess.texCoords0.data());
    RB_PointAtBatchPositions();
    GL_Color(Color::FromRgb(Splat(overbright.identityLight)));
    GL_State(0);
    GL_SetCullMode(CullType::kFrontSided);
    GL_SelectTexture(0);
    GL_Bind(&image);
    RB_DrawBatchTriangles();
}
