#pragma once

#include "renderer/common/tessellator/tessellator.h"

/// One dynamic light as a texture that is projected straight down onto the batch.
struct ProjectedLight {
    Tessellator::PerVertex<Vec2> texCoords;
    Tessellator::PerVertex<Vec4> colors;
    /// The triangles that it reaches.
    std::span<const uint32_t> indexes;
    /// What belongs to surfaces that it does not reach at all.
    int culledVertices;
    int culledIndexes;
};

/// `lightBit` is the light's in the batch's masks. The result is good until the next call.
const ProjectedLight& RB_ProjectLightOntoBatch(const DynamicLight& light, uint32_t lightBit);
