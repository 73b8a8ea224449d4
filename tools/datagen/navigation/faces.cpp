/*
 * Matches each side of a cell with the cells that have a side on the opposite plane. What touches
 * a neighbour becomes a face between two cells. The remainder, in a list that TakeInside cuts down
 * step by step, becomes faces against solid. Planes are numbered in pairs, so `^ 1` turns one
 * around.
 */
#include "tools/datagen/navigation/faces.h"

#include <algorithm>
#include <utility>

namespace datagen {
namespace {

constexpr float kLeastFaceArea = 0.25f;

/// Takes what lies in the shape off the polygons, and returns it.
std::vector<Polygon> TakeInside(std::vector<Polygon>& polygons, const Brush& shape) {
    std::vector<Polygon> taken;
    for (const Polygon& polygon : std::exchange(polygons, {})) {
        PartedPolygon parts = PartBy(polygon, shape);
        // A sliver is left on its polygon, which stays whole, so that its area isn't lost from the
        // remainder.
        if (AreaOf(parts.inside) < kLeastFaceArea) {
            polygons.push_back(polygon);
            continue;
        }
        taken.push_back(std::move(parts.inside));
        polygons.insert(polygons.end(), parts.outside.begin(), parts.outside.end());
    }
    return taken;
}

/// `polygons` are parts of a side of the cell that has solid behind it.
void AddSolidFaces(std::vector<CellFace>& faces, std::vector<Polygon> polygons, int cell, int outwardPlane,
                   const CellTree& tree, const Obstacles& obstacles) {
    // The face looks into the cell, so plane and winding are both turned: a floor bounds the cell
    // with a plane facing down, but its face points up and can pass IsGround.
    const ClipPlane plane = tree.planes[outwardPlane ^ 1];
    const auto add = [&](std::vector<Polygon> parts, int32_t flags) {
        for (Polygon& part : parts) {
            std::reverse(part.begin(), part.end());
            if (AreaOf(part) >= kLeastFaceArea) faces.push_back({std::move(part), outwardPlane ^ 1, cell, 0, flags});
        }
    };
    const int32_t flags = AAS_FACE_SOLID | (tree.cells[cell].grounded && IsGround(plane.normal) ? AAS_FACE_GROUND : 0);
    // Rungs are cut out first, so that the rest of the side gets the plain flags.
    for (const Brush& ladder : obstacles.ladders) {
        const auto isRungs = [&](const Side& side) { return side.material && SamePlane(side.plane, plane); };
        if (std::any_of(ladder.sides.begin(), ladder.sides.end(), isRungs))
            add(TakeInside(polygons, ladder), flags | AAS_FACE_LADDER);
    }
    add(std::move(polygons), flags);
}

}  // namespace

std::vector<CellFace> FindFaces(CellTree& tree, const Obstacles& obstacles) {
    std::map<int, std::vector<int>> byPlane = tree.CellsByPlane();
    std::vector<CellFace> faces;
    for (int cell = 1; cell < std::ssize(tree.cells); ++cell) {
        for (const Side& side : tree.cells[cell].shape.sides) {
            const int plane = tree.planes.Number(side.plane);
            const Bounds reach = BoundsOf(side.polygon).Grown(kOnPlane);
            std::vector<Polygon> closed = {side.polygon};
            for (const int neighbour : byPlane[plane ^ 1]) {
                const Brush& beyond = tree.cells[neighbour].shape;
                // TakeInside comes last, because it cuts `closed` as well as telling whether the
                // cells touch.
                if (!reach.Overlaps(beyond.bounds) || IsClearOf(side.polygon, beyond) ||
                    TakeInside(closed, beyond).empty())
                    continue;
                // Both cells cut their own side, but the lower number records the face: cells 3
                // and 7 give one, with 7 in front and 3 at the back.
                if (cell < neighbour) faces.push_back({PartBy(side.polygon, beyond).inside, plane, neighbour, cell});
            }
            AddSolidFaces(faces, std::move(closed), cell, plane, tree, obstacles);
        }
    }
    return faces;
}

}  // namespace datagen
