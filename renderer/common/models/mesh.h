#pragma once

#include <algorithm>
#include <span>

#include "abi/renderer/scene.h"
#include "base/math/bounds.h"
#include "base/text/path.h"
#include "renderer/common/scene/surface.h"

// What the three formats of mesh models have in common.

struct Shader;

/// Where a model is in one frame of its animation.
struct MeshFrame {
    Bounds bounds;
    Vec3 center;
    float radius;
};

/// Where a back end keeps a surface's indexes and texture coordinates between frames. It alone reads and writes this;
/// what it wrote holds for the generation of its store that wrote it, and 0 is none.
struct KeptMeshArrays {
    uint32_t generation = 0;
    uint32_t indexOffset = 0;
    uint32_t coordOffset = 0;
};

struct MeshSurface : Surface {
    char name[kMaxGamePath];  ///< In lower case.
    /// Its own, which an entity chooses among by number, or replaces.
    std::span<const Shader*> shaders;
    std::span<uint16_t> indexes;
    std::span<Vec2> texCoords;  ///< One for each vertex.
    mutable KeptMeshArrays kept;

    size_t VertexCount() const { return texCoords.size(); }
};

/// The nearest of a model's frames, of which there is at least one.
inline size_t R_NearestFrame(int frame, size_t frameCount) {
    return std::min<size_t>(std::max(frame, 0), frameCount - 1);
}

/// Two frames of a model, and how far the pose lies toward the older.
struct FrameBlend {
    size_t frame, oldFrame;
    float backLerp;

    static FrameBlend Of(const refEntity& entity, size_t frameCount) {
        const size_t frame = R_NearestFrame(entity.frame, frameCount);
        const size_t oldFrame = R_NearestFrame(entity.oldFrame, frameCount);
        return {frame, oldFrame, frame == oldFrame ? 0 : entity.backLerp};
    }
};

/// The box around both of the entity's frames.
Bounds R_MeshFrameBox(std::span<const MeshFrame> frames, const refEntity& entity);

/// Adds a surface's triangles, texture coordinates and light marks to the batch. Returns the place of its first
/// vertex there, for the caller to fill in the positions and normals.
size_t RB_AppendMeshSurface(const MeshSurface& surface);
