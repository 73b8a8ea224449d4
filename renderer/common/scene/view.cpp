/*
 * Builds the matrices, frustum planes and orientations of a view, and projects points with them. A
 * view is prepared in steps: its orientation, then the x, y and w rows of the projection with the
 * frustum, and last the depth row, once the far distance is known. A view through a portal then
 * has its depth row changed so that nothing between the eye and the portal's plane is drawn.
 * Entity orientations build on the view's world orientation, so that must be set first.
 */
#include "renderer/common/scene/view.h"

#include <cmath>

#include "renderer/common/scene/front_end.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr size_t kRowX = 0;
constexpr size_t kRowY = 1;
constexpr size_t kRowDepth = 2;
constexpr size_t kRowW = 3;

/// The part of the plane at the projection distance that a view sees.
struct ViewWindow {
    float distance;
    Vec2 halfSize;
    float eyeOffset;  ///< To the left.
};

// The setting divides, so a larger value brings the eyes closer: a distance of 64 and a separation
// of 8 give 8 units. Zero turns the offset off.
float EyeOffset(StereoFrame eye, float projectionDistance) {
    if (eye == kStereoCenter || r_stereoSeparation->value == 0) return 0;
    const float offset = projectionDistance / r_stereoSeparation->value;
    return eye == kStereoLeft ? offset : -offset;
}

void R_BuildFrustumPlanes(ViewSetup& view, const ViewWindow& window) {
    const Vec3 forward = view.axis[kAxisForward];
    const Vec3 left = view.axis[kAxisLeft];
    const Vec3 up = view.axis[kAxisUp];
    const Vec3 eye = view.origin + left * window.eyeOffset;
    // Makes a plane through the eye and one edge of the window, with its normal pointing into the
    // view. When `reach` equals the distance, as at a 90 degree field of view, the normal lies
    // halfway between `forward` and `inward`.
    const auto side = [&](Vec3 inward, float reach) {
        const Vec3 normal = (forward * reach + inward * window.distance) / std::hypot(reach, window.distance);
        return B_MakePlane(normal, Dot(eye, normal));
    };
    // An eye moved to the left is farther from the window's right edge and nearer to its left one.
    view.frustum[kFrustumRight] = side(left, window.halfSize.x + window.eyeOffset);
    view.frustum[kFrustumLeft] = side(-left, window.halfSize.x - window.eyeOffset);
    view.frustum[kFrustumBottom] = side(up, window.halfSize.y);
    view.frustum[kFrustumTop] = side(-up, window.halfSize.y);
    view.frustum[kFrustumNear] = B_MakePlane(forward, Dot(eye, forward) + r_znear->value);
}

float Sign(float value) { return static_cast<float>((value > 0) - (value < 0)); }

/// Tilts the near plane onto the portal's, and the far plane so that the frustum's farthest corner stays inside.
void ClipAtPortalPlane(ViewSetup& view) {
    const Vec3 normal = B_VecRotate(view.portalPlane.normal, view.axis);
    // Eye space has x to the right, y up and z backward, hence the two negated parts. The eye is
    // its origin, so the last part is the eye's own distance from the plane.
    const Vec4 plane = {-normal[kAxisLeft], normal[kAxisUp], -normal[kAxisForward],
                        view.portalPlane.DistanceTo(view.origin)};
    const Vec4 x = R_MatrixRow(view.projection, kRowX);
    const Vec4 y = R_MatrixRow(view.projection, kRowY);
    const Vec4 depth = R_MatrixRow(view.projection, kRowDepth);
    // The corner of the clip volume on the plane's inner side, taken back through the projection
    // to eye space. This reads the depth row, which must already hold the ordinary perspective
    // values.
    const Vec4 farCorner = {(Sign(plane.x) + x.z) / x.x, (Sign(plane.y) + y.z) / y.y, -1, (1 + depth.z) / depth.w};
    // Clip z + w becomes the scaled plane distance, which is 0 on the portal's plane, so the near
    // plane lies there. At the far corner it is 2 while w is 1, so z is 1, exactly on the far
    // plane.
    R_SetMatrixRow(view.projection, kRowDepth, plane * (2 / Dot(plane, farCorner)) + Vec4{0, 0, 1, 0});
}

