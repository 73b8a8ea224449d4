/*
 * Makes neighbouring curved surfaces meet without gaps, first by giving their common edges the
 * same points and then by giving those points the same errors. Edge lets one loop treat rows and
 * columns alike, and points count as shared when they match within a tolerance. A mesh that has
 * changed is compared with its own neighbours in turn, so a change can travel through a whole
 * chain of meshes. Stitching first gives the error pass the full set of points to match.
 */
#include <algorithm>

#include "renderer/common/world/patch_mesh.h"

namespace {

constexpr float kSamePointTolerance = 0.1f;
constexpr float kShortestSegment = 0.01f;

float LargestGap(Vec3 a, Vec3 b) {
    const Vec3 gap = Abs(a - b);
    return std::max({gap.x, gap.y, gap.z});
}

bool Match(Vec3 a, Vec3 b) { return LargestGap(a, b) <= kSamePointTolerance; }

/// The first or last row or column of a mesh.
struct Edge {
    PatchMesh& mesh;
    bool isRow;
    int line;

    int Count() const { return isRow ? mesh.width : mesh.height; }
    Vec3 Point(int i) const { return (isRow ? mesh.At(line, i) : mesh.At(i, line)).position; }
    // Point i of a row lies in column i, so its error is that of the whole column. Writing it also
    // changes the opposite edge of the mesh.
    float& Error(int i) const { return (isRow ? mesh.columnErrors : mesh.rowErrors)[i]; }
    void Insert(int i, Vec3 position, float error) const {
        (isRow ? R_GridAddColumn : R_GridAddRow)(mesh, i, line, position, error);
    }

    /// Such an edge, like the tip of a cone, would match a neighbour in more than one way.
    bool HasMergedPoints() const {
        // The two end points are left out, so an edge that closes into a ring is still usable.
        for (int i = 1; i < Count() - 1; ++i) {
            for (int j = i + 1; j < Count() - 1; ++j) {
                if (Match(Point(i), Point(j))) return true;
            }
        }
        return false;
    }
};

std::array<Edge, 4> EdgesOf(PatchMesh& mesh) {
    return {{{mesh, true, 0}, {mesh, true, mesh.height - 1}, {mesh, false, 0}, {mesh, false, mesh.width - 1}}};
}

bool MayShareEdge(const PatchMesh& a, const PatchMesh& b) {
    return a.lodRadius == b.lodRadius && a.lodOrigin == b.lodOrigin &&
           a.bounds.Grown(kSamePointTolerance).Overlaps(b.bounds);
}

/// Puts `middle` into a segment of the mesh's edges that runs straight from `start` to `end`.
bool CloseCrack(PatchMesh& mesh, Vec3 start, Vec3 middle, Vec3 end, float error) {
    for (const Edge& edge : EdgesOf(mesh)) {
        // A grid of full size cannot take another line, so this edge is passed over even if the
        // crack is here.
        if (edge.Count() >= kMaxGridSize) continue;
        for (int i = 1; i < edge.Count(); ++i) {
            const Vec3 from = edge.Point(i - 1);
            const Vec3 to = edge.Point(i);
            // A segment whose ends nearly coincide could go on matching after each insertion, so
            // it is never split.
            if (!Match(start, from) || !Match(end, to) || LargestGap(from, to) < kShortestSegment) continue;
            edge.Insert(i, middle, error);
            return true;
        }
    }
    return false;
}

/// Closes at most one crack, by adding to `coarse`.
bool R_StitchGridPair(PatchMesh& fine, PatchMesh& coarse) {
    // The neighbour's edge may run the other way. For points at 0, 4 and 8, the first step looks
    // for a segment from 0 to 8, the second for one from 8 to 0, both with 4 as the middle.
    for (const int step : {1, -1}) {
        for (const Edge& edge : EdgesOf(fine)) {
            if (edge.HasMergedPoints()) continue;
            for (int i = step > 0 ? 1 : edge.Count() - 2; i > 0 && i < edge.Count() - 1; i += 2 * step) {
                // Both meshes may be the same one. An insertion then moves its last row or column,
                // whose number the listed edges still hold, so the search ends here and the caller
                // starts it again.
                if (CloseCrack(coarse, edge.Point(i - step), edge.Point(i), edge.Point(i + step), edge.Error(i)))
                    return true;
            }
        }
    }
    return false;
}

bool CopyErrorsAlong(const Edge& from, const Edge& to) {
    bool copied = false;
    for (int i = 1; i < from.Count() - 1; ++i) {
        for (int j = 1; j < to.Count() - 1; ++j) {
            if (!Match(from.Point(i), to.Point(j))) continue;
            to.Error(j) = from.Error(i);
            copied = true;
        }
    }
    return copied;
}

/// False when the two have no inner edge point in common.
bool CopyEdgeErrors(PatchMesh& from, PatchMesh& to) {
    bool copied = false;
    for (const Edge& source : EdgesOf(from)) {
        if (source.HasMergedPoints()) continue;
        // The right side of |= is evaluated even after a success, so each usable pair of edges is
        // tried.
        for (const Edge& target : EdgesOf(to)) copied |= !target.HasMergedPoints() && CopyErrorsAlong(source, target);
    }
    return copied;
}

}  // namespace

int R_StitchGridCracks(std::span<PatchMesh> meshes) {
    int cracks = 0;
    std::vector<bool> stitched(meshes.size());
    while (std::find(stitched.begin(), stitched.end(), false) != stitched.end()) {
        for (size_t fine = 0; fine < meshes.size(); ++fine) {
            if (stitched[fine]) continue;
            // Marked before the search, because a mesh is also compared with itself and may lose
            // the mark again below.
            stitched[fine] = true;
            for (size_t coarse = 0; coarse < meshes.size(); ++coarse) {
                if (!MayShareEdge(meshes[fine], meshes[coarse])) continue;
                // The coarse mesh now has a point that its other neighbours may lack, so it must
                // take another turn as the fine one.
                for (; R_StitchGridPair(meshes[fine], meshes[coarse]); ++cracks) stitched[coarse] = false;
            }
        }
    }
    return cracks;
}

void R_ShareEdgeLodErrors(std::span<PatchMesh> meshes) {
    struct Visit {
        size_t mesh;
        size_t nextNeighbour;
    };
    std::vector<bool> settled(meshes.size());
    std::vector<Visit> path;
    for (size_t first = 0; first < meshes.size(); ++first) {
        if (settled[first]) continue;
        // The first mesh keeps its errors and needs no mark, since the walk only looks at meshes
        // after it.
        path.push_back({first, first + 1});
        while (!path.empty()) {
            PatchMesh& from = meshes[path.back().mesh];
            const size_t to = path.back().nextNeighbour++;
            if (to == meshes.size()) {
                path.pop_back();
            } else if (!settled[to] && MayShareEdge(from, meshes[to]) && CopyEdgeErrors(from, meshes[to])) {
                settled[to] = true;
                // The new errors also apply to the mesh's other edges, so the walk goes on from
                // there. If 0 touches 1 and 1 touches 2, mesh 2 gets errors that came from 0 by
                // way of 1.
                path.push_back({to, first + 1});
            }
        }
    }
}
