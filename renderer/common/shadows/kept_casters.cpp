#include "renderer/common/shadows/kept_casters.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>
#include <utility>

#include <emmintrin.h>
#include <xmmintrin.h>

#include "base/prefetch.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/world/world_surface.h"

namespace {

/// Of a geometry's block, fetched ahead of its use: its first values in the world.
constexpr size_t kPrefetchedBlock = 8 * kCacheLineBytes;

void BeginCasterBatch(CullType cull) {
    R_BeginTessSurface(*builtinShaders.missing, 0);
    tess.worldBufferAllowed = false;
    tess.casterCull = cull;
}

/// Takes what the batch holds.
void TakeBatch(CasterGeometry& geometry) {
    const auto count = static_cast<size_t>(tess.vertexCount);
    geometry.Resize(static_cast<uint32_t>(count), static_cast<uint32_t>(tess.indexCount),
                    CasterGeometry::LitValues::kKept);
    geometry.kind = tess.surfaceKind;
    geometry.features = tess.surfaceFeatures;
    geometry.dlightMask = tess.dlightMask;
    std::copy_n(tess.indexes.begin(), tess.indexCount, geometry.Indexes().begin());
    std::copy_n(tess.xyz.begin(), count, geometry.Positions().begin());
    std::copy_n(tess.normal.begin(), count, geometry.Normals().begin());
    std::copy_n(tess.texCoords0.begin(), count, geometry.TexCoords0().begin());
    std::copy_n(tess.texCoords1.begin(), count, geometry.TexCoords1().begin());
    std::copy_n(tess.vertexColors.begin(), count, geometry.Colours().begin());
    std::copy_n(tess.vertexDlightMask.begin(), count, geometry.DlightMasks().begin());
    // The batch is lit when it is marked for a dynamic light, or any of its vertices is.
    const uint32_t vertexMasks =
        std::reduce(tess.vertexDlightMask.begin(), tess.vertexDlightMask.begin() + count, 0u, std::bit_or{});
    geometry.lit = tess.dlightMask != 0 || vertexMasks != 0;
}

/// Whether an MD3 surface fits a batch by itself, as its tessellation into one would require.
bool FitsOneBatch(const Md3Surface& mesh) {
    return mesh.VertexCount() <= SHADER_MAX_VERTEXES && mesh.indexes.size() <= SHADER_MAX_INDEXES;
}

/// Poses an MD3 surface straight into the caster, with what a batch of it alone would hold. That batch is marked for
/// no dynamic light, and a model's vertices take the batch's marks: a lit batch that it joins never reads its
/// vertices for a light, so none of the values that are read for lit vertices alone is kept.
void TakeMD3(CasterGeometry& geometry, const Md3Surface& mesh) {
    const bool posed = !mesh.vertices.empty();
    const size_t vertexCount = posed ? mesh.VertexCount() : 0;
    const std::span<const uint16_t> indexes = mesh.indexes.first(posed ? mesh.indexes.size() : 0);
    geometry.Resize(static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexes.size()),
                    CasterGeometry::LitValues::kLeftOut);
    geometry.kind = SK_MD3;
    geometry.features = 0;
    geometry.dlightMask = 0;
    geometry.lit = false;
    R_RebaseIndexes(indexes, 0, geometry.Indexes().data());
    RB_PoseMD3(mesh, {geometry.Positions().data(), geometry.Normals().data()});
}

/// Tessellates a surface of the current entity into the caster.
void Tessellate(CasterGeometry& geometry, const Surface& surface, CullType cull) {
    if (surface.kind == SK_MD3 && FitsOneBatch(surface.As<Md3Surface>())) {
        return TakeMD3(geometry, surface.As<Md3Surface>());
    }
    BeginCasterBatch(cull);
    RB_TessSurface(surface);
    TakeBatch(geometry);
    tess.Empty();
}

/// Vertices are moved off their surfaces this many at a time.
constexpr size_t kLanes = sizeof(__m128) / sizeof(float);

using Four = __m128;

static_assert(kLanes == CasterGeometry::kWorldLanes);

using WorldValue = CasterGeometry::WorldValue;

Four Splat4(float value) { return _mm_set1_ps(value); }
Four Add(Four a, Four b) { return _mm_add_ps(a, b); }
Four Multiply(Four a, Four b) { return _mm_mul_ps(a, b); }

