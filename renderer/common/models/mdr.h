#pragma once

#include "base/bytes/byte_reader.h"
#include "renderer/common/models/bone_matrix.h"
#include "renderer/common/models/mesh.h"

// Models that store a matrix for each bone in every frame, and their own levels of detail.

constexpr uint32_t kMdrIdentifier = B_FourCC("RDM5");

struct MdrData;

struct MdrWeight {
    uint32_t bone;
    float weight;
    Vec3 offset;  ///< The vertex in the bone's space.
};

struct MdrVertex {
    Vec3 normal;
    uint32_t weightCount;
};

struct MdrSurface : MeshSurface {
    const MdrData* model;
    std::span<MdrVertex> vertices;
    std::span<MdrWeight> weights;  ///< Vertex after vertex.
};

struct MdrTag {
    char name[32];
    uint32_t bone;
};

struct MdrData {
    std::span<MeshFrame> frames;
    size_t boneCount;
    std::span<BoneMatrix> bones;            ///< Frame after frame.
    std::span<std::span<MdrSurface>> lods;  ///< The most detailed first.
    std::span<MdrTag> tags;
    int expandedSize;  ///< Of the file, had its frames not been compressed.

    std::span<const BoneMatrix> BonesIn(size_t frame) const { return bones.subspan(frame * boneCount, boneCount); }
};

/// Takes a file that begins with the identifier. Null, after a warning, when it is broken.
const MdrData* R_LoadMDR(ByteSpan file, const char* modelName);
/// Null when there is no tag of exactly that name.
const BoneMatrix* R_GetMDRTag(const MdrData& model, int frame, std::string_view name);
