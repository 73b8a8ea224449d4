#pragma once

#include "tools/datagen/map/surfaces/faces.h"

namespace datagen {

/// One texel of a lightmap, and the place whose light it holds.
struct Luxel {
    Vec3 position;
    Vec3 normal;
    bool used;  ///< Whether anything that is drawn lies near it.
};

/// A rectangle of a lightmap.
struct Chart {
    int width = 0;
    int height = 0;
    std::vector<Luxel> luxels;  ///< Row by row.
    /// Its place, once the charts are packed.
    int page = 0;
    int x = 0;
    int y = 0;
};

/// The longest face that fits a chart, in luxels.
constexpr int kMaxChartSpan = kBspLightmapSize - 4;

/// `toLuxels` receives the mapping from a point to its column and row. The luxels lie on a grid that is fixed to the
/// world, so they meet those of the next face in the same plane.
Chart FlatChart(const Face& face, float luxelSize, TextureMapping& toLuxels);
/// The chart covers the control grid evenly.
Chart PatchChart(const PatchPointGrid& control, int width, int height);

/// The direction in which a patch faces at a column and row of its control grid.
Vec3 PatchNormal(const PatchPointGrid& control, float column, float row);

/// Gives each chart its place, and returns the number of pages.
int PackCharts(std::vector<Chart>& charts);

}  // namespace datagen
