/*
 * Builds convex solids from planes or points, and cuts solids and polygons with one another. The
 * planes of a solid define it: BrushFromSides derives the polygons and the box from them, and a
 * solid that is built or really cut passes through there. Cuts rely on Classify and its kOnPlane
 * tolerance, so solids that merely touch do not count as intersecting.
 */
#include "tools/datagen/map/geometry/brush.h"

#include <algorithm>

#include "base/math/bevels.h"

namespace datagen {
namespace {

// A tetrahedron is the solid with the fewest faces.
constexpr size_t kLeastSides = 4;
constexpr size_t kUsualCornersOfSide = 4;
constexpr float kLeastDoubleArea = 0.05f;
constexpr float kNegligibleComponent = 1e-5f;

bool HasPlane(std::span<const Side> sides, const ClipPlane& plane) {
    return std::any_of(sides.begin(), sides.end(), [&](const Side& side) { return SamePlane(side.plane, plane); });
}

/// A unit normal that is exactly an axis when it nearly is one.
Vec3 CleanNormal(Vec3 normal) {
    for (int axis = 0; axis < 3; ++axis) {
        if (B_AbsFloat(normal[axis]) < kNegligibleComponent) normal[axis] = 0;
    }
    return normal / Length(normal);
}

/// Adds the plane through a triangle when all the points lie on one side of it.
void AddIfOutermost(Vec3 a, Vec3 b, Vec3 c, const std::vector<Vec3>& points, std::vector<Side>& sides) {
    Vec3 normal = Cross(b - a, c - a);
    // The length of the cross product is twice the triangle's area, so repeated or collinear
    // points stop here, before their meaningless normal is used.
    if (B_VecNormalize(normal) < kLeastDoubleArea) return;
    normal = CleanNormal(normal);
    const ClipPlane plane = B_MakePlane(normal, Dot(normal, a));
    const PlaneSide side = Classify(points, plane);
    // With points on both sides the plane cuts through the solid. With kOn all the points are flat
    // in it and there is no outside to face.
    if (side != PlaneSide::kFront && side != PlaneSide::kBack) return;
    const ClipPlane outward = side == PlaneSide::kBack ? plane : Flipped(plane);
    // The four corners of a box face yield the same plane from four triangles. Equal planes must
    // not both reach BrushFromSides, where each would clip the other's polygon to nothing.
    if (!HasPlane(sides, outward)) sides.push_back({outward});
}

bool Intersect(const Brush& a, const Brush& b) {
    // Shrinking one box by the tolerance rejects boxes that only share a face, without any
    // clipping.
    if (!a.bounds.Grown(-kOnPlane).Overlaps(b.bounds)) return false;
    std::optional<Brush> common = a;
    for (const Side& side : b.sides) {
        if (common) common = BackPart(*common, side.plane);
    }
    return common.has_value();
}

}  // namespace

bool Brush::Contains(Vec3 point) const {
    return std::all_of(sides.begin(), sides.end(), [&](const Side& side) { return side.plane.DistanceTo(point) <= 0; });
}

// A corner is repeated for each side that meets there: a box gives 24 points, not 8.
std::vector<Vec3> Brush::Corners() const {
    std::vector<Vec3> corners;
    corners.reserve(sides.size() * kUsualCornersOfSide);
    for (const Side& side : sides) corners.insert(corners.end(), side.polygon.begin(), side.polygon.end());
    return corners;
}

std::optional<Brush> BrushFromSides(std::vector<Side> sides, const Material* material) {
    Brush brush = {.material = material};
    brush.sides.reserve(sides.size());
    for (const Side& side : sides) {
        // Each face starts as a square larger than the map and is cut down by the other planes.
        Polygon polygon = WholePlane(side.plane);
        for (const Side& other : sides) {
            if (&other == &side || Classify(polygon, other.plane) == PlaneSide::kBack) continue;
            polygon = BackPart(polygon, other.plane);
        }
        if (polygon.empty()) continue;
        brush.bounds.Include(BoundsOf(polygon));
        brush.sides.push_back({side.plane, side.material, std::move(polygon)});
    }
    if (brush.sides.size() < kLeastSides) return std::nullopt;
    return brush;
}

std::optional<Brush> BrushAround(const std::vector<Vec3>& points) {
    std::vector<Side> sides;
    for (size_t a = 0; a < points.size(); ++a) {
        for (size_t b = 0; b < a; ++b) {
            for (size_t c = 0; c < b; ++c) AddIfOutermost(points[a], points[b], points[c], points, sides);
        }
    }
    return BrushFromSides(std::move(sides), nullptr);
}

std::optional<Brush> BrushAround(const Bounds& box) {
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) corners.push_back(box.Corner(i));
    return BrushAround(corners);
}

std::optional<Brush> BackPart(const Brush& brush, const ClipPlane& plane, const Material* material) {
    const PlaneSide side = Classify(brush.Corners(), plane);
    if (side == PlaneSide::kBack) return brush;
    // In front of the plane, or only touching it, nothing solid is left behind it.
    if (side != PlaneSide::kBoth) return std::nullopt;
    std::vector<Side> sides;
    sides.reserve(brush.sides.size() + 1);
    // The old polygons are left out because the cut can shorten or remove faces; BrushFromSides
    // works them all out anew.
    for (const Side& kept : brush.sides) sides.push_back({kept.plane, kept.material});
    sides.push_back({plane, material});
    return BrushFromSides(std::move(sides), brush.material);
}

// Slices off what lies in front of each cutter side in turn and goes on with the rest, so the
// pieces never overlap. A small cube in the middle of a large one leaves six pieces. The final
// rest lies inside the cutter and is discarded.
std::vector<Brush> Subtract(const Brush& brush, const Brush& cutter) {
    if (!Intersect(brush, cutter)) return {brush};
    std::vector<Brush> pieces;
    std::optional<Brush> rest = brush;
    for (const Side& side : cutter.sides) {
        if (!rest) break;
        if (std::optional<Brush> piece = BackPart(*rest, Flipped(side.plane), side.material)) {
            pieces.push_back(std::move(*piece));
        }
        rest = BackPart(*rest, side.plane, side.material);
    }
    return pieces;
}

// False proves nothing: a polygon can pass a corner of the brush without any single side parting
// the two.
bool IsClearOf(const Polygon& polygon, const Brush& brush) {
    const auto parts = [&](const Side& side) { return Classify(polygon, side.plane) == PlaneSide::kFront; };
    return !BoundsOf(polygon).Grown(kOnPlane).Overlaps(brush.bounds) ||
           std::any_of(brush.sides.begin(), brush.sides.end(), parts);
}

PartedPolygon PartBy(const Polygon& polygon, const Brush& brush) {
    if (IsClearOf(polygon, brush)) return {{}, {polygon}};
    PartedPolygon parts = {polygon};
    for (const Side& side : brush.sides) {
        const PlaneSide where = Classify(parts.inside, side.plane);
        // The remainder lies wholly outside after all, so the cuts made so far are dropped and the
        // polygon is returned in one piece.
        if (where == PlaneSide::kFront) return {{}, {polygon}};
        // Behind or on the plane there is nothing to cut off, which is how a polygon on the
        // surface stays inside.
        if (where != PlaneSide::kBoth) continue;
        parts.outside.push_back(FrontPart(parts.inside, side.plane));
        parts.inside = BackPart(parts.inside, side.plane);
    }
    return parts;
}

}  // namespace datagen
