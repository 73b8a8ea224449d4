/*
 * Fills the global aasWorld with a flat grid of square cells, one area each, and starts routing
 * over it. Areas and their links are stored first, because the cluster step then writes into the
 * stored settings; the tree for finding an area from a point comes last. Entry 0 of most tables is
 * a blank, so that numbers start at 1 and 0 can mean none. The world is shared, so a second grid
 * built while one lives would replace its tables.
 */
#include "tests/support/botlib/grid_world.h"

#include <vector>

#include "base/text/text.h"
#include "engine/botlib/routing/detours.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr float kCellSize = GridWorld::kCellSize;
// Below the cell centres, which lie at height 0, so a centre is always above the floor.
constexpr float kFloorHeight = -1;
constexpr uint16_t kUsualLinkTime = 10;

template <typename T>
void Store(BotArray<T>& table, const std::vector<T>& records) {
    table = BotArray<T>::ZoneCopyOf(records);
}

Vec3 CenterOf(int area) {
    // Numbers run along the rows of one column before the next begins: area 1 and area kRows + 1
    // are both in row 0.
    return Vec3{static_cast<float>(GridWorld::ColumnOf(area)), static_cast<float>((area - 1) % GridWorld::kRows), 0} *
           kCellSize;
}

void BuildAreas(const std::function<bool(int, AasReachability&)>& shape) {
    std::vector<AasArea> areas(1);
    std::vector<AasAreaSettings> settings(1);
    std::vector<AasReachability> links(1);
    std::vector<AasFace> faces(1);
    std::vector<int32_t> faceIndex;
    for (int area = 1; area < GridWorld::kAreaCount; ++area) {
        areas.push_back({.number = area, .firstFace = static_cast<int>(faceIndex.size()), .center = CenterOf(area)});
        settings.push_back({.flags = AAS_AREAFLAG_GROUNDED,
                            .presenceType = AAS_PRESENCE_NORMAL | AAS_PRESENCE_CROUCH,
                            .firstReachability = static_cast<int>(links.size())});
        for (int other = 1; other < GridWorld::kAreaCount; ++other) {
            // Neighbours in a column or row are exactly one cell apart. This drops the area
            // itself, at distance 0, and the diagonals, which are farther.
            if (Distance(CenterOf(area), CenterOf(other)) != kCellSize) continue;
            if (GridWorld::IsPortal(area) && GridWorld::IsPortal(other)) continue;
            // The face is stored before the shape is asked, so a refused link still leaves a face
            // between the areas. Each pair of neighbours gets two faces, one from either side.
            faceIndex.push_back(static_cast<int>(faces.size()));
            faces.push_back({.frontArea = area, .backArea = other});
            ++areas.back().faceCount;

            AasReachability link = {other, 0, 0, CenterOf(area), CenterOf(other), AAS_TRAVEL_WALK, kUsualLinkTime};
            // The shape may also change the link through its reference, and the changed link is
            // what gets stored.
            if (shape && !shape(area, link)) continue;
            links.push_back(link);
            // An area's links stand in one run from firstReachability, so the count must rise only
            // for links that were stored.
            ++settings.back().reachabilityCount;
        }
    }
    Store(aasWorld->areas, areas);
    Store(aasWorld->areaSettings, settings);
    Store(aasWorld->reachabilities, links);
    Store(aasWorld->faces, faces);
    Store(aasWorld->faceIndex, faceIndex);
}

