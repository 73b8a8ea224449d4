#pragma once

#include "base/bytes/byte_reader.h"
#include "base/math/vec4.h"
#include "renderer/common/models/bone_matrix.h"
#include "renderer/common/models/mesh.h"

// Models that store every vertex in every frame.

constexpr uint32_t kMd3Identifier = B_FourCC("IDP3");
constexpr size_t kMd3HeaderSize = 108;
constexpr float kMd3UnitsPerStep = 1.0f / 64;

struct Md3Vertex {
    std::array<int16_t, 3> steps;
    /// Of the normal, in 256ths of a turn: down from the z axis, and then around it.
    uint8_t tilt, bearing;

    Vec3 Position() const {
        return Vec3{static_cast<float>(steps[0]), static_cast<float>(steps[1]), static_cast<float>(steps[2])} *
               kMd3UnitsPerStep;
    }
};

struct Md3Surface : MeshSurface {
    std::span<Md3Vertex> vertices;  ///< Frame after frame.
    std::span<Bounds> frameBounds;  ///< Empty without vertices.
    /// Of a surface with a single frame, which every entity draws in the same pose: its vertices decoded once, as
    /// points and unit normals. Empty for a surface of several frames.
    std::span<Vec4> decodedPositions, decodedNormals;
};

struct Md3Tag {
    char name[kMaxGamePath];
    BoneMatrix placement;
};

/// One level of detail.
struct Md3Model {
    std::span<MeshFrame> frames;
    std::span<Md3Tag> tags;  ///< Frame after frame.
    std::span<Md3Surface> surfaces;
    int fileSize;
};

/// Takes a file that begins with a whole header of this format. Null, after a warning, when it is broken.
const Md3Model* R_LoadMD3(ByteSpan file, const char* modelName);
/// Decodes the vertices of a surface that has a single frame, for every draw of it to copy.
void R_DecodeSoleMD3Frame(Md3Surface& surface);
/// Where the vertices of a pose are written: as points, and as unit normals, each array from the first vertex on.
struct PoseArrays {
    Vec4* positions;
    Vec4* normals;
};
/// Writes the surface's vertices, points and normals alike, as the back end's current entity poses them: what a batch
/// of the surface would hold of them.
void RB_PoseMD3(const Md3Surface& surface, const PoseArrays& to);
/// Null when there is no tag of exactly that name.
const BoneMatrix* R_GetMD3Tag(const Md3Model& model, int frame, std::string_view name);
