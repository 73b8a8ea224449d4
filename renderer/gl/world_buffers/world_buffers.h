#pragma once

#include <cstdint>
#include <span>

#include "renderer/common/scene/surface.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/glx/hooks.h"

// The static surfaces of the world lie in one vertex buffer and one index buffer, each as a numbered item. A batch of
// them is a queue of item numbers.

/// Deletes the buffers and the world programs.
void R_ResetWorldBuffers();

/// The queue as it is drawn: long runs from the index buffer, and the rest from a list in memory.
struct PreparedWorldQueue {
    GLxStaticRuns ranges;
    std::span<const uint32_t> list;
    int vertexCount;
    int indexCount;
};

void RB_QueueWorldBufferItem(int item);
void RB_ClearWorldBufferQueue();
const PreparedWorldQueue& RB_PrepareWorldBufferQueue();
void RB_DrawWorldBufferRanges();
void RB_DrawWorldBufferList();
/// Both, in the order that changes the binding of the index buffer least.
void RB_DrawWorldBufferQueue();

void RB_BindWorldVertexBuffer();
void RB_BindWorldIndexBuffer(bool bound);
/// Also ends `tess.worldBufferMode`.
void RB_UnbindWorldBuffers();
bool RB_WorldVertexBufferBound();

/// 0 for a surface that is not in the buffers.
int RB_SurfaceWorldBufferItem(const Surface& surface);
/// Draws one item's positions and normals at once. False when it cannot. The buffers stay bound until the next.
bool RB_DrawWorldBufferItemDepth(const Shader& shader, int item);
void RB_LeaveWorldBufferDepthMode();
