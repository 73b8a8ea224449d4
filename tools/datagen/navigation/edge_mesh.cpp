/*
 * Corners that nearly coincide are welded into one numbered vertex, and the sides of a polygon are
 * split at the vertices that lie on them, so that two faces which touch along part of a side get
 * the same edges there. AddCorners has to run for all polygons first, because a corner that comes
 * later can't split edges already handed out.
 */
#include "tools/datagen/navigation/edge_mesh.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr float kWeldDistance = 0.15f;
constexpr float kOnEdge = 0.08f;

}  // namespace

void EdgeMesh::ForEachVertexIn(const Bounds& box, auto visit) const {
    const auto last = verticesByX_.upper_bound(box.maxs.x);
    for (auto entry = verticesByX_.lower_bound(box.mins.x); entry != last; ++entry) {
        if (box.Contains(tables_.vertices[entry->second])) visit(entry->second);
    }
}

// The lowest number in reach wins, so a point keeps its vertex however many are added later.
int EdgeMesh::Vertex(Vec3 point) {
    const int count = static_cast<int>(tables_.vertices.size());
    int number = count;
    ForEachVertexIn(Bounds::Around(point, kWeldDistance), [&](int vertex) { number = std::min(number, vertex); });
    if (number == count) {
        tables_.vertices.push_back(point);
        verticesByX_.emplace(point.x, number);
    }
    return number;
}

int32_t EdgeMesh::Edge(int from, int to) {
    // The table starts with an unused entry, so numbers begin at 1 and the sign can hold the
    // direction: if 3 to 5 is edge 8, then 5 to 3 is -8.
    const auto [entry, isNew] = edges_.emplace(std::minmax(from, to), static_cast<int32_t>(tables_.edges.size()));
    if (isNew) tables_.edges.push_back({{entry->first.first, entry->first.second}});
    return from < to ? entry->second : -entry->second;
}

std::vector<int> EdgeMesh::VerticesAlong(int from, int to) const {
    const Vec3 start = tables_.vertices[from];
    const Vec3 end = tables_.vertices[to];
    std::vector<std::pair<float, int>> found;
    // The box of a side along an axis has no thickness until it is grown.
    ForEachVertexIn(Bounds{Min(start, end), Max(start, end)}.Grown(kOnEdge), [&](int vertex) {
        const Vec3 point = tables_.vertices[vertex];
        // `to` is left out because the next side starts with it; `from` lies at distance 0.
        if (vertex != to && Distance(point, NearestOnSegment(start, end, point)) < kOnEdge)
            found.emplace_back(Distance(start, point), vertex);
    });
    std::sort(found.begin(), found.end());
    std::vector<int> vertices;
    for (const auto& [distance, vertex] : found) vertices.push_back(vertex);
    return vertices;
}

void EdgeMesh::AddCorners(const Polygon& polygon) {
    for (const Vec3 corner : polygon) Vertex(corner);
}

std::vector<int32_t> EdgeMesh::EdgesAround(const Polygon& polygon) {
    std::vector<int> ring;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const int from = Vertex(polygon[i]);
        const int to = Vertex(polygon[(i + 1) % polygon.size()]);
        if (from == to) continue;
        const std::vector<int> along = VerticesAlong(from, to);
        ring.insert(ring.end(), along.begin(), along.end());
    }
    std::vector<int32_t> edges;
    for (size_t i = 0; i < ring.size(); ++i) edges.push_back(Edge(ring[i], ring[(i + 1) % ring.size()]));
    return edges;
}

}  // namespace datagen
