#include "renderer/common/models/mesh.h"

#include <algorithm>

#include <emmintrin.h>

#include "renderer/common/tessellator/tessellator.h"

namespace {

constexpr size_t kMarksPerStore = sizeof(__m128i) / sizeof(uint32_t);

/// Four marks a store: one at a time, the stores of a large surface's marks outrun the store queue.
void FillLightMarks(uint32_t* first, size_t count, uint32_t marks) {
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(marks));
    size_t i = 0;
    for (; i + kMarksPerStore <= count; i += kMarksPerStore) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i), four);
    }
    for (; i < count; ++i) first[i] = marks;
}

}  // namespace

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
    tess.soleMesh = first == 0 && tess.indexCount == 0 ? &surface : nullptr;
    RB_AppendIndexes(surface.indexes, first);
    std::ranges::copy(surface.texCoords, tess.texCoords0.begin() + first);
    // A model brings no lights of its own; its vertices take those of the batch, which the slots must not keep from
    // a surface drawn before.
    FillLightMarks(tess.vertexDlightMask.data() + first, static_cast<size_t>(vertexCount), tess.dlightMask);
    tess.vertexCount += vertexCount;
    return first;
}
