#include "engine/botlib/reach/clusters.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "engine/botlib/world/world.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/botlib/grid_world.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// An area that the map's author made a portal.
constexpr int32_t kForcedPortal = AAS_CONTENTS_DETOURMARK;

class Clusters : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(host.zoneBlocksInUse, 0); }

    /// Forgets the grid's clusters and portals, and marks `portals` as the author's portals.
    static void ForgetClusters(const std::vector<int>& portals) {
        aasWorld->clusters = {};
        aasWorld->portals = {};
        aasWorld->portalIndex = {};
        for (int area = 1; area < GridWorld::kAreaCount; ++area) {
            AasAreaSettings& settings = aasWorld->areaSettings[area];
            settings.contents = std::ranges::count(portals, area) ? kForcedPortal : 0;
            settings.cluster = settings.clusterArea = 0;
        }
    }

    /// Replaces the grid's links by these, from one area to another.
    static void Link(const std::vector<std::pair<int, int>>& links) {
        std::vector<AasReachability> records(1);
        for (int area = 1; area < GridWorld::kAreaCount; ++area) {
            AasAreaSettings& settings = aasWorld->areaSettings[area];
            settings.firstReachability = static_cast<int>(records.size());
            settings.reachabilityCount = 0;
            for (const auto& [from, to] : links) {
                if (from != area) continue;
                records.push_back({.area = to, .travelType = AAS_TRAVEL_WALK, .travelTime = 10});
                ++settings.reachabilityCount;
            }
        }
        aasWorld->reachabilities = BotArray<AasReachability>::ZoneCopyOf(records);
    }

    static std::vector<int> PortalAreasOf(int cluster) {
        const AasCluster& record = aasWorld->clusters[cluster];
        std::vector<int> areas;
        for (int i = 0; i < record.portalCount; ++i)
            areas.push_back(aasWorld->portals[aasWorld->portalIndex[record.firstPortal + i]].area);
        return areas;
    }

    FakeBotHost host;
};

TEST_F(Clusters, AreFloodedBetweenTheAuthorsPortals) {
    GridWorld grid;
    std::vector<int> walls;
    for (int area = 1; area < GridWorld::kAreaCount; ++area) {
        if (GridWorld::IsPortal(area)) walls.push_back(area);
    }
    ForgetClusters(walls);
    AAS_BuildClusters();
    EXPECT_THAT(host.TakePrinted(), HasSubstr("    12 forced portal areas\n"));

    ASSERT_EQ(aasWorld->portals.size(), std::ssize(walls) + 1);
    ASSERT_EQ(aasWorld->clusters.size(), GridWorld::ClusterOf(GridWorld::kAreaCount - 1) + 1);
    std::vector<std::vector<int>> own(aasWorld->clusters.size());
    std::vector<std::vector<int>> ofPortals(aasWorld->clusters.size());
    for (int area = 1; area < GridWorld::kAreaCount; ++area) {
        const AasAreaSettings& settings = aasWorld->areaSettings[area];
        if (!GridWorld::IsPortal(area)) {
            EXPECT_EQ(settings.cluster, GridWorld::ClusterOf(area)) << area;
            own[settings.cluster].push_back(settings.clusterArea);
            continue;
        }
        ASSERT_LT(settings.cluster, 0) << area;
        const AasPortal& portal = aasWorld->portals[-settings.cluster];
        EXPECT_EQ(portal.area, area);
        EXPECT_EQ(portal.frontCluster, GridWorld::ClusterOf(area));
        EXPECT_EQ(portal.backCluster, GridWorld::ClusterOf(area) + 1);
        ofPortals[portal.frontCluster].push_back(portal.clusterArea[0]);
        ofPortals[portal.backCluster].push_back(portal.clusterArea[1]);
    }

    // Every area has links. A cluster numbers its own areas first, in their order, and then its portals.
    for (int cluster = 1; cluster < aasWorld->clusters.size(); ++cluster) {
        const AasCluster& record = aasWorld->clusters[cluster];
        EXPECT_EQ(record.reachabilityAreaCount, record.areaCount);
        EXPECT_EQ(record.portalCount, std::ssize(ofPortals[cluster]));
        std::vector<int> numbers(own[cluster].size());
        std::iota(numbers.begin(), numbers.end(), 0);
        EXPECT_EQ(own[cluster], numbers) << cluster;
        numbers.resize(static_cast<size_t>(record.areaCount));
        std::iota(numbers.begin() + std::ssize(own[cluster]), numbers.end(), std::ssize(own[cluster]));
        std::ranges::sort(ofPortals[cluster]);
        EXPECT_TRUE(std::ranges::equal(ofPortals[cluster], std::span(numbers).subspan(own[cluster].size()))) << cluster;
    }
    EXPECT_TRUE(aasWorld->needsSaving);
}

TEST_F(Clusters, DropAPortalWithNothingBehindItAndTryAgain) {
    GridWorld grid;
    const int inside = GridWorld::Area(1, 1);
    ForgetClusters({inside});
    AAS_BuildClusters();

    // Without its portal the grid is one cluster, and the area is an ordinary one in it.
    EXPECT_FALSE(AAS_AreaIsPortal(inside));
    EXPECT_EQ(aasWorld->portals.size(), 1);
    EXPECT_EQ(aasWorld->clusters.size(), 2);
    EXPECT_EQ(aasWorld->areaSettings[inside].cluster, 1);
    EXPECT_EQ(aasWorld->clusters[1].areaCount, GridWorld::kAreaCount - 1);
}

TEST_F(Clusters, LeaveTheFilesOwnClustersAlone) {
    GridWorld grid;
    AAS_BuildClusters();
    EXPECT_EQ(host.TakePrinted(), "");
    EXPECT_FALSE(aasWorld->needsSaving);
}

TEST_F(Clusters, TakeInAreasThatOnlyLeadInSearchingFromTheFirstAgain) {
    GridWorld grid;
    // Area 1 starts the first cluster and reaches only 5. Area 3 leads into it, and once it is in, so does 2, which
    // leads on to the portal 6; 4 leads into it and on to the portal 7. Area 9 starts the cluster behind both portals.
    Link({{1, 5}, {3, 1}, {2, 3}, {2, 6}, {4, 1}, {4, 7}, {9, 6}, {9, 7}});
    ForgetClusters({6, 7});
    AAS_BuildClusters();

    EXPECT_THAT(PortalAreasOf(1), ElementsAre(6, 7));
    EXPECT_THAT(PortalAreasOf(2), ElementsAre(6, 7));
    for (const int area : {1, 2, 3, 4, 5}) EXPECT_EQ(aasWorld->areaSettings[area].cluster, 1) << area;
}

}  // namespace
