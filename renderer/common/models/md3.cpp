#include "renderer/common/models/md3.h"

#include <algorithm>
#include <bit>
#include <memory>

#include <emmintrin.h>

#include "base/bytes/hash.h"
#include "base/kept_table.h"
#include "base/text/text.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/models/model.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"

namespace {

/// An MD3 normal is the product, axis by axis, of a factor for each of its two angles: (cos bearing, sin bearing, 1)
/// and (sin tilt, sin tilt, cos tilt), each read from the sine table as the angle's step times four. Both factors hold
/// 0 as a fourth, so that a normal, and any blend of normals, has 0 there without being masked.
class NormalFactors {
public:
    NormalFactors() {
        constexpr size_t kEntriesPerStep = kWaveTableSize / kAngleSteps;
        constexpr size_t kQuarterTurn = kWaveTableSize / 4;
        for (size_t steps = 0; steps < kAngleSteps; ++steps) {
            const float sine = R_SineTableEntry(steps * kEntriesPerStep);
            const float cosine = R_SineTableEntry((steps * kEntriesPerStep + kQuarterTurn) % kWaveTableSize);
            bearings_[steps] = {cosine, sine, 1, 0};
            tilts_[steps] = {sine, sine, cosine, 0};
        }
    }

    __m128 NormalOf(const Md3Vertex& vertex) const {
        return _mm_mul_ps(_mm_load_ps(bearings_[vertex.bearing].data()), _mm_load_ps(tilts_[vertex.tilt].data()));
    }

private:
    static constexpr size_t kAngleSteps = 256;

    alignas(16) std::array<Vec4, kAngleSteps> bearings_;
    alignas(16) std::array<Vec4, kAngleSteps> tilts_;
};

const NormalFactors& Md3NormalFactors() {
    static const NormalFactors factors;
    return factors;
}

/// Vertices blended between two frames side by side, so that their normals are rescaled together.
constexpr size_t kBlendGroup = 4;

/// Blends a vertex between two frames with the three axes side by side. The operations, and their order, are those of
/// Md3Vertex::Position, Lerp and Dot, so that what is blended here is what they would give to the bit.
class VertexBlender {
public:
    VertexBlender(float backLerp, const NormalFactors& normals) : fraction_(_mm_set1_ps(backLerp)), normals_(normals) {}

    /// A vertex in one frame alone, whose normal needs no rescaling.
    [[gnu::always_inline]] void Decode(const Md3Vertex& vertex, const PoseArrays& to, size_t i) const {
        Store(to.positions[i], PointOf(vertex));
        Store(to.normals[i], normals_.NormalOf(vertex));
    }

    /// Where a vertex is in one frame alone, as a point.
    [[gnu::always_inline]] static __m128 PointOf(const Md3Vertex& vertex) { return AsPoint(PositionOf(vertex)); }

    [[gnu::always_inline]] void Blend(const Md3Vertex& current, const Md3Vertex& old, const PoseArrays& to,
                                      size_t i) const {
        Store(to.positions[i], BlendedPoint(current, old));
        const __m128 normal = BlendedNormal(current, old);
        Store(to.normals[i], _mm_mul_ps(normal, _mm_set1_ps(B_QuickReciprocalSqrt(Dot(normal)))));
    }

    /// Blends four vertices between two frames, rescaling their normals together. Each point is written as soon as it
    /// is blended, so that only the normals wait for their lengths.
    [[gnu::always_inline]] void BlendGroup(const Md3Vertex* current, const Md3Vertex* old, const PoseArrays& to,
                                           size_t first) const {
#pragma GCC unroll 4
        for (size_t k = 0; k < kBlendGroup; ++k) Store(to.positions[first + k], BlendedPoint(current[k], old[k]));
        __m128 normals[kBlendGroup];
#pragma GCC unroll 4
        for (size_t k = 0; k < kBlendGroup; ++k) normals[k] = BlendedNormal(current[k], old[k]);
        alignas(16) std::array<float, kBlendGroup> scales;
        _mm_store_ps(scales.data(), QuickReciprocalSqrts(SquaredLengths(normals)));
#pragma GCC unroll 4
        for (size_t k = 0; k < kBlendGroup; ++k) {
            Store(to.normals[first + k], _mm_mul_ps(normals[k], _mm_set1_ps(scales[k])));
        }
    }

private:
    static_assert(sizeof(Md3Vertex) == 4 * sizeof(int16_t), "the three steps are read with the angles as a fourth");
    static constexpr int kHalfWordBits = 16;

