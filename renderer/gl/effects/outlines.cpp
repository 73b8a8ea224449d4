/*
 * Draws outlines and rims around the batch held in `tess`, while its vertices and indexes are
 * still there. An outline takes three steps: the silhouette is marked in the stencil buffer, an
 * inflated copy is drawn where the mark is missing, and the mark is wiped. The cel and enemy
 * outlines share this path and differ in distance and colour, while the rim draws the batch itself
 * once more.
 */
#include "renderer/gl/effects/outlines.h"

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/effects/plain_draw.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/state/state_cache.h"

namespace {

constexpr GLuint kAllStencilBits = 0xFF;
constexpr GLint kModelMark = 1;

/// Writes a value into the stencil buffer wherever the batch itself is seen.
void StampSilhouette(GLint value) {
    const ScopedInvisible invisible;
    GL_SetClientArrays(0, kNoArrays);
    gl.StencilFunc(GL_ALWAYS, value, kAllStencilBits);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    GL_SetCullMode(CullType::kFrontSided);
    // Only pixels whose depth equals the stored one pass, so the batch must already be in the
    // depth buffer.
    GL_State(GLS_SRCBLEND_ZERO | GLS_DSTBLEND_ONE | GLS_DEPTHFUNC_EQUAL);
    RB_PointAtBatchPositions();
    RB_DrawBatchTriangles();
}

void PointAtRimColors() {
    RB_RimVertexColours(backEnd.entity->shaderColor);
    GL_SetClientArrays(0, kColorArray);
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, tess.stageColors[0].data());
}

/// Draws the inside of an inflated copy of the batch, wherever that sticks out from behind the batch itself.
template <typename SetColor>
void DrawShell(float distance, SetColor setColor) {
    const ScopedPlainDraw plain(0);
    const ScopedEnable stencil(GL_STENCIL_TEST);
    gl.StencilMask(kAllStencilBits);
    StampSilhouette(kModelMark);

    RB_PushVerticesAlongNormals(distance);
    // The inflated copy lies behind the batch's own vertices: with 100 of them it starts at slot
    // 100. Moving the pointer lets the same indexes serve, and the originals stay intact for the
    // second stamp.
    GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), &tess.xyz[tess.vertexCount]);
    gl.StencilFunc(GL_NOTEQUAL, kModelMark, kAllStencilBits);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    GL_SetCullMode(CullType::kBackSided);
    GL_State(kBlendAlpha);
    // Has to follow the first stamp, which turns the client arrays off and would undo a colour
    // array set earlier.
    setColor();
    RB_DrawBatchTriangles();

    // The shell writes no depth, so the same pixels pass again and lose their mark. Otherwise it
    // would cut holes into the outline of a later batch.
    StampSilhouette(0);
}

}  // namespace

void RB_DrawCelShading() {
    const float distance = RB_CelOutlineDistance();
    if (distance == 0) return;
    const ByteColor color = RB_CelOutlineColour(*backEnd.entity);
    if (color.a > 0) DrawShell(distance, [color] { GL_Color(ToColor(color)); });
}

void RB_DrawEnemyOutline() {
    // The outline relies on the stencil to keep the shell off the model itself.
    if (display.config.stencilBits == 0) return;
    backEnd.frame.enemyHighlighted = true;
    DrawShell(RB_EnemyOutlineDistance(), PointAtRimColors);
}

void RB_DrawEnemyRim() {
    backEnd.frame.enemyHighlighted = true;
    const ScopedPlainDraw plain(kBlendAddByAlpha);
    PointAtRimColors();
    RB_PointAtBatchPositions();
    GL_SetCullMode(CullType::kFrontSided);
    RB_DrawBatchTriangles();
}
