/*
 * Turns map surfaces whose shader gives off light into proxy lights, kept in the global
 * lightProxies table. A build resets the table, then sums the triangles of each such surface, sky
 * apart, into area-weighted position, normal and colour. If the shader asks for subdivision, a
 * large surface is sorted into a grid of at most 4 by 4 cells and its used cells are emitted
 * separately; otherwise one proxy stands for the whole. Reach, cone and colour come from those
 * sums and the shader's light settings. Rejected and overflowing proxies are counted for the debug
 * print.
 */
#include <algorithm>
#include <cmath>

#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/lightmaps.h"
#include "renderer/common/world/triangles.h"
#include "renderer/common/world/world.h"

namespace {

struct Limits {
    float least, greatest;

    float operator()(float value) const { return B_ClampFloat(least, greatest, value); }
};

// Areas, in square units.
constexpr float kNegligibleArea = 1;
constexpr float kLargestUndividedArea = 4096;
constexpr float kLargestPointArea = 9216;

constexpr int kMaxCellsPerAxis = 4;
constexpr Limits kCellSize = {64, 1024};
/// A surface may be this much larger than a cell and stay whole.
constexpr float kCellSlack = 1.1f;

// A proxy grows with the width of its surface and with the square root of its light value.
constexpr float kRadiusPerWidth = 2;
constexpr float kRadiusPerRootValue = 8;
constexpr Limits kRadius = {64, 4096};
constexpr Limits kExtent = {16, 2048};
constexpr float kRangePerRootValue = 6;
constexpr float kRangePerExtent = 1.75f;
constexpr float kRangePerCell = 1.25f;
constexpr Limits kSpotRange = {128, 2048};
constexpr float kSpreadPerExtent = 1.5f;
constexpr float kLeastSpread = 64;
constexpr Limits kConeAngle = {35, 70};
constexpr float kOrdinaryRadius = 512;
constexpr Limits kIntensityScale = {0.25f, 4};
/// How far in front of its surface it stands.
constexpr float kStandOffPerRadius = 0.05f;
constexpr Limits kStandOff = {8, 64};

constexpr float kDarkestUsableColor = 0.01f;

/// Sums over triangles, each weighted by its area.
struct SurfaceLightAccumulator {
    Vec3 position{};
    Vec3 normal{};
    Vec3 color{};
    Bounds bounds = Bounds::Empty();
    float area = 0;

    void Add(const Triangle& triangle) {
        // This normal is twice as long as the triangle's area, hence the halving.
        const Vec3 doubleArea = triangle.FrontNormal();
        const float weight = Length(doubleArea) / 2;
        // Skips triangles without area; the negated test also skips a NaN weight, which would
        // spoil all the sums.
        if (!(weight > 0)) return;
        position += triangle.Centroid() * weight;
        // Adding the normal at its full length weights it by area. Triangles that face opposite
        // ways cancel out.
        normal += doubleArea;
        area += weight;
        for (const BspVertex* corner : triangle.corners) {
            // With a third of the weight per corner, the colour's weights add up to the area, so
            // dividing by the area gives the average.
            color += ToColor(corner->color).Rgb() * (weight / 3);
            bounds.Include(corner->position);
        }
    }
};

/// How a surface is cut along one direction in its plane.
struct CellAxis {
    Vec3 direction;
    float start;
    float cellSize;
    int count;