void BuildClusters() {
    std::vector<AasCluster> clusters(GridWorld::ClusterOf(GridWorld::kAreaCount - 1) + 1);
    std::vector<AasPortal> portals(1);
    // Adds an area to a cluster and returns its number there, starting from 0. Both counts rise
    // together, so every area counts as one with reachabilities.
    const auto join = [&clusters](int cluster) {
        ++clusters[cluster].areaCount;
        return clusters[cluster].reachabilityAreaCount++;
    };
    for (int area = 1; area < GridWorld::kAreaCount; ++area) {
        AasAreaSettings& settings = aasWorld->areaSettings[area];
        const int cluster = GridWorld::ClusterOf(area);
        if (GridWorld::IsPortal(area)) {
            settings.contents = AAS_CONTENTS_CLUSTERPORTAL;
            // A portal stores its negated portal number in place of a cluster: the first gives -1.
            // It must be read before the push below makes the list longer.
            settings.cluster = -static_cast<int>(portals.size());
            // A portal belongs to its own cluster and the next, with a separate number in each.
            // The next one must exist, so the last cluster can hold no portal.
            portals.push_back({area, cluster, cluster + 1, {join(cluster), join(cluster + 1)}});
        } else {
            settings.cluster = cluster;
            settings.clusterArea = join(cluster);
        }
    }

    std::vector<int32_t> portalIndex;
    // Each cluster's portals form one run in the index, so a portal appears twice, once for either
    // side.
    for (int cluster = 1; cluster < std::ssize(clusters); ++cluster) {
        clusters[cluster].firstPortal = static_cast<int>(portalIndex.size());
        for (int portal = 1; portal < std::ssize(portals); ++portal) {
            if (portals[portal].frontCluster != cluster && portals[portal].backCluster != cluster) continue;
            portalIndex.push_back(portal);
            ++clusters[cluster].portalCount;
        }
    }
    Store(aasWorld->clusters, clusters);
    Store(aasWorld->portals, portals);
    Store(aasWorld->portalIndex, portalIndex);
}

/// A floor, then a chain of cuts between the columns, each with a chain of cuts between its rows.
void BuildTree() {
    std::vector<AasPlane> planes;
    std::vector<AasNode> nodes(1);
    // Adds a plane and its opposite side by side, so the third cut owns planes 4 and 5, and
    // returns the new node's number. A positive child is a node, a negative one an area, and 0 is
    // neither.
    const auto cut = [&](Vec3 normal, float dist, int front, int back) {
        nodes.push_back({static_cast<int>(planes.size()), {front, back}});
        planes.insert(planes.end(), {{normal, dist}, {-normal, -dist}});
        return static_cast<int>(nodes.size()) - 1;
    };
    const auto chain = [&](Vec3 normal, int count, const auto& cell) {
        int rest = cell(0);
        // Each cut goes above the chain so far. For three cells, the cut at 1.5 cells has cell 2
        // in front, and behind it the cut at 0.5 that parts cell 1 from cell 0.
        for (int i = 1; i < count; ++i) rest = cut(normal, (static_cast<float>(i) - 0.5f) * kCellSize, cell(i), rest);
        return rest;
    };
    // Made first so that it is node 1. Its front child is not known yet and is filled in below;
    // behind it, under the floor, there is no area.
    const int root = cut(kVecUp, kFloorHeight, 0, 0);
    const int columns = chain({1, 0, 0}, GridWorld::kColumns, [&](int column) {
        return chain({0, 1, 0}, GridWorld::kRows, [column](int row) { return -GridWorld::Area(column, row); });
    });
    nodes[root].children[0] = columns;
    Store(aasWorld->planes, planes);
    Store(aasWorld->nodes, nodes);
}

}  // namespace

GridWorld::GridWorld(const std::function<bool(int, AasReachability&)>& shape) {
    BuildAreas(shape);
    BuildClusters();
    BuildTree();
    // The route cache file is named after the map, as maps/grid.rcd.
    B_strncpyz(aasWorld->mapName, "grid");
    AAS_SetupDetourTables();
    AAS_SetupRouting();
    // Set last, once the tables and the routing are ready for use.
    aasWorld->loaded = aasWorld->initialized = true;
}

GridWorld::~GridWorld() {
    AAS_ReleaseRouting();
    AAS_ReleaseDetourTables();
    BotLib_VarFreeAll();
    // Comes after the releases, which need the world still in place.
    aasWorld.Reset();
}
