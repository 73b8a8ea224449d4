/*
 * Chooses the points at which light is measured for flat faces and curved patches, and packs the
 * resulting charts onto lightmap pages. FlatChart lays a grid over a face and lets LuxelNear pull
 * each point onto the nearest lit fragment, while PatchChart samples the curve itself and lifts
 * the points off it. PackCharts comes last, as it needs the final width and height of each chart,
 * and fills in page, x and y.
 */
#include "tools/datagen/map/surfaces/charts.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

/// Light is measured this far from a face's edge, where the next wall may stand.
constexpr float kEdgeInset = 1;
/// Filtering reaches as far as a luxel's diagonal neighbour.
constexpr float kFilterReach = 1.5f;

/// How far a point of the polygon's plane lies inside one of its edges, and the direction to go further in.
ClipPlane InwardPlane(const Polygon& polygon, size_t edge, Vec3 normal) {
    // The corners must run in the sense that fits the normal: with the normal along +z, an edge
    // towards +y has its inside towards +x.
    const Vec3 inwards = Normalized(Cross(polygon[(edge + 1) % polygon.size()] - polygon[edge], normal));
    return B_MakePlane(inwards, Dot(inwards, polygon[edge]));
}

// A point inside the polygon comes back unchanged. Otherwise only the edges that the point lies
// beyond are tried, since the nearest place on a convex polygon is on one of those.
Vec3 NearestInPolygon(const Polygon& polygon, Vec3 normal, Vec3 point) {
    Vec3 nearest = point;
    float least = __FLT_MAX__;
    for (size_t edge = 0; edge < polygon.size(); ++edge) {
        const Vec3 next = polygon[(edge + 1) % polygon.size()];
        if (Dot(Cross(next - polygon[edge], normal), point - polygon[edge]) >= 0) continue;
        const Vec3 candidate = NearestOnSegment(polygon[edge], next, point);
        if (const float distance = DistanceSquared(candidate, point); distance < least) {
            least = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

Vec3 AwayFromEdges(const Polygon& polygon, Vec3 normal, Vec3 point) {
    for (size_t edge = 0; edge < polygon.size(); ++edge) {
        const ClipPlane inward = InwardPlane(polygon, edge, normal);
        // A point 0.25 inside an edge moves 0.75 further in, and one 3 inside stays. Each push
        // starts from where the earlier ones left the point.
        point += inward.normal * std::max(kEdgeInset - inward.DistanceTo(point), 0.0f);
    }
    return point;
}

/// A luxel beside the face measures the light at the nearest place on it, so that none leaks through walls.
Luxel LuxelNear(const Face& face, Vec3 point, float luxelSize) {
    Luxel luxel = {point, face.plane.normal, false};
    // With luxels of 16 units the reach is 24, just over the 22.6 to a diagonal neighbour. It
    // shrinks with each hit, so the nearest fragment wins. Without a hit the luxel keeps its grid
    // point and stays unused.
    float least = kFilterReach * luxelSize;
    for (const Fragment& fragment : face.fragments) {
        if (!fragment.material->IsLit()) continue;
        const Vec3 nearest = NearestInPolygon(fragment.polygon, luxel.normal, point);
        if (Distance(nearest, point) >= least) continue;
        least = Distance(nearest, point);
        luxel.position = AwayFromEdges(fragment.polygon, luxel.normal, nearest);
        luxel.used = true;
    }
    return luxel;
}

/// A row of charts on a page.
struct Shelf {
    int page;
    int y;
    int height;
    int usedWidth;
};

// Takes the first shelf with room, or else starts one on the first page with enough height left,
// adding a page if there is none. The reference holds only until the next call, which may grow the
// vector. Charts must not exceed a page.
Shelf& ShelfFor(const Chart& chart, std::vector<Shelf>& shelves, std::vector<int>& usedHeights) {
    for (Shelf& shelf : shelves) {
        if (shelf.height >= chart.height && shelf.usedWidth + chart.width <= kBspLightmapSize) return shelf;
    }
    size_t page = 0;
    while (page < usedHeights.size() && usedHeights[page] + chart.height > kBspLightmapSize) ++page;
    if (page == usedHeights.size()) usedHeights.push_back(0);
    shelves.push_back({static_cast<int>(page), usedHeights[page], chart.height, 0});
    usedHeights[page] += chart.height;
    return shelves.back();
}

}  // namespace

Chart FlatChart(const Face& face, float luxelSize, TextureMapping& toLuxels) {
    Polygon points;
    for (const Fragment& fragment : face.fragments)
        points.insert(points.end(), fragment.polygon.begin(), fragment.polygon.end());
    const auto [right, down] = AxesOf(face.plane.normal);
    // Dividing the axes by the luxel size makes these extents count in luxels.
    const Extent columns = ExtentAlong(points, right / luxelSize);
    const Extent rows = ExtentAlong(points, down / luxelSize);
    // Rounding down to whole luxels from the world's origin is what fixes the grid to the world.
    const Vec3 corner = face.plane.normal * face.plane.dist +
                        (right * std::floor(columns.low) + down * std::floor(rows.low)) * luxelSize;
    toLuxels = {corner, right / luxelSize, down / luxelSize};

    const auto count = [](Extent extent) {
        // A face from 10 to 50 with luxels of 16 spans 0.625 to 3.125, so it gets the 5 luxels at
        // 0, 16, 32, 48 and 64. The extra one closes the far end.
        return static_cast<int>(std::ceil(extent.high) - std::floor(extent.low)) + 1;
    };
    Chart chart = {count(columns), count(rows)};
    for (int y = 0; y < chart.height; ++y) {
        for (int x = 0; x < chart.width; ++x) {
            const Vec3 point = corner + (right * static_cast<float>(x) + down * static_cast<float>(y)) * luxelSize;
            chart.luxels.push_back(LuxelNear(face, point, luxelSize));
        }
    }
    return chart;
}

Vec3 PatchNormal(const PatchPointGrid& control, float column, float row) {
    // Measuring a little inside the patch avoids edges that are drawn together into a point.
    constexpr float kStep = 0.05f;
    // On a grid 3 points wide the column stays within 0.1 and 1.9, so the samples 0.05 to either
    // side stay on the patch.
    column = B_ClampFloat(2 * kStep, static_cast<float>(control.width - 1) - 2 * kStep, column);
    row = B_ClampFloat(2 * kStep, static_cast<float>(control.height - 1) - 2 * kStep, row);
    const auto at = [&](float x, float y) { return Patch_Evaluate(control, column + x, row + y).position; };
    return Normalized(Cross(at(kStep, 0) - at(-kStep, 0), at(0, kStep) - at(0, -kStep)));
}

Chart PatchChart(const PatchPointGrid& control, int width, int height) {
    // The outermost luxels measure a little inside the edge, and all of them clear of the facets that cast shadows.
    constexpr float kBorder = 0.15f;
    constexpr float kLift = 1;
    // Scales luxel numbers to control points. With 9 luxels over 3 points, luxel 0 lands at
    // 0.0375, luxel 4 at 1 and luxel 8 at 1.9625. There must be at least two luxels each way, as
    // the last number is a divisor.
    const auto place = [](int luxel, int luxels, int points) {
        const auto last = static_cast<float>(luxels - 1);
        return B_ClampFloat(kBorder, last - kBorder, static_cast<float>(luxel)) / last * static_cast<float>(points - 1);
    };
    Chart chart = {width, height};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float column = place(x, width, control.width);
            const float row = place(y, height, control.height);
            const Vec3 normal = PatchNormal(control, column, row);
            // Where the patch has no direction the normal is zero, and the luxel is marked unused.
            chart.luxels.push_back(
                {Patch_Evaluate(control, column, row).position + normal * kLift, normal, normal != kVecZero});
        }
    }
    return chart;
}

int PackCharts(std::vector<Chart>& charts) {
    // Sorting pointers leaves the charts themselves in place, so the caller's indices still hold.
    std::vector<Chart*> tallestFirst;
    for (Chart& chart : charts) tallestFirst.push_back(&chart);
    // Tallest first means that the chart that opens a shelf sets a height that suits the later
    // ones. The stable sort keeps equal charts in order, so the same input packs the same way.
    std::stable_sort(tallestFirst.begin(), tallestFirst.end(),
                     [](Chart* a, Chart* b) { return a->height > b->height; });

    std::vector<Shelf> shelves;
    std::vector<int> usedHeights;
    for (Chart* chart : tallestFirst) {
        Shelf& shelf = ShelfFor(*chart, shelves, usedHeights);
        chart->page = shelf.page;
        chart->x = shelf.usedWidth;
        chart->y = shelf.y;
        shelf.usedWidth += chart->width;
    }
    return static_cast<int>(usedHeights.size());
}

}  // namespace datagen
