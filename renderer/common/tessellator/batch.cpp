/*
 * Opens, times, draws and empties `tess`, the one batch that surfaces are gathered in.
 * R_BeginTessSurface fixes what the shader decides, geometry is then appended, and RB_EndSurface
 * checks the sizes, passes the batch to one of several draw paths and empties it.
 * RB_FlushAndRestartBatch does this in the middle of a run of surfaces and keeps the shader's
 * decisions, and RB_OverflowBatch relies on it to make room.
 */
#include "base/scope_exit.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

/// The sizes, in indexes, that r_skipSmallBatches and r_skipLargeBatches hide.
constexpr int kLargestSmallBatch = 512;
constexpr int kSmallestLargeBatch = 2000;

/// Until the frame's first scene is drawn: its portal, mirror and screen-map views come before its own view, and
/// share its number.
bool DrawingFirstScene() {
    constexpr int kFirstScene = 1;
    return !backEnd.frame.viewDrawn || (backEnd.view.sceneNumber == kFirstScene && !backEnd.projection2D);
}

// Both limits are inclusive: with the two skip cvars on, only batches of 513 to 1999 indexes pass.
// With r_debugSort at 3, a sort above 3 is hidden unless its whole number equals
// r_debugSortExcept.
bool HiddenForDebugging() {
    if (r_skipSmallBatches->integer && tess.indexCount <= kLargestSmallBatch) return true;
    if (r_skipLargeBatches->integer && tess.indexCount >= kSmallestLargeBatch) return true;
    const float sort = tess.shader->sort;
    return r_debugSort->integer && sort > static_cast<float>(r_debugSort->integer) &&
           B_FloatToInt(sort) != r_debugSortExcept->integer && DrawingFirstScene();
}

void CountBatch() {
    BackEndCounters& counters = backEnd.counters;
    ++(tess.lightPass ? counters.lightBatches : counters.batches);
    (tess.lightPass ? counters.lightVertices : counters.vertices) += tess.vertexCount;
    (tess.lightPass ? counters.lightIndexes : counters.indexes) += tess.indexCount;
    // Each stage goes over the same indexes again, so 300 indexes under a shader of 3 stages add
    // 900 here and 300 above.
    counters.indexesOfAllPasses += tess.indexCount * static_cast<int>(tess.shader->stages.size());
}

// The special shaders and sun receivers are tested first, so the debugging cvars cannot hide them
// and CountBatch does not count them.
void DrawBatch() {
    if (tess.shader == builtinShaders.stencilShadow) {
        RB_EndStencilShadowBatch();
    } else if (tess.shader == builtinShaders.enemyRim) {
        RB_DrawEnemyRim();
    } else if (tess.shader == builtinShaders.enemyOutline) {
        RB_DrawEnemyOutline();
    } else if (tess.sunReceiverBatch) {
        RB_DrawSunShadowReceiverBatch();
        tess.sunReceiverBatch = false;
    } else if (HiddenForDebugging()) {
        // A batch from the world buffers leaves them bound, where the next batch would read its own arrays.
        Backend_UnbindWorldBuffers();
    } else {
        CountBatch();
        Backend_DrawBatch();
    }
}

bool HasShaderThatShapesByNormals() {
    return tess.shader->needsNormals || tess.shader == builtinShaders.enemyRim ||
           tess.shader == builtinShaders.enemyOutline;
}

bool NeedsNormals() {
    return HasShaderThatShapesByNormals() || tess.lightPass || (backEnd.view.flags & kViewShadowMap) ||
           r_shownormals->integer || r_celShading->integer || !r_dlightBacks->integer;
}

}  // namespace

void R_BeginTessSurface(const Shader& shader, int fogIndex) {
    const Shader& drawn = shader.Drawn();
    // Compares with what earlier batches left in `tess`, so it must come before the new fog index
    // is stored below.
    if (fogIndex != tess.fogIndex || drawn.cullType != tess.lightParamsCull) tess.lightParamsDirty = true;
    tess.Empty();
    tess.shader = &drawn;
    tess.contentFlags = drawn.contentFlags | shader.contentFlags;
    // The sort comes from the shader that was asked for, not from the one drawn in its place, so a
    // remap does not change it.
    tess.sort = shader.sort;
    tess.fogIndex = fogIndex;
    tess.surfaceFeatures = 0;
    tess.dlightMask = 0;
    tess.worldBufferAllowed = shader.inWorldBuffers && !shader.remapped;
    // NeedsNormals reads `tess.shader`, which must be set by now.
    tess.needsNormals = NeedsNormals();
    RB_UpdateShaderTime();
    Backend_BatchOpened();
}

void RB_UpdateShaderTime() {
    const Shader& shader = *tess.shader;
    tess.shaderTime = backEnd.scene.seconds - shader.timeOffset;
    // A clampTime of 0 means no limit. With a limit of 2, a shader time of 5 becomes 2 and the
    // animation stands still from there on.
    if (shader.clampTime != 0 && tess.shaderTime >= shader.clampTime) tess.shaderTime = shader.clampTime;
}

void RB_EndSurface() {
    if (tess.indexCount == 0) return Backend_UnbindWorldBuffers();
    // Runs on leaving the function, after DrawBatch, so the draw paths still find the geometry and
    // the world buffer mode in place.
    const ScopeExit empty([] {
        tess.Empty();
        tess.worldBufferMode = false;
    });
    if (tess.indexCount > SHADER_MAX_INDEXES) R_Drop("RB_EndSurface() - SHADER_MAX_INDEXES hit");
    if (tess.vertexCount > SHADER_MAX_VERTEXES) R_Drop("RB_EndSurface() - SHADER_MAX_VERTEXES hit");
    DrawBatch();
}

void RB_FlushAndRestartBatch() {
    // Copies just the BatchPass part of `tess`, not the geometry, before drawing can change it.
    const BatchPass pass = tess;
    RB_EndSurface();
    // All that the shader decided stays as it is, including what came from one that was remapped to it.
    static_cast<BatchPass&>(tess) = pass;
    tess.Empty();
    tess.surfaceFeatures = 0;
    tess.dlightMask = 0;
}

// What was gathered is drawn first. A request too large even for an empty batch can never fit, so
// it ends in R_Drop.
void RB_OverflowBatch(int vertexCount, int indexCount) {
    RB_FlushAndRestartBatch();
    if (vertexCount > SHADER_MAX_VERTEXES) {
        R_Drop("RB_CheckOverflow: verts > MAX (%d > %d)", vertexCount, SHADER_MAX_VERTEXES);
    }
    if (indexCount > SHADER_MAX_INDEXES) {
        R_Drop("RB_CheckOverflow: indices > MAX (%d > %d)", indexCount, SHADER_MAX_INDEXES);
    }
}
