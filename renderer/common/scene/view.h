#pragma once

#include <span>

#include "abi/renderer/scene.h"
#include "base/math/bounds.h"
#include "base/math/plane.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/common/math/rectangle.h"

struct DynamicLight;

/// Where something stands, and how a view sees it.
struct ViewOrientation {
    Vec3 origin;
    Axis axis;
    Vec3 viewOrigin;  ///< The eye, in this space.
    Matrix4 modelView;

    Vec3 ToWorld(Vec3 point) const { return origin + B_VecFromLocal(point, axis); }
    Vec3 FromWorld(Vec3 point) const { return B_VecRotate(point - origin, axis); }
};

enum class PortalKind { kNone, kPortal, kMirror };

enum ViewFlag : uint32_t {
    kViewThroughPortal = 0x1,  ///< Mirrors count too.
    kViewMirrored = 0x2,
    kViewScissored = 0x4,
    kViewClearsDepth = 0x8,
    kViewClearsStencil = 0x10,
    kViewShadowMap = 0x20,
};

/// The planes of a frustum face inward. Only the four sides are used for culling.
enum FrustumPlane { kFrustumRight, kFrustumLeft, kFrustumBottom, kFrustumTop, kFrustumNear, kFrustumPlaneCount };
constexpr int kFrustumSideCount = kFrustumNear;

/// One look at a scene: the player's own, one through a portal, a face of a cube map or a light's.
struct ViewSetup {
    Vec3 origin;
    Axis axis;
    ViewOrientation world;  ///< How it sees the world.
    Vec3 pvsOrigin;         ///< The point whose cluster decides what may be visible.
    PortalKind portalKind;
    uint32_t flags;   ///< ViewFlag bits.
    int sceneNumber;  ///< Within the frame, from 1.
    int frameCount;
    ClipPlane portalPlane;  ///< What lies behind it is clipped in a view through a portal.
    PixelRect viewport;     ///< From the bottom left, as is the scissor.
    PixelRect scissor;
    float fovX, fovY;
    Matrix4 projection;
    std::array<ClipPlane, kFrustumPlaneCount> frustum;
    Bounds visibleBounds;  ///< Of the world's leaves that it sees.
    float farDistance;
    StereoFrame stereoFrame;
    std::span<DynamicLight> lights;  ///< Each with the surfaces that it lights in this view.

    bool IsThroughPortal() const { return flags & kViewThroughPortal; }
    bool IsMirrored() const { return flags & kViewMirrored; }
    std::span<const ClipPlane, kFrustumSideCount> SidePlanes() const {
        return std::span(frustum).first<kFrustumSideCount>();
    }
};

/// How far to the side and up a view reaches at a distance of 1. Takes degrees.
Vec2 R_HalfFovTangents(float fovX, float fovY);

/// Adds the flags that follow from the view's portal kind.
void R_ComputeViewFlags(ViewSetup& view);
/// Fills `view.world` from the view's origin and axes.
void R_SetupViewerOrientation(ViewSetup& view);
/// Fills all of the projection but its depth terms, from the view's fields of view and its eye.
void R_BuildProjectionMatrix(ViewSetup& view, float projectionDistance, bool withFrustum);
/// Fills the depth terms from r_znear, the far distance and the portal plane.
void R_FinishProjectionDepth(ViewSetup& view);

/// Only models have a space of their own; other entities get the world's.
ViewOrientation R_OrientEntityForView(const refEntity& entity, const ViewSetup& view);

struct ProjectedPoint {
    Vec4 eye;
    Vec4 clip;
};
ProjectedPoint R_ModelPointToClip(Vec3 point, const Matrix4& modelView, const Matrix4& projection);

struct WindowPoint {
    Vec3 normalized;  ///< x and y in -1..1, depth in 0..1.
    Vec3 window;      ///< Whole pixels from the viewport's corner, and the same depth.
};
WindowPoint R_ClipToWindow(const Vec4& clip, const ViewSetup& view);
