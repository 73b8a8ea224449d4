#pragma once

#include <span>
#include <vector>

#include "abi/world/bsp_format.h"

/// A grid of vertices, row by row: the control points of a curved patch, or points on its surface.
struct PatchPointGrid {
    int width = 0;
    int height = 0;
    std::vector<BspVertex> vertices;

    const BspVertex& At(int column, int row) const { return vertices[row * width + column]; }
};

/// The point of a patch at a column and row of its control grid, which need not be whole. Needs 3 by 3 points or more.
BspVertex Patch_Evaluate(const PatchPointGrid& control, float column, float row);

/// A grid on the patch's surface that strays from it by about `tolerance` at most. Empty for a grid below 3 by 3.
PatchPointGrid Patch_Tessellate(const PatchPointGrid& control, float tolerance);