/// Where the eye is in the entity's own space, in the entity's own units when its axes are scaled.
Vec3 EyeInEntitySpace(const refEntity& entity, Vec3 eye) {
    const Vec3 local = B_VecRotate(eye - entity.origin, entity.axis);
    if (!entity.axesScaled) return local;
    // The forward axis alone supplies the scale. A zero length puts the eye at the entity's origin
    // instead of dividing by zero.
    const float scale = Length(entity.axis[kAxisForward]);
    return local * (scale != 0 ? 1 / scale : 0);
}

/// From -1..1 to 0..1.
float ToFraction(float normalized) { return (normalized + 1) / 2; }

}  // namespace

// Takes whole angles in degrees; 90 gives a tangent of 1.
Vec2 R_HalfFovTangents(float fovX, float fovY) {
    return {std::tan(fovX * kRadiansPerDegree / 2), std::tan(fovY * kRadiansPerDegree / 2)};
}

void R_ComputeViewFlags(ViewSetup& view) {
    view.flags |= kViewClearsDepth;
    if (view.portalKind == PortalKind::kMirror) view.flags |= kViewMirrored;
    if (view.portalKind != PortalKind::kNone || view.IsMirrored()) view.flags |= kViewThroughPortal | kViewScissored;
}

void R_SetupViewerOrientation(ViewSetup& view) {
    view.world = {kVecZero, kIdentityAxis, view.origin, R_ViewMatrix(view.origin, view.axis)};
}

void R_BuildProjectionMatrix(ViewSetup& view, float projectionDistance, bool withFrustum) {
    const ViewWindow window = {projectionDistance, R_HalfFovTangents(view.fovX, view.fovY) * projectionDistance,
                               EyeOffset(view.stereoFrame, projectionDistance)};
    // At the projection distance the two shear terms cancel, so both eyes see that plane in the
    // same place.
    const float shear = window.eyeOffset / window.halfSize.x;
    R_SetMatrixRow(view.projection, kRowX, {window.distance / window.halfSize.x, 0, shear, window.distance * shear});
    R_SetMatrixRow(view.projection, kRowY, {0, window.distance / window.halfSize.y, 0, 0});
    R_SetMatrixRow(view.projection, kRowW, {0, 0, -1, 0});
    if (withFrustum) R_BuildFrustumPlanes(view, window);
}

void R_FinishProjectionDepth(ViewSetup& view) {
    // Must come first, since ClipAtPortalPlane works from the depth row that this fills.
    R_SetPerspectiveDepth(view.projection, r_znear->value, view.farDistance);
    if (view.IsThroughPortal()) ClipAtPortalPlane(view);
}

ViewOrientation R_OrientEntityForView(const refEntity& entity, const ViewSetup& view) {
    // Other types have their geometry placed in world space.
    if (entity.reType != kRefModel) return view.world;
    // Built in place: this runs for every entity of every view, and again each time the back end takes one up.
    return {entity.origin, entity.axis, EyeInEntitySpace(entity, view.origin),
            R_PlacedMatrix(entity.origin, entity.axis, view.world.modelView)};
}

ProjectedPoint R_ModelPointToClip(Vec3 point, const Matrix4& modelView, const Matrix4& projection) {
    const Vec4 eye = modelView * Vec4::From(point, 1);
    return {eye, projection * eye};
}

WindowPoint R_ClipToWindow(const Vec4& clip, const ViewSetup& view) {
    const Vec3 normalized = {clip.x / clip.w, clip.y / clip.w, (clip.z + clip.w) / (2 * clip.w)};
    const auto pixel = [](float coordinate, int size) {
        // Adding a half before truncating rounds to the nearest pixel. On a viewport 640 wide,
        // 0.25 becomes 0.625 and then 400, counted from the viewport's own edge.
        return std::trunc(ToFraction(coordinate) * static_cast<float>(size) + 0.5f);
    };
    return {normalized,
            {pixel(normalized.x, view.viewport.width), pixel(normalized.y, view.viewport.height), normalized.z}};
}

void RE_WorldPointToClip(Vec3 point, Vec4* eye, Vec4* clip) {
    const ProjectedPoint projected = R_ModelPointToClip(point, frontEnd.view.world.modelView, frontEnd.view.projection);
    *eye = projected.eye;
    *clip = projected.clip;
}

void RE_ClipToScreen(const Vec4* clip, Vec3* device, Vec4* screen) {
    const auto [normalized, window] = R_ClipToWindow(*clip, frontEnd.view);
    *device = normalized;
    *screen = {window.x, window.y, ToFraction(normalized.x), ToFraction(normalized.y)};
}
