#include "renderer/common/shadows/kept_casters.h"

#include <algorithm>
#include <bit>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"

namespace {

/// Entity surfaces kept from the views before; more are dropped when the next view begins.
constexpr size_t kMaxKeptEntitySurfaces = 1024;

void BeginCasterBatch(CullType cull) {
    R_BeginTessSurface(*builtinShaders.missing, 0);
    tess.worldBufferAllowed = false;
    tess.casterCull = cull;
}

bool BatchIsLit() {
    return tess.dlightMask != 0 ||
           std::any_of(tess.vertexDlightMask.begin(), tess.vertexDlightMask.begin() + tess.vertexCount,
                       [](uint32_t mask) { return mask != 0; });
}

/// Takes what the batch holds, and where its vertices lie in the world.
void TakeBatch(CasterGeometry& geometry) {
    const auto count = static_cast<size_t>(tess.vertexCount);
    const ViewOrientation& space = backEnd.orientation;
    geometry.kind = tess.surfaceKind;
    geometry.features = tess.surfaceFeatures;
    geometry.dlightMask = tess.dlightMask;
    geometry.lit = BatchIsLit();
    geometry.indexes.assign(tess.indexes.begin(), tess.indexes.begin() + tess.indexCount);
    geometry.positions.assign(tess.xyz.begin(), tess.xyz.begin() + count);
    geometry.attributes.resize(count);
    geometry.worldPositions.resize(count);
    geometry.worldNormals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        geometry.attributes[i] = {tess.normal[i], tess.texCoords0[i], tess.texCoords1[i], tess.vertexColors[i],
                                  tess.vertexDlightMask[i]};
        geometry.worldPositions[i] = space.ToWorld(tess.xyz[i].Xyz());
        geometry.worldNormals[i] = R_PlaceCasterNormal(tess.normal[i].Xyz(), space.axis);
    }
    geometry.movedFor.reset();
}

bool SameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

/// Moves the vertices off their surface for the light at `lightOrigin`, as they would be moved in a batch of it.
void MoveOffSurface(CasterGeometry& geometry, Vec3 lightOrigin, float bias) {
    const bool movedAlready = geometry.movedFor && SameBits(geometry.movedFor->lightOrigin, lightOrigin) &&
                              std::bit_cast<uint32_t>(geometry.movedFor->bias) == std::bit_cast<uint32_t>(bias);
    if (movedAlready) return;
    geometry.moved = geometry.positions;
    if (bias != 0) {
        for (size_t i = 0; i < geometry.moved.size(); ++i) {
            const Vec3 light = geometry.worldPositions[i] - lightOrigin;
            const std::optional<float> shift = R_CasterVertexShift(geometry.worldNormals[i], light, bias);
            if (!shift) continue;
            const Vec3 along = geometry.attributes[i].normal.Xyz() * *shift;
            geometry.moved[i] = Vec4::From(geometry.positions[i].Xyz() + along, 1);
        }
    }
    geometry.movedFor = CasterGeometry::MovedFor{lightOrigin, bias};
}

}  // namespace

bool R_IsStaticWorldSurface(const Surface& surface, int entityNumber) {
    const bool worldKind = surface.kind == SK_FACE || surface.kind == SK_GRID || surface.kind == SK_TRIANGLES;
    return entityNumber == kWorldEntityNumber && worldKind;
}

size_t KeptCasters::EntitySurfaceHash::operator()(const EntitySurface& key) const {
    return std::hash<const Surface*>()(key.surface) ^ std::hash<int>()(key.entityNumber);
}

void KeptCasters::BeginView() {
    ++view_;
    // Entities come and go; what the views before the last one left of them is not kept without end.
    if (entities_.size() > kMaxKeptEntitySurfaces) entities_.clear();
}

void KeptCasters::Forget() {
    world_.clear();
    entities_.clear();
}

const CasterGeometry& KeptCasters::Get(const Surface& surface, CullType cull, int entityNumber) {
    CasterGeometry& geometry = Tessellated(surface, cull, entityNumber);
    const float bias = B_ClampFloat(0, kMaxCasterNormalBias, r_dlightShadowCasterNormalBias->value);
    MoveOffSurface(geometry, backEnd.view.origin, bias);
    return geometry;
}

KeptCasters::Kept& KeptCasters::Tessellated(const Surface& surface, CullType cull, int entityNumber) {
    const bool isWorld = R_IsStaticWorldSurface(surface, entityNumber);
    const float lodCurveError = r_lodCurveError->value;
    const auto [at, added] = (isWorld ? world_ : entities_).try_emplace({&surface, entityNumber});
    Kept& geometry = at->second;
    const bool current =
        isWorld ? surface.kind != SK_GRID || geometry.lodCurveError == lodCurveError : geometry.view == view_;
    if (!added && current) return geometry;
    BeginCasterBatch(cull);
    RB_TessSurface(surface);
    TakeBatch(geometry);
    geometry.view = view_;
    geometry.lodCurveError = lodCurveError;
    tess.Empty();
    return geometry;
}
