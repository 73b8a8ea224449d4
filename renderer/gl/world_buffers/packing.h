#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "renderer/glx/hooks.h"

struct WorldSurface;

/// One static surface.
struct WorldBufferItem {
    int firstIndex;  ///< In the index buffer.
    int indexCount;
    int vertexCount;
};

/// The contents of the world buffers. Each shader has one block of vertex arrays, from whose start its indexes count.
struct PackedWorld {
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indexes;
    std::vector<WorldBufferItem> items;  ///< The first stands for none.
    std::vector<GLxStaticPacket> packets;
    GLxStaticBatches census;
    int vertexCount;
};

/// Shapes and shades the surfaces whose shaders allow it, gives them their item numbers, and tells the shaders'
/// records where their arrays lie.
PackedWorld R_PackStaticSurfaces(std::span<WorldSurface> surfaces);