/// Four vectors, value by value.
struct FourVectors {
    Four x, y, z;
};

// The placement runs these for every four vertices of every entity caster a view poses or moves; made as calls, their
// results went through memory.

/// The vectors of four vertices from `first` on; those past the last are zero.
[[gnu::always_inline]] inline FourVectors FourFrom(const Vec4* vectors, size_t first, size_t count) {
    const auto row = [&](size_t lane) {
        return first + lane < count ? _mm_loadu_ps(vectors[first + lane].data()) : _mm_setzero_ps();
    };
    Four x, y, z, w;
    if (first + kLanes <= count) {
        x = _mm_loadu_ps(vectors[first].data());
        y = _mm_loadu_ps(vectors[first + 1].data());
        z = _mm_loadu_ps(vectors[first + 2].data());
        w = _mm_loadu_ps(vectors[first + 3].data());
    } else {
        x = row(0), y = row(1), z = row(2), w = row(3);
    }
    _MM_TRANSPOSE4_PS(x, y, z, w);
    return {x, y, z};
}

/// An orientation's values, each in all four lanes, made once for all the vertices that it places.
struct FourSpace {
    std::array<FourVectors, 3> axis;  ///< By row of the axis.
    FourVectors origin;

    explicit FourSpace(const ViewOrientation& space)
        : axis{SplatEach(space.axis[0]), SplatEach(space.axis[1]), SplatEach(space.axis[2])},
          origin(SplatEach(space.origin)) {}

private:
    static FourVectors SplatEach(Vec3 v) { return {Splat4(v.x), Splat4(v.y), Splat4(v.z)}; }
};

/// B_VecFromLocal for four vectors at a time, with the same products and sums.
[[gnu::always_inline]] inline FourVectors FromLocal(const FourVectors& v, const FourSpace& space) {
    const auto& [a, b, c] = space.axis;
    return {Add(Add(Multiply(a.x, v.x), Multiply(b.x, v.y)), Multiply(c.x, v.z)),
            Add(Add(Multiply(a.y, v.x), Multiply(b.y, v.y)), Multiply(c.y, v.z)),
            Add(Add(Multiply(a.z, v.x), Multiply(b.z, v.y)), Multiply(c.z, v.z))};
}

/// B_VecNormalize for four vectors at a time: a vector of length 0 stays as it is. Answers the lengths.
[[gnu::always_inline]] inline Four Normalize(FourVectors& v) {
    const Four length = _mm_sqrt_ps(Add(Add(Multiply(v.x, v.x), Multiply(v.y, v.y)), Multiply(v.z, v.z)));
    const Four scales = _mm_cmpneq_ps(length, _mm_setzero_ps());
    const Four inverse = _mm_div_ps(Splat4(1), length);
    const auto scaled = [&](Four value) {
        return _mm_or_ps(_mm_and_ps(scales, Multiply(value, inverse)), _mm_andnot_ps(scales, value));
    };
    v = {scaled(v.x), scaled(v.y), scaled(v.z)};
    return length;
}

/// The values in the world of one four of vertices; `Value` is const to read them.
template <typename Value>
class WorldFour {
public:
    explicit WorldFour(Value* values) : values_(values) {}
    Four Load(WorldValue value) const { return _mm_loadu_ps(values_ + Offset(value)); }
    void Store(WorldValue value, Four four) const { _mm_storeu_ps(values_ + Offset(value), four); }

private:
    static size_t Offset(WorldValue value) { return static_cast<size_t>(value) * kLanes; }
    Value* values_;
};

/// Places the vertices in the world as `space` does, four at a time, as ToWorld and R_PlaceCasterNormal would.
void Place(CasterGeometry& geometry, const ViewOrientation& space) {
    const size_t count = geometry.VertexCount();
    const Vec4* const positions = geometry.Positions().data();
    const Vec4* const normals = geometry.Normals().data();
    float* world = geometry.World();
    const FourSpace four(space);
    for (size_t first = 0; first < count; first += kLanes, world += CasterGeometry::kWorldFourFloats) {
        const WorldFour<float> values(world);
        const FourVectors placed = FromLocal(FourFrom(positions, first, count), four);
        values.Store(WorldValue::kX, Add(four.origin.x, placed.x));
        values.Store(WorldValue::kY, Add(four.origin.y, placed.y));
        values.Store(WorldValue::kZ, Add(four.origin.z, placed.z));
        FourVectors normal = FromLocal(FourFrom(normals, first, count), four);
        values.Store(WorldValue::kNormalLength, Normalize(normal));
        values.Store(WorldValue::kNormalX, normal.x);
        values.Store(WorldValue::kNormalY, normal.y);
        values.Store(WorldValue::kNormalZ, normal.z);
    }
    geometry.movedFor.reset();
}

