/*
 * Builds the views that shadow maps are drawn from, orthographic for sun cascades and perspective
 * for cube faces and spots, and tells which casters can be left out of them. Each set-up starts
 * from ShadowView and then adds its own projection. The culling tests reject a box only when all
 * its corners lie beyond one side by a margin, so doubtful boxes are kept. CubeFaceSides does this
 * for six faces at once: its constructor gathers the different side planes into groups of four,
 * and its two tests turn each group's result into a mask of faces through a table.
 */
#include "renderer/common/shadows/shadow_views.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <emmintrin.h>
#include <xmmintrin.h>

namespace {

constexpr float kNearPlane = 1;
// Twice the near distance, so that the depth range keeps some length even for a light with a tiny
// range.
constexpr float kLeastFarPlane = 2;
constexpr float kCubeFov = 90;
constexpr float kDefaultSpotCone = 75;
// Limits for the whole angle of the spot's view in degrees, applied after the outer angle has been
// doubled. At 180 the tangent of the half angle would have no bound.
constexpr float kNarrowestSpot = 5;
constexpr float kWidestSpot = 170;
constexpr float kShortestSpotRange = 64;
constexpr float kCascadeTexelMargin = 2;

// Origin, axis and viewport are filled in before R_SetupViewerOrientation gets the view; the
// projection is left to the caller. The scissor equals the viewport, which keeps drawing inside
// one tile of the shared atlas.
ViewSetup ShadowView(Vec3 origin, const Axis& axis, const PixelRect& viewport) {
    ViewSetup view{};
    view.origin = view.pvsOrigin = origin;
    view.axis = axis;
    view.flags = kViewShadowMap;
    view.viewport = view.scissor = viewport;
    R_SetupViewerOrientation(view);
    return view;
}

// One angle serves both directions because the tiles are square. The view keeps `farDistance` as
// given; just the depth terms, set after the matrix is built, use the raised value.
void Perspective(ViewSetup& view, float fov, float farDistance) {
    view.fovX = view.fovY = fov;
    view.farDistance = farDistance;
    R_BuildProjectionMatrix(view, kNearPlane, true);
    R_SetPerspectiveDepth(view.projection, kNearPlane, std::max(farDistance, kLeastFarPlane));
}

}  // namespace

