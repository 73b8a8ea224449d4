#pragma once

#include <map>

#include "tools/datagen/navigation/areas.h"

namespace datagen {

/// Turns polygons into the vertices and edges of a navigation file, so that faces which touch share their edges.
class EdgeMesh {
public:
    explicit EdgeMesh(AreaTables& tables) : tables_(tables) { tables.edges.resize(1); }

    /// The corners of all polygons come before the edges of any.
    void AddCorners(const Polygon& polygon);
    /// The signed numbers of the edges around a polygon. They also end where a corner of another one touches it.
    std::vector<int32_t> EdgesAround(const Polygon& polygon);

private:
    int Vertex(Vec3 point);
    int32_t Edge(int from, int to);
    /// In order, from the first up to but without the last.
    std::vector<int> VerticesAlong(int from, int to) const;
    void ForEachVertexIn(const Bounds& box, auto visit) const;

    AreaTables& tables_;
    std::multimap<float, int> verticesByX_;
    std::map<std::pair<int, int>, int32_t> edges_;
};

}  // namespace datagen
