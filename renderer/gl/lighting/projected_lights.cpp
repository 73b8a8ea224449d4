/*
 * Adds each projected light that touches the batch as an extra blended draw over it.
 * RB_DrawDlightProjectionPass walks the scene's lights by mask bit, has the batch projected for
 * each, and hands projections with triangles to DrawLight. That tries GLx's stream first and falls
 * back to client arrays. The scissor may shrink for one light and is put back before the next.
 */
#include "renderer/gl/lighting/projected_lights.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/lights/light_scissor.h"
#include "renderer/common/lights/projected_light.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/state/state_cache.h"

namespace {

/// False when the view's own scissor stays.
bool NarrowScissor(std::span<const uint32_t> indexes) {
    if (!GLX_DlightScissorRequested()) return false;
    const std::optional<PixelRect> area = RB_DlightScissorRect(indexes);
    // Counted even when no rectangle was found, with an empty one in its place.
    GLX_CountDlightScissor(area.has_value(), area.has_value(), area.value_or(PixelRect{}), backEnd.view.scissor);
    if (area) GL_Scissor(*area);
    return area.has_value();
}

void DrawLight(const DynamicLight& light, uint32_t lightBit, const ProjectedLight& projection) {
    const bool narrowed = NarrowScissor(projection.indexes);
    GLX_CountDlightState(GLxDlightCounter::kLegacyPass);
    GL_SelectTexture(0);
    GL_Bind(builtinImages.dlight);
    GLX_CountDlightState(GLxDlightCounter::kTextureBind);
    // The equal depth test lights just the pixels whose depth the batch's surfaces already hold.
    GL_State((light.additive ? kBlendAdd : kBlendBrighten) | GLS_DEPTHFUNC_EQUAL);
    GLX_CountDlightState(GLxDlightCounter::kStateChange);

    // The light's bit goes along for world entities alone; others pass 0.
    if (!RB_StreamDrawDlightPass(projection.indexes, projection.texCoords.data(), projection.colors.data(),
                                 backEnd.DrawsWorldEntity() ? lightBit : 0)) {
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, kColorArray | kTexCoordArray);
        GL_TexCoordPointer(2, GL_FLOAT, 0, projection.texCoords.data());
        GL_ColorPointer(4, GL_FLOAT, 0, projection.colors.data());
        RB_DrawTriangleIndexes(projection.indexes);
    }
    // Without this, later draws would stay clipped to this light's rectangle.
    if (narrowed) GL_Scissor(backEnd.view.scissor);
}

}  // namespace

void RB_DrawDlightProjectionPass() {
    GLxDlightBuildCounts counts{};
    int culledVertices = 0, culledIndexes = 0;
    const std::span<const DynamicLight> lights = backEnd.scene.lights;
    for (size_t i = 0; i < std::min<size_t>(lights.size(), kMaxMaskedLights); ++i) {
        // Bit i of the mask stands for light i, so light 3 is tested with 8.
        const uint32_t lightBit = 1u << i;
        if (!(tess.dlightMask & lightBit)) {
            ++counts.skipped;
            continue;
        }
        const ProjectedLight& projection = RB_ProjectLightOntoBatch(lights[i], lightBit);
        ++counts.lights;
        counts.vertices += tess.vertexCount;
        counts.indexesIn += tess.indexCount;
        counts.indexesOut += static_cast<int>(projection.indexes.size());
        culledVertices += projection.culledVertices;
        culledIndexes += projection.culledIndexes;
        if (projection.indexes.empty()) {
            ++counts.withoutHits;
        } else {
            DrawLight(lights[i], lightBit, projection);
        }
    }
    // Each light counts the whole batch less its culled vertices: two lights on 100 vertices, with
    // 30 culled in all, add 170.
    backEnd.counters.dlightVertices += counts.vertices - culledVertices;
    backEnd.counters.dlightIndexes += counts.indexesOut;
    backEnd.counters.indexesOfAllPasses += counts.indexesOut;
    GLX_CountDlightCull(culledVertices, culledIndexes);
    GLX_CountDlightBuild(counts);
}
