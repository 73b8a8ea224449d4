/*
 * Turns sprites and loose corners into four-vertex polygons for the renderer. CG_DrawSpritePolygon
 * gets two half sides from the current view axis, so cg.scene must already hold this frame's view,
 * and passes the corners to CG_AddQuad, which gives all four the same colour.
 */
#include "game/client/effects/quads.h"

#include <utility>

#include "base/math/trig.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

void CG_AddQuad(ShaderHandle shader, const std::array<Vec3, 4>& corners, const QuadTexCoords& texCoords,
                ByteColor colour) {
    std::array<PolyVertex, 4> vertices;
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = {corners[i], texCoords[i], colour};
    CG_SysAddPolygon(shader, vertices.size(), vertices.data());
}

namespace {

/// The half sides of a sprite of this radius, turned by its rotation within the view's plane.
std::pair<Vec3, Vec3> SpriteHalfSides(const refEntity& sprite) {
    const Axis& view = cg.scene.viewAxis;
    if (sprite.rotation == 0) return {view[kAxisLeft] * sprite.radius, view[kAxisUp] * sprite.radius};
    const auto [sine, cosine] = B_SinCos(sprite.rotation * kRadiansPerDegree);
    // A rotation of 90 degrees makes the left side point down the view and the up side point left.
    return {(view[kAxisLeft] * cosine - view[kAxisUp] * sine) * sprite.radius,
            (view[kAxisUp] * cosine + view[kAxisLeft] * sine) * sprite.radius};
}

}  // namespace

void CG_DrawSpritePolygon(const refEntity& sprite) {
    const auto [left, up] = SpriteHalfSides(sprite);
    const Vec3 at = sprite.origin;
    // The corners start at the top left and go right, which is the order that kQuadRightFirst
    // expects.
    CG_AddQuad(sprite.customShader, {at + left + up, at - left + up, at - left - up, at + left - up}, kQuadRightFirst,
               sprite.shaderColor);
}
