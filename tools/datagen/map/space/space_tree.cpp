/*
 * Cuts the space around a map's rooms into a binary tree of convex cells, using the room faces and
 * the sides of area portals as walls. Part picks a plane, hands the cell and the walls on to both
 * halves and, once both subtrees stand, records the openings between their open leaves as portals.
 * Areas are then flooded through those portals, so the tree has to be complete first. Cluster
 * numbers index both the list of open leaves and the lists of portals, which grow together.
 */
#include "tools/datagen/map/space/space_tree.h"

#include <algorithm>

#include "abi/world/trace.h"

namespace datagen {
namespace {

// Leaves space beyond the outermost rooms, so that their outer walls have a cell behind them too.
constexpr float kOuterMargin = 64;
constexpr float kLeastPortalArea = 1;

// What a plane costs as the next one to part space with.
constexpr float kCostPerCut = 6;
constexpr float kCostPerImbalance = 0.3f;
constexpr float kGainPerWall = 2;
constexpr float kCostOfSlant = 12;

/// A piece of a surface that no node has dealt with yet.
struct Wall {
    ClipPlane plane;
    Polygon polygon;
};

// Low is good. With 2 walls on the plane, 5 in front, 3 behind and 1 cut, an axial plane costs 6 +
// 0.6 - 4 = 2.6 and a slanted one 14.6.
float CostOf(const ClipPlane& plane, const std::vector<Wall>& walls) {
    std::array<float, 4> counts = {};
    for (const Wall& wall : walls) ++counts[static_cast<size_t>(Classify(wall.polygon, plane))];
    const auto [on, front, back, both] = counts;
    const bool slanted = B_PlaneTypeOf(Abs(plane.normal)) == kPlaneNotAxial;
    return both * kCostPerCut + B_AbsFloat(front - back) * kCostPerImbalance - on * kGainPerWall +
           (slanted ? kCostOfSlant : 0);
}

// Needs at least one wall. Of planes that cost the same, the one met first wins, so the order of
// the walls shapes the tree.
ClipPlane CheapestPlane(const std::vector<Wall>& walls) {
    ClipPlane best = walls[0].plane;
    float least = __FLT_MAX__;
    for (const Wall& wall : walls) {
        if (const float cost = CostOf(wall.plane, walls); cost < least) {
            least = cost;
            best = wall.plane;
        }
    }
    // Readers have a short cut for normals that point up an axis.
    return B_PlaneTypeOf(-best.normal) != kPlaneNotAxial ? Flipped(best) : best;
}

// Walls in the plane itself are dropped whichever way they face. Both halves lose them, so the
// planes left to choose from run out and the recursion in Part ends.
std::vector<Wall> WallsInFront(const std::vector<Wall>& walls, const ClipPlane& plane) {
    std::vector<Wall> front;
    for (const Wall& wall : walls) {
        if (SamePlane(wall.plane, plane) || SamePlane(wall.plane, Flipped(plane))) continue;
        if (Polygon part = FrontPart(wall.polygon, plane); !part.empty())
            front.push_back({wall.plane, std::move(part)});
    }
    return front;
}

class TreeBuilder {
public:
    // Keeps pointers to the map's brushes, so the map must outlive the builder and its brushes
    // must stay where they are.
    explicit TreeBuilder(const MapSource& map) : map_(map) {
        for (const Brush& brush : map.World().brushes) {
            if (brush.material->contents & kContentsAreaPortal) areaPortals_.push_back(&brush);
        }
    }

    SpaceTree Build(const std::vector<Face>& roomFaces) {
        std::vector<Wall> walls;
        for (const Face& face : roomFaces) {
            for (const Fragment& fragment : face.fragments) walls.push_back({face.plane, fragment.polygon});
        }
        for (const Brush* brush : areaPortals_) {
            for (const Side& side : brush->sides) walls.push_back({side.plane, side.polygon});
        }
        Bounds bounds = Bounds::Empty();
        for (const Brush& room : map_.rooms) bounds.Include(room.bounds);
        Part(BrushAround(bounds.Grown(kOuterMargin)), walls);
        NumberAreas();
        return std::move(tree_);
    }

private:
    int32_t AddLeaf(const std::optional<Brush>& cell) {
        SpaceTree::Leaf leaf = {};
        if (cell) leaf = {cell->bounds, CenterOf(cell->Corners())};
        // The walls that bound the rooms have already cut this cell, so its centre can speak for
        // the whole of it.
        if (cell && map_.InRoom(leaf.centre)) {
            leaf.cluster = static_cast<int32_t>(clusterLeaves_.size());
            clusterLeaves_.push_back(tree_.leaves.size());
            tree_.portals.emplace_back();
        }
        tree_.leaves.push_back(leaf);
        // Leaves are told from nodes by a negative child number. The same function turns that
        // number back into an index.
        return BspLeafOfChild(static_cast<int32_t>(tree_.leaves.size()) - 1);
    }

