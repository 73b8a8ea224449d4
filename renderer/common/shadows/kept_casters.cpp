#include "renderer/common/shadows/kept_casters.h"

#include <algorithm>
#include <bit>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/world/world_surface.h"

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

/// Takes what the batch holds.
void TakeBatch(CasterGeometry& geometry) {
    const auto count = static_cast<size_t>(tess.vertexCount);
    geometry.kind = tess.surfaceKind;
    geometry.features = tess.surfaceFeatures;
    geometry.dlightMask = tess.dlightMask;
    geometry.lit = BatchIsLit();
    geometry.indexes.assign(tess.indexes.begin(), tess.indexes.begin() + tess.indexCount);
    geometry.positions.assign(tess.xyz.begin(), tess.xyz.begin() + count);
    geometry.attributes.resize(count);
    for (size_t i = 0; i < count; ++i) {
        geometry.attributes[i] = {tess.normal[i], tess.texCoords0[i], tess.texCoords1[i], tess.vertexColors[i],
                                  tess.vertexDlightMask[i]};
    }
}

/// Places the vertices in the world as `space` does.
void Place(CasterGeometry& geometry, const ViewOrientation& space) {
    const size_t count = geometry.positions.size();
    geometry.worldPositions.resize(count);
    geometry.worldNormals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        geometry.worldPositions[i] = space.ToWorld(geometry.positions[i].Xyz());
        geometry.worldNormals[i] = R_PlaceCasterNormal(geometry.attributes[i].normal.Xyz(), space.axis);
    }
    geometry.movedFor.reset();
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(const Axis& a, const Axis& b) {
    return SameBits(a[0], b[0]) && SameBits(a[1], b[1]) && SameBits(a[2], b[2]);
}

/// Surfaces of an entity whose tessellation depends on nothing of the entity but its pose.
bool TessellatesByPose(const Surface& surface) {
    return surface.kind == SK_MD3 || surface.kind == SK_FACE || surface.kind == SK_GRID || surface.kind == SK_TRIANGLES;
}

/// Moves the vertices off their surface for the light at `lightOrigin`, as they would be moved in a batch of it.
void MoveOffSurface(CasterGeometry& geometry, Vec3 lightOrigin, float bias) {
    const bool movedAlready = geometry.movedFor && SameBits(geometry.movedFor->lightOrigin, lightOrigin) &&
                              SameBits(geometry.movedFor->bias, bias);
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

CasterLights R_CasterLightsNow(const Surface& surface, const CasterGeometry& geometry) {
    if (!R_IsWorldGeometry(surface)) return {geometry.dlightMask, false, geometry.lit};
    const uint32_t mask = surface.As<WorldGeometry>().dlightBits;
    return {mask, true, mask != 0};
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

bool KeptCasters::Pose::operator==(const Pose& other) const {
    return frame == other.frame && oldFrame == other.oldFrame && SameBits(backLerp, other.backLerp) &&
           SameBits(lodCurveError, other.lodCurveError);
}

KeptCasters::Kept& KeptCasters::Tessellated(const Surface& surface, CullType cull, int entityNumber) {
    const bool isWorld = R_IsStaticWorldSurface(surface, entityNumber);
    const refEntity& entity = *backEnd.entity;
    const Pose pose = {entity.frame, entity.oldFrame, entity.backLerp, r_lodCurveError->value};
    const auto [at, added] = (isWorld ? world_ : entities_).try_emplace({&surface, entityNumber});
    Kept& geometry = at->second;
    const ViewOrientation& space = backEnd.orientation;
    if (!added && isWorld) {
        // Only a grid's detail may have changed since the world surface was kept.
        if (surface.kind != SK_GRID || SameBits(geometry.pose.lodCurveError, pose.lodCurveError)) return geometry;
    } else if (!added && geometry.view == view_) {
        return geometry;
    } else if (!added && TessellatesByPose(surface) && geometry.pose == pose) {
        // An entity posed as before, perhaps elsewhere.
        if (!SameBits(geometry.placedAt, space.origin) || !SameBits(geometry.placedAxis, space.axis)) {
            PlaceKept(geometry, space);
        }
        geometry.view = view_;
        return geometry;
    }
    BeginCasterBatch(cull);
    RB_TessSurface(surface);
    TakeBatch(geometry);
    tess.Empty();
    PlaceKept(geometry, space);
    geometry.view = view_;
    geometry.pose = pose;
    return geometry;
}

void KeptCasters::PlaceKept(Kept& geometry, const ViewOrientation& space) {
    Place(geometry, space);
    geometry.placedAt = space.origin;
    geometry.placedAxis = space.axis;
}
