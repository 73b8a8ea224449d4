/*
 * Poses skeletal models on the CPU. Joints are blended between two frames, chained from parent to
 * child into model space, and then either combined with the inverse bind matrices to move vertices
 * or returned as they are for a tag. Drawing a surface reserves its place in the batch first, then
 * fills in positions and normals, skinned or copied, and colours last. The skinning path blends
 * the influences of a mesh into one shared scratch array before its vertices look them up there,
 * so that array holds nothing of use between surfaces.
 */
#include "renderer/common/models/iqm.h"

#include <cmath>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/model.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

using Skeleton = std::array<BoneMatrix, kMaxBones>;

/// Rotations closer than this are blended in a straight line.
constexpr float kNearlyParallel = 0.999999f;

// Normals go by the cofactors of the blended axes, which keep them perpendicular to the surface
// under uneven scaling.
struct BlendedInfluence {
    BoneMatrix forPoints;
    Axis forNormals;
};

// Indexed as the mesh's influences are. A mesh never has more distinct influences than vertices.
std::array<BlendedInfluence, SHADER_MAX_VERTEXES> blendedInfluences;

/// The short way round.
Vec4 Slerp(const Vec4& from, Vec4 to, float fraction) {
    // A quaternion and its negation are the same rotation, so the sign can be flipped freely.
    if (Dot(from, to) < 0) to = to * -1;
    const float cosine = Dot(from, to);
    // Near 1 the division by the sine below would blow up, and a cosine rounded to above 1 would
    // make acos give NaN.
    if (cosine >= kNearlyParallel) return from * (1 - fraction) + to * fraction;
    const float angle = std::acos(cosine);
    // Halfway through a quarter turn both weights are sin 45 / sin 90 = 0.707, which keeps the
    // result at unit length.
    return (from * std::sin((1 - fraction) * angle) + to * std::sin(fraction * angle)) * (1 / std::sin(angle));
}

// Poses lie frame after frame: with 10 joints, joint 2 of frame 3 is entry 32. A `backLerp` of 1
// gives the old frame.
IqmPose BlendedPose(const IqmModel& model, const FrameBlend& blend, size_t joint) {
    const IqmPose& current = model.poses[blend.frame * model.joints.size() + joint];
    if (blend.frame == blend.oldFrame) return current;
    const IqmPose& old = model.poses[blend.oldFrame * model.joints.size() + joint];
    return {Lerp(current.translation, old.translation, blend.backLerp),
            Slerp(current.rotation, old.rotation, blend.backLerp), Lerp(current.scale, old.scale, blend.backLerp)};
}

/// Where the first `count` joints of a model with poses are, in its space.
void R_IqmJointMatrices(const IqmModel& model, const FrameBlend& blend, size_t count, Skeleton& placements) {
    // Parents come before their children, so a parent's placement is ready when it is needed.
    for (size_t i = 0; i < count; ++i) {
        const BoneMatrix local = BlendedPose(model, blend, i).ToMatrix();
        const int parent = model.joints[i].parent;
        placements[i] = parent < 0 ? local : placements[parent] * local;
    }
}

/// How each joint moves the stored vertices.
void R_IqmPoseMatrices(const IqmModel& model, const FrameBlend& blend, Skeleton& moves) {
    R_IqmJointMatrices(model, blend, model.joints.size(), moves);
    // The inverse bind takes a stored vertex into the joint's space, and the placement takes it
    // out again. This waits for the whole chain, since children build on a parent's placement, not
    // on its move.
    for (size_t i = 0; i < model.joints.size(); ++i) moves[i] = moves[i] * model.joints[i].inverseBind;
}

BlendedInfluence Blend(const IqmInfluence& influence, const Skeleton& moves) {
    // A vertex without any weight stays where it is stored; otherwise the sum has to start from
    // zeros.
    BoneMatrix sum = influence.weights[0] > 0 ? BoneMatrix{} : kIdentityBone;
    for (size_t i = 0; i < kJointsPerVertex && influence.weights[i] > 0; ++i) {
        sum = sum + moves[influence.joints[i]] * influence.weights[i];
    }
    return {sum, sum.Cofactors()};
}

