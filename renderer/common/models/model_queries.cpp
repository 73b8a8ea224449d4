/*
 * Answers questions about a registered model without drawing it: where a named tag lies between
 * two frames, how large the model is, and what box encloses a surface in the entity's pose. Each
 * query switches on the kind of model or surface and hands over to that format's data. Kinds
 * without an answer give false or empty bounds.
 */
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/mdr.h"
#include "renderer/common/models/model.h"
#include "renderer/common/world/world.h"

namespace {

bool BlendTags(BoneMatrix& tag, const BoneMatrix* start, const BoneMatrix* end, float fraction) {
    // A tag missing from either frame leaves the output as the caller set it.
    if (!start || !end) return false;
    tag = Lerp(*start, *end, fraction);
    // Blending shortens the axes: halfway between (1,0,0) and (0,1,0) is (0.5,0.5,0), of length
    // 0.71. Without this step the attached model would shrink.
    for (Vec3& axis : tag.axis) B_VecNormalize(axis);
    return true;
}

/// Blends the tag that `find` gives in each of the two frames. Frames that come to the same one of the model's hold the
/// same tag, which is searched for once.
template <typename Find>
bool BlendFoundTags(BoneMatrix& tag, int start, int end, size_t frameCount, float fraction, Find find) {
    const BoneMatrix* from = find(start);
    // Compares the numbers after clamping: of 10 frames, 12 and 15 both come to 9.
    const bool oneFrame = R_NearestFrame(start, frameCount) == R_NearestFrame(end, frameCount);
    return BlendTags(tag, from, oneFrame ? from : find(end), fraction);
}

bool FindTag(BoneMatrix& tag, const Model& model, int start, int end, float fraction, std::string_view name) {
    switch (model.kind) {
        case ModelKind::kMd3: {
            const Md3Model& md3 = *model.md3[0];
            return BlendFoundTags(tag, start, end, md3.frames.size(), fraction,
                                  [&](int frame) { return R_GetMD3Tag(md3, frame, name); });
        }
        case ModelKind::kMdr: {
            const MdrData& mdr = *model.mdr;
            return BlendFoundTags(tag, start, end, mdr.frames.size(), fraction,
                                  [&](int frame) { return R_GetMDRTag(mdr, frame, name); });
        }
        case ModelKind::kIqm: return R_IqmJointTag(tag, *model.iqm, start, end, fraction, name);
        default: return false;
    }
}

Bounds FirstFrameBounds(const Model& model) {
    switch (model.kind) {
        case ModelKind::kBrush: return model.brush->bounds;
        case ModelKind::kMd3: return model.md3[0]->frames[0].bounds;
        case ModelKind::kMdr: return model.mdr->frames[0].bounds;
        // Unlike the other mesh formats, this one may come without any boxes.
        case ModelKind::kIqm: return model.iqm->extents.empty() ? Bounds{} : model.iqm->extents[0].bounds;
        default: return {};
    }
}

// Uses the boxes of this one surface, where the other formats fall back on the whole model's. The
// union of both frames' boxes holds every blend between them.
bool Md3SurfaceBounds(std::span<const Bounds> frames, const refEntity& entity, Bounds& bounds) {
    if (frames.empty()) return false;
    const FrameBlend blend = FrameBlend::Of(entity, frames.size());
    bounds = frames[blend.frame];
    bounds.Include(frames[blend.oldFrame]);
    return true;
}

bool WholeModelBounds(std::span<const MeshFrame> frames, const refEntity& entity, Bounds& bounds) {
    if (!frames.empty()) bounds = R_MeshFrameBox(frames, entity);
    return !frames.empty();
}

}  // namespace

bool RE_GetModelTag(TagOrientation* tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                    const char* name) {
    // The tag is written even when none is found, so it starts as the identity.
    BoneMatrix placement = kIdentityBone;
    // The null test must come first, as FindTag's string_view cannot be built from a null pointer.
    const bool found = name && FindTag(placement, R_ModelForHandle(model), startFrame, endFrame, fraction, name);
    *tag = {placement.origin, placement.axis};
    return found;
}

void RE_GetModelBounds(ModelHandle model, Vec3* mins, Vec3* maxs) {
    const Bounds bounds = FirstFrameBounds(R_ModelForHandle(model));
    *mins = bounds.mins;
    *maxs = bounds.maxs;
}

bool R_ModelSurfaceBounds(const Surface& surface, const refEntity& entity, Bounds& bounds) {
    switch (surface.kind) {
        case SK_MD3: return Md3SurfaceBounds(surface.As<Md3Surface>().frameBounds, entity, bounds);
        case SK_MDR: return WholeModelBounds(surface.As<MdrSurface>().model->frames, entity, bounds);
        case SK_IQM: return WholeModelBounds(surface.As<IqmMesh>().model->extents, entity, bounds);
        default: return false;
    }
}
