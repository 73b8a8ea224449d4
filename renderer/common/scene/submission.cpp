/*
 * Checks the entities and polygons that a caller submits and stores them in the frame's buffers,
 * from which R_RenderScene later takes them. Input that does not fit is dropped with a developer
 * message, while an entity type out of range goes to R_Drop.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_submission.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/world/world.h"

namespace {

constexpr int kMinPolygonVertices = 3;

// Stays set after the first report; later entities with a NaN origin are dropped silently.
bool warnedOfNan;

bool HasNan(Vec3 v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

/// A map without fog volumes leaves the polygon's bounds unwanted.
int FogOfPolygon(std::span<const PolyVertex> vertices) {
    if (R_FogVolumeCount(world) == 0) return 0;
    Bounds bounds = Bounds::Empty();
    for (const PolyVertex& vertex : vertices) bounds.Include(vertex.position);
    return R_FogForBounds(bounds);
}

void AddPolygon(ShaderHandle shader, std::span<const PolyVertex> vertices) {
    // The polygon's span points at this copy, not at the caller's array.
    const std::span<PolyVertex> stored = frameData.polygonVertices.Add(vertices.size());
    std::ranges::copy(vertices, stored.begin());
    frameData.polygons.Add() = {{SK_POLYGON}, shader, FogOfPolygon(vertices), stored};
}

}  // namespace

void RE_ResetScene() {
    frameData.BeginScene();
    R_ForgetMuzzleFlash();
}

void RE_AddRefEntityToScene(const refEntity* entity, bool integerShaderTime) {
    if (!renderer.registered) return;
    if (frameData.entities.Full()) {
        return R_DeveloperPrint("RE_AddRefEntityToScene: Dropping refEntity, reached MAX_REFENTITIES\n");
    }
    if (HasNan(entity->origin)) {
        if (std::exchange(warnedOfNan, true)) return;
        return R_Warn("RE_AddRefEntityToScene passed a refEntity which has an origin with a NaN component\n");
    }
    if (!B_InRange(entity->reType, kRefEntityTypeCount))
        R_Drop("RE_AddRefEntityToScene: bad reType %i", entity->reType);

    // Comes after the checks, so rejected entities are not watched.
    R_WatchForMuzzleFlash(*entity);
    frameData.entities.Add() = {*entity, integerShaderTime};
}

void RE_AddPolyToScene(ShaderHandle shader, int vertexCount, const PolyVertex* vertices, int polygonCount) {
    if (!renderer.registered || !vertices || vertexCount < kMinPolygonVertices) return;
    // The minimum checked above keeps negative counts out of this cast.
    const auto size = static_cast<size_t>(vertexCount);
    for (int i = 0; i < polygonCount; ++i, vertices += size) {
        // Tested for each polygon, so those that fit are kept: with room for 10 vertices, two
        // quads go in and the third ends the call.
        if (frameData.polygons.Full() || frameData.polygonVertices.Room() < size) {
            return R_DeveloperPrint("WARNING: RE_AddPolyToScene: r_max_polys or r_max_polyverts reached\n");
        }
        AddPolygon(shader, {vertices, size});
    }
}
