#pragma once

#include "abi/bot/area_file.h"
#include "tools/datagen/navigation/obstacles.h"
#include "tools/datagen/navigation/plane_table.h"

namespace datagen {

/// Bots pass from area to area by the middle of the edge between them, so long floors would send them a long way round.
constexpr float kLongestFloor = 256;

/// A convex piece of open space that is alike throughout. It has a floor under all of it, or under none.
struct Cell {
    Brush shape;  ///< Without sides for a cell that no longer exists.
    PlaceKind kind;
    bool grounded = false;

    bool Exists() const { return !shape.sides.empty(); }
};

/// The open space of a map, and the tree that finds the cell of a point.
struct CellTree {
    PlaneTable planes;
    std::vector<Cell> cells = {{}};     ///< Cell 0 stands for solid.
    std::vector<AasNode> nodes = {{}};  ///< As in the navigation file, with cells for areas.

    int CellAt(Vec3 point) const;
    /// Makes the tree lead to `cell` wherever it led to `former`, which is gone.
    void ReplaceCell(int former, int cell);

    /// The cells by the planes of their sides.
    std::map<int, std::vector<int>> CellsByPlane();
};

CellTree CutIntoCells(const Obstacles& obstacles);

/// Joins neighbours of one kind wherever they are convex together.
void MergeCells(CellTree& tree);

}  // namespace datagen
