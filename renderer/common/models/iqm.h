#pragma once

#include "base/bytes/byte_reader.h"
#include "base/math/vec4.h"
#include "renderer/common/models/bone_matrix.h"
#include "renderer/common/models/mesh.h"

// Models with a tree of joints, each posed relative to its parent in every frame.

struct IqmModel;

struct IqmPose {
    Vec3 translation;
    Vec4 rotation;  ///< A unit quaternion.
    Vec3 scale;

    BoneMatrix ToMatrix() const;
};

struct IqmJoint {
    std::string_view name;
    int parent;       ///< An earlier joint, or -1.
    BoneMatrix bind;  ///< Where it is, in the model's space, when the vertices are where they are stored.
    BoneMatrix inverseBind;
};

constexpr size_t kJointsPerVertex = 4;

/// The joints that move a vertex. The first weight of 0 ends them.
struct IqmInfluence {
    std::array<uint8_t, kJointsPerVertex> joints;
    std::array<float, kJointsPerVertex> weights;

    friend bool operator==(const IqmInfluence&, const IqmInfluence&) = default;
};

struct IqmMesh : MeshSurface {
    const IqmModel* model;
    std::span<Vec3> positions;
    std::span<Vec3> normals;
    std::span<ByteColor> colors;  ///< May be empty.
    /// The distinct ones, so that each is blended only once. Empty without joints.
    std::span<IqmInfluence> influences;
    std::span<uint16_t> influenceOfVertex;
};

struct IqmModel {
    std::span<IqmMesh> surfaces;
    std::span<IqmJoint> joints;
    int frameCount;
    std::span<IqmPose> poses;  ///< One for each joint, frame after frame; or none.
    /// One for each frame, or one for a model without frames. Empty when the file leaves them out.
    std::span<MeshFrame> extents;
    int fileSize;
};

/// How each joint moves the stored vertices between two frames (both within the model's frames), blended by
/// `backLerp`. The model must have poses.
void R_ComputeIQMPoseMatrices(const IqmModel& model, int frame, int oldFrame, float backLerp,
                              std::span<BoneMatrix, kMaxBones> matrices);

/// Null when it is broken, which is not always reported.
const IqmModel* R_LoadIQM(ByteSpan file, const char* modelName);
/// False when there is no joint of exactly that name.
bool R_IqmJointTag(BoneMatrix& tag, const IqmModel& model, int startFrame, int endFrame, float fraction,
                   std::string_view name);
