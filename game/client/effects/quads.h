#pragma once

#include "abi/renderer/scene.h"

// Four-cornered polygons, which cost the renderer less than entities do.

using QuadTexCoords = std::array<Vec2, 4>;
/// These begin at the picture's top left, and go on to its right or down it.
constexpr QuadTexCoords kQuadRightFirst = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
constexpr QuadTexCoords kQuadDownFirst = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};

void CG_AddQuad(ShaderHandle shader, const std::array<Vec3, 4>& corners, const QuadTexCoords& texCoords,
                ByteColor colour = kByteColorWhite);
/// Draws a sprite as a quad that faces the camera.
void CG_DrawSpritePolygon(const refEntity& sprite);