    static __m128 AxesOnly() { return _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)); }

    static __m128 AsPoint(__m128 position) {
        return _mm_or_ps(_mm_and_ps(position, AxesOnly()), _mm_setr_ps(0, 0, 0, 1));
    }

    static void Store(Vec4& to, __m128 value) { _mm_storeu_ps(&to.x, value); }

    static __m128 PositionOf(const Md3Vertex& vertex) {
        const __m128i halves = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&vertex));
        // Each step is sign-extended from the upper half of a word that holds it twice.
        const __m128i steps = _mm_srai_epi32(_mm_unpacklo_epi16(halves, halves), kHalfWordBits);
        return _mm_mul_ps(_mm_cvtepi32_ps(steps), _mm_set1_ps(kMd3UnitsPerStep));
    }

    __m128 BlendedPoint(const Md3Vertex& current, const Md3Vertex& old) const {
        return AsPoint(Lerp(PositionOf(current), PositionOf(old)));
    }

    /// Not yet rescaled.
    __m128 BlendedNormal(const Md3Vertex& current, const Md3Vertex& old) const {
        return Lerp(normals_.NormalOf(current), normals_.NormalOf(old));
    }

    __m128 Lerp(__m128 from, __m128 to) const { return _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), fraction_)); }

    static float Dot(__m128 v) {
        const __m128 squares = _mm_mul_ps(v, v);
        const float x = _mm_cvtss_f32(squares);
        const float y = _mm_cvtss_f32(_mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1)));
        const float z = _mm_cvtss_f32(_mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 2, 2, 2)));
        return x + y + z;
    }

    /// The squared lengths of four vectors, each summed in the order that Dot sums one.
    static __m128 SquaredLengths(const __m128 (&v)[kBlendGroup]) {
        const __m128 xy01 = _mm_unpacklo_ps(v[0], v[1]);
        const __m128 xy23 = _mm_unpacklo_ps(v[2], v[3]);
        const __m128 zw01 = _mm_unpackhi_ps(v[0], v[1]);
        const __m128 zw23 = _mm_unpackhi_ps(v[2], v[3]);
        const __m128 x = _mm_movelh_ps(xy01, xy23);
        const __m128 y = _mm_movehl_ps(xy23, xy01);
        const __m128 z = _mm_movelh_ps(zw01, zw23);
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    }

    /// B_QuickReciprocalSqrt of four values at once, with its guess and its one Newton step in the same order.
    static __m128 QuickReciprocalSqrts(__m128 values) {
        using Q = QuickReciprocalSqrt;
        const __m128i halved = _mm_srli_epi32(_mm_castps_si128(values), 1);
        const __m128i base = _mm_set1_epi32(static_cast<int>(Q::kGuessBase));
        const __m128 guess = _mm_castsi128_ps(_mm_sub_epi32(base, halved));
        const __m128 step = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(Q::kNewtonHalf), values), guess), guess);
        return _mm_mul_ps(guess, _mm_sub_ps(_mm_set1_ps(Q::kNewtonThreeHalves), step));
    }

    __m128 fraction_;
    const NormalFactors& normals_;
};