// In each row up is forward cross left, the same handedness that R_SetupSpotShadowView builds. The
// index of a row is also the face's index in a record's tiles and its bit in a FaceMask.
const std::array<Axis, kCubeFaces> kCubeFaceAxes = {{
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
    {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
}};

ViewSetup R_SetupSunCascadeView(const SunCascade& cascade, int index, int tileSize) {
    const Axis& axis = cascade.axis;
    ViewSetup view = ShadowView(cascade.center, axis, {index * tileSize, 0, tileSize, tileSize});
    // There is no translation: the cascade's bounds are measured along its axes from the world's
    // origin, and R_CullSunCaster compares against them in the same way. Moving the matrix to
    // `cascade.center` would shift the map away from the bounds.
    Matrix4 modelView = kIdentityMatrix;
    R_SetMatrixRow(modelView, 0, Vec4::From(axis[1], 0));
    R_SetMatrixRow(modelView, 1, Vec4::From(axis[2], 0));
    R_SetMatrixRow(modelView, 2, Vec4::From(-axis[0], 0));
    view.world.modelView = modelView;

    const Bounds& box = cascade.bounds;
    // A flat box would otherwise divide by zero below.
    const Vec3 extent = Max(box.maxs - box.mins, Splat(1));
    view.farDistance = box.maxs.x - box.mins.x;
    Matrix4 projection{};
    // Maps the bounds to -1..1. With y from 100 to 300 the extent is 200, so 100 gives 1 - 2 = -1
    // and 300 gives 3 - 2 = 1.
    R_SetMatrixRow(projection, 0, {2 / extent.y, 0, 0, -(box.maxs.y + box.mins.y) / extent.y});
    R_SetMatrixRow(projection, 1, {0, 2 / extent.z, 0, -(box.maxs.z + box.mins.z) / extent.z});
    // The model view made z the negated distance along the light, and the minus sign here undoes
    // that: mins.x lands on -1 and maxs.x on 1.
    R_SetMatrixRow(projection, 2, {0, 0, -2 / extent.x, -(box.maxs.x + box.mins.x) / extent.x});
    R_SetMatrixRow(projection, 3, {0, 0, 0, 1});
    view.projection = projection;
    return view;
}

ViewSetup R_SetupDlightFaceView(Vec3 lightOrigin, const DlightShadowRecord& record, int face, int atlasHeight) {
    const PixelRect& tile = record.tiles[face];
    // Tiles are counted from the top of the atlas and viewports from the bottom, so y is turned
    // over. In an atlas 1024 high, a tile of 256 at y 0 gets viewport y 768.
    ViewSetup view = ShadowView(lightOrigin, kCubeFaceAxes[face],
                                {tile.x, atlasHeight - record.tileSize - tile.y, record.tileSize, record.tileSize});
    Perspective(view, kCubeFov, record.range);
    return view;
}

std::optional<ViewSetup> R_SetupSpotShadowView(const SpotShadowRecord& record, int atlasHeight) {
    const PixelRect& tile = record.tile;
    // A zero direction has no unit vector, and an empty tile or range leaves nothing to draw.
    if (tile.width <= 0 || atlasHeight <= 0 || record.range <= 0 || LengthSquared(record.direction) == 0) {
        return std::nullopt;
    }
    Axis axis;
    axis[kAxisForward] = Normalized(record.direction);
    // Any perpendicular will do as left, since a turn about the spot's own direction still covers
    // the same cone.
    B_MakePerpendicular(axis[kAxisLeft], axis[kAxisForward]);
    axis[kAxisUp] = Cross(axis[kAxisForward], axis[kAxisLeft]);
    ViewSetup view =
        ShadowView(record.origin, axis, {tile.x, atlasHeight - tile.y - tile.width, tile.width, tile.width});
    // The outer angle is measured from the middle of the cone, hence the doubling: 30 gives a view
    // of 60 degrees, 0 falls back to 75 and gives 150, and 90 gives 180, cut to 170.
    const float cone = record.outerAngle > 0 ? record.outerAngle : kDefaultSpotCone;
    Perspective(view, B_ClampFloat(kNarrowestSpot, kWidestSpot, 2 * cone), std::max(record.range, kShortestSpotRange));
    return view;
}

// Looks for one cascade axis on which all eight corners lie past the same end of the bounds. The
// axis along the light counts too, so a caster nearer the sun than mins.x is dropped unless the
// bounds already reach out to it.
bool R_CullSunCaster(const Bounds& bounds, const ViewOrientation& orientation, const SunCascade& cascade) {
    const float margin = kCascadeTexelMargin * cascade.texelSize;
    std::array<Vec3, kBoxCorners> corners;
    for (int i = 0; i < kBoxCorners; ++i) corners[i] = B_VecRotate(orientation.ToWorld(bounds.Corner(i)), cascade.axis);
    for (int axis = 0; axis < 3; ++axis) {
        const auto below = [&](Vec3 p) { return p[axis] < cascade.bounds.mins[axis] - margin; };
        const auto above = [&](Vec3 p) { return p[axis] > cascade.bounds.maxs[axis] + margin; };
        if (std::ranges::all_of(corners, below) || std::ranges::all_of(corners, above)) return true;
    }
    return false;
}

BoxCorners R_PlaceBoxCorners(const Bounds& bounds, const ViewOrientation& orientation) {
    BoxCorners corners;
    for (int i = 0; i < kBoxCorners; ++i) corners[i] = orientation.ToWorld(bounds.Corner(i));
    return corners;
}

namespace {

/// How far behind a side of the view a caster must lie: further than its vertices move off it.
float CullMargin(float normalBias) {
    constexpr float kMoveShare = 0.75f;
    constexpr float kLeastMargin = 0.125f;
    constexpr float kMaxNormalBias = 8;
    // A bias of 4 gives 3.125, and a bias of 20 is cut to 8 and gives 6.125. The result is never
    // below 0.125, which CubeFaceSides needs for its empty lanes.
    return kMoveShare * B_ClampFloat(0, kMaxNormalBias, normalBias) + kLeastMargin;
}

bool AllBehind(const BoxCorners& corners, const ClipPlane& plane, float margin) {
    return std::ranges::all_of(corners, [&](Vec3 p) { return plane.DistanceTo(p) < -margin; });
}

}  // namespace

// All corners must be behind the same plane. A box that is partly behind one side and partly
// behind another is kept, even if it misses the view.
bool R_CornersOutsideView(const BoxCorners& corners, const ViewSetup& view, float normalBias) {
    const float margin = CullMargin(normalBias);
    return std::ranges::any_of(view.SidePlanes(),
                               [&](const ClipPlane& plane) { return AllBehind(corners, plane, margin); });
}

// True means that the box can be left out. The corners are placed anew on each call, so a caller
// with several views for one box does less work by placing them once and calling
// R_CornersOutsideView.
bool R_BoxCornersInLightSpace(const Bounds& bounds, const ViewOrientation& orientation, const ViewSetup& view,
                              float normalBias) {
    return R_CornersOutsideView(R_PlaceBoxCorners(bounds, orientation), view, normalBias);
}

namespace {

/// Planes made alike, bit for bit, answer alike for every point.
bool SamePlane(const ClipPlane& a, const ClipPlane& b) {
    // As bits, 0 and -0 differ. Such planes take two places in `sides_`, which costs time but
    // leaves the answer unchanged.
    const auto bits = [](const ClipPlane& p) {
        return std::array{std::bit_cast<uint32_t>(p.normal.x), std::bit_cast<uint32_t>(p.normal.y),
                          std::bit_cast<uint32_t>(p.normal.z), std::bit_cast<uint32_t>(p.dist)};
    };
    return bits(a) == bits(b);
}

}  // namespace

CubeFaceSides::CubeFaceSides(std::span<const ViewSetup, kCubeFaces> faces, float normalBias)
    : margin_(CullMargin(normalBias)) {
    std::array<FaceMask, kMaxSides> facesOfSide{};  // A side past the last bounds none.
    for (int face = 0; face < kCubeFaces; ++face) {
        for (const ClipPlane& side : faces[face].SidePlanes()) {
            const auto same = std::ranges::find_if(sides_, [&](const ClipPlane& p) { return SamePlane(p, side); });
            const size_t index = same != sides_.end() ? static_cast<size_t>(same - sides_.begin()) : sides_.size();
            if (index == sides_.size()) sides_.push_back(side);
            // A side shared by faces 0 and 2 ends with the mask 1 | 4 = 5.
            facesOfSide[index] |= FaceMask{1} << face;
        }
    }
    for (size_t i = 0; i < sides_.size(); ++i) {
        // The new group is all zeros. A lane left unfilled therefore yields distance 0, which is
        // never less than the negative margin, so it never reports a box as behind.
        if (i % kSidesAtOnce == 0) fourSides_.push_back({});
        FourSides& four = fourSides_.back();
        const size_t lane = i % kSidesAtOnce;
        four.normalX[lane] = sides_[i].normal.x;
        four.normalY[lane] = sides_[i].normal.y;
        four.normalZ[lane] = sides_[i].normal.z;
        four.dist[lane] = sides_[i].dist;
    }
    // Each set of lanes takes the faces of the set without its lowest lane, and those of that lane's side.
    for (size_t group = 0; group < fourSides_.size(); ++group) {
        std::array<FaceMask, size_t{1} << kSidesAtOnce>& facesBehind = fourSides_[group].facesBehind;
        // Counting upwards means that the smaller set is already filled in. For lanes 6 (binary
        // 110) it takes entry 4 and adds the faces of the side in lane 1; entry 0 stays empty.
        for (uint32_t lanes = 1; lanes < facesBehind.size(); ++lanes) {
            const size_t lowest = group * kSidesAtOnce + static_cast<size_t>(std::countr_zero(lanes));
            facesBehind[lanes] = facesBehind[lanes & (lanes - 1)] | facesOfSide[lowest];
        }
    }
}

// Rounding keeps the order of products and sums, so no corner comes out further in front of a side than the one
// whose every coordinate lies furthest along its normal: testing that one gives the answer of all eight. Four sides are
// tested at a time, each with the products and sums of ClipPlane::DistanceTo.
CubeFaceSides::FaceMask CubeFaceSides::WorldBoxOutside(const Bounds& box) const {
    const __m128 zero = _mm_setzero_ps();
    const __m128 least = _mm_set1_ps(-margin_);
    // Picks min where the normal is negative and max elsewhere, lane by lane. For a normal of -0.5
    // and a box from 10 to 20 it takes 10, as -5 is further in front than -10.
    const auto furthest = [&](__m128 normal, float min, float max) {
        const __m128 towardsMin = _mm_cmplt_ps(normal, zero);
        return _mm_or_ps(_mm_and_ps(towardsMin, _mm_set1_ps(min)), _mm_andnot_ps(towardsMin, _mm_set1_ps(max)));
    };
    FaceMask outside = 0;
    for (const FourSides& four : fourSides_) {
        const __m128 x = _mm_loadu_ps(four.normalX.data());
        const __m128 y = _mm_loadu_ps(four.normalY.data());
        const __m128 z = _mm_loadu_ps(four.normalZ.data());
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, furthest(x, box.mins.x, box.maxs.x)),
                                                 _mm_mul_ps(y, furthest(y, box.mins.y, box.maxs.y))),
                                      _mm_mul_ps(z, furthest(z, box.mins.z, box.maxs.z)));
        const __m128 distance = _mm_sub_ps(dot, _mm_loadu_ps(four.dist.data()));
        // The sign bits of the comparison form the table index, lane 0 lowest. Being behind one
        // side is enough to be outside a face, so the groups are joined with or.
        outside |= four.facesBehind[static_cast<size_t>(_mm_movemask_ps(_mm_cmplt_ps(distance, least)))];
    }
    return outside;
}