FrameBlend WrappedFrames(const refEntity& entity, int frameCount) {
    // Of 10 frames, 12 becomes 2, and -3 becomes 0. The count must not be 0, which holds for a
    // model with poses.
    const auto wrapped = [frameCount](int frame) { return static_cast<size_t>(std::max(frame % frameCount, 0)); };
    return {wrapped(entity.frame), wrapped(entity.oldFrame), entity.backLerp};
}

void SkinVertices(const IqmMesh& mesh, size_t firstVertex) {
    Skeleton moves;
    R_IqmPoseMatrices(*mesh.model, WrappedFrames(*backEnd.entity, mesh.model->frameCount), moves);
    for (size_t i = 0; i < mesh.influences.size(); ++i) blendedInfluences[i] = Blend(mesh.influences[i], moves);
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const BlendedInfluence& influence = blendedInfluences[mesh.influenceOfVertex[i]];
        tess.xyz[firstVertex + i] = Vec4::From(influence.forPoints.Apply(mesh.positions[i]), 1);
        tess.normal[firstVertex + i] = Vec4::From(B_VecFromLocal(mesh.normals[i], influence.forNormals), 0);
    }
}

void CopyVertices(const IqmMesh& mesh, size_t firstVertex) {
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        tess.xyz[firstVertex + i] = Vec4::From(mesh.positions[i], 1);
        tess.normal[firstVertex + i] = Vec4::From(mesh.normals[i], 0);
    }
}

}  // namespace

void R_ComputeIQMPoseMatrices(const IqmModel& model, int frame, int oldFrame, float backLerp,
                              std::span<BoneMatrix, kMaxBones> matrices) {
    Skeleton moves;
    R_IqmPoseMatrices(model, {size_t(frame), size_t(oldFrame), backLerp}, moves);
    // Matrices past the model's joints are left as they were.
    std::copy_n(moves.begin(), std::min(model.joints.size(), matrices.size()), matrices.begin());
}

BoneMatrix IqmPose::ToMatrix() const {
    const Vec3 imaginary = rotation.Xyz();
    BoneMatrix matrix = {.origin = translation};
    for (size_t i = 0; i < matrix.axis.size(); ++i) {
        // Turns each axis v by v + 2w(q x v) + 2q x (q x v). For a quarter turn about z, x gives
        // (1,0,0) + (0,1,0) + (-1,0,0) = (0,1,0). Scaling whole columns makes the scale apply
        // before the rotation.
        const Vec3 twist = Cross(imaginary, kIdentityAxis[i]) * 2;
        matrix.axis[i] = (kIdentityAxis[i] + twist * rotation.w + Cross(imaginary, twist)) * scale[i];
    }
    return matrix;
}

bool R_IqmJointTag(BoneMatrix& tag, const IqmModel& model, int startFrame, int endFrame, float fraction,
                   std::string_view name) {
    const size_t joint = std::ranges::find(model.joints, name, &IqmJoint::name) - model.joints.begin();
    if (joint == model.joints.size()) return false;
    if (model.poses.empty()) {
        tag = model.joints[joint].bind;
        return true;
    }
    // The end frame is the current one and the start frame the old one, so a fraction of 0.25
    // weighs the start by 0.75.
    const FrameBlend blend = {R_NearestFrame(endFrame, model.frameCount), R_NearestFrame(startFrame, model.frameCount),
                              1 - fraction};
    Skeleton placements;
    // All ancestors of a joint come before it, so the later joints need not be placed.
    R_IqmJointMatrices(model, blend, joint + 1, placements);
    tag = placements[joint];
    return true;
}

void RB_TessIQM(const Surface& surface) {
    const auto& mesh = surface.As<IqmMesh>();
    const size_t firstVertex = RB_AppendMeshSurface(mesh);
    (mesh.model->poses.empty() ? CopyVertices : SkinVertices)(mesh, firstVertex);
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        // Written even when the mesh has no colours, so that no colour of an earlier surface stays
        // in the batch.
        tess.vertexColors[firstVertex + i] = mesh.colors.empty() ? ByteColor{} : mesh.colors[i];
    }
}