    int CellOf(Vec3 point) const {
        // Returning early also avoids a division by zero when a single cell has no extent.
        if (count == 1) return 0;
        // A point on the far edge would land past the end: with start 0 and three cells of 100, a
        // point at 300 gives 3, which is clamped to 2.
        return std::clamp(B_FloatToInt((Dot(point, direction) - start) / cellSize), 0, count - 1);
    }
};

// Measures the vertices along the direction and divides that extent evenly. For a wanted size of
// 128, an extent of 140 stays whole (the limit is 140.8), 300 gives three cells of 100, and 1000
// would need eight but is held to four cells of 250. There must be at least one vertex, since
// minmax needs a nonempty range.
CellAxis R_SurfaceLightSubdivisions(const WorldGeometry& geometry, Vec3 direction, float wantedSize) {
    const auto along = [&](const BspVertex& vertex) { return Dot(vertex.position, direction); };
    const auto [first, last] = std::ranges::minmax(geometry.vertices, {}, along);
    const float extent = along(last) - along(first);
    const int count =
        extent > wantedSize * kCellSlack ? std::min(B_FloatToInt(std::ceil(extent / wantedSize)), kMaxCellsPerAxis) : 1;
    return {direction, along(first), extent / static_cast<float>(count), count};
}

bool IsUsable(Vec3 color) { return R_LargestChannel(color) > kDarkestUsableColor; }

// Tries the sources in order: the shader's explicit colour, its image colour, the average of its
// lightmap, then the vertex colours. Except for the explicit one, a source that is nearly black is
// passed over. If none will do, light.color is returned even though hasColor is false.
Vec3 R_SurfaceLightColor(const Shader& shader, Vec3 averageVertexColor) {
    const SurfaceLight& light = shader.surfaceLight;
    if (light.hasColor) return light.color;
    if (light.hasImageColor && IsUsable(light.imageColor)) return light.imageColor;
    if (B_InRange(shader.lightmapIndex, std::ssize(lightmaps.averageColors))) {
        if (const Vec3 average = lightmaps.averageColors[shader.lightmapIndex]; IsUsable(average)) return average;
    }
    return IsUsable(averageVertexColor) ? Min(averageVertexColor, Splat(1)) : light.color;
}

float ExtentOf(const SurfaceLightAccumulator& sum, Vec3 normal) {
    const auto [first, second] = B_MakeNormalBasis(normal);
    const Vec3 size = sum.bounds.Size();
    const float halfDiagonal = std::hypot(Dot(size, Abs(first)), Dot(size, Abs(second))) / 2;
    return kExtent(std::max(halfDiagonal, B_Sqrt(sum.area / kPi)));
}

// Reads the proxy's emittingArea and extent, so both must be set before the call. With an area of
// 16384, an extent of 90.5, a value of 900 and a subdivide of 128, the radius is 256 + 240 = 496
// and the spot range 180 + 158.4 = 338.4. The cone comes to about 22 degrees and is raised to 35.
void SetReach(SurfaceLightProxy& proxy, const SurfaceLight& light) {
    const float grown = B_Sqrt(proxy.emittingArea) * kRadiusPerWidth + B_Sqrt(light.value) * kRadiusPerRootValue;
    proxy.radius = kRadius(std::max(grown, light.subdivide));
    proxy.intensityScale = kIntensityScale(proxy.radius / kOrdinaryRadius);

    const float range = B_Sqrt(std::max(light.value, 1.0f)) * kRangePerRootValue + proxy.extent * kRangePerExtent;
    // The radius is applied after the limits, so a small radius can bring the range below the
    // least of kSpotRange.
    proxy.spotRange = std::min(kSpotRange(std::max(range, light.subdivide * kRangePerCell)), proxy.radius);
    const float spread = std::max(kLeastSpread, proxy.extent * kSpreadPerExtent);
    proxy.coneAngle = kConeAngle(std::atan2(spread, proxy.spotRange) * kDegreesPerRadian);
}

bool R_EmitLightProxy(const SurfaceLightAccumulator& sum, const Shader& shader, int surfaceIndex) {
    SurfaceLightProxy proxy;
    proxy.direction = sum.normal;
    // This test comes before the divisions by the area below, and it also rejects normals that
    // cancelled out.
    if (sum.area <= kNegligibleArea || !(B_VecNormalize(proxy.direction) > 0)) {
        ++lightProxies.census.invalid;
        return false;
    }
    if (lightProxies.lights.full()) {
        ++lightProxies.census.overflow;
        return false;
    }
    proxy.surfaceIndex = surfaceIndex;
    B_strncpyz(proxy.shaderName, shader.name);
    proxy.spot = sum.area > kLargestPointArea;
    proxy.emittingArea = sum.area;
    proxy.lightValue = shader.surfaceLight.value;
    proxy.extent = ExtentOf(sum, proxy.direction);
    SetReach(proxy, shader.surfaceLight);
    proxy.color = R_SurfaceLightColor(shader, sum.color / sum.area);
    // Needs the radius from SetReach. The stand-off is a twentieth of it within 8 to 64 units: a
    // radius of 496 gives 24.8.
    proxy.origin = sum.position / sum.area + proxy.direction * kStandOff(proxy.radius * kStandOffPerRadius);
    R_PlaceMapLight(proxy, lightProxies.census);
    return lightProxies.lights.push_back(proxy);
}

/// False when the surface is to stay whole.
bool R_EmitCellLightProxies(const WorldGeometry& geometry, const SurfaceLightAccumulator& whole, const Shader& shader,
                            int surfaceIndex) {
    Vec3 normal = whole.normal;
    const float subdivide = shader.surfaceLight.subdivide;
    // A subdivide of zero or less means that the shader wants no cells.
    if (subdivide <= 0 || whole.area <= kLargestUndividedArea || !(B_VecNormalize(normal) > 0)) return false;
    const NormalBasis basis = B_MakeNormalBasis(normal);
    const CellAxis across = R_SurfaceLightSubdivisions(geometry, basis.first, kCellSize(subdivide));
    const CellAxis down = R_SurfaceLightSubdivisions(geometry, basis.second, kCellSize(subdivide));

    std::array<SurfaceLightAccumulator, Square(kMaxCellsPerAxis)> cells;
    // Triangles are not cut: each goes entirely to the cell that holds its centroid, so one large
    // triangle fills a single cell however far it reaches.
    R_ForEachTriangle(geometry, [&](const Triangle& triangle) {
        const Vec3 centroid = triangle.Centroid();
        cells[down.CellOf(centroid) * across.count + across.CellOf(centroid)].Add(triangle);
    });
    const auto isUsed = [](const SurfaceLightAccumulator& cell) { return cell.area > kNegligibleArea; };
    // With fewer than two used cells the grid gains nothing, and the caller emits the whole
    // surface instead.
    if (std::ranges::count_if(cells, isUsed) < 2) return false;

    ++lightProxies.subdividedSurfaces;
    for (const SurfaceLightAccumulator& cell : cells) {
        // Adds the bool result, so a cell that is rejected or finds the table full is not counted.
        if (isUsed(cell)) lightProxies.cellProxies += R_EmitLightProxy(cell, shader, surfaceIndex);
    }
    // True even if some cells gave no proxy; otherwise the caller would add a whole-surface light
    // on top of the cells.
    return true;
}

void BuildProxies(const WorldSurface& surface, int index) {
    const Shader& shader = *surface.shader;
    ++lightProxies.sources;
    if (shader.isSky || (shader.surfaceFlags & kSurfaceSky)) {
        ++lightProxies.skippedSky;
        return;
    }
    SurfaceLightAccumulator whole;
    if (const WorldGeometry* geometry = surface.Geometry()) {
        R_ForEachTriangle(*geometry, [&](const Triangle& triangle) { whole.Add(triangle); });
        // Faces that point opposite ways can cancel exactly, as on a two-sided sheet; the vertex
        // normals then choose the side.
        if (whole.normal == kVecZero) {
            for (const BspVertex& vertex : geometry->vertices) whole.normal += vertex.normal;
        }
        if (R_EmitCellLightProxies(*geometry, whole, shader, index)) return;
    }
    // A surface without geometry arrives here with an area of zero and is counted as invalid.
    R_EmitLightProxy(whole, shader, index);
}

}  // namespace

void R_BuildSurfaceLightProxies(const WorldMap& map) {
    // The assignment yields lightProxies itself, so this reference sees all that the loop adds
    // afterwards.
    const SurfaceLightProxyTable& table = lightProxies = {.built = true};
    for (int i = 0; i < std::ssize(map.surfaces); ++i) {
        if (map.surfaces[i].shader->surfaceLight.present) BuildProxies(map.surfaces[i], i);
    }
    if (!r_surfaceLightProxyDebug->integer) return;
    const MapLightCensus& census = table.census;
    // The ray-traced module lights a large proxy as a line as well as a spot, and says so.
    const bool rayTraced = R_RayTracedWorldRules();
    R_Print("%ssurfacelight proxies sources:%i built:%i point:%i %s:%i subdiv:%i/%i spatial:%i/%i skip sky:%i "
            "invalid:%i overflow:%i\n",
            rayTraced ? "RTX " : "", table.sources, static_cast<int>(table.lights.size()), census.points,
            rayTraced ? "linear" : "spot", census.spots, table.subdividedSurfaces, table.cellProxies, census.inCluster,
            census.outsideClusters, table.skippedSky, census.invalid, census.overflow);
}