/// Writes the surface's vertices, blended between the two frames. The arrays are taken by value, so that the compiler
/// keeps their addresses in registers rather than reading them again after each vertex it writes.
void BlendSurface(const Md3Surface& surface, const FrameBlend& blend, PoseArrays to) {
    const size_t count = surface.VertexCount();
    const Md3Vertex* current = &surface.vertices[blend.frame * count];
    const Md3Vertex* old = &surface.vertices[blend.oldFrame * count];
    const VertexBlender blender(blend.backLerp, Md3NormalFactors());
    if (blend.backLerp == 0) {
#pragma GCC unroll 4
        for (size_t i = 0; i < count; ++i) blender.Decode(current[i], to, i);
        return;
    }
    size_t i = 0;
    for (; i + kBlendGroup <= count; i += kBlendGroup) blender.BlendGroup(&current[i], &old[i], to, i);
    for (; i < count; ++i) blender.Blend(current[i], old[i], to, i);
}

/// The batch's vertices from the first of a surface on.
PoseArrays BatchArrays(size_t firstVertex) { return {&tess.xyz[firstVertex], &tess.normal[firstVertex]}; }

/// Whether a pose is written with its normals.
enum class PoseNormals { kWritten, kLeftOut };

/// The normals of a batch are left out when it reads none.
PoseNormals BatchPoseNormals() { return tess.needsNormals ? PoseNormals::kWritten : PoseNormals::kLeftOut; }

/// Copies a pose that was kept.
void RB_CopyPose(const Vec4* positions, const Vec4* normals, size_t count, const PoseArrays& to,
                 PoseNormals withNormals) {
    std::copy_n(positions, count, to.positions);
    if (withNormals == PoseNormals::kWritten) std::copy_n(normals, count, to.normals);
}

/// The vertices of the poses of one view, one after the other, laid out as the batch lays out its own, so that a pose
/// goes in and out as two copies. Room is not cleared as the store grows, since a vertex is written as it is kept.
class PoseStore {
public:
    void Clear() { size_ = 0; }
    const Vec4* Positions(size_t first) const { return &positions_[first]; }
    const Vec4* Normals(size_t first) const { return &normals_[first]; }

    /// Keeps a copy of so many vertices, and returns where the first is kept.
    size_t Keep(const PoseArrays& pose, size_t count) {
        if (size_ + count > capacity_) Grow(size_ + count);
        const size_t first = size_;
        std::copy_n(pose.positions, count, &positions_[first]);
        std::copy_n(pose.normals, count, &normals_[first]);
        size_ += count;
        return first;
    }

private:
    void Grow(size_t needed) {
        const size_t capacity = std::max(needed, 2 * capacity_);
        GrowArray(positions_, capacity);
        GrowArray(normals_, capacity);
        capacity_ = capacity;
    }

    void GrowArray(std::unique_ptr<Vec4[]>& array, size_t capacity) const {
        auto grown = std::make_unique_for_overwrite<Vec4[]>(capacity);
        std::copy_n(array.get(), size_, grown.get());
        array = std::move(grown);
    }

    std::unique_ptr<Vec4[]> positions_, normals_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

/// The surfaces posed between two frames so far in the view that is drawn. One model is drawn in the same frames for
/// the view, for each light that reaches it and for each light's shadow, so each such pose is blended once, straight
/// into where it is drawn from, and copied there after that from what the store kept of it.
class BlendedPoses {
public:
    void Forget() {
        poses_.Clear();
        vertices_.Clear();
    }

    /// Writes the surface's vertices in that pose, blended now unless they were already.
    void Pose(const Md3Surface& surface, const FrameBlend& blend, const PoseArrays& to, PoseNormals withNormals) {
        const Key key = {&surface, static_cast<uint32_t>(blend.frame), static_cast<uint32_t>(blend.oldFrame),
                         std::bit_cast<uint32_t>(blend.backLerp)};
        const size_t count = surface.VertexCount();
        const auto found = poses_.FindOrAdd(key);
        if (!found.added) {
            return RB_CopyPose(vertices_.Positions(found.value), vertices_.Normals(found.value), count, to,
                               withNormals);
        }
        BlendSurface(surface, blend, to);
        found.value = vertices_.Keep(to, count);
    }

private:
    struct Key {
        const Md3Surface* surface;
        uint32_t frame, oldFrame;  ///< A model has far fewer frames than these can count.
        uint32_t backLerpBits;     ///< A blend is reused only for exactly the same weight.
        bool operator==(const Key&) const = default;

