/*
 * Decides whether tables read from a file can be used without further range checks. The checks run
 * in the order of kChecks and stop at the first that fails, and later ones build on earlier ones:
 * there must be areas, and the settings are cut to their number, before links, tree and clusters
 * are looked at. The tables are changed on the way, as unused entries and the starts of empty
 * ranges are cleared.
 */
#include "engine/botlib/world/world_checks.h"

#include <algorithm>

namespace {

template <typename Record>
bool All(BotArray<Record>& table, auto test) {
    return std::all_of(table.begin(), table.end(), test);
}

/// Entry 0 of these tables is unused, and may hold anything: it is cleared.
template <typename Record>
bool AllFromOne(BotArray<Record>& table, auto test) {
    if (table.empty()) return true;
    table[0] = {};
    return std::all_of(table.begin() + 1, table.end(), test);
}

// With 10 entries, first 7 and count 3 fit, but count 4 does not. Comparing with the difference
// avoids a sum that could overflow. An empty range passes wherever it started, since its first
// becomes 0.
bool RangeFits(int32_t& first, int32_t count, int size) {
    if (count == 0) first = 0;
    return first >= 0 && count >= 0 && count <= size - first;
}

// The sign only gives a direction or side, so with 10 entries -9 to 9 fit. The lowest integer is
// refused, which keeps std::abs defined for readers.
bool SignedFits(int32_t number, int size) { return number > -size && number < size; }

// Planes lie in pairs, and readers flip the lowest bit of a number to get the opposite one. With 5
// planes, 4 would flip to 5, past the end.
bool CheckPlanes(AasWorld& world) { return world.planes.size() % 2 == 0; }

bool CheckEdges(AasWorld& world) {
    const auto hasEnds = [&](const AasEdge& edge) {
        return world.vertices.Holds(edge.vertices[0]) && world.vertices.Holds(edge.vertices[1]);
    };
    // Edge 0 has been cleared and so names vertex 0, which must exist before an index may name
    // that edge.
    const auto isEdge = [&](int32_t edge) { return SignedFits(edge, world.edges.size()) && !world.vertices.empty(); };
    return AllFromOne(world.edges, hasEnds) && All(world.edgeIndex, isEdge);
}

bool CheckFaces(AasWorld& world) {
    const auto isSound = [&](AasFace& face) {
        return world.planes.Holds(face.plane) && RangeFits(face.firstEdge, face.edgeCount, world.edgeIndex.size()) &&
               world.areas.Holds(face.frontArea) && world.areas.Holds(face.backArea);
    };
    const auto isFace = [&](int32_t face) { return SignedFits(face, world.faces.size()); };
    return AllFromOne(world.faces, isSound) && All(world.faceIndex, isFace);
}

bool CheckAreas(AasWorld& world) {
    if (world.areas.empty() || world.areaSettings.size() < world.areas.size()) return false;
    world.areaSettings.Truncate(world.areas.size());
    return AllFromOne(world.areas,
                      [&](AasArea& area) { return RangeFits(area.firstFace, area.faceCount, world.faceIndex.size()); });
}

/// Areas may not share links: routing sizes its tables by the number of links in the file.
bool CheckLinks(AasWorld& world) {
    // Counts down as areas claim links: with 10 links, areas that claim 6 and 5 leave 4, then -1,
    // and the check fails.
    int unclaimed = world.reachabilities.size();
    const auto ownsLinks = [&](AasAreaSettings& area) {
        return RangeFits(area.firstReachability, area.reachabilityCount, world.reachabilities.size()) &&
               (unclaimed -= area.reachabilityCount) >= 0;
    };
    return AllFromOne(world.areaSettings, ownsLinks) &&
           AllFromOne(world.reachabilities, [&](const AasReachability& link) { return world.areas.Holds(link.area); });
}

/// No node may be met twice on the way down from the root, or a walk could take for ever.
bool CheckTree(AasWorld& world) {
    if (!world.nodes.Holds(kAasRootNode)) return false;
    auto met = BotArray<bool>::FromZone(world.nodes.size());
    BotVector<int32_t> pending = {kAasRootNode};
    while (!pending.empty()) {
        const int32_t number = pending.back();
        pending.pop_back();
        // Numbers from 0 down are leaves, as negated area numbers: with 8 areas, -7 still fits and
        // -8 is refused.
        if (number <= -world.areas.size()) return false;
        if (number <= 0) continue;
        // The exchange marks the node and tells whether it was marked before. As a node passes
        // only once, the loop ends even when the nodes form a ring.
        if (!world.nodes.Holds(number) || std::exchange(met[number], true)) return false;
        const AasNode& node = world.nodes[number];
        if (!world.planes.Holds(node.plane)) return false;
        pending.insert(pending.end(), std::begin(node.children), std::end(node.children));
    }
    return true;
}

bool CheckClusters(AasWorld& world) {
    // Without any, the cluster builder replaces all of this before it is read.
    if (world.clusters.empty()) return true;
    const auto isPlaced = [&](const AasAreaSettings& area) {
        // A negative cluster is a negated portal number: with 4 portals, -3 fits and -4 does not.
        return area.cluster >= 0 ? world.clusters.Holds(area.cluster) : area.cluster > -world.portals.size();
    };
    const auto joinsClusters = [&](const AasPortal& portal) {
        return world.areas.Holds(portal.area) && world.clusters.Holds(portal.frontCluster) &&
               world.clusters.Holds(portal.backCluster);
    };
    const auto isSound = [&](AasCluster& cluster) {
        return cluster.reachabilityAreaCount >= 0 && cluster.reachabilityAreaCount <= cluster.areaCount &&
               cluster.areaCount <= world.areas.size() &&
               RangeFits(cluster.firstPortal, cluster.portalCount, world.portalIndex.size());
    };
    return All(world.areaSettings, isPlaced) && AllFromOne(world.portals, joinsClusters) &&
           AllFromOne(world.clusters, isSound) &&
           All(world.portalIndex, [&](int32_t portal) { return world.portals.Holds(portal); });
}

constexpr struct {
    const char* name;
    bool (*passes)(AasWorld&);
} kChecks[] = {
    {"planes", CheckPlanes},        {"edges", CheckEdges}, {"faces", CheckFaces},       {"areas", CheckAreas},
    {"reachabilities", CheckLinks}, {"nodes", CheckTree},  {"clusters", CheckClusters},
};

}  // namespace

const char* AAS_CheckWorld(AasWorld& world) {
    for (const auto& check : kChecks) {
        if (!check.passes(world)) return check.name;
    }
    return nullptr;
}
