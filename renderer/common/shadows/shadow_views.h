#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/fixed_vector.h"

#include "renderer/common/scene/view.h"
#include "renderer/common/shadows/shadow_plan.h"

// The views from which shadow maps are drawn. Their viewports are in the atlas, from its bottom left.

/// Along the light, and across it with the cascade's own axes, orthographically.
ViewSetup R_SetupSunCascadeView(const SunCascade& cascade, int index, int tileSize);
/// One face of a light's cube: 90 degrees each way, out to the shadow's range.
ViewSetup R_SetupDlightFaceView(Vec3 lightOrigin, const DlightShadowRecord& record, int face, int atlasHeight);
/// None for a record that has no tile or no direction.
std::optional<ViewSetup> R_SetupSpotShadowView(const SpotShadowRecord& record, int atlasHeight);

/// Forward, left and up of each face, in the order +X -X +Y -Y +Z -Z.
extern const std::array<Axis, kCubeFaces> kCubeFaceAxes;

/// Whether a box outside a sun cascade, with a margin of two of its texels, can be left out of its map.
bool R_CullSunCaster(const Bounds& bounds, const ViewOrientation& orientation, const SunCascade& cascade);
using BoxCorners = std::array<Vec3, kBoxCorners>;

/// A box's corners, placed in the world by `orientation`.
BoxCorners R_PlaceBoxCorners(const Bounds& bounds, const ViewOrientation& orientation);
/// Whether corners in the world lie wholly behind one side of the view, by more than the caster's move along its
/// normal.
bool R_CornersOutsideView(const BoxCorners& corners, const ViewSetup& view, float normalBias);
/// Whether a box lies wholly behind one side of the view, by more than the caster's move along its normal.
bool R_BoxCornersInLightSpace(const Bounds& bounds, const ViewOrientation& orientation, const ViewSetup& view,
                              float normalBias);

/// The sides of a light's six cube faces, against which a caster is tested for all six at once. Neighbouring faces
/// share a side; it is tested once for both.
class CubeFaceSides {
public:
    /// Bit f is set for face f.
    using FaceMask = uint8_t;

    CubeFaceSides() = default;
    CubeFaceSides(std::span<const ViewSetup, kCubeFaces> faces, float normalBias);

    /// For each face, the answer R_CornersOutsideView gives for the corners of a box that lies along the world's axes,
    /// as the world's orientation places them.
    FaceMask WorldBoxOutside(const Bounds& box) const;
    /// For each face, the answer R_CornersOutsideView gives for it.
    FaceMask CornersOutside(const BoxCorners& corners) const;
    /// How many different planes bound the six faces.
    size_t DistinctSides() const { return sides_.size(); }

private:
    static constexpr size_t kMaxSides = kCubeFaces * kFrustumSideCount;
    /// A box along the world's axes is tested against this many sides at once.
    static constexpr size_t kSidesAtOnce = 4;
    /// The values of four sides, value by value; a side past the last lies behind no box.
    struct FourSides {
        std::array<float, kSidesAtOnce> normalX, normalY, normalZ, dist;
        /// By the mask of the four that a box lies wholly behind, the faces it lies outside of.
        std::array<FaceMask, size_t{1} << kSidesAtOnce> facesBehind;
    };

    FixedVector<ClipPlane, kMaxSides> sides_;
    FixedVector<FourSides, kMaxSides / kSidesAtOnce> fourSides_;
    float margin_ = 0;
};