/// What the move of a geometry's vertices reads, found once for all of them.
struct MoveSource {
    const float* world;
    const Vec4* positions;
    const Vec4* normals;
    size_t count;

    explicit MoveSource(const CasterGeometry& geometry)
        : world(geometry.World()),
          positions(geometry.Positions().data()),
          normals(geometry.Normals().data()),
          count(geometry.VertexCount()) {}
};

/// How four vertices move off their surface: by `shift` along their normal, those that move.
struct FourShifts {
    Four shift;
    int movingLanes;  ///< Bit n for the vertex in lane n.
};
constexpr int kAllLanesMoving = (1 << kLanes) - 1;

/// R_CasterVertexShift for the four vertices whose values in the world are `world`, step for step, so that each of
/// them gets exactly the shift that it gives.
FourShifts ShiftFour(const WorldFour<const float>& world, Vec3 lightOrigin, float bias) {
    const Four zero = _mm_setzero_ps();
    const Four one = Splat4(1);
    const Four signBit = Splat4(-0.0f);
    const Four x = _mm_sub_ps(world.Load(WorldValue::kX), Splat4(lightOrigin.x));
    const Four y = _mm_sub_ps(world.Load(WorldValue::kY), Splat4(lightOrigin.y));
    const Four z = _mm_sub_ps(world.Load(WorldValue::kZ), Splat4(lightOrigin.z));
    const Four distance = _mm_sqrt_ps(Add(Add(Multiply(x, x), Multiply(y, y)), Multiply(z, z)));
    const Four normalLength = world.Load(WorldValue::kNormalLength);
    const Four moving = _mm_and_ps(_mm_cmpneq_ps(normalLength, zero), _mm_cmpneq_ps(distance, zero));
    const int movingLanes = _mm_movemask_ps(moving);
    if (movingLanes == 0) return {zero, 0};

    const Four inverse = _mm_div_ps(one, distance);
    const Four along = Add(Add(Multiply(Multiply(x, inverse), world.Load(WorldValue::kNormalX)),
                               Multiply(Multiply(y, inverse), world.Load(WorldValue::kNormalY))),
                           Multiply(Multiply(z, inverse), world.Load(WorldValue::kNormalZ)));
    const Four edgeOn = _mm_sub_ps(one, _mm_min_ps(one, _mm_andnot_ps(signBit, along)));
    const Four share = Add(Splat4(kCasterShareFacingLight), Multiply(edgeOn, Splat4(kCasterShareAddedEdgeOn)));
    const Four shift = _mm_div_ps(Multiply(share, Splat4(bias)), normalLength);
    const Four awayFromLight = _mm_and_ps(_mm_cmplt_ps(along, zero), signBit);
    return {_mm_xor_ps(shift, awayFromLight), movingLanes};
}

