/*
 * Finds the portals and mirrors among a view's sorted surfaces and renders what is seen through
 * them before the view itself is queued. For a candidate surface, R_PlanPortalView traces its
 * outline, works out its world plane, finds the marker entity standing near that plane and carries
 * the current camera through the link between the two. RenderInnerView then runs R_ProcessView on
 * the result, which comes back into this code for the inner view's own surfaces, where planning
 * stops at once. The front end's view and the shadow plan are shared state that the inner run
 * overwrites, so they are saved and put back around it.
 */
#include "renderer/common/scene/portals.h"

#include <cmath>
#include <optional>

#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_submission.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/scene/portal_outline.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shadows/shadow_plan.h"
#include "renderer/common/world/triangles.h"

namespace {

/// r_noportals
enum PortalBan { kNothingBanned, kPortalsBanned, kMirrorsBannedToo };

/// How far from a surface's plane its marker may stand.
constexpr float kMarkerReach = 64;
constexpr float kSwayDegrees = 4;
// One full sway takes 2 * pi / 0.003, about 2094 milliseconds.
constexpr double kSwayRadiansPerMillisecond = 0.003;

struct Frame {
    Vec3 origin;
    Axis axis;
};

/// What lies in front of `surface` is seen as if it lay at `camera`.
struct PortalLink {
    // The forward axis is the plane's normal, pointing out of the surface.
    Frame surface;
    // The forward axis points against the direction in which the view looks out.
    Frame camera;
};

ClipPlane PlaneThrough(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 normal = Normalized(R_FrontNormal(a, b, c));
    return B_MakePlane(normal, Dot(normal, a));
}

// Only the first three corners of a polygon or triangle surface count, so it is taken to be flat.
// Other kinds get a fixed plane through the entity's origin.
ClipPlane LocalPlaneOf(const Surface& surface) {
    if (surface.kind == SK_FACE) return surface.As<PlanarSurface>().plane;
    if (surface.kind == SK_POLYGON) {
        const auto& vertices = surface.As<ScenePoly>().vertices;
        return PlaneThrough(vertices[0].position, vertices[1].position, vertices[2].position);
    }
    if (surface.kind == SK_TRIANGLES) {
        const auto& soup = surface.As<TriangleSurface>();
        const auto corner = [&](size_t i) { return soup.vertices[soup.indexes[i]].position; };
        return PlaneThrough(corner(0), corner(1), corner(2));
    }
    return B_MakePlane({1, 0, 0}, 0);
}

ClipPlane R_PortalPlaneForSurface(const Surface& surface, const ViewOrientation& orientation) {
    const ClipPlane local = LocalPlaneOf(surface);
    const Vec3 normal = B_VecFromLocal(local.normal, orientation.axis);
    // Turning the normal leaves the distance measured from the entity's origin, so the origin's
    // own share is added: a plane at 8 along z on an entity at z = 100 ends up at 108.
    return B_MakePlane(normal, Dot(normal, orientation.origin) + local.dist);
}

// The first marker within reach in scene order wins, even if a later one is nearer. Either side of
// the plane will do.
const refEntity* FindMarker(const ClipPlane& plane) {
    for (const refEntity& entity : frontEnd.scene.entities) {
        if (entity.reType == kRefPortalMarker && B_AbsFloat(plane.DistanceTo(entity.origin)) <= kMarkerReach)
            return &entity;
    }
    return nullptr;
}

bool IsMirror(const refEntity& marker) { return marker.origin == marker.oldOrigin; }

// In degrees. Without oldFrame the roll is fixed at skinNumber. With it, a nonzero frame is a
// speed in degrees per second, so 30 after 15 seconds gives 450, which wraps to 90; a zero frame
// sways about skinNumber.
float CameraRoll(const refEntity& marker) {
    const auto offset = static_cast<float>(marker.skinNumber);
    if (!marker.oldFrame) return offset;
    if (marker.frame) return static_cast<float>(std::fmod(frontEnd.scene.seconds * marker.frame, 360));
    return offset + kSwayDegrees * static_cast<float>(std::sin(frontEnd.scene.time * kSwayRadiansPerMillisecond));
}

PortalLink R_PortalCameraForSurface(const ClipPlane& plane, const refEntity& marker) {
    Vec3 left;
    B_MakePerpendicular(left, plane.normal);
    const Vec3 up = Cross(plane.normal, left);
    if (IsMirror(marker)) {
        const Vec3 origin = plane.normal * plane.dist;
        // The frames differ only in the sign of the forward axis, so a vector keeps its parts
        // along the surface and has the part along the normal reversed.
        return {{origin, {plane.normal, left, up}}, {origin, {-plane.normal, left, up}}};
    }

    // Looking into the surface is looking against its normal, so with these two axes negated that
    // direction comes out along the marker's own forward axis.
    Axis camera = {-marker.axis[kAxisForward], -marker.axis[kAxisLeft], marker.axis[kAxisUp]};
    if (const float roll = CameraRoll(marker); roll != 0) {
        camera[kAxisLeft] = B_RotateAroundDirection(camera[kAxisForward], camera[kAxisLeft], roll);
        // Rebuilt from the turned left axis, so that the three stay at right angles.
        camera[kAxisUp] = Cross(camera[kAxisForward], camera[kAxisLeft]);
    }
    // The marker is dropped straight onto the plane, and this point is the one that corresponds to
    // the marker's oldOrigin.
    const Vec3 onSurface = marker.origin - plane.normal * plane.DistanceTo(marker.origin);
    return {{onSurface, {plane.normal, left, up}}, {marker.oldOrigin, camera}};
}

// Handles directions only. A position must first be taken relative to the surface's origin and
// afterwards be added to the camera's, as ViewThrough does.
Vec3 R_ReflectVectorThroughPortal(Vec3 vector, const PortalLink& link) {
    return B_VecFromLocal(B_VecRotate(vector, link.surface.axis), link.camera.axis);
}

ViewSetup ViewThrough(const PortalLink& link, const refEntity& marker) {
    ViewSetup view = frontEnd.view;
    // R_ComputeViewFlags only adds bits, so the outer view's flags would otherwise carry over.
    view.flags = 0;
    view.portalKind = IsMirror(marker) ? PortalKind::kMirror : PortalKind::kPortal;
    // An eye 50 units in front of the surface maps to 50 units behind the camera's origin, so
    // visibility is taken from the marker instead.
    view.pvsOrigin = marker.oldOrigin;
    view.origin = link.camera.origin + R_ReflectVectorThroughPortal(view.origin - link.surface.origin, link);
    for (Vec3& direction : view.axis) direction = R_ReflectVectorThroughPortal(direction, link);
    const Vec3 normal = -link.camera.axis[kAxisForward];
    view.portalPlane = B_MakePlane(normal, Dot(link.camera.origin, normal));
    // BeginView clears the surface lists of its view's lights, while the outer view still has to
    // sort its own after the portals are done.
    view.lights = R_CopyLightsForView(view.lights);
    return view;
}

std::optional<ViewSetup> R_PlanPortalView(const DrawSurface& entry) {
    if (frontEnd.view.IsThroughPortal()) {
        R_DeveloperPrint("WARNING: recursive mirror/portal found\n");
        return {};
    }
    if (r_noportals->integer >= kMirrorsBannedToo) return {};

    const int entityNumber = R_SortKeyEntity(entry.key);
    const ViewOrientation orientation =
        entityNumber == kWorldEntityNumber
            ? frontEnd.view.world
            : R_OrientEntityForView(frontEnd.scene.entities[entityNumber], frontEnd.view);
    const PortalOutline outline = R_TracePortalOutline(entry, orientation);
    if (!outline.visible) return {};

    const ClipPlane plane = R_PortalPlaneForSurface(*entry.surface, orientation);
    const refEntity* marker = FindMarker(plane);
    if (!marker) return {};
    // Range matters only to portals, and only the marker tells them from mirrors. An r_noportals
    // of 1 likewise leaves mirrors working.
    if (!IsMirror(*marker) && (!outline.inRange || r_noportals->integer != kNothingBanned)) return {};

    ViewSetup view = ViewThrough(R_PortalCameraForSurface(plane, *marker), *marker);
    if (r_fastsky->integer) view.scissor = outline.area;
    return view;
}

void RenderInnerView(const ViewSetup& view) {
    const ViewSetup outerView = frontEnd.view;
    const ShadowPlan outerShadows = shadowPlan;
    R_ProcessView(view);
    frontEnd.view = outerView;
    shadowPlan = outerShadows;
}

}  // namespace

bool R_RenderPortalViews(std::span<const DrawSurface> surfaces) {
    // A portal's view fills the screen, and so there can be only one, unless each is cut down to its own surface.
    const bool several = r_fastsky->integer && !r_portalOnly->integer;
    bool rendered = false;
    for (const DrawSurface& entry : surfaces) {
        const Shader& shader = *R_UnpackSortKey(entry.key).shader;
        // The surfaces are sorted, so no portal can follow.
        if (shader.sort > kSortPortal) break;
        if (shader.sort == kSortBad) R_Drop("Shader '%s'with sort == SS_BAD", shader.name);
        if (rendered && !several) continue;
        if (const std::optional<ViewSetup> view = R_PlanPortalView(entry)) {
            RenderInnerView(*view);
            rendered = true;
        }
    }
    return rendered;
}
