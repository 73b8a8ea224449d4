#include "renderer/common/models/md3.h"

#include <algorithm>
#include <bit>
#include <memory>

#include <emmintrin.h>

#include "base/bytes/hash.h"
#include "base/kept_table.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/model.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"

namespace {

/// An MD3 normal is the product, axis by axis, of a factor for each of its two angles: (cos bearing, sin bearing, 1)
/// and (sin tilt, sin tilt, cos tilt), each read from the sine table as the angle's step times four.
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

/// One vertex of a surface posed between two frames.
struct BlendedVertex {
    Vec4 position;
    Vec4 normal;
};

/// Blends a vertex between two frames with the three axes side by side. The operations, and their order, are those of
/// Md3Vertex::Position, Lerp and Dot, so that what is blended here is what they would give to the bit.
class VertexBlender {
public:
    VertexBlender(float backLerp, const NormalFactors& normals)
        : backLerp_(backLerp), fraction_(_mm_set1_ps(backLerp)), normals_(normals) {}

    [[gnu::always_inline]] BlendedVertex Blend(const Md3Vertex& current, const Md3Vertex& old) const {
        __m128 position = PositionOf(current);
        __m128 normal = normals_.NormalOf(current);
        if (backLerp_ != 0) {
            position = Lerp(position, PositionOf(old));
            normal = Lerp(normal, normals_.NormalOf(old));
            normal = _mm_mul_ps(normal, _mm_set1_ps(B_QuickReciprocalSqrt(Dot(normal))));
        }
        BlendedVertex blended;
        _mm_storeu_ps(&blended.position.x, _mm_or_ps(_mm_and_ps(position, AxesOnly()), _mm_setr_ps(0, 0, 0, 1)));
        _mm_storeu_ps(&blended.normal.x, _mm_and_ps(normal, AxesOnly()));
        return blended;
    }

private:
    static_assert(sizeof(Md3Vertex) == 4 * sizeof(int16_t), "the three steps are read with the angles as a fourth");
    static constexpr int kHalfWordBits = 16;

    static __m128 AxesOnly() { return _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)); }

    static __m128 PositionOf(const Md3Vertex& vertex) {
        const __m128i halves = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&vertex));
        // Each step is sign-extended from the upper half of a word that holds it twice.
        const __m128i steps = _mm_srai_epi32(_mm_unpacklo_epi16(halves, halves), kHalfWordBits);
        return _mm_mul_ps(_mm_cvtepi32_ps(steps), _mm_set1_ps(kMd3UnitsPerStep));
    }

    __m128 Lerp(__m128 from, __m128 to) const { return _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), fraction_)); }

    static float Dot(__m128 v) {
        const __m128 squares = _mm_mul_ps(v, v);
        const float x = _mm_cvtss_f32(squares);
        const float y = _mm_cvtss_f32(_mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1)));
        const float z = _mm_cvtss_f32(_mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 2, 2, 2)));
        return x + y + z;
    }

    float backLerp_;
    __m128 fraction_;
    const NormalFactors& normals_;
};

/// Hands each of the surface's vertices, blended between the two frames, to `put` with its number.
template <typename Put>
void BlendSurface(const Md3Surface& surface, const FrameBlend& blend, Put put) {
    const size_t count = surface.VertexCount();
    const Md3Vertex* current = &surface.vertices[blend.frame * count];
    const Md3Vertex* old = &surface.vertices[blend.oldFrame * count];
    const VertexBlender blender(blend.backLerp, Md3NormalFactors());
    for (size_t i = 0; i < count; ++i) put(i, blender.Blend(current[i], old[i]));
}

/// The vertices of the poses of one view, one after the other. Room is not cleared as it is taken, since every vertex
/// is written once it is blended.
class PoseStore {
public:
    void Clear() { size_ = 0; }
    size_t Size() const { return size_; }
    const BlendedVertex* At(size_t first) const { return &vertices_[first]; }

    /// Room for so many more vertices, which stays where it is until the store next grows.
    BlendedVertex* Append(size_t count) {
        if (size_ + count > capacity_) Grow(size_ + count);
        BlendedVertex* room = &vertices_[size_];
        size_ += count;
        return room;
    }

private:
    void Grow(size_t needed) {
        const size_t capacity = std::max(needed, 2 * capacity_);
        auto grown = std::make_unique_for_overwrite<BlendedVertex[]>(capacity);
        std::copy_n(vertices_.get(), size_, grown.get());
        vertices_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<BlendedVertex[]> vertices_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

/// The surfaces posed between two frames so far in the view that is drawn. One model is drawn in the same frames for
/// the view, for each light that reaches it and for each light's shadow, so each such pose is blended once, straight
/// into the batch and into the store, and copied from the store after that.
class BlendedPoses {
public:
    void Forget() {
        poses_.Clear();
        vertices_.Clear();
    }

    /// Hands the surface's vertices in that pose to `put`, blended now unless they were already.
    template <typename Put>
    void Pose(const Md3Surface& surface, const FrameBlend& blend, Put put) {
        const Key key = {&surface, static_cast<uint32_t>(blend.frame), static_cast<uint32_t>(blend.oldFrame),
                         std::bit_cast<uint32_t>(blend.backLerp)};
        const auto found = poses_.FindOrAdd(key);
        if (!found.added) {
            const BlendedVertex* pose = vertices_.At(found.value);
            for (size_t i = 0; i < surface.VertexCount(); ++i) put(i, pose[i]);
            return;
        }
        found.value = vertices_.Size();
        BlendedVertex* pose = vertices_.Append(surface.VertexCount());
        BlendSurface(surface, blend, [&](size_t i, const BlendedVertex& vertex) {
            pose[i] = vertex;
            put(i, vertex);
        });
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

void RB_LerpMD3Frames(const Md3Surface& surface, const FrameBlend& blend, size_t firstVertex) {
    const auto put = [&](size_t i, const BlendedVertex& vertex) {
        tess.xyz[firstVertex + i] = vertex.position;
        tess.normal[firstVertex + i] = vertex.normal;
    };
    // A pose of one frame alone is decoded each time it is drawn: that is little more work than a copy, and its packed
    // vertices are a quarter of the bytes that a kept copy would take to write and read again.
    if (blend.backLerp == 0) return BlendSurface(surface, blend, put);
    blendedPoses.Pose(surface, blend, put);
}

}  // namespace

const BoneMatrix* R_GetMD3Tag(const Md3Model& model, int frame, std::string_view name) {
    const size_t count = model.tags.size() / model.frames.size();
    for (const Md3Tag& tag : model.tags.subspan(R_NearestFrame(frame, model.frames.size()) * count, count)) {
        if (tag.name == name) return &tag.placement;
    }
    return nullptr;
}

void RB_ForgetBlendedPoses() { blendedPoses.Forget(); }

void RB_TessMD3(const Surface& surface) {
    const auto& mesh = surface.As<Md3Surface>();
    if (mesh.vertices.empty()) return;
    const size_t firstVertex = RB_AppendMeshSurface(mesh);
    RB_LerpMD3Frames(mesh, FrameBlend::Of(*backEnd.entity, mesh.frameBounds.size()), firstVertex);
}