/// One vertex moved by `shift` along its normal, value by value as Vec3 sums do it, with a `w` of 1.
template <int kLane>
void MoveLane(const MoveSource& source, size_t i, Four shifts, Vec4* out) {
    const Four shift = _mm_shuffle_ps(shifts, shifts, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
    const Four moved =
        Add(_mm_loadu_ps(source.positions[i].data()), Multiply(_mm_loadu_ps(source.normals[i].data()), shift));
    const Four xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_storeu_ps(out[i].data(), _mm_or_ps(_mm_and_ps(moved, xyz), _mm_set_ps(1, 0, 0, 0)));
}

/// Writes the four vertices from `first` on, or those of them that there are: each moved by its shift, or as it was.
void MoveFour(const MoveSource& source, size_t first, const FourShifts& shifts, Vec4* out) {
    if (shifts.movingLanes == kAllLanesMoving && first + kLanes <= source.count) {
        MoveLane<0>(source, first, shifts.shift, out);
        MoveLane<1>(source, first + 1, shifts.shift, out);
        MoveLane<2>(source, first + 2, shifts.shift, out);
        MoveLane<3>(source, first + 3, shifts.shift, out);
        return;
    }
    std::array<float, kLanes> shift;
    _mm_storeu_ps(shift.data(), shifts.shift);
    for (size_t lane = 0; lane < kLanes && first + lane < source.count; ++lane) {
        const size_t i = first + lane;
        const bool moves = shifts.movingLanes & (1 << lane);
        out[i] = moves ? Vec4::From(source.positions[i].Xyz() + source.normals[i].Xyz() * shift[lane], 1)
                       : source.positions[i];
    }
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
    const MoveSource source(geometry);
    Vec4* const moved = geometry.Moved().data();
    if (bias == 0) {
        std::copy_n(source.positions, source.count, moved);
    } else {
        // Each vertex is written once, moved or not.
        const float* world = source.world;
        for (size_t first = 0; first < source.count; first += kLanes, world += CasterGeometry::kWorldFourFloats) {
            MoveFour(source, first, ShiftFour(WorldFour<const float>(world), lightOrigin, bias), moved);
        }
    }
    geometry.movedFor = CasterGeometry::MovedFor{lightOrigin, bias};
}

}  // namespace

void CasterGeometry::PrefetchValues(Vec3 lightOrigin) const {
    // Positions already moved for the light are not read again until its faces draw them.
    if (movedFor && SameBits(movedFor->lightOrigin, lightOrigin)) return;
    B_Prefetch(block_.get(), std::min(UsedBytes(), kPrefetchedBlock));
}

void CasterGeometry::Resize(uint32_t vertexCount, uint32_t indexCount, LitValues litValues) {
    vertexCount_ = vertexCount;
    indexCount_ = indexCount;
    litValues_ = litValues;
    const size_t litCount = LitCount();
    positionsAt_ = WorldFloats() * sizeof(float);
    normalsAt_ = positionsAt_ + vertexCount * sizeof(Vec4);
    movedAt_ = normalsAt_ + vertexCount * sizeof(Vec4);
    indexesAt_ = movedAt_ + vertexCount * sizeof(Vec4);
    texCoords0At_ = indexesAt_ + indexCount * sizeof(uint32_t);
    texCoords1At_ = texCoords0At_ + litCount * sizeof(Vec2);
    coloursAt_ = texCoords1At_ + litCount * sizeof(Vec2);
    dlightMasksAt_ = coloursAt_ + litCount * sizeof(ByteColor);
    const size_t size = UsedBytes();
    if (capacity_ < size) {
        capacity_ = std::bit_ceil(size);
        block_ = std::make_unique_for_overwrite<std::byte[]>(capacity_);
    }
    movedFor.reset();
}

bool R_IsStaticWorldSurface(const Surface& surface, int entityNumber) {
    const bool worldKind = surface.kind == SK_FACE || surface.kind == SK_GRID || surface.kind == SK_TRIANGLES;
    return entityNumber == kWorldEntityNumber && worldKind;
}

CasterLights R_CasterLightsNow(const Surface& surface, const CasterGeometry& geometry) {
    if (!R_IsWorldGeometry(surface)) return {geometry.dlightMask, false, geometry.lit};
    const uint32_t mask = surface.As<WorldGeometry>().dlightBits;
    return {mask, true, mask != 0};
}

void KeptCasters::BeginView() {
    ++view_;
    // Read once for all the casters of the view's lights, rather than again for each of them.
    settings_ = {.normalBias = B_ClampFloat(0, kMaxCasterNormalBias, r_dlightShadowCasterNormalBias->value),
                 .lodCurveError = r_lodCurveError->value};
    // Entities come and go, and their numbers with them: what the last view did not draw is dropped, and its records
    // go to the surfaces of entities that come, with what they have allocated.
    entities_.Retain([&](const Kept& kept) { return kept.view + 1 == view_; });
    spares_.clear();
    entities_.ForEach([&](const EntitySurfaceKey& key, Kept& kept) { spares_.push_back({key.surface, &kept}); });
}

