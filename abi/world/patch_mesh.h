#pragma once

#include <span>
#include <vector>

#include "abi/world/bsp_format.h"

/// A grid of vertices, row by row: the control points of a curved patch, or points on its surface.
struct PatchMesh {
    int width = 0;
    int height = 0;
    std::vector<BspVertex> vertices;

    const BspVertex& At(int column, int row) const { return vertices[row * width + column]; }
};

/// The point of a patch at a column and row of its control grid, which need not be whole. Needs 3 by 3 points or more.
BspVertex Patch_Evaluate(const PatchMesh& control, float column, float row);

/// A grid on the patch's surface that strays from it by about `tolerance` at most. Empty for a grid below 3 by 3.
PatchMesh Patch_Tessellate(const PatchMesh& control, float tolerance);
