#pragma once

#include <optional>

#include "tools/datagen/map/geometry/polygon.h"
#include "tools/datagen/pipeline/error.h"

namespace datagen {

struct Material;

struct Side {
    ClipPlane plane;  ///< Faces outwards.
    const Material* material = nullptr;
    Polygon polygon;
};

/// A convex solid.
struct Brush {
    std::vector<Side> sides;
    const Material* material = nullptr;  ///< Gives the contents.
    Bounds bounds = Bounds::Empty();
    SourceLocation where;  ///< Of a brush that stands in a source as it is.

    /// A point on the surface is inside.
    bool Contains(Vec3 point) const;
    std::vector<Vec3> Corners() const;
};

/// What lies behind all the sides, if anything. Sides that do not touch it are dropped, and polygons are filled in.
std::optional<Brush> BrushFromSides(std::vector<Side> sides, const Material* material);
/// The smallest convex solid around some points, unless they lie in one plane.
std::optional<Brush> BrushAround(const std::vector<Vec3>& points);
std::optional<Brush> BrushAround(const Bounds& box);

/// The part of a brush behind a plane, with `material` on the cut.
std::optional<Brush> BackPart(const Brush& brush, const ClipPlane& plane, const Material* material = nullptr);
/// Convex pieces that fill what lies outside `cutter`. The cuts take the cutter's materials.
std::vector<Brush> Subtract(const Brush& brush, const Brush& cutter);

/// A quick test: true when the boxes, or one side of the brush, keep the two apart.
bool IsClearOf(const Polygon& polygon, const Brush& brush);

struct PartedPolygon {
    Polygon inside;
    std::vector<Polygon> outside;
};
/// What lies on the brush's surface counts as inside.
PartedPolygon PartBy(const Polygon& polygon, const Brush& brush);

}  // namespace datagen