void KeptCasters::Forget() {
    world_.Release();
    entities_.Release();
    spares_.clear();
}

const CasterGeometry& KeptCasters::Get(const Surface& surface, CullType cull, int entityNumber) {
    return Get(Find(surface, entityNumber), surface, cull, entityNumber);
}

void KeptCasters::Prefetch(const Surface& surface, int entityNumber) const {
    if (R_IsStaticWorldSurface(surface, entityNumber)) return world_.Prefetch({&surface});
    entities_.Prefetch({&surface, entityNumber});
}

KeptCasters::Found KeptCasters::Find(const Surface& surface, int entityNumber) {
    const auto find = [](auto& table, const auto& key) {
        const auto [kept, added] = table.FindOrAdd(key);
        B_Prefetch(&kept, sizeof(Kept));
        return Found{&kept, added};
    };
    if (R_IsStaticWorldSurface(surface, entityNumber)) return find(world_, WorldSurfaceKey{&surface});
    return find(entities_, EntitySurfaceKey{&surface, entityNumber});
}

void KeptCasters::PrefetchGeometry(const Found& found) {
    // A record just made holds nothing yet.
    if (!found.added) found.kept->PrefetchValues(backEnd.view.origin);
}

const CasterGeometry& KeptCasters::Get(const Found& found, const Surface& surface, CullType cull, int entityNumber) {
    CasterGeometry& geometry = Tessellated(found, surface, cull, entityNumber);
    MoveOffSurface(geometry, backEnd.view.origin, settings_.normalBias);
    return geometry;
}

bool KeptCasters::Pose::operator==(const Pose& other) const {
    return frame == other.frame && oldFrame == other.oldFrame && SameBits(backLerp, other.backLerp) &&
           SameBits(lodCurveError, other.lodCurveError);
}

KeptCasters::Pose KeptCasters::PoseNow() const {
    const refEntity& entity = *backEnd.entity;
    return {entity.frame, entity.oldFrame, entity.backLerp, settings_.lodCurveError};
}

KeptCasters::Kept& KeptCasters::Tessellated(const Found& found, const Surface& surface, CullType cull,
                                            int entityNumber) {
    const bool isWorld = R_IsStaticWorldSurface(surface, entityNumber);
    Kept& geometry = *found.kept;
    // Most casters were kept as they are; only the others read the entity's pose.
    if (!found.added) {
        // Only a grid's detail may have changed since the world surface was kept.
        const bool worldKept =
            isWorld && (surface.kind != SK_GRID || SameBits(geometry.pose.lodCurveError, settings_.lodCurveError));
        if (worldKept || (!isWorld && geometry.view == view_)) return geometry;
    }
    const Pose pose = PoseNow();
    const ViewOrientation& space = backEnd.orientation;
    if (!isWorld && HoldsPose(found, surface, pose)) {
        // An entity posed as before, perhaps elsewhere.
        if (!SameBits(geometry.placedAt, space.origin) || !SameBits(geometry.placedAxis, space.axis)) {
            PlaceKept(geometry, space);
        }
        geometry.view = view_;
        return geometry;
    }
    Tessellate(geometry, surface, cull);
    PlaceKept(geometry, space);
    geometry.view = view_;
    geometry.pose = pose;
    geometry.posed = true;
    return geometry;
}

bool KeptCasters::HoldsPose(const Found& found, const Surface& surface, const Pose& pose) {
    if (!TessellatesByPose(surface)) return false;
    Kept& geometry = *found.kept;
    if (!found.added && geometry.posed && geometry.pose == pose) return true;
    // Only a record that no entity of this view has used yet is taken over, so that no mesh handed out in it changes.
    const auto alike = [&](const Spare& spare) {
        const Kept& other = *spare.kept;
        return spare.surface == &surface && &other != &geometry && other.view + 1 == view_ && other.posed &&
               other.pose == pose;
    };
    const auto spare = std::ranges::find_if(spares_, alike);
    if (spare == spares_.end()) return false;
    std::swap(geometry, *spare->kept);
    spare->kept->posed = false;
    return true;
}

void KeptCasters::PlaceKept(Kept& geometry, const ViewOrientation& space) {
    Place(geometry, space);
    geometry.placedAt = space.origin;
    geometry.placedAxis = space.axis;
}
