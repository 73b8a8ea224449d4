/*
 * Builds the shapes of entities that are described by a few numbers and not by a model.
 * RB_TessEntity picks the shape by the current entity's type: sprites, rails and lightning are
 * appended to the batch in `tess`, while beams and the axis marker go straight to the back end.
 * Rail cores and lightning share the same ribbon, which is turned towards the viewer.
 */
#include <algorithm>

#include "base/math/trig.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

constexpr size_t kBeamSides = 6;
constexpr float kBeamRadius = 4;

/// The length over which a rail's texture repeats.
constexpr float kRailTextureLength = 256;
constexpr float kRailStartBrightness = 0.25f;
constexpr float kRingRadiusPerWidth = 0.25f;
/// Keeps an absurd length or a tiny segment from stalling the frame.
constexpr int kMaxRailSegments = 1 << 16;

constexpr int kLightningBlades = 4;
constexpr float kLightningHalfWidth = 8;

// The rotation is in degrees and turns the view's own left and up axes, so the sprite keeps facing
// the viewer. At 90 degrees, left becomes the view's down and up becomes its left.
void TessSprite(const refEntity& entity) {
    const Axis& view = backEnd.view.axis;
    const auto [sine, cosine] = entity.rotation == 0 ? SineCosine{0, 1} : B_SinCos(entity.rotation * kRadiansPerDegree);
    const Vec3 left = (view[kAxisLeft] * cosine - view[kAxisUp] * sine) * entity.radius;
    const Vec3 up = (view[kAxisUp] * cosine + view[kAxisLeft] * sine) * entity.radius;
    RB_AppendBillboard(entity.origin, backEnd.view.IsMirrored() ? -left : left, up, entity.shaderColor);
}

void DrawBeam(const refEntity& entity) {
    const Vec3 along = entity.oldOrigin - entity.origin;
    Vec3 direction = along;
    // A beam without length has no direction to build a tube around. Normalizing works in place,
    // which is why `along` keeps the full length separately.
    if (B_VecNormalize(direction) == 0) return;
    Vec3 across;
    B_MakePerpendicular(across, direction);

    // Seven pairs of points for six sides: the last pair, at 360 degrees, repeats the first and
    // closes the tube.
    std::array<Vec3, 2 * (kBeamSides + 1)> strip;
    for (size_t i = 0; i <= kBeamSides; ++i) {
        const float degrees = 360.0f / kBeamSides * static_cast<float>(i);
        strip[2 * i] = entity.origin + B_RotateAroundDirection(direction, across * kBeamRadius, degrees);
        strip[2 * i + 1] = strip[2 * i] + along;
    }
    Backend_DrawBeam(strip);
}

// Drops the fraction, so a distance of 300.7 counts as 300.
float WholeLength(Vec3 start, Vec3 end) { return __builtin_truncf(Distance(start, end)); }

/// Across a line, so that a ribbon along it faces the viewer.
Vec3 SideToViewer(Vec3 start, Vec3 end) {
    const Vec3 eye = backEnd.view.origin;
    // The normal of the plane through the eye and both ends. When the eye lies on the line itself,
    // the cross product is zero and gives no side.
    return Normalized(Cross(Normalized(start - eye), Normalized(end - eye)));
}

void RB_AppendRailCore(Vec3 start, Vec3 end, Vec3 halfWidth, ByteColor color) {
    // A rail of 512 units shows its texture twice.
    const float repeats = WholeLength(start, end) / kRailTextureLength;
    ByteColor dimmed = color;
    // Only the first corner at the start gets this quarter brightness, so 200 becomes 50; its
    // alpha stays as it was.
    for (size_t i = 0; i < 3; ++i) dimmed[i] = B_FloatToByte(color[i] * kRailStartBrightness);
    RB_AppendQuadVertices({{{start + halfWidth, {0, 0}, dimmed},
                            {start - halfWidth, {0, 1}, color},
                            {end + halfWidth, {repeats, 0}, color},
                            {end - halfWidth, {repeats, 1}, color}}},
                          {0, 1, 2, 2, 1, 3});
}

