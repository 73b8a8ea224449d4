#include "abi/world/patch_mesh.h"

#include <algorithm>

namespace {

/// A span is one quadratic piece: three control points, of which the last begins the next span.
constexpr int kSpanPoints = 3;
constexpr int kMaxStepsPerSpan = 16;

int SpanCount(int points) { return (points - 1) / 2; }

struct SpanWeights {
    int first;
    std::array<float, kSpanPoints> weights;
};

SpanWeights WeightsAt(float position, int points) {
    const int span = std::clamp(static_cast<int>(position / 2), 0, SpanCount(points) - 1);
    const float t = position / 2 - static_cast<float>(span);
    return {2 * span, {Square(1 - t), 2 * t * (1 - t), Square(t)}};
}

/// Where to cut one direction of the grid; `point(along, across)` gives a control point.
template <typename Point>
std::vector<float> CutPositions(int length, int breadth, float tolerance, Point point) {
    std::vector<float> cuts = {0};
    for (int first = 0; first < 2 * SpanCount(length); first += 2) {
        float bulge = 0;
        for (int across = 0; across < breadth; ++across) {
            const Vec3 chordMiddle = (point(first, across) + point(first + 2, across)) / 2;
            bulge = std::max(bulge, Distance(point(first + 1, across), chordMiddle) / 2);
        }
        // The gap between a parabola and its chords falls with the square of their number.
        int steps = 1;
        while (steps < kMaxStepsPerSpan && bulge > tolerance * static_cast<float>(Square(steps))) ++steps;
        for (int step = 1; step <= steps; ++step) {
            cuts.push_back(static_cast<float>(first) + static_cast<float>(2 * step) / static_cast<float>(steps));
        }
    }
    return cuts;
}

}  // namespace

BspVertex Patch_Evaluate(const PatchPointGrid& control, float column, float row) {
    const SpanWeights across = WeightsAt(column, control.width);
    const SpanWeights down = WeightsAt(row, control.height);
    // Summing offsets from the first point keeps a coordinate that all the points share exact.
    const BspVertex& first = control.At(across.first, down.first);
    BspVertex sum = {.color = first.color};
    for (int j = 0; j < kSpanPoints; ++j) {
        for (int i = 0; i < kSpanPoints; ++i) {
            const BspVertex& point = control.At(across.first + i, down.first + j);
            const float weight = across.weights[i] * down.weights[j];
            sum.position += (point.position - first.position) * weight;
            sum.st += point.st * weight;
            sum.lightmap += point.lightmap * weight;
            sum.normal += point.normal * weight;
        }
    }
    sum.position += first.position;
    return sum;
}

PatchPointGrid Patch_Tessellate(const PatchPointGrid& control, float tolerance) {
    if (control.width < kSpanPoints || control.height < kSpanPoints) return {};
    const std::vector<float> columns = CutPositions(control.width, control.height, tolerance, [&](int column, int row) {
        return control.At(column, row).position;
    });
    const std::vector<float> rows = CutPositions(control.height, control.width, tolerance,
                                                 [&](int row, int column) { return control.At(column, row).position; });
    PatchPointGrid mesh = {static_cast<int>(columns.size()), static_cast<int>(rows.size())};
    for (const float row : rows) {
        for (const float column : columns) mesh.vertices.push_back(Patch_Evaluate(control, column, row));
    }
    return mesh;
}
