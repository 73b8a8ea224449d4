#pragma once

#include "tools/datagen/navigation/cells.h"

namespace datagen {

/// Where a cell meets one other cell, or solid.
struct CellFace {
    Polygon polygon;  ///< Clockwise as seen from the front cell.
    int plane;
    int front;
    int back;           ///< 0 for solid.
    int32_t flags = 0;  ///< AasFaceFlag bits.
};

std::vector<CellFace> FindFaces(CellTree& tree, const Obstacles& obstacles);

}  // namespace datagen
