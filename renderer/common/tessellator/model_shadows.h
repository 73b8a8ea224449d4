#pragma once

// The two kinds of shadow that are made from a model's own batch.

/// Counting in the stencil buffer takes at least this many bits.
constexpr int kLeastShadowStencilBits = 4;

/// Slides the vertices along the light onto the entity's shadow plane.
void RB_FlattenOntoShadowPlane();

/// Replaces the batch's triangles by the walls of the space that it shades, which face inward. Their far ends follow
/// the batch's own positions, so the indexes reach to twice `tess.vertexCount`.
void RB_BuildShadowVolume();
