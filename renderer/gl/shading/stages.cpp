/*
 * Draws the tessellated batch held in tess with OpenGL client arrays, or from GLx's stream where
 * that accepts the draw. RB_DrawBatchGeneric sends light passes and world-buffer batches to their
 * own routines; the others are deformed first, then go through the shader's stages, projected
 * lights and fog. A stage computes its colours and coordinates into tess, points the arrays at
 * them, binds its images and draws. The routines share tess, backEnd and the cached GL state, so
 * the order of calls matters, and drawing code that moves to texture unit 1 returns to unit 0.
 */
#include "renderer/gl/shading/stages.h"

#include <span>

#include "base/prefetch.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/lighting/projected_lights.h"
#include "renderer/gl/liquid/liquid.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/depth_fade.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"
#include "renderer/gl/world_buffers/world_programs.h"

namespace {

constexpr int kMainScene = 1;
constexpr int kDepthFadeUnit = 1;

// Time picks the image and wraps around: at 8 frames per second and shaderTime 2.6 the product
// 20.8 is cut to 20, and with 6 images 20 % 6 gives image 2.
size_t AnimationFrame(const PassTexture& texture) {
    constexpr double kLargestWhole = 9e18;
    const double frame = texture.framesPerSecond * tess.shaderTime;
    // The range test is negated so that NaN also gives image 0. The upper bound keeps the cast to
    // int64_t defined, and a frameCount of 0 leaves before it could become the divisor.
    if (texture.frameCount <= 1 || !(frame > 0 && frame < kLargestWhole)) return 0;
    return static_cast<size_t>(static_cast<int64_t>(frame) % texture.frameCount);
}

// A coordinate pointer belongs to the selected client unit, so each one directly follows the
// GL_SetClientArrays call for its unit. Unit 0 comes last.
void PointAtStageValues(bool secondTexture) {
    GL_SetClientArrays(1, secondTexture ? kTexCoordArray : kNoArrays);
    if (secondTexture) GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoordPtr[1]);
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, tess.stageColors[0].data());
    GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoordPtr[0]);
}

bool FadesByDepth(const ShaderPass& stage) {
    if (tess.shader->depthFade.mode == DepthFadeMode::kOff || stage.depthFragment || stage.IsMultitextured())
        return false;
    // What is laid over the view has no depth to compare.
    if (backEnd.projection2D || (stage.stateBits & GLS_DEPTHTEST_DISABLE)) return false;
    return backEnd.scene.HasWorld() && !(backEnd.entity->renderfx & kRenderDepthHack) && RB_DepthFadeReady();
}

// The scene depth sits on unit 1 beside the stage's image on unit 0. Unit 0 is selected again at
// the end because later binds act on the selected unit.
void RB_DrawStageDepthFaded() {
    RB_BindSceneDepthForFade(kDepthFadeUnit);
    RB_SetDepthFadeParams(*tess.shader);
    RB_DrawBatchTriangles();
    RB_DisableARBPrograms();
    GL_SelectTexture(0);
}

void DrawStageTriangles(const ShaderPass& stage) {
    GL_State(stage.stateBits);
    if (FadesByDepth(stage)) return RB_DrawStageDepthFaded();
    // On success the stream has also made the second draw of a depthFragment stage, so nothing may
    // follow here.
    if (RB_StreamDrawStage(stage)) return;
    RB_DrawBatchTriangles();
    if (!stage.depthFragment) return;
    // The same triangles go down again with depth writes on, under the alpha depth program. It is
    // disabled afterwards so that it does not reach the next stage.
    GL_State(stage.stateBits | GLS_DEPTHMASK_TRUE);
    RB_BindAlphaDepthProgram();
    RB_DrawBatchTriangles();
    RB_DisableARBPrograms();
}

void RB_DrawMultitexturedStage(const ShaderPass& stage) {
    GL_SelectTexture(1);
    gl.Enable(GL_TEXTURE_2D);
    RB_BindStageImage(stage.bundles[1]);
    // With r_lightmap on, the second texture replaces the result of unit 0 instead of being
    // combined with it.
    GL_TexEnv(r_lightmap->integer ? GL_REPLACE : RB_StageEnvironment(stage));
    DrawStageTriangles(stage);
    // Texturing is enabled per unit, so unit 1 must be the selected one when it is switched off.
    GL_SelectTexture(1);
    gl.Disable(GL_TEXTURE_2D);
    GL_SelectTexture(0);
}

/// Computes the stage's colours and coordinates and points the arrays at them.
void SetStageArrays(const ShaderPass& stage) {
    RB_ComputeStageColors(stage);
    for (int i = 0; i < stage.bundleCount; ++i) RB_ComputeStageTexCoords(i, stage.bundles[i]);
    PointAtStageValues(stage.IsMultitextured());
}

void RB_DrawBatchStages() {
    // A lone stage sets its arrays once, before the lock. With several, each stage refills them, so they are off
    // while the lock is taken and it covers the positions alone.
    const std::span<const ShaderPass> stages = tess.shader->stages;
    const bool setOnce = stages.size() <= 1;
    if (!setOnce) {
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, kNoArrays);
    } else if (!stages.empty()) {
        SetStageArrays(stages.front());
    }
    RB_PointAtBatchPositions();
    // Locked only while streaming is off: a streamed stage moves the vertex pointer to a buffer
    // and back, but a lock expects the pointers to stay as they were.
    const ScopedLockedArrays locked(!GLX_StreamDrawEnabled());

    for (const ShaderPass& stage : stages) {
        RB_RecordStageDraw(stage, GLxStageKind::kGeneric, tess.vertexCount, tess.indexCount);
        if (!setOnce) SetStageArrays(stage);
        GL_SelectTexture(0);
        RB_BindBaseImage(stage);
        stage.IsMultitextured() ? RB_DrawMultitexturedStage(stage) : DrawStageTriangles(stage);
        if (RB_StageEndsLightmapView(stage)) break;
    }
}

