#include "game/client/effects/quads.h"

#include "base/math/trig.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

void CG_AddQuad(ShaderHandle shader, const std::array<Vec3, 4>& corners, const QuadTexCoords& texCoords,
                ByteColor colour) {
    std::array<PolyVertex, 4> vertices;
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = {corners[i], texCoords[i], colour};
    CG_SysAddPolygon(shader, vertices.size(), vertices.data());
}

void CG_DrawSpritePolygon(const refEntity& sprite) {
    const Axis& view = cg.scene.viewAxis;
    const auto [sine, cosine] = B_SinCos(sprite.rotation * kRadiansPerDegree);
    const Vec3 left = (view[kAxisLeft] * cosine - view[kAxisUp] * sine) * sprite.radius;
    const Vec3 up = (view[kAxisUp] * cosine + view[kAxisLeft] * sine) * sprite.radius;
    const Vec3 at = sprite.origin;
    CG_AddQuad(sprite.customShader, {at + left + up, at - left + up, at - left - up, at + left - up}, kQuadRightFirst,
               sprite.shaderColor);
}
