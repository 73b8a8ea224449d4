#pragma once

#include "renderer/common/world/world_surface.h"

/// Triangles run clockwise as seen from their front. The length is twice the area.
constexpr Vec3 R_FrontNormal(Vec3 a, Vec3 b, Vec3 c) { return Cross(c - a, b - a); }

struct Triangle {
    std::array<const BspVertex*, 3> corners;

    Vec3 Position(size_t corner) const { return corners[corner]->position; }
    Vec3 Centroid() const { return (Position(0) + Position(1) + Position(2)) / 3; }
    Vec3 FrontNormal() const { return R_FrontNormal(Position(0), Position(1), Position(2)); }
};

/// A grid gives two triangles for each of its cells, at full detail.
template <typename Visit>
void R_ForEachTriangle(const WorldGeometry& geometry, Visit visit) {
    const auto triangle = [&](size_t a, size_t b, size_t c) {
        visit(Triangle{{&geometry.vertices[a], &geometry.vertices[b], &geometry.vertices[c]}});
    };
    if (geometry.kind != SK_GRID) {
        const std::span<const uint32_t> indexes = geometry.As<TriangleSurface>().indexes;
        for (size_t i = 0; i < indexes.size(); i += 3) triangle(indexes[i], indexes[i + 1], indexes[i + 2]);
        return;
    }
    const auto width = static_cast<size_t>(geometry.As<PatchGrid>().width);
    for (size_t row = 0; row + width < geometry.vertices.size(); row += width) {
        for (size_t v = row; v + 1 < row + width; ++v) {
            triangle(v, v + width, v + 1);
            triangle(v + 1, v + width, v + width + 1);
        }
    }
}
