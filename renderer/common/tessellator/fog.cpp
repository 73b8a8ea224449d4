/*
 * Maps positions in the current model's space to coordinates in the fog image: x grows with the
 * distance ahead of the eye, and y with the share of the ray that lies in fog. The planes are set
 * up once from the back end's orientation, so each vertex costs little more than two dot products.
 * The fog pass stores the coordinates, while ClearnessAt turns them into a fading factor.
 */
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/fog_curve.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"

namespace {

/// Half a texel of the fog image.
constexpr float kDistanceBias = 1.0f / 512;
/// The rows of the fog image for a ray that is wholly outside the fog, and wholly inside.
constexpr float kRowClear = 1.0f / 32;
constexpr float kRowSubmerged = 31.0f / 32;
constexpr size_t kEyeDepthRow = 2;

}  // namespace

FogPlanes RB_ComputeFogPlanes(int fogIndex) {
    const WorldFog& fog = world->fogs[static_cast<size_t>(fogIndex)];
    const ViewOrientation& space = backEnd.orientation;
    const float originDistance = Dot(space.origin - backEnd.view.origin, backEnd.view.axis[kAxisForward]);

    // Fog without a surface keeps eyeDepth at 1, so the eye counts as inside it.
    FogPlanes planes = {.eyeDepth = 1, .fog = &fog};
    // Eye space looks down negative z, so the negated row measures depth ahead.
    planes.distance = Vec4::From(-R_MatrixRow(space.modelView, kEyeDepthRow).Xyz(), originDistance) * fog.textureScale;
    planes.distance.w += kDistanceBias;
    if (fog.hasSurface) {
        planes.depth = Vec4::From(B_VecRotate(fog.surface.normal, space.axis), fog.surface.DistanceTo(space.origin));
        planes.eyeDepth = Dot(planes.depth, Vec4::From(space.viewOrigin, 1));
    }
    planes.eyeOutside = planes.eyeDepth < 0;
    return planes;
}

Vec2 FogPlanes::CoordsAt(Vec3 position) const {
    const Vec4 point = Vec4::From(position, 1);
    const float below = Dot(depth, point);
    float row = below < 0 ? kRowClear : kRowSubmerged;
    // With eyeDepth -10 and below 30, 30 / 40 of the ray is in fog, which gives a row three
    // quarters of the way from clear to submerged.
    if (eyeOutside) row = below < 1 ? kRowClear : Lerp(kRowClear, kRowSubmerged, below / (below - eyeDepth));
    return {Dot(distance, point), row};
}

float FogPlanes::ClearnessAt(Vec3 position) const {
    const Vec2 coords = CoordsAt(position);
    return B_ClampFloat(0, 1, 1 - R_FogCurveValue(coords.x, coords.y));
}

void RB_ComputeFogPassValues() {
    const FogPlanes planes = RB_ComputeFogPlanes(tess.fogIndex);
    for (int i = 0; i < tess.vertexCount; ++i) {
        tess.stageColors[0][i] = planes.fog->color;
        tess.stageTexCoords[0][i] = planes.CoordsAt(tess.xyz[i].Xyz());
    }
    tess.stageTexCoordPtr[0] = tess.stageTexCoords[0].data();
}
