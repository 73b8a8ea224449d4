#pragma once

#include <span>

#include "base/math/color.h"
#include "base/math/vec2.h"
#include "base/math/vec4.h"
#include "renderer/common/shaders/shader_pass.h"

// What a shader computes for each vertex of the batch.

struct WorldFog;

void RB_ApplyVertexDeforms();
/// In a shadow map's view, moves the vertices along their normals so that surfaces do not shadow themselves.
void RB_OffsetShadowCasterVertices();

/// Fills `tess.stageColors[texture]`.
void RB_ComputeStageColors(const ShaderPass& stage, size_t texture = 0);
/// Sets `tess.stageTexCoordPtr[index]`.
void RB_ComputeStageTexCoords(size_t index, const PassTexture& texture);

/// From a position in the current entity's space to the coordinates of the fog image.
struct FogPlanes {
    Vec4 distance;
    Vec4 depth;
    float eyeDepth;  ///< Below the fog's surface.
    bool eyeOutside;
    const WorldFog* fog;

    Vec2 CoordsAt(Vec3 position) const;
    /// The share of a colour that the fog leaves, 0..1.
    float ClearnessAt(Vec3 position) const;
};

/// Takes a fog of the world, and the back end's current orientation.
FogPlanes RB_ComputeFogPlanes(int fogIndex);
/// Fills the first set of stage values for the pass that lays fog over the batch.
void RB_ComputeFogPassValues();
