/*
 * Issues draws from the current vertex arrays, falling back to the driver when GLx does not take
 * them. The streamed draw has no such fallback: it returns false and leaves the choice to its
 * caller. The scoped classes at the end hold array locks and polygon offset around a draw.
 */
#include "renderer/gl/shading/draw_calls.h"

#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/shading/stream_block.h"
#include "renderer/gl/state/state_cache.h"

void RB_DrawElements(GLenum mode, int count, const void* indexes, GLxDelegation delegation, GLxOwner owner) {
    if (GLX_DrawElements(mode, count, GL_UNSIGNED_INT, indexes, delegation, owner)) return;
    gl.DrawElements(mode, count, GL_UNSIGNED_INT, indexes);
}

void RB_DrawArrays(GLenum mode, int count, GLxOwner owner) {
    if (!GLX_DrawArrays(mode, 0, count, GLxDelegation::kArrays, owner)) gl.DrawArrays(mode, 0, count);
}

void RB_DrawTriangleIndexes(std::span<const uint32_t> indexes) {
    RB_DrawElements(GL_TRIANGLES, static_cast<int>(indexes.size()), indexes.data(), GLxDelegation::kGeneric,
                    GLxOwner::kGeneric);
}

void RB_DrawBatchTriangles() { RB_DrawTriangleIndexes(tess.Indexes()); }

// Positions are stored as four floats, so the stride is a Vec4 although only three are read.
void RB_PointAtBatchPositions() { GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), tess.xyz.data()); }

void RB_DrawPoints(GLenum mode, std::span<const Vec3> points, GLxOwner owner) {
    // The pointer stays on these points afterwards; RB_PointAtBatchPositions must be called before
    // the batch is drawn again.
    GL_VertexPointer(3, GL_FLOAT, sizeof(Vec3), points.data());
    RB_DrawArrays(mode, static_cast<int>(points.size()), owner);
}

bool RB_DrawStreamedVertices(std::span<const Vec3> points, GLenum mode, uint32_t stageFlags, uint32_t drawClass) {
    if (!GLX_StreamDrawEnabled()) return false;
    if (!glCaps.buffers || points.empty()) {
        GLX_StreamCountDrawSkip(glCaps.buffers ? GLxStreamSkip::kMissingInput : GLxStreamSkip::kNoBuffers);
        return false;
    }
    StreamBlock block({{points.data(), points.size()}});
    GLxStreamDraw draw = {.vertices = static_cast<int>(points.size()),
                          .bytes = block.Size(),
                          .stageFlags = stageFlags,
                          .drawClass = drawClass};
    // Without a block nothing is drawn, but the attempt is still recorded below.
    if (block) {
        block.Bind();
        // While a buffer is bound, the pointer is taken as an offset into it, so Bind has to come
        // first.
        GL_VertexPointer(3, GL_FLOAT, sizeof(Vec3), block.At(0));
        draw.drawn =
            GLX_DrawArraysState(mode, 0, draw.vertices, GLxDelegation::kNone, GLxOwner::kStream, stageFlags, drawClass);
        block.Unbind();
        // This must follow Unbind, or the address of the batch's array would be read as an offset
        // into the stream buffer.
        RB_PointAtBatchPositions();
    }
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

// An empty batch is not locked, because LockArraysEXT rejects a count of zero.
ScopedLockedArrays::ScopedLockedArrays(bool wanted) : locked_(wanted && glCaps.lockedArrays && tess.vertexCount > 0) {
    if (locked_) gl.LockArraysEXT(0, tess.vertexCount);
}

void ScopedLockedArrays::Unlock() {
    if (locked_) gl.UnlockArraysEXT();
    // Clearing the flag keeps the destructor from unlocking again after an early Unlock, which
    // would be a GL error.
    locked_ = false;
}

ScopedShaderOffset::ScopedShaderOffset() : ScopedEnable(GL_POLYGON_OFFSET_FILL, tess.shader->polygonOffset) {
    if (tess.shader->polygonOffset) gl.PolygonOffset(r_offsetFactor->value, r_offsetunits->value);
}
