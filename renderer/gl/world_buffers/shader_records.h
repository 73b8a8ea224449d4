#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "renderer/common/shaders/shader.h"
#include "renderer/glx/hooks.h"

// What the OpenGL back end keeps for each shader and stage: where their static surfaces lie in the world buffers.
// Every permanent shader and stage has its record.

/// The textures that a stage can have here.
constexpr size_t kGlPassTextures = 2;

/// The ARB programs that draw a stage from the world buffers. A key of 0 stands for the fixed functions.
struct WorldProgramKeys {
    uint16_t vertex = 0;
    uint16_t fragment = 0;
    uint16_t fogVertex = 0;  ///< For an eye inside the fog; the next key is for one outside.
    uint16_t fogFragment = 0;
};

struct BackendPass {
    /// The vertex program reflects this texture's coordinates, so none are stored.
    std::array<bool, kGlPassTextures> environmentMapped{};
    /// In bytes from the start of the vertex buffer.
    size_t colorOffset = 0;
    std::array<size_t, kGlPassTextures> coordOffsets{};
    WorldProgramKeys programs;
    /// What the stage's textures and colours make of its description, which they leave as they are once the shader
    /// is made. Its state bits may still change, so what they give is added at each draw.
    GLxStageDescription settled{};
};

struct BackendShader {
    /// In bytes from the start of their buffers. Positions and normals take 16 bytes each.
    size_t vertexBase = 0;
    size_t normalBase = 0;
    size_t indexBase = 0;
    int vertexCount = 0;
    int indexCount = 0;
};

inline bool R_StageStoresCoords(const ShaderPass& stage, size_t texture) {
    return static_cast<int>(texture) < stage.bundleCount && !stage.backend->environmentMapped[texture];
}