// Fog reuses the stage arrays in tess for its own values, so it must come after the last stage has
// been drawn.
void DrawFogPass() {
    RB_ComputeFogPassValues();
    PointAtStageValues(false);
    GL_SelectTexture(0);
    GL_Bind(builtinImages.fog);
    GL_State(RB_FogPassState());
    if (!RB_StreamDrawFogPass()) RB_DrawBatchTriangles();
}

CullType BatchCullType() {
    if (tess.casterPass) return CullType::kTwoSided;
    return backEnd.view.flags & kViewShadowMap ? tess.casterCull : tess.shader->cullType;
}

// The effect may change the cull mode and the position array, so both are set again for the passes
// that follow.
void DrawLiquid(bool prePass) {
    RB_DrawLiquidEffect(prePass);
    GL_SetCullMode(BatchCullType());
    RB_PointAtBatchPositions();
}

bool TakesProjectedLights() {
    return tess.dlightMask && tess.shader->sort <= kSortOpaque && !tess.shader->RefusesDlights() &&
           R_DlightMode() == kDlightsProjected;
}

}  // namespace

void RB_PrefetchStageImages() {
    for (const ShaderPass& stage : tess.shader->stages) {
        for (int i = 0; i < stage.bundleCount; ++i) {
            const PassTexture& texture = stage.bundles[i];
            // These are normally bound from elsewhere than images, so no record is fetched for
            // them.
            if (texture.isVideo || texture.samplesScreen) continue;
            if (const Image* image = texture.images[AnimationFrame(texture)]) B_Prefetch(image, sizeof(Image));
        }
    }
}

void RB_BindStageImage(const PassTexture& texture) {
    if (texture.isVideo) {
        services.AdvanceCinematic(texture.videoHandle);
        services.UploadCinematicFrame(texture.videoHandle);
        // The order is advance, upload, bind, so the bound image holds the frame for this moment.
        GL_Bind(R_CinematicImage(texture.videoHandle));
    } else if (texture.samplesScreen && backEnd.view.sceneNumber == kMainScene) {
        // In a scene other than the main one, such a texture falls through to its own images.
        GL_BindTextureName(R_ScreenMapTexture());
    } else {
        GL_Bind(texture.images[AnimationFrame(texture)]);
    }
}

void RB_BindBaseImage(const ShaderPass& stage) {
    const PassTexture& texture = stage.bundles[0];
    if (r_lightmap->integer && texture.vertexLightCollapsed && R_UsesVertexLighting())
        return GL_Bind(builtinImages.white);
    RB_BindStageImage(texture);
}

GLint RB_StageEnvironment(const ShaderPass& stage) {
    if (!stage.IsMultitextured()) return GL_NONE;
    return stage.combines[0] == TextureCombine::kAdd ? GL_ADD : GL_MODULATE;
}

bool RB_StageEndsLightmapView(const ShaderPass& stage) {
    const auto& textures = stage.bundles;
    // Both bundles are read whatever bundleCount says, so an unused second bundle has to hold
    // kNotALightmap.
    return r_lightmap->integer && (textures[0].lightmap != kNotALightmap || textures[1].lightmap != kNotALightmap ||
                                   textures[0].vertexLightCollapsed);
}

uint32_t RB_FogPassState() {
    // The equal test lays fog only where the stored depth matches the batch, which leaves out
    // pixels that an alpha test dropped.
    return tess.shader->fogPass == FogPass::kDepthEqual ? kBlendAlpha | GLS_DEPTHFUNC_EQUAL : kBlendAlpha;
}

void RB_DrawBatchGeneric() {
    if (tess.lightPass) {
        // A world-buffer batch falls back to the ARB light path when RB_DrawWorldBufferDlight
        // returns false.
        if (!tess.worldBufferMode || !RB_DrawWorldBufferDlight()) RB_DrawLightBatchARB();
        return;
    }
    RB_DisableARBPrograms();
    if (tess.worldBufferMode) return RB_DrawWorldBufferBatch();

    RB_UnbindWorldBuffers();
    // Positions are changed before anything points at, copies or draws them.
    RB_ApplyVertexDeforms();
    RB_OffsetShadowCasterVertices();
    GL_SetCullMode(BatchCullType());
    // Lives until the function returns, so it spans the stages, the lights and the fog alike.
    const ScopedShaderOffset offset;

    const bool liquid = RB_BatchWantsLiquidEffect();
    if (liquid) DrawLiquid(true);
    RB_DrawBatchStages();
    if (liquid) DrawLiquid(false);
    if (TakesProjectedLights()) RB_DrawDlightProjectionPass();
    if (tess.HasFogPass()) DrawFogPass();
    // A multitextured stage leaves the coordinate array of unit 1 on; the next batch must not
    // inherit it.
    GL_SetClientArrays(1, kNoArrays);
}