        uint64_t HashBits() const {
            constexpr int kOldFrameShift = 16;
            constexpr int kFrameShift = 32;
            return B_AddressBits(surface) ^ (static_cast<uint64_t>(frame) << kFrameShift) ^
                   (static_cast<uint64_t>(oldFrame) << kOldFrameShift) ^ backLerpBits;
        }
    };

    KeptTable<Key, size_t> poses_;  ///< The first vertex of each pose.
    PoseStore vertices_;
};

BlendedPoses blendedPoses;

/// The points alone of a pose of one frame, into `points`, which is aligned as the batch aligns its vertices.
void RB_PlaceMD3Frame(const Md3Surface& surface, size_t frame, Vec4* points) {
    const size_t count = surface.VertexCount();
    const Md3Vertex* vertices = &surface.vertices[frame * count];
#pragma GCC unroll 4
    for (size_t i = 0; i < count; ++i) _mm_store_ps(&points[i].x, VertexBlender::PointOf(vertices[i]));
}

void RB_LerpMD3Frames(const Md3Surface& surface, const FrameBlend& blend, const PoseArrays& to,
                      PoseNormals withNormals) {
    // A surface of a single frame is drawn as it was decoded at load.
    if (!surface.decodedPositions.empty()) {
        return RB_CopyPose(surface.decodedPositions.data(), surface.decodedNormals.data(), surface.VertexCount(), to,
                           withNormals);
    }
    // A pose of one frame alone is decoded each time it is drawn: that is little more work than a copy, and its packed
    // vertices are a quarter of the bytes that a kept copy would take to write and read again. Without normals, only
    // its points are.
    if (blend.backLerp == 0) {
        if (withNormals == PoseNormals::kLeftOut) return RB_PlaceMD3Frame(surface, blend.frame, to.positions);
        return BlendSurface(surface, blend, to);
    }
    blendedPoses.Pose(surface, blend, to, withNormals);
}

FrameBlend BlendNow(const Md3Surface& surface) { return FrameBlend::Of(*backEnd.entity, surface.frameBounds.size()); }

}  // namespace

const BoneMatrix* R_GetMD3Tag(const Md3Model& model, int frame, std::string_view name) {
    const size_t count = model.tags.size() / model.frames.size();
    for (const Md3Tag& tag : model.tags.subspan(R_NearestFrame(frame, model.frames.size()) * count, count)) {
        if (B_FieldIs(tag.name, name)) return &tag.placement;
    }
    return nullptr;
}

void R_DecodeSoleMD3Frame(Md3Surface& surface) {
    const size_t count = surface.VertexCount();
    if (count == 0 || surface.frameBounds.size() != 1) return;
    surface.decodedPositions = R_HunkArray<Vec4>(count);
    surface.decodedNormals = R_HunkArray<Vec4>(count);
    BlendSurface(surface, FrameBlend{0, 0, 0}, {surface.decodedPositions.data(), surface.decodedNormals.data()});
}

void RB_ForgetBlendedPoses() { blendedPoses.Forget(); }

void RB_TessMD3(const Surface& surface) {
    const auto& mesh = surface.As<Md3Surface>();
    if (mesh.vertices.empty()) return;
    const size_t firstVertex = RB_AppendMeshSurface(mesh);
    RB_LerpMD3Frames(mesh, BlendNow(mesh), BatchArrays(firstVertex), BatchPoseNormals());
}

void RB_PoseMD3(const Md3Surface& surface, const PoseArrays& to) {
    if (surface.vertices.empty()) return;
    RB_LerpMD3Frames(surface, BlendNow(surface), to, PoseNormals::kWritten);
}