void TessRailCore(const refEntity& entity) {
    // The cvar is used as the half width, so the ribbon is twice r_railCoreWidth across.
    const Vec3 side = SideToViewer(entity.oldOrigin, entity.origin) * static_cast<float>(r_railCoreWidth->integer);
    RB_AppendRailCore(entity.oldOrigin, entity.origin, side, entity.shaderColor);
}

void RB_AppendRailRings(int segmentCount, Vec3 start, Vec3 step, Vec3 right, Vec3 up, ByteColor color) {
    // Five segments give four rings, at one to four steps from the start. With one segment or
    // none, a single ring is drawn at the start itself.
    const int ringCount = std::max(segmentCount - 1, 1);
    if (ringCount > 1) start += step;
    // The corners lie on the diagonals.
    const float reach = kRingRadiusPerWidth * static_cast<float>(r_railWidth->integer) * B_Sqrt(0.5f);
    // At a width of 16 each axis gets 2.83, which puts the corners 4 units from the rail, a
    // quarter of the width.
    right *= reach;
    up *= reach;
    for (int ring = 0; ring < ringCount; ++ring, start += step) {
        RB_AppendQuadVertices({{{start + right + up, {1, 0}, color},
                                {start - right + up, {1, 1}, color},
                                {start - right - up, {0, 1}, color},
                                {start + right - up, {0, 0}, color}}},
                              kQuadAround);
    }
}

void TessRailRings(const refEntity& entity) {
    const Vec3 direction = Normalized(entity.origin - entity.oldOrigin);
    // At least 1, so the division below is never by zero or by a negative length.
    const float segment = std::max(r_railSegmentLength->value, 1.0f);
    const int count = std::min(B_FloatToInt(WholeLength(entity.oldOrigin, entity.origin) / segment), kMaxRailSegments);
    const auto [right, up] = B_MakeNormalBasis(direction);
    RB_AppendRailRings(count, entity.oldOrigin, direction * segment, right, up, entity.shaderColor);
}

void TessLightning(const refEntity& entity) {
    const Vec3 direction = Normalized(entity.oldOrigin - entity.origin);
    Vec3 side = SideToViewer(entity.origin, entity.oldOrigin);
    // A blade reaches out on both sides of the line, so four of them at steps of 45 degrees are
    // spread evenly around it. The first one faces the viewer.
    for (int blade = 0; blade < kLightningBlades; ++blade) {
        RB_AppendRailCore(entity.origin, entity.oldOrigin, side * kLightningHalfWidth, entity.shaderColor);
        side = B_RotateAroundDirection(direction, side, 180.0f / kLightningBlades);
    }
}

}  // namespace

// The range test depends on the order of the entity types: whatever is listed from kRefBeam to
// kRefLightning counts as a beam.
SurfaceFeature RB_EntityFeature(const refEntity& entity) {
    if (entity.reType >= kRefBeam && entity.reType <= kRefLightning) return kFeatureBeam;
    return entity.renderfx & (kRenderOwnViewOnly | kRenderDepthHack) ? kFeatureViewWeapon : kFeatureEntity;
}

void RB_TessEntity(const Surface&) {
    // Must come before any shape is appended, as the vertices built here go into the batch's own
    // arrays.
    RB_LeaveWorldBufferMode();
    const refEntity& entity = *backEnd.entity;
    switch (entity.reType) {
        case kRefSprite: TessSprite(entity); break;
        case kRefBeam: DrawBeam(entity); break;
        case kRefRailCore: TessRailCore(entity); break;
        case kRefRailRings: TessRailRings(entity); break;
        case kRefLightning: TessLightning(entity); break;
        default: Backend_DrawAxisMarker(); break;
    }
    tess.surfaceKind = SK_ENTITY;
    // Added to the features already there, since the batch may hold other surfaces as well.
    tess.surfaceFeatures |= RB_EntityFeature(entity);
}
