/*
 * Poses a skinned model for drawing and finds its tags. RB_TessMDR reserves room in the batch, has
 * PoseBones blend the bones of two frames, and then sums each vertex from its weighted bones. Bone
 * numbers are used unchecked, since the loader refuses those out of range.
 */
#include "renderer/common/models/mdr.h"

#include "base/text/text.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/model.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

std::span<const BoneMatrix> PoseBones(const MdrData& model, const FrameBlend& blend, std::span<BoneMatrix> storage) {
    const std::span current = model.BonesIn(blend.frame);
    // Without a blend the model's own matrices serve uncopied; otherwise the result lies in the
    // caller's storage, which must outlive it.
    if (blend.backLerp == 0) return current;
    const std::span old = model.BonesIn(blend.oldFrame);
    for (size_t i = 0; i < current.size(); ++i) storage[i] = Lerp(current[i], old[i], blend.backLerp);
    return storage;
}

}  // namespace

const BoneMatrix* R_GetMDRTag(const MdrData& model, int frame, std::string_view name) {
    for (const MdrTag& tag : model.tags) {
        if (B_FieldIs(tag.name, name)) return &model.BonesIn(R_NearestFrame(frame, model.frames.size()))[tag.bone];
    }
    return nullptr;
}

void RB_TessMDR(const Surface& surface) {
    const auto& mesh = surface.As<MdrSurface>();
    // Must precede the writes below, as it makes room and gives the first slot.
    size_t out = RB_AppendMeshSurface(mesh);
    std::array<BoneMatrix, kMaxBones> storage;
    const std::span bones = PoseBones(*mesh.model, FrameBlend::Of(*backEnd.entity, mesh.model->frames.size()), storage);

    std::span<const MdrWeight> weights = mesh.weights;
    for (const MdrVertex& vertex : mesh.vertices) {
        Vec3 position{};
        Vec3 normal{};
        for (const MdrWeight& share : weights.first(vertex.weightCount)) {
            position += bones[share.bone].Apply(share.offset) * share.weight;
            if (tess.needsNormals) normal += bones[share.bone].Rotate(vertex.normal) * share.weight;
        }
        // Weights have no index per vertex, so each vertex must step past its own.
        weights = weights.subspan(vertex.weightCount);
        tess.xyz[out] = Vec4::From(position, 1);
        tess.normal[out++] = Vec4::From(normal, 0);
    }
}
