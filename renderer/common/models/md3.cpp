#include "renderer/common/models/md3.h"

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

void RB_LerpMD3Frames(const Md3Surface& surface, const FrameBlend& blend, size_t firstVertex) {
    const size_t count = surface.VertexCount();
    const Md3Vertex* current = &surface.vertices[blend.frame * count];
    const Md3Vertex* old = &surface.vertices[blend.oldFrame * count];
    const SineTable sines = TableForFunc(WaveFunction::kSin);
    for (size_t i = 0; i < count; ++i) {
        Vec3 position = current[i].Position();
        Vec3 normal = NormalOf(current[i], sines);
        if (blend.backLerp != 0) {
            position = Lerp(position, old[i].Position(), blend.backLerp);
            normal = Normalized(Lerp(normal, NormalOf(old[i], sines), blend.backLerp));
        }
        tess.xyz[firstVertex + i] = Vec4::From(position, 1);
        tess.normal[firstVertex + i] = Vec4::From(normal, 0);
    }
}

}  // namespace

const BoneMatrix* R_GetMD3Tag(const Md3Model& model, int frame, std::string_view name) {
    const size_t count = model.tags.size() / model.frames.size();
    for (const Md3Tag& tag : model.tags.subspan(R_NearestFrame(frame, model.frames.size()) * count, count)) {
        if (tag.name == name) return &tag.placement;
    }
    return nullptr;
}

void RB_TessMD3(const Surface& surface) {
    const auto& mesh = surface.As<Md3Surface>();
    if (mesh.vertices.empty()) return;
    const size_t firstVertex = RB_AppendMeshSurface(mesh);
    RB_LerpMD3Frames(mesh, FrameBlend::Of(*backEnd.entity, mesh.frameBounds.size()), firstVertex);
}
