#include "renderer/common/models/mesh.h"

#include <algorithm>

#include "renderer/common/tessellator/tessellator.h"

Bounds R_MeshFrameBox(std::span<const MeshFrame> frames, const refEntity& entity) {
    const FrameBlend blend = FrameBlend::Of(entity, frames.size());
    Bounds bounds = frames[blend.frame].bounds;
    bounds.Include(frames[blend.oldFrame].bounds);
    return bounds;
}

size_t RB_AppendMeshSurface(const MeshSurface& surface) {
    const auto vertexCount = static_cast<int>(surface.VertexCount());
    const auto indexCount = static_cast<int>(surface.indexes.size());
    RB_LeaveWorldBufferMode();
    RB_CheckOverflow(vertexCount, indexCount);
    tess.surfaceKind = surface.kind;

    const auto first = static_cast<uint32_t>(tess.vertexCount);
    RB_AppendIndexes(surface.indexes, first);
    std::ranges::copy(surface.texCoords, tess.texCoords0.begin() + first);
    // A model brings no lights of its own; its vertices take those of the batch, which the slots must not keep from
    // a surface drawn before.
    std::fill_n(tess.vertexDlightMask.begin() + first, vertexCount, tess.dlightMask);
    tess.vertexCount += vertexCount;
    return first;
}
