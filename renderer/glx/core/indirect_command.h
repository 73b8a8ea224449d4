#pragma once

#include <cstdint>

/// OpenGL's record of one indirect indexed draw, as a draw-indirect buffer holds it.
struct GLxIndirectCommand {
    uint32_t count = 0;
    uint32_t instanceCount = 0;
    uint32_t firstIndex = 0;
    int32_t baseVertex = 0;
    uint32_t baseInstance = 0;

    bool Drawable() const { return count && instanceCount; }
};
static_assert(sizeof(GLxIndirectCommand) == 20);
constexpr int kGLxCommandBytes = sizeof(GLxIndirectCommand);
