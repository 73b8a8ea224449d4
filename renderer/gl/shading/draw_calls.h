#pragma once

#include <cstdint>
#include <span>

#include "base/math/vec3.h"
#include "renderer/gl/api/opengl.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/glx/hooks.h"

// Draws from the arrays as they are pointed. Each is offered to GLx, and goes straight to the driver when refused.

void RB_DrawElements(GLenum mode, int count, const void* indexes, GLxDelegation delegation, GLxOwner owner);
void RB_DrawArrays(GLenum mode, int count, GLxOwner owner = GLxOwner::kDebug);
void RB_DrawTriangleIndexes(std::span<const uint32_t> indexes);
/// All the triangles of the batch.
void RB_DrawBatchTriangles();

/// Points the positions at those of the batch.
void RB_PointAtBatchPositions();
/// Points the positions at these, and draws them.
void RB_DrawPoints(GLenum mode, std::span<const Vec3> points, GLxOwner owner = GLxOwner::kDebug);
/// The same through the dynamic stream. False when nothing was drawn.
bool RB_DrawStreamedVertices(std::span<const Vec3> points, GLenum mode, uint32_t stageFlags, uint32_t drawClass);

/// Tells the driver, where it can be told, that the batch's arrays will not change.
class ScopedLockedArrays : GlScope {
public:
    explicit ScopedLockedArrays(bool wanted = true);
    ~ScopedLockedArrays() { Unlock(); }
    void Unlock();

private:
    bool locked_;
};

/// Applies r_offsetFactor and r_offsetunits, if the batch's shader asks for them.
class ScopedShaderOffset : ScopedEnable {
public:
    ScopedShaderOffset();
};
