#pragma once

#include "tools/datagen/map/surfaces/charts.h"

namespace datagen {

constexpr int kNoChart = -1;

/// Something that is drawn, in the world's frame.
struct Surface {
    BspSurface record;  ///< Without its shader and ranges.
    const Material* material;
    std::vector<BspVertex> vertices;
    std::vector<int32_t> indexes;
    size_t entity;
    int chart = kNoChart;

    Bounds Box() const;
};

/// The surfaces of a map, those of one entity together, and the lightmap charts that they lie on.
struct SurfaceSet {
    std::vector<Surface> surfaces;
    std::vector<Chart> charts;
    int pageCount = 0;
};

SurfaceSet BuildSurfaces(const MapSource& map, std::vector<Face> roomFaces);

}  // namespace datagen
