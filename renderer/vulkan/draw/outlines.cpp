/*
 * Draws outlines and rim highlights from the geometry already in the tessellator. The cel outline
 * and the enemy outline differ in their conditions, distance and colour, then share DrawShell,
 * which marks the stencil, draws the shell and clears the marks. The rim needs no stencil: it adds
 * vertex colours over the model itself. Each finds its pipeline through alloc_pipeline_from_state.
 */
#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/effects.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/draw/tess_draw.h"

// Silhouettes drawn with the stencil: the cel-shading outline and the enemy outline, which draw the back faces of an
// inflated copy of a model where the model itself does not cover them, and the enemy rim highlight.

namespace {

constexpr float kByteScale = 1.0f / 255.0f;
constexpr uint32_t kShellMask = GEOM_POSITION | GEOM_TEXCOORD0;
constexpr uint32_t kRimMask = GEOM_POSITION | GEOM_COLOR0 | GEOM_TEXCOORD0;
// The model is already in the depth buffer, so an equal test passes just where it is the visible
// surface.
constexpr uint32_t kDepthEqual = GLS_DEPTHFUNC_EQUAL;
constexpr uint32_t kAlphaBlend = GLS_SRCBLEND_SRC_ALPHA | GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA;
constexpr uint32_t kAddByAlpha = GLS_SRCBLEND_SRC_ALPHA | GLS_DSTBLEND_ONE;
/// The fixed-colour module that takes the entity's colour from the block.
constexpr vk_shader_type kShaderEntityColor = vk_shader_type(16);

bool HasStencil() { return display.config.stencilBits > 0; }

// Sets up what the three draws of a shell share. The colour travels in the block as 0..1, so a
// byte of 255 becomes 1.0, and the white texture leaves it unchanged.
void PrepareShellDraw(const ByteColor& color) {
    UBO block{};
    block.ent_color(0) = {color.r * kByteScale, color.g * kByteScale, color.b * kByteScale, color.a * kByteScale};
    block.texFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    vk_push_stage_uniforms(block);
    GL_SelectTexture(0);
    GL_Bind(builtinImages.white);
    tess.stageTexCoordPtr[0] = tess.texCoords0.data();
}

void DrawShellPass(uint32_t state_bits, vk_face_culling culling, vk_shadow_phase phase) {
    vk_set_pipeline(alloc_pipeline_from_state(state_bits, culling, phase, kShaderEntityColor));
    vk_upload_tess_geometry(kShellMask);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

/// Marks the model, draws the inflated back faces where it is not marked, and clears the marks.
void DrawShell(float distance, const ByteColor& color) {
    PrepareShellDraw(color);
    vk_upload_tess_indexes();
    DrawShellPass(kDepthEqual, vk_face_culling::kFrontSided, vk_shadow_phase::kMark);

    // The pushed copy lands after the batch's own positions; they trade places for the draw.
    RB_PushVerticesAlongNormals(distance);
    // The indexes address the first vertexCount positions, so the copy has to lie there to be
    // drawn. With 100 vertices, 0..99 trade with 100..199, and the array must have room for both.
    const auto own = tess.xyz.begin(), pushed = own + tess.vertexCount;
    std::swap_ranges(own, pushed, pushed);
    DrawShellPass(kAlphaBlend, vk_face_culling::kBackSided, vk_shadow_phase::kDarkenMarked);
    // Swapped back so that the clearing draw covers the same pixels as the marking one; marks left
    // behind would cut holes in the next outline.
    std::swap_ranges(own, pushed, pushed);

    DrawShellPass(kDepthEqual, vk_face_culling::kFrontSided, vk_shadow_phase::kClearStencil);
}

bool IsModelEntity() {
    // World and 2D drawing are left out. The null test comes first, and RB_DrawCelOutline relies
    // on it when it dereferences the entity.
    return backEnd.entity && !backEnd.DrawsWorldEntity() && backEnd.entity != &backEnd.entity2D &&
           backEnd.entity->reType == kRefModel;
}

// The entity must be set; neither enemy effect tests for it.
ByteColor EntityColor() { return backEnd.entity->shaderColor; }

}  // namespace

vk_pipeline_index alloc_pipeline_from_state(uint32_t state_bits, vk_face_culling culling, vk_shadow_phase phase,
                                            vk_shader_type type) {
    vk_pipeline_def def{};
    def.shader_type = type;
    def.state_bits = state_bits;
    def.face_culling = culling;
    def.shadow_phase = phase;
    // A mirrored view flips the winding of triangles, so it needs a pipeline of its own.
    def.mirror = backEnd.view.IsMirrored() ? 1 : 0;
    return alloc_pipeline(0, def, false);
}

void RB_DrawCelOutline() {
    // Light passes draw the same surfaces again, and the outline would be blended once more for
    // each light.
    if (tess.lightPass) return;
    if (!IsModelEntity() || !HasStencil() || tess.shader == builtinShaders.enemyOutline) return;
    // Blended surfaces get no outline.
    if (tess.shader->sort > kSortOpaque) return;
    const float distance = RB_CelOutlineDistance();
    if (distance == 0) return;
    const ByteColor color = RB_CelOutlineColour(*backEnd.entity);
    if (color.a > 0) DrawShell(distance, color);
}

// The frame flags are raised only when there is a stencil, since otherwise nothing is drawn.
void RB_DrawEnemyOutline() {
    if (!HasStencil()) return;
    backEnd.frame.outlineDrawn = true;
    backEnd.frame.enemyHighlighted = true;
    DrawShell(RB_EnemyOutlineDistance(), EntityColor());
}

// Colours the batch's vertices and adds them over the model in proportion to their alpha, so a
// vertex with alpha 0 adds nothing. It draws at the full depth range, whatever the batch's own.
void RB_DrawEnemyRim() {
    backEnd.frame.outlineDrawn = true;
    backEnd.frame.enemyHighlighted = true;
    RB_RimVertexColours(EntityColor());
    GL_SelectTexture(0);
    GL_Bind(builtinImages.white);
    tess.stageTexCoordPtr[0] = tess.texCoords0.data();
    vk_set_pipeline(alloc_pipeline_from_state(kAddByAlpha, vk_face_culling::kFrontSided, vk_shadow_phase::kNone,
                                              kShaderSingleTexture));
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(kRimMask);
    vk_draw_tess(vk_depth_range::kFull, true);
}
