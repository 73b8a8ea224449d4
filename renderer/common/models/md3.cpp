#include "renderer/common/models/md3.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/model.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"

namespace {

using SineTable = std::span<const float, kWaveTableSize>;

Vec3 NormalOf(const Md3Vertex& vertex, SineTable sines) {
    constexpr int kEntriesPerStep = kWaveTableSize / 256;
    const auto sine = [&](int steps) { return sines[steps * kEntriesPerStep]; };
    const auto cosine = [&](int steps) {
        return sines[(steps * kEntriesPerStep + kWaveTableSize / 4) % kWaveTableSize];
    };
    return {cosine(vertex.bearing) * sine(vertex.tilt), sine(vertex.bearing) * sine(vertex.tilt), cosine(vertex.tilt)};
}

/// One vertex of a surface posed between two frames.
struct BlendedVertex {
    Vec4 position;
    Vec4 normal;
};

BlendedVertex BlendVertex(const Md3Vertex& current, const Md3Vertex& old, float backLerp, SineTable sines) {
    Vec3 position = current.Position();
    Vec3 normal = NormalOf(current, sines);
    if (backLerp != 0) {
        position = Lerp(position, old.Position(), backLerp);
        normal = Normalized(Lerp(normal, NormalOf(old, sines), backLerp));
    }
    return {Vec4::From(position, 1), Vec4::From(normal, 0)};
}

/// Hands each of the surface's vertices, blended between the two frames, to `put` with its number.
template <typename Put>
void BlendSurface(const Md3Surface& surface, const FrameBlend& blend, Put put) {
    const size_t count = surface.VertexCount();
    const Md3Vertex* current = &surface.vertices[blend.frame * count];
    const Md3Vertex* old = &surface.vertices[blend.oldFrame * count];
    const SineTable sines = TableForFunc(WaveFunction::kSin);
    for (size_t i = 0; i < count; ++i) put(i, BlendVertex(current[i], old[i], blend.backLerp, sines));
}

/// The surfaces posed so far in the view that is drawn. One model is drawn in the same frames for the view, for each
/// light that reaches it and for each light's shadow, so each pose is blended once and copied after that.
class BlendedPoses {
public:
    void Forget() {
        slots_.fill(kEmptySlot);
        poses_.clear();
        vertices_.clear();
    }

    /// The surface's vertices in that pose, blended now unless they were already. Null once the view has posed more
    /// surfaces than are held: the caller then blends them itself.
    const BlendedVertex* Get(const Md3Surface& surface, const FrameBlend& blend) {
        const Key key = {&surface, blend.frame, blend.oldFrame, std::bit_cast<uint32_t>(blend.backLerp)};
        for (size_t slot = Hash(key);; slot = (slot + 1) % kSlotCount) {
            if (slots_[slot] == kEmptySlot) return poses_.size() < kMostPoses ? Add(key, slot, blend) : nullptr;
            const Pose& pose = poses_[slots_[slot]];
            if (pose.key == key) return &vertices_[pose.firstVertex];
        }
    }

private:
    struct Key {
        const Md3Surface* surface;
        size_t frame, oldFrame;
        uint32_t backLerpBits;  ///< A blend is reused only for exactly the same weight.
        bool operator==(const Key&) const = default;
    };
    struct Pose {
        Key key;
        size_t firstVertex;
    };
    static constexpr size_t kSlotCount = 1024;
    /// Keeps the table no more than half full, so that a search ends soon.
    static constexpr size_t kMostPoses = kSlotCount / 2;
    static constexpr uint32_t kEmptySlot = UINT32_MAX;
    static constexpr size_t kFrameMixer = 0x9e3779b1;

    static size_t Hash(const Key& key) {
        const size_t address = std::bit_cast<uintptr_t>(key.surface) / alignof(Md3Surface);
        return (address ^ (key.frame * kFrameMixer) ^ (key.oldFrame << 16) ^ key.backLerpBits) % kSlotCount;
    }

    const BlendedVertex* Add(const Key& key, size_t slot, const FrameBlend& blend) {
        const size_t first = vertices_.size();
        slots_[slot] = static_cast<uint32_t>(poses_.size());
        poses_.push_back({key, first});
        vertices_.resize(first + key.surface->VertexCount());
        BlendSurface(*key.surface, blend,
                     [&](size_t i, const BlendedVertex& vertex) { vertices_[first + i] = vertex; });
        return &vertices_[first];
    }

    static std::array<uint32_t, kSlotCount> EmptySlots() {
        std::array<uint32_t, kSlotCount> slots;
        slots.fill(kEmptySlot);
        return slots;
    }

    std::array<uint32_t, kSlotCount> slots_ = EmptySlots();
    std::vector<Pose> poses_;
    std::vector<BlendedVertex> vertices_;
};

BlendedPoses blendedPoses;

void RB_LerpMD3Frames(const Md3Surface& surface, const FrameBlend& blend, size_t firstVertex) {
    const auto put = [&](size_t i, const BlendedVertex& vertex) {
        tess.xyz[firstVertex + i] = vertex.position;
        tess.normal[firstVertex + i] = vertex.normal;
    };
    const BlendedVertex* pose = blendedPoses.Get(surface, blend);
    if (!pose) return BlendSurface(surface, blend, put);
    for (size_t i = 0; i < surface.VertexCount(); ++i) put(i, pose[i]);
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
