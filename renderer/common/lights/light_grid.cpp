#include "renderer/common/lights/light_grid.h"

#include <algorithm>
#include <cmath>

#include "base/math/trig.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/lightmaps.h"

namespace {

constexpr int kAngleSteps = 256;
/// When points inside walls leave less weight than this, the others make up for them.
constexpr float kFullWeight = 0.99f;

using Rgb = std::array<uint8_t, 3>;

const std::array<SineCosine, kAngleSteps> kAngles = [] {
    std::array<SineCosine, kAngleSteps> angles;
    for (int i = 0; i < kAngleSteps; ++i) angles[i] = B_SinCos(i * 2 * kPiDouble / kAngleSteps);
    return angles;
}();

Rgb ReadColor(ByteReader& reader) {
    const ByteColor color = R_ApplyMapOverbright({reader.U8(), reader.U8(), reader.U8()});
    return {color.r, color.g, color.b};
}

Vec3 ToVector(const Rgb& rgb) {
    return {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2])};
}

Vec3 DirectionOf(const BspGridPoint& point) {
    const SineCosine polar = kAngles[point.polar];
    const SineCosine azimuth = kAngles[point.azimuth];
    return {azimuth.cosine * polar.sine, azimuth.sine * polar.sine, polar.cosine};
}

/// Such a point has no light at all. Byte by byte: a comparison of the arrays calls out to the library for each corner.
bool IsInsideWall(const BspGridPoint& point) { return (point.ambient[0] | point.ambient[1] | point.ambient[2]) == 0; }

/// The box of eight points around a position.
struct GridCell {
    std::array<int, 3> first;
    Vec3 fraction;
};

GridCell CellAround(const LightGrid& grid, Vec3 point) {
    GridCell cell;
    for (size_t axis = 0; axis < 3; ++axis) {
        const float position = (point[axis] - grid.origin[axis]) / grid.spacing[axis];
        const float whole = std::floor(position);
        cell.first[axis] = std::clamp(B_FloatToInt(whole), 0, grid.counts[axis] - 1);
        cell.fraction[axis] = B_ClampFloat(0, 1, position - whole);
    }
    return cell;
}

/// Null for a corner that lies beyond the grid or inside a wall.
const BspGridPoint* CornerOf(const LightGrid& grid, const GridCell& cell, int corner, float& weight) {
    size_t index = 0;
    weight = 1;
    for (size_t axis = 3; axis-- > 0;) {
        const int step = corner >> axis & 1;
        const int position = cell.first[axis] + step;
        if (position >= grid.counts[axis]) return nullptr;
        index = index * grid.counts[axis] + position;
        weight *= step ? cell.fraction[axis] : 1 - cell.fraction[axis];
    }
    const BspGridPoint& point = grid.points[index];
    return IsInsideWall(point) ? nullptr : &point;
}

}  // namespace

void R_LoadLightGrid(LightGrid& grid, const Bounds& worldBounds, ByteSpan lump) {
    double pointCount = 1;
    for (size_t axis = 0; axis < 3; ++axis) {
        const float spacing = grid.spacing[axis];
        if (!(spacing > 0)) return R_Warn("WARNING: light grid mismatch\n");
        const float first = std::ceil(worldBounds.mins[axis] / spacing);
        grid.origin[axis] = first * spacing;
        grid.counts[axis] = std::max(0, B_FloatToInt(std::floor(worldBounds.maxs[axis] / spacing) - first + 1));
        pointCount *= grid.counts[axis];
    }
    if (pointCount * sizeof(BspGridPoint) != static_cast<double>(lump.size())) {
        return R_Warn("WARNING: light grid mismatch\n");
    }

    ByteReader reader(lump);
    grid.points = R_HunkArray<BspGridPoint>(lump.size() / sizeof(BspGridPoint));
    for (BspGridPoint& point : grid.points) point = {ReadColor(reader), ReadColor(reader), reader.U8(), reader.U8()};
}

LightSample R_SampleLightGrid(const LightGrid& grid, Vec3 point) {
    const GridCell cell = CellAround(grid, point);
    LightSample sum{};
    float totalWeight = 0;
    for (int corner = 0; corner < kBoxCorners; ++corner) {
        float weight;
        const BspGridPoint* sample = CornerOf(grid, cell, corner, weight);
        if (!sample) continue;
        totalWeight += weight;
        sum.ambient += ToVector(sample->ambient) * weight;
        sum.directed += ToVector(sample->directed) * weight;
        sum.direction += DirectionOf(*sample) * weight;
    }
    const float makeUp = totalWeight > 0 && totalWeight < kFullWeight ? 1 / totalWeight : 1;
    return {sum.ambient * (makeUp * r_ambientScale->value), sum.directed * (makeUp * r_directedScale->value),
            Normalized(sum.direction)};
}

bool RE_SampleLightAtPoint(Vec3 point, Vec3* ambient, Vec3* directed, Vec3* direction) {
    if (!world || world->lightGrid.points.empty()) return false;
    const LightSample sample = R_SampleLightGrid(world->lightGrid, point);
    *ambient = sample.ambient;
    *directed = sample.directed;
    *direction = sample.direction;
    return true;
}
