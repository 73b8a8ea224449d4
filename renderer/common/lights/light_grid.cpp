#include "renderer/common/lights/light_grid.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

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
/// Where a point's directed colour starts among its bytes.
constexpr int kDirectedByte = 3;

using Rgb = std::array<uint8_t, 3>;

/// A point's direction is the product, axis by axis, of a factor for each of its angles: (cos azimuth, sin azimuth, 1)
/// and (sin polar, sin polar, cos polar).
struct DirectionFactors {
    alignas(16) std::array<Vec4, kAngleSteps> azimuths;
    alignas(16) std::array<Vec4, kAngleSteps> polars;

    DirectionFactors() {
        for (int i = 0; i < kAngleSteps; ++i) {
            const SineCosine angle = B_SinCos(i * 2 * kPiDouble / kAngleSteps);
            azimuths[i] = {angle.cosine, angle.sine, 1, 0};
            polars[i] = {angle.sine, angle.sine, angle.cosine, 0};
        }
    }

    __m128 Of(const BspGridPoint& point) const {
        return _mm_mul_ps(_mm_load_ps(&azimuths[point.azimuth].x), _mm_load_ps(&polars[point.polar].x));
    }
};

const DirectionFactors kDirections;

Rgb ReadColor(ByteReader& reader) {
    const ByteColor color = R_ApplyMapOverbright({reader.U8(), reader.U8(), reader.U8()});
    return {color.r, color.g, color.b};
}

/// Such a point has no light at all. Byte by byte: a comparison of the arrays calls out to the library for each corner.
bool IsInsideWall(const BspGridPoint& point) { return (point.ambient[0] | point.ambient[1] | point.ambient[2]) == 0; }

/// The four bytes from the first, as numbers.
__m128 BytesToFloats(__m128i bytes) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

Vec3 ToVec3(__m128 v) {
    alignas(16) std::array<float, 4> lanes;
    _mm_store_ps(lanes.data(), v);
    return {lanes[0], lanes[1], lanes[2]};
}

/// The box of eight points around a position: the first corner's place and, on each axis, the weights of this point and
/// of the next, which a position on the last point of an axis does not have.
struct GridCell {
    size_t first;
    std::array<size_t, 3> strides;
    std::array<std::array<float, 2>, 3> weights;
    int lastAxes = 0;  ///< The axes without a next point, as bits.
};

GridCell CellAround(const LightGrid& grid, Vec3 point) {
    GridCell cell;
    size_t stride = 1;
    cell.first = 0;
#pragma GCC unroll 3
    for (size_t axis = 0; axis < 3; ++axis) {
        // Measured in points by the inverse of the spacing: for a spacing that is not a power of two, the quotient can
        // differ from that product in its last bit, and with it the weights of the corners.
        const float inverseSpacing = 1 / grid.spacing[axis];
        const float position = (point[axis] - grid.origin[axis]) * inverseSpacing;
        const float whole = std::floor(position);
        const int first = std::clamp(B_FloatToInt(whole), 0, grid.counts[axis] - 1);
        const float fraction = B_ClampFloat(0, 1, position - whole);
        cell.first += static_cast<size_t>(first) * stride;
        cell.strides[axis] = stride;
        cell.weights[axis] = {1 - fraction, fraction};
        if (first + 1 >= grid.counts[axis]) cell.lastAxes |= 1 << axis;
        stride *= static_cast<size_t>(grid.counts[axis]);
    }
    return cell;
}

/// Corner bit k steps to the next point on axis k. The weight takes the axes from the last to the first.
[[gnu::always_inline]] inline float CornerWeight(const GridCell& cell, int corner) {
    const auto step = [&](size_t axis) { return corner >> axis & 1; };
    return cell.weights[2][step(2)] * cell.weights[1][step(1)] * cell.weights[0][step(0)];
}

[[gnu::always_inline]] inline size_t CornerIndex(const GridCell& cell, int corner) {
    size_t index = cell.first;
#pragma GCC unroll 3
    for (size_t axis = 0; axis < 3; ++axis) index += (corner >> axis & 1) * cell.strides[axis];
    return index;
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
    __m128 ambient = _mm_setzero_ps(), directed = _mm_setzero_ps(), direction = _mm_setzero_ps();
    float totalWeight = 0;
    // Unrolled, each corner's steps, and so its place among the points and its weight, are worked out by the compiler.
#pragma GCC unroll 8
    for (int corner = 0; corner < kBoxCorners; ++corner) {
        if (corner & cell.lastAxes) continue;
        const BspGridPoint& sample = grid.points[CornerIndex(cell, corner)];
        if (IsInsideWall(sample)) continue;
        const float weight = CornerWeight(cell, corner);
        totalWeight += weight;
        const __m128 weights = _mm_set1_ps(weight);
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&sample));
        ambient = _mm_add_ps(ambient, _mm_mul_ps(BytesToFloats(bytes), weights));
        directed = _mm_add_ps(directed, _mm_mul_ps(BytesToFloats(_mm_srli_si128(bytes, kDirectedByte)), weights));
        direction = _mm_add_ps(direction, _mm_mul_ps(kDirections.Of(sample), weights));
    }
    const float makeUp = totalWeight > 0 && totalWeight < kFullWeight ? 1 / totalWeight : 1;
    return {ToVec3(ambient) * (makeUp * r_ambientScale->value), ToVec3(directed) * (makeUp * r_directedScale->value),
            Normalized(ToVec3(direction))};
}

bool RE_SampleLightAtPoint(Vec3 point, Vec3* ambient, Vec3* directed, Vec3* direction) {
    if (!world || world->lightGrid.points.empty()) return false;
    const LightSample sample = R_SampleLightGrid(world->lightGrid, point);
    *ambient = sample.ambient;
    *directed = sample.directed;
    *direction = sample.direction;
    return true;
}