    int32_t Part(const std::optional<Brush>& cell, const std::vector<Wall>& walls) {
        // A half without a cell still gets a leaf, so both children of a node lead somewhere.
        if (!cell || walls.empty()) return AddLeaf(cell);
        const ClipPlane plane = CheapestPlane(walls);
        // The node goes in before its subtrees, which puts the root at 0, where ForLeavesIn
        // starts. It is found again by its index, as the recursion may move the vector's contents.
        const auto index = static_cast<int32_t>(tree_.nodes.size());
        tree_.nodes.push_back({plane, {}, cell->bounds});
        const int32_t front = Part(BackPart(*cell, Flipped(plane)), WallsInFront(walls, plane));
        const int32_t back = Part(BackPart(*cell, plane), WallsInFront(walls, Flipped(plane)));
        tree_.nodes[index].children = {front, back};

        // The plane's section through the cell is shared out among the open leaves in front, then
        // each piece among those behind. What remains joins one pair of clusters: two leaves
        // facing three can give up to six openings.
        ForClustersOn(PartBy(WholePlane(plane), *cell).inside, front, [&](const Polygon& piece, int32_t inFront) {
            ForClustersOn(piece, back, [&](const Polygon& opening, int32_t behind) {
                tree_.portals[behind].push_back({opening, plane, inFront});
                tree_.portals[inFront].push_back({opening, Flipped(plane), behind});
            });
        });
        return index;
    }

    /// Calls `visit(piece, cluster)` for the pieces of a polygon that lie on the open leaves below a child.
    template <typename Visit>
    void ForClustersOn(const Polygon& polygon, int32_t child, const Visit& visit) const {
        // Also ends the walk for slivers that the cuts leave over, which would otherwise become
        // portals.
        if (AreaOf(polygon) < kLeastPortalArea) return;
        if (child < 0) {
            if (const int32_t cluster = tree_.leaves[BspLeafOfChild(child)].cluster; cluster >= 0)
                visit(polygon, cluster);
            return;
        }
        const SpaceTree::Node& node = tree_.nodes[child];
        ForClustersOn(FrontPart(polygon, node.plane), node.children[0], visit);
        ForClustersOn(BackPart(polygon, node.plane), node.children[1], visit);
    }

    SpaceTree::Leaf& LeafOf(int32_t cluster) { return tree_.leaves[clusterLeaves_[cluster]]; }

    bool InAreaPortal(int32_t cluster) {
        return std::any_of(areaPortals_.begin(), areaPortals_.end(),
                           [&](const Brush* b) { return b->Contains(LeafOf(cluster).centre); });
    }

    /// An area takes in the inside of an area portal, but does not come out on its other side.
    void Flood(int32_t cluster, int32_t area) {
        if (LeafOf(cluster).area >= 0) return;
        LeafOf(cluster).area = area;
        for (const SpaceTree::Portal& portal : tree_.portals[cluster]) {
            if (!InAreaPortal(cluster) || InAreaPortal(portal.into)) Flood(portal.into, area);
        }
    }

    void NumberAreas() {
        int32_t count = 0;
        for (int32_t cluster = 0; cluster < std::ssize(clusterLeaves_); ++cluster) {
            // For a room, a door and a second room, the first flood gives area 0 to the room and
            // the door's inside and stops there. The second room then starts area 1, and its flood
            // finds the door taken.
            if (LeafOf(cluster).area < 0 && !InAreaPortal(cluster)) Flood(cluster, count++);
        }
        if (count > kMaxMapAreas) Fail(map_.World().where, "the map has more than %d areas", kMaxMapAreas);
        for (const Brush* brush : areaPortals_) CheckPartsTwoAreas(*brush);
    }

    void CheckPartsTwoAreas(const Brush& brush) const {
        std::vector<int32_t> areas;
        // The box is grown so that it touches the leaves on both sides of the brush. Rock has area
        // -1 and does not count, while the portal's own inside bears the area of one side.
        tree_.ForLeavesIn(brush.bounds.Grown(1), [&](int32_t leaf) {
            const int32_t area = tree_.leaves[leaf].area;
            if (area >= 0 && std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
        });
        if (areas.size() == 2) return;
        const Vec3 at = brush.bounds.Center();
        Fail(brush.where, "the area portal at [%g %g %g] must part two areas, but touches %zu", at.x, at.y, at.z,
             areas.size());
    }

    const MapSource& map_;
    std::vector<const Brush*> areaPortals_;
    std::vector<size_t> clusterLeaves_;
    SpaceTree tree_;
};

}  // namespace

SpaceTree BuildSpaceTree(const MapSource& map, const std::vector<Face>& roomFaces) {
    return TreeBuilder(map).Build(roomFaces);
}

}  // namespace datagen
