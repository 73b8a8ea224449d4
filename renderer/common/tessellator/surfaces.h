#pragma once

#include "base/fixed_vector.h"
#include "base/math/color.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/world/world_surface.h"

// The shapes that are appended to the batch.

/// In pixels, and without depth.
void RB_AppendQuad(const ScreenQuad& quad, ByteColor color);
/// A quad around a point that faces the viewer. The vectors reach from its middle to its edges.
void RB_AppendBillboardExt(Vec3 origin, Vec3 left, Vec3 up, ByteColor color, Vec2 coordsFrom, Vec2 coordsTo);
void RB_AppendBillboard(Vec3 origin, Vec3 left, Vec3 up, ByteColor color);

/// The order in which a quad's four vertices make its two triangles.
using QuadIndexes = std::array<uint32_t, 6>;
/// For vertices that run around the quad.
constexpr QuadIndexes kQuadAround = {0, 1, 3, 3, 1, 2};

struct QuadVertex {
    Vec3 position;
    Vec2 texCoords;
    ByteColor color;
};
/// Makes room first. The normals face the viewer.
void RB_AppendQuadVertices(const std::array<QuadVertex, 4>& vertices, const QuadIndexes& indexes);

/// The shape of the back end's current entity, which is not a model.
void RB_TessEntity(const Surface& surface);

/// The error up to which a grid keeps a column or row: the full r_lodCurveError where the grid is drawn as the world
/// buffers hold it, else less with distance from the view.
float RB_GridLodError(const PatchGrid& grid);
/// Keeps those whose error is at most this.
GridDetail R_ComputeGridLodSteps(const PatchGrid& grid, float lodError);
/// The same, kept with the grid while the level keeps the same lines.
const GridDetail& RB_GridDetailAt(const PatchGrid& grid, float lodError);
/// Appends as many strips as the batch has room for, from the one that starts at a row. Gives the next such row.
size_t RB_AppendGridStrips(const PatchGrid& grid, const GridDetail& detail, size_t firstRow);

/// The vertices and indexes that a surface brings to a batch.
struct BatchCounts {
    int vertices = 0;
    int indexes = 0;

    friend bool operator==(const BatchCounts&, const BatchCounts&) = default;
};

/// What RB_AppendGridStrips gives for a grid at this detail when each run of strips starts an empty batch.
BatchCounts RB_GridCountsInEmptyBatches(const GridDetail& detail);
