#include "renderer/common/shadows/kept_casters.h"

#include <algorithm>
#include <bit>

#include <xmmintrin.h>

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

/// Vertices are moved off their surfaces this many at a time.
constexpr size_t kLanes = sizeof(__m128) / sizeof(float);

using Four = __m128;

Four LoadFour(const std::vector<float>& values, size_t first) { return _mm_loadu_ps(values.data() + first); }
void StoreFour(std::vector<float>& values, size_t first, Four four) { _mm_storeu_ps(values.data() + first, four); }
Four Splat4(float value) { return _mm_set1_ps(value); }
Four Add(Four a, Four b) { return _mm_add_ps(a, b); }
Four Multiply(Four a, Four b) { return _mm_mul_ps(a, b); }

/// Four vectors, value by value.
struct FourVectors {
    Four x, y, z;
};

/// The vectors of four vertices from `first` on; those past the last are zero.
template <typename VectorOf>
FourVectors FourFrom(size_t first, size_t count, VectorOf vectorOf) {
    const auto row = [&](size_t lane) {
        return first + lane < count ? _mm_loadu_ps(vectorOf(first + lane).data()) : _mm_setzero_ps();
    };
    Four x = row(0), y = row(1), z = row(2), w = row(3);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    return {x, y, z};
}

/// B_VecFromLocal for four vectors at a time, with the same products and sums.
FourVectors FromLocal(const FourVectors& v, const Axis& axis) {
    const auto value = [&](int i) {
        return Add(Add(Multiply(Splat4(axis[0][i]), v.x), Multiply(Splat4(axis[1][i]), v.y)),
                   Multiply(Splat4(axis[2][i]), v.z));
    };
    return {value(0), value(1), value(2)};
}

/// B_VecNormalize for four vectors at a time: a vector of length 0 stays as it is. Answers the lengths.
Four Normalize(FourVectors& v) {
    const Four length = _mm_sqrt_ps(Add(Add(Multiply(v.x, v.x), Multiply(v.y, v.y)), Multiply(v.z, v.z)));
    const Four scales = _mm_cmpneq_ps(length, _mm_setzero_ps());
    const Four inverse = _mm_div_ps(Splat4(1), length);
    const auto scaled = [&](Four value) {
        return _mm_or_ps(_mm_and_ps(scales, Multiply(value, inverse)), _mm_andnot_ps(scales, value));
    };
    v = {scaled(v.x), scaled(v.y), scaled(v.z)};
    return length;
}

/// Places the vertices in the world as `space` does, four at a time, as ToWorld and R_PlaceCasterNormal would.
void Place(CasterGeometry& geometry, const ViewOrientation& space) {
    const size_t count = geometry.positions.size();
    const size_t filled = (count + kLanes - 1) / kLanes * kLanes;
    CasterGeometry::World& world = geometry.world;
    for (std::vector<float>& values : world.position) values.resize(filled);
    for (std::vector<float>& values : world.normal) values.resize(filled);
    world.normalLength.resize(filled);
    for (size_t first = 0; first < count; first += kLanes) {
        const FourVectors placed =
            FromLocal(FourFrom(first, count, [&](size_t i) { return geometry.positions[i]; }), space.axis);
        StoreFour(world.position[0], first, Add(Splat4(space.origin.x), placed.x));
        StoreFour(world.position[1], first, Add(Splat4(space.origin.y), placed.y));
        StoreFour(world.position[2], first, Add(Splat4(space.origin.z), placed.z));
        FourVectors normal =
            FromLocal(FourFrom(first, count, [&](size_t i) { return geometry.attributes[i].normal; }), space.axis);
        StoreFour(world.normalLength, first, Normalize(normal));
        StoreFour(world.normal[0], first, normal.x);
        StoreFour(world.normal[1], first, normal.y);
        StoreFour(world.normal[2], first, normal.z);
    }
    geometry.movedFor.reset();
}

/// R_CasterVertexShift for four vertices from `first` on, step for step, so that each of them gets exactly the shift
/// that it gives. Answers the mask of the vertices that move (bit n for vertex first + n).
int ShiftFour(const CasterGeometry::World& world, size_t first, Vec3 lightOrigin, float bias,
              std::array<float, kLanes>& shifts) {
    const Four zero = _mm_setzero_ps();
    const Four one = Splat4(1);
    const Four signBit = Splat4(-0.0f);
    const Four x = _mm_sub_ps(LoadFour(world.position[0], first), Splat4(lightOrigin.x));
    const Four y = _mm_sub_ps(LoadFour(world.position[1], first), Splat4(lightOrigin.y));
    const Four z = _mm_sub_ps(LoadFour(world.position[2], first), Splat4(lightOrigin.z));
    const Four distance = _mm_sqrt_ps(Add(Add(Multiply(x, x), Multiply(y, y)), Multiply(z, z)));
    const Four normalLength = LoadFour(world.normalLength, first);
    const int moves = _mm_movemask_ps(_mm_and_ps(_mm_cmpneq_ps(normalLength, zero), _mm_cmpneq_ps(distance, zero)));
    if (moves == 0) return 0;

    const Four inverse = _mm_div_ps(one, distance);
    const Four along = Add(Add(Multiply(Multiply(x, inverse), LoadFour(world.normal[0], first)),
                               Multiply(Multiply(y, inverse), LoadFour(world.normal[1], first))),
                           Multiply(Multiply(z, inverse), LoadFour(world.normal[2], first)));
    const Four edgeOn = _mm_sub_ps(one, _mm_min_ps(one, _mm_andnot_ps(signBit, along)));
    const Four share = Add(Splat4(kCasterShareFacingLight), Multiply(edgeOn, Splat4(kCasterShareAddedEdgeOn)));
    const Four shift = _mm_div_ps(Multiply(share, Splat4(bias)), normalLength);
    const Four awayFromLight = _mm_and_ps(_mm_cmplt_ps(along, zero), signBit);
    _mm_storeu_ps(shifts.data(), _mm_xor_ps(shift, awayFromLight));
    return moves;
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
    for (size_t first = 0; bias != 0 && first < geometry.moved.size(); first += kLanes) {
        std::array<float, kLanes> shifts;
        const int moves = ShiftFour(geometry.world, first, lightOrigin, bias, shifts);
        for (size_t lane = 0; lane < kLanes; ++lane) {
            if (!(moves & (1 << lane))) continue;
            const size_t i = first + lane;
            const Vec3 along = geometry.attributes[i].normal.Xyz() * shifts[lane];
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
