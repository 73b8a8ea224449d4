#pragma once

#include <vector>

#include "renderer/common/world/world_surface.h"

/// A curved surface while the map is loading and it can still grow.
struct PatchMesh {
    int width = 0;
    int height = 0;
    std::vector<BspVertex> points;
    std::vector<float> columnErrors;
    std::vector<float> rowErrors;
    Bounds bounds{};
    Vec3 lodOrigin{};
    float lodRadius = 0;

    BspVertex& At(int row, int column) { return points[row * width + column]; }
    const BspVertex& At(int row, int column) const { return points[row * width + column]; }
};

/// Turns the control points of a quadratic patch into points that stray from its curves by at most `tolerance`.
/// Both sizes are in 2..kMaxGridSize.
PatchMesh R_BuildPatchGrid(int width, int height, std::vector<BspVertex> controlPoints, float tolerance);

/// These insert a line of midpoints before `index`, with one of its points pinned to a position.
void R_GridAddColumn(PatchMesh& mesh, int index, int pinnedRow, Vec3 position, float error);
void R_GridAddRow(PatchMesh& mesh, int index, int pinnedColumn, Vec3 position, float error);

/// Gives each mesh the points that a finer neighbour has on their common edge. Returns how many were added.
int R_StitchGridCracks(std::span<PatchMesh> meshes);
/// Makes neighbours drop the points of their common edges at the same distance.
void R_ShareEdgeLodErrors(std::span<PatchMesh> meshes);

/// Fills a grid record with the mesh, whose points and errors it copies to the hunk.
PatchGrid& R_MoveGridToHunk(const PatchMesh& mesh, PatchGrid& grid);

/// Clears components so small that arithmetic on them would be slow.
Vec3 R_FlushTinyFloats(Vec3 v);
Bounds R_BoundsOfVertices(std::span<const BspVertex> vertices);
