/*
 * Makes shadows by rewriting the current batch in place, in the entity's own space. One way slides
 * every vertex along the light onto a plane; the other copies the vertices away from the light and
 * joins the outline of the lit triangles to its copy with walls. Both take their light from
 * RB_ShadowLightDirection.
 */
#include "renderer/common/tessellator/model_shadows.h"

#include <algorithm>

#include "base/fixed_vector.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/triangles.h"

namespace {

/// A lower light would draw a flattened shadow out too far.
constexpr float kLowestLight = 0.5f;

constexpr float kVolumeLength = 512;
/// Keeps a volume from reaching far through the floor.
constexpr float kMaxDropPerLength = 0.1f;
constexpr size_t kMaxEdgesPerVertex = 32;
constexpr int kIndexesPerWall = 6;

/// For each vertex, where the edges of the lit triangles lead from it.
Tessellator::PerVertex<FixedVector<uint16_t, kMaxEdgesPerVertex>> litEdges;

/// Toward the light.
Vec3 RB_ShadowLightDirection() {
    const EntityLighting& lighting = backEnd.entity->lighting;
    const bool ownDirection = R_DlightMode() == kDlightsPerPixelOnModels && cg_shadows->integer == kModelShadowsStencil;
    return ownDirection ? lighting.shadowDirection : lighting.direction;
}

// Each lit triangle lists its edges in winding order, so two lit neighbours that share vertices
// list their common edge once in each direction. Triangles edge-on to the light count as unlit.
void CollectLitEdges(Vec3 light) {
    for (int i = 0; i < tess.vertexCount; ++i) litEdges[i].clear();
    for (int i = 0; i + 2 < tess.indexCount; i += 3) {
        const uint32_t a = tess.indexes[i], b = tess.indexes[i + 1], c = tess.indexes[i + 2];
        if (Dot(R_FrontNormal(tess.xyz[a].Xyz(), tess.xyz[b].Xyz(), tess.xyz[c].Xyz()), light) <= 0) continue;
        litEdges[a].push_back(static_cast<uint16_t>(b));
        litEdges[b].push_back(static_cast<uint16_t>(c));
        litEdges[c].push_back(static_cast<uint16_t>(a));
    }
}

}  // namespace

void RB_FlattenOntoShadowPlane() {
    const ViewOrientation& space = backEnd.orientation;
    const Vec3 ground = B_VecRotate(kVecUp, space.axis);
    const float originHeight = space.origin.z - backEnd.entity->shadowPlane;

    Vec3 light = RB_ShadowLightDirection();
    if (const float rise = Dot(light, ground); rise < kLowestLight) light += ground * (kLowestLight - rise);
    // Makes the light rise by exactly one, so a vertex 24 above the plane moves by -24 times the
    // light and lands on it.
    light /= Dot(light, ground);
    for (Vec4& position : tess.Positions()) {
        position = position + Vec4::From(light * -(Dot(position.Xyz(), ground) + originHeight), 0);
    }
}

void RB_BuildShadowVolume() {
    Vec3 light = RB_ShadowLightDirection();
    // Shortens the whole vector and keeps its direction: a z of 0.8 scales it by 0.125, and the
    // far end drops 512 * 0.1 = 51.2.
    if (light.z > kMaxDropPerLength) light *= kMaxDropPerLength / light.z;
    const auto count = static_cast<uint32_t>(tess.vertexCount);
    for (uint32_t i = 0; i < count; ++i) tess.xyz[count + i] = tess.xyz[i] + Vec4::From(light * -kVolumeLength, 0);

    // Reads the batch's triangles, so it must run before the index count is reset.
    CollectLitEdges(light);
    tess.indexCount = 0;
    tess.soleMesh = nullptr;
    for (uint32_t from = 0; from < count; ++from) {
        for (const uint32_t to : litEdges[from]) {
            // An edge between two lit triangles is not on the silhouette.
            if (std::find(litEdges[to].begin(), litEdges[to].end(), from) != litEdges[to].end()) continue;
            if (tess.indexCount + kIndexesPerWall > SHADER_MAX_INDEXES) return;
            // Two triangles per wall: with 100 vertices, the edge from 3 to 7 gives 3, 7, 103 and
            // 7, 107, 103.
            for (const uint32_t index : {from, to, from + count, to, to + count, from + count}) {
                tess.indexes[tess.indexCount++] = index;
            }
        }
    }
}