// Each corner is tested against four sides at a time, with the products and sums of ClipPlane::DistanceTo; a side
// is behind when every corner is.
CubeFaceSides::FaceMask CubeFaceSides::CornersOutside(const BoxCorners& corners) const {
    const __m128 least = _mm_set1_ps(-margin_);
    FaceMask outside = 0;
    for (const FourSides& four : fourSides_) {
        const __m128 x = _mm_loadu_ps(four.normalX.data());
        const __m128 y = _mm_loadu_ps(four.normalY.data());
        const __m128 z = _mm_loadu_ps(four.normalZ.data());
        const __m128 dist = _mm_loadu_ps(four.dist.data());
        // All bits set, so that each corner can just clear lanes; a lane survives when no corner
        // failed its test.
        __m128 allBehind = _mm_castsi128_ps(_mm_set1_epi32(-1));
        for (const Vec3& corner : corners) {
            const __m128 dot =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(corner.x)), _mm_mul_ps(y, _mm_set1_ps(corner.y))),
                           _mm_mul_ps(z, _mm_set1_ps(corner.z)));
            allBehind = _mm_and_ps(allBehind, _mm_cmplt_ps(_mm_sub_ps(dot, dist), least));
        }
        outside |= four.facesBehind[static_cast<size_t>(_mm_movemask_ps(allBehind))];
    }
    return outside;
}
