/*
 * Joins cells into larger convex ones and keeps the tree that finds them in step. Touching cells
 * are found through plane numbers, where the two sides of a plane differ in the lowest bit. A
 * merged cell keeps one of the two numbers; the other is emptied and the leaves of the tree are
 * redirected, while the nodes stay as they are.
 */
#include "tools/datagen/navigation/cells.h"

#include <algorithm>
#include <utility>

namespace datagen {
namespace {

// Touching the plane counts as behind it, within the tolerance.
bool IsBehind(const Brush& shape, const ClipPlane& plane) {
    return std::all_of(shape.sides.begin(), shape.sides.end(), [&](const Side& side) {
        return ExtentAlong(side.polygon, plane.normal).high <= plane.dist + kOnPlane;
    });
}

// A union may be as long as the longer of its parts, or as `kLongestFloor`, in x and y separately.
// Floors 200 and 100 long do not join end to end, as 300 exceeds 256, but two of 400 by 64 may
// join along their long sides.
bool AreTooLong(const Brush& first, const Brush& second) {
    Bounds both = first.bounds;
    both.Include(second.bounds);
    const Vec3 longest = Max(Max(first.bounds.Size(), second.bounds.Size()), Splat(kLongestFloor)) + Splat(kOnPlane);
    return both.Size().x > longest.x || both.Size().y > longest.y;
}

class Merger {
public:
    explicit Merger(CellTree& tree) : tree_(tree), byPlane_(tree.CellsByPlane()) {}

    void MergeAll(bool alsoStacked) {
        // Passes repeat until one changes nothing, since a grown cell may fit a neighbour that it
        // did not fit before. Each merge uses up a cell, so this ends.
        for (bool merged = true; std::exchange(merged, false);) {
            for (int cell = 1; cell < std::ssize(tree_.cells); ++cell) {
                while (AbsorbNeighbour(cell, alsoStacked)) merged = true;
            }
        }
    }

private:
    int NumberOf(const Side& side) { return tree_.planes.Number(side.plane); }

    bool AbsorbNeighbour(int number, bool alsoStacked) {
        Cell& cell = tree_.cells[number];
        for (const Side& side : cell.shape.sides) {
            const bool stacked = IsGround(side.plane.normal) || IsGround(-side.plane.normal);
            if (stacked && !alsoStacked) continue;
            const int plane = NumberOf(side);
            // A neighbour across plane 4 has a side on plane 5. Planes have no end, so the list
            // also holds cells far away, which `ConvexUnion` rejects by their bounds.
            for (const int otherNumber : byPlane_[plane ^ 1]) {
                const Cell& other = tree_.cells[otherNumber];
                if (otherNumber == number || !other.Exists() || other.kind != cell.kind) continue;
                // Side by side, both cells need a floor or neither, or the union would have a
                // floor under only part of it. One above the other, the floor of the lower serves
                // both.
                if (!stacked && other.grounded != cell.grounded) continue;
                if (!stacked && cell.grounded && AreTooLong(cell.shape, other.shape)) continue;
                std::optional<Brush> both = ConvexUnion(cell.shape, other.shape, plane);
                if (!both) continue;

                // This must come before `ReplaceCell`, which empties `other` while its `grounded`
                // is still needed.
                cell = {std::move(*both), cell.kind, cell.grounded || other.grounded};
                tree_.ReplaceCell(otherNumber, number);
                for (const Side& outer : cell.shape.sides) byPlane_[NumberOf(outer)].push_back(number);
                // The search cannot go on from here: both the sides and the list being walked may
                // have changed. The caller starts again with the grown cell.
                return true;
            }
        }
        return false;
    }

    /// `plane` is that of the side of `first` which touches `second`.
    std::optional<Brush> ConvexUnion(const Brush& first, const Brush& second, int plane) {
        if (!first.bounds.Grown(kOnPlane).Overlaps(second.bounds)) return std::nullopt;
        std::vector<Side> sides;
        // The union is convex when each part lies behind all outer sides of the other. Boxes that
        // share a wall but are 64 and 32 deep fail, because the deeper one sticks out past a side
        // of the other.
        if (!AddOuterSides(sides, first, second, plane) || !AddOuterSides(sides, second, first, plane ^ 1))
            return std::nullopt;
        return BrushFromSides(std::move(sides), nullptr);
    }

    /// False unless the shape has the inner side, and `other` lies behind all the rest.
    bool AddOuterSides(std::vector<Side>& sides, const Brush& shape, const Brush& other, int innerPlane) {
        bool hasInnerSide = false;
        for (const Side& side : shape.sides) {
            // The inner side vanishes within the union. If it is not found, the cell was listed
            // under a side that it has since lost.
            if (NumberOf(side) == innerPlane) {
                hasInnerSide = true;
                continue;
            }
            if (!IsBehind(other, side.plane)) return false;
            const auto same = std::find_if(sides.begin(), sides.end(), [&](const Side& known) {
                return Classify(side.polygon, known.plane) == PlaneSide::kOn ||
                       Classify(known.polygon, side.plane) == PlaneSide::kOn;
            });
            // Neighbours find each other by the numbers of their planes, so none may stand in for a similar one.
            if (same != sides.end() && NumberOf(*same) != NumberOf(side)) return false;
            // Sides that continue each other across the seam are kept once.
            if (same == sides.end()) sides.push_back(side);
        }
        return hasInnerSide;
    }

    CellTree& tree_;
    std::map<int, std::vector<int>> byPlane_;  ///< It may still list a cell under a side that it has lost.
};

}  // namespace

// Positive children are nodes and the rest are negated cells, so the walk ends at 0 or below. A
// point exactly on a plane goes to the back, and a point in solid gives 0.
int CellTree::CellAt(Vec3 point) const {
    int child = kAasRootNode;
    while (child > 0) child = nodes[child].children[planes[nodes[child].plane].DistanceTo(point) <= 0];
    return -child;
}

// With 0 for `cell` the space becomes solid. A node may end up with the same cell on both sides,
// which still leads to the right place.
void CellTree::ReplaceCell(int former, int cell) {
    cells[former] = {};
    for (AasNode& node : nodes) std::replace(std::begin(node.children), std::end(node.children), -former, -cell);
}

std::map<int, std::vector<int>> CellTree::CellsByPlane() {
    std::map<int, std::vector<int>> byPlane;
    for (int cell = 1; cell < std::ssize(cells); ++cell) {
        // Cells that no longer exist have no sides and so are not listed.
        for (const Side& side : cells[cell].shape.sides) byPlane[planes.Number(side.plane)].push_back(cell);
    }
    return byPlane;
}

void MergeCells(CellTree& tree) {
    // Wide floors matter more than tall areas, and cells of unequal height cannot be joined side by side.
    Merger merger(tree);
    merger.MergeAll(false);
    // Neighbours side by side are tried again here, since stacking may have given them equal
    // heights.
    merger.MergeAll(true);
}

}  // namespace datagen
