/*
 * Checks the bots' route search on small grid worlds by setting its answers beside times worked
 * out by hand or by a plain search. A test builds a GridWorld, whose callback may edit a link and
 * drops it by returning false, and the routing calls then work on that world through the global
 * aasWorld. Queries fill caches as they go, so a later call in a test may be answered from what an
 * earlier one left behind. The fixture's fake host supplies the files, the printed text and the
 * memory count, and outlives the worlds.
 */
#include "engine/botlib/routing/routing.h"

#include <gmock/gmock.h>

#include <cstring>
#include <random>

#include "engine/botlib/routing/cache_file.h"
#include "engine/botlib/routing/detours.h"
#include "engine/botlib/routing/route_cache.h"
#include "engine/botlib/routing/route_search.h"
#include "engine/botlib/support/crc16.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/botlib/grid_world.h"

namespace {

using testing::HasSubstr;

// Jumping is not among these flags, so a link changed to AAS_TRAVEL_JUMP is closed to the search,
// just as PlainTimesTo skips it.
constexpr int kWalking = AAS_TF_WALK | AAS_TF_AIR;
// Adding a link's 16-bit time and 1 to this still fits an int, and the sum is never below it, so
// an unreached area cannot lower the time of another.
constexpr int kNoWay = 1 << 30;
constexpr int kNearCorner = GridWorld::Area(0, 0);
constexpr int kFarCorner = GridWorld::Area(GridWorld::kColumns - 1, 0);

class Routing : public testing::Test {
protected:
    // Runs after the test's own GridWorld has gone out of scope, so a block still in use here was
    // leaked by the routing or the world.
    void TearDown() override { EXPECT_EQ(host.zoneBlocksInUse, 0); }

    // Both corners lie in row 0, so the time changes by whole steps when something forces the way
    // out of that row. A result of 0 means there is no way.
    static int TimeAcross(int travelFlags = kWalking) {
        return AAS_GoalTravelTime(kNearCorner, nullptr, kFarCorner, travelFlags);
    }

    FakeBotHost host;
};

/// By relaxing every walk link until nothing changes. Each step costs its link and 1 for the area.
std::vector<int> PlainTimesTo(int goal) {
    std::vector<int> times(GridWorld::kAreaCount, kNoWay);
    times[goal] = 0;
    // The exchange clears the flag for the coming pass and yields its old value, so passes go on
    // until one lowers nothing. Times only fall and stay at 0 or above, so this ends.
    for (bool changed = true; std::exchange(changed, false);) {
        for (int area = 1; area < GridWorld::kAreaCount; ++area) {
            for (const AasReachability& link : aasWorld->LinksOf(area)) {
                // With the goal at 0 and links of 10, its neighbour gets 0 + 10 + 1 = 11 and the
                // next area 22.
                const int time = times[link.area] + link.travelTime + 1;
                if (link.travelType != AAS_TRAVEL_WALK || time >= times[area]) continue;
                times[area] = time;
                changed = true;
            }
        }
    }
    return times;
}

bool ShareCluster(int a, int b) {
    // A portal is numbered with the lower of the two clusters it joins. One with cluster 1
    // therefore also borders the areas of cluster 2.
    const auto touches = [](int portal, int area) {
        return GridWorld::IsPortal(portal) && GridWorld::ClusterOf(portal) + 1 == GridWorld::ClusterOf(area);
    };
    return GridWorld::ClusterOf(a) == GridWorld::ClusterOf(b) || touches(a, b) || touches(b, a);
}

/// Follows the first links from the area on, and counts as PlainTimesTo does.
int TimeOfFollowing(int area, int goal) {
    int time = 0;
    // The route is asked for anew in each area, so this walks the way a bot would. A walk of more
    // steps than there are areas must be going in circles, and counts as no way.
    for (int steps = 0; area != goal; ++steps) {
        const auto route = AAS_AreaTravelTimeToGoalArea(area, nullptr, goal, kWalking);
        if (!route || steps > GridWorld::kAreaCount) return kNoWay;
        const AasReachability& link = AAS_ReachabilityRecord(route->reachability);
        time += link.travelTime + 1;
        area = link.area;
    }
    return time;
}

TEST_F(Routing, AgreesWithAPlainSearch) {
    // Each passage through a cluster starts from the time 1 of its own goal.
    constexpr int kMostPassages = 8;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::minstd_rand random(seed);
        // Seeds 4, 8 and 12 run with no cache budget, since answers must not depend on which
        // caches are kept.
        BotLib_VarSet("max_routingcache", seed % 4 ? "12288" : "0");
        // Times run from 1 to 500 and about a quarter of the links become jumps, so some pairs of
        // areas may have no walking way at all.
        const GridWorld world([&](int, AasReachability& link) {
            link.travelTime = static_cast<uint16_t>(1 + random() % 500);
            if (random() % 4 == 0) link.travelType = AAS_TRAVEL_JUMP;
            return true;
        });
        for (int goal = 1; goal < GridWorld::kAreaCount; ++goal) {
            const std::vector<int> plain = PlainTimesTo(goal);
            for (int area = 1; area < GridWorld::kAreaCount; ++area) {
                const auto where = testing::Message() << "seed " << seed << ", " << area << " to " << goal;
                const auto route = AAS_AreaTravelTimeToGoalArea(area, nullptr, goal, kWalking);
                // Both searches must agree on whether there is a way. From an area to itself the
                // plain time is 0, so a route is expected there too.
                ASSERT_EQ(route.has_value(), plain[area] != kNoWay) << where;
                if (!route) continue;
                // The plain time is the shortest possible, so anything below it would mean a link
                // or an area was left out of the sum.
                ASSERT_GE(route->time, plain[area]) << where;
                ASSERT_NE(TimeOfFollowing(area, goal), kNoWay) << where;
                // A way inside a shared cluster is taken even when one around it is faster.
                if (!ShareCluster(area, goal)) {
                    ASSERT_LE(route->time, plain[area] + kMostPassages) << where;
                }
            }
        }
    }
}

TEST_F(Routing, IsExactInsideACluster) {
    std::minstd_rand random;
    // Only links with both ends in cluster 1 are kept. With no way round through other clusters,
    // the best way inside the cluster is the best of all, and the times can be compared exactly.
    const GridWorld world([&](int from, AasReachability& link) {
        link.travelTime = static_cast<uint16_t>(1 + random() % 500);
        return GridWorld::ClusterOf(from) == 1 && GridWorld::ClusterOf(link.area) == 1;
    });
    const std::vector<int> plain = PlainTimesTo(kNearCorner);
    // Goes through the areas in the order of their numbers and stops at the first one of another
    // cluster.
    for (int area = kNearCorner + 1; GridWorld::ClusterOf(area) == 1; ++area) {
        EXPECT_EQ(AAS_GoalTravelTime(area, nullptr, kNearCorner, kWalking), plain[area]);
        EXPECT_EQ(TimeOfFollowing(area, kNearCorner), plain[area]);
    }
}

TEST_F(Routing, AnAreaIsLeftByItsBestLinkWhereverItIsEntered) {
    // The area beside the goal is best left straight into the goal. The link from the next area lands far from where
    // that way starts, and right where a longer way round starts, but the area's table knows only its best way.
    constexpr int kGoal = GridWorld::Area(0, 0);
    constexpr int kBeside = GridWorld::Area(1, 0);
    constexpr int kRoundAbout = GridWorld::Area(1, 1);
    constexpr int kNext = GridWorld::Area(2, 0);
    constexpr Vec3 kFarLanding = GridWorld::kCellSize * Vec3{1, 3, 0};
    const GridWorld world([&](int from, AasReachability& link) {
        // Moves where this link lands, and on the next line where the longer way starts, to the
        // same point. Only the crossing inside the middle area changes, not the links' times.
        if (from == kNext && link.area == kBeside) link.end = kFarLanding;
        if (from == kBeside && link.area == kRoundAbout) link.start = kFarLanding;
        // Without this link the next area cannot step aside into row 1 and so come round the area
        // beside the goal.
        return !(from == kNext && link.area == GridWorld::Area(2, 1));
    });
    const int beside = AAS_GoalTravelTime(kBeside, nullptr, kGoal, kWalking);
    EXPECT_EQ(beside, 1 + 10);
    // Measured from the moved landing to the centre, where the link into the goal starts. The
    // whole time is then 11 from the middle area, this crossing, and 10 for the link into it.
    const int crossing = AAS_TravelTimeInArea(kBeside, kFarLanding, aasWorld->areas[kBeside].center);
    EXPECT_EQ(AAS_GoalTravelTime(kNext, nullptr, kGoal, kWalking), beside + crossing + 10);
    const auto route = AAS_AreaTravelTimeToGoalArea(kBeside, nullptr, kGoal, kWalking);
    ASSERT_TRUE(route);
    EXPECT_EQ(AAS_ReachabilityRecord(route->reachability).area, kGoal);
}

TEST_F(Routing, FromAPortalLeavesByOneOfItsOwnLinksOrFindsNoWay) {
    // The last wall leads only into the last cluster, which has no other way out.
    const GridWorld world([](int from, AasReachability& link) {
        return !(GridWorld::ColumnOf(from) == 11 && GridWorld::ColumnOf(link.area) == 10);
    });
    for (int row = 0; row < GridWorld::kRows; ++row) {
        EXPECT_FALSE(AAS_AreaTravelTimeToGoalArea(GridWorld::Area(11, row), nullptr, kNearCorner, kWalking));
        const int portal = GridWorld::Area(7, row);
        const auto route = AAS_AreaTravelTimeToGoalArea(portal, nullptr, kNearCorner, kWalking);
        ASSERT_TRUE(route);
        // The portal passed and the goal's cluster each count the time of a goal once more.
        EXPECT_EQ(route->time, PlainTimesTo(kNearCorner)[portal] + 2);
        // An area's links are stored in one run from firstReachability, at most four on this grid.
        // A number outside the run would send the bot along a link of some other area.
        const int first = aasWorld->areaSettings[portal].firstReachability;
        EXPECT_THAT(route->reachability, testing::AllOf(testing::Ge(first), testing::Lt(first + 4)));
        EXPECT_EQ(GridWorld::ColumnOf(AAS_ReachabilityRecord(route->reachability).area), 6);
    }
}

TEST_F(Routing, LongTimesDoNotWrap) {
    // The assignment's value is also the answer to whether the link stays, and 30000 counts as
    // true.
    const GridWorld world([](int, AasReachability& link) { return (link.travelTime = 30000); });
    // Three links already add up to more than 65535, the most a 16-bit time can hold, so the sum
    // must stop there and not start again from 0.
    EXPECT_EQ(TimeAcross(), 65535);
}

TEST_F(Routing, ObeysClosedAreasAndTravelFlags) {
    const GridWorld world;
    const int open = TimeAcross();
    // Returns the state before the call: true here, as the portal was open, and false when it is
    // opened again.
    EXPECT_TRUE(AAS_EnableRoutingArea(GridWorld::Area(7, 0), false));
    // The way now passes the wall in row 1, which costs one step aside and one back of 10 + 1
    // each.
    EXPECT_EQ(TimeAcross(), open + 2 * 11);
    EXPECT_FALSE(AAS_EnableRoutingArea(GridWorld::Area(7, 0), true));
    EXPECT_EQ(TimeAcross(), open);

    for (int row = 0; row < GridWorld::kRows; ++row) {
        // Lava fills column 5 in every row, so no way across avoids it. Allowing water does not
        // help, while allowing lava gives the old time back.
        aasWorld->areaSettings[GridWorld::Area(5, row)].contents = AAS_CONTENTS_LAVA;
    }
    EXPECT_EQ(TimeAcross(kWalking | AAS_TF_WATER), 0);
    EXPECT_EQ(TimeAcross(kWalking | AAS_TF_LAVA), open);
}

TEST_F(Routing, FindsADetourThroughEachPortalMidway) {
    const GridWorld world;
    AasDetourGoal goals[16];
    const auto find = [&](int kinds) {
        return AAS_DetourGoals(kVecZero, kNearCorner, kVecZero, kFarCorner, kWalking, goals, 16, kinds);
    };
    // Of the first wall, only the portal on the straight line is near enough to the goal.
    ASSERT_EQ(find(kDetourClusterPortals), 9);
    EXPECT_EQ(goals[2].area, GridWorld::Area(7, 1));
    // This portal lies one row off the straight way, so the detour is a step aside and a step
    // back, 22, with 2 allowed for rounding.
    EXPECT_NEAR(goals[2].extraTime, 2 * 11, 2);
    EXPECT_EQ(find(kDetourAnyArea), 1);
    EXPECT_EQ(find(kDetourMarkedAreas), 0);
}

TEST_F(Routing, CachesSurviveInAFile) {
    // The published check value of the CRC-16 that starts from 0xFFFF with polynomial 0x1021.
    EXPECT_EQ(BotLib_Crc16(AsBytes("123456789")), 0x29B1);
    const GridWorld world;
    // This query fills the caches, without which the file would hold nothing but its header.
    const int time = TimeAcross();
    const int bytes = AAS_RouteCacheBytes();
    AAS_SaveRouteCacheFile();
    const std::string saved = host.files["maps/grid.rcd"];
    EXPECT_EQ(std::ssize(saved), 32 + bytes);

    // Releasing first drops the caches in memory, so the bytes returned are those that setup took
    // from the file. They are 0 when the file is refused.
    const auto reload = [&](const std::string& file) {
        host.files["maps/grid.rcd"] = file;
        AAS_ReleaseRouting();
        AAS_SetupRouting();
        return AAS_RouteCacheBytes();
    };
    EXPECT_EQ(reload(saved), bytes);
    EXPECT_EQ(TimeAcross(), time);
    // No search ran after loading, so the equal time above came out of the file's caches.
    EXPECT_EQ(AAS_RouteSearchCount(RouteCacheType::kArea) + AAS_RouteSearchCount(RouteCacheType::kPortal), 0);

    // The budget is kept by the queries, so a file is read whole even when it holds more, and saved again whole.
    BotLib_VarSet("max_routingcache", "0");
    EXPECT_EQ(reload(saved), bytes);
    AAS_SaveRouteCacheFile();
    EXPECT_EQ(host.files["maps/grid.rcd"].size(), saved.size());
    BotLib_VarSet("max_routingcache", "12288");

    EXPECT_EQ(reload(saved.substr(0, saved.size() - 1)), 0);
    EXPECT_EQ(reload("CREM" + saved.substr(4)), 0);
    EXPECT_THAT(host.TakePrinted(), HasSubstr("maps/grid.rcd is not a route cache dump"));

    // Records that do not fit the world their header names: a portal cache kept for another cluster than its goal's,
    // and an area cache whose goal lies outside its cluster.
    const auto withNumber = [&](size_t offset, int32_t number) {
        std::string file = saved;
        for (size_t byte = 0; byte < sizeof(number); ++byte)
            file[offset + byte] = static_cast<char>(number >> 8 * byte);
        return file;
    };
    const auto numberAt = [&](size_t offset) {
        int32_t number;
        std::memcpy(&number, saved.data() + offset, sizeof(number));
        return number;
    };
    constexpr size_t kPortalCacheCount = 24;
    constexpr size_t kFirstRecord = 32;
    constexpr size_t kCluster = 12;
    constexpr size_t kGoal = 16;
    // With no portal cache the first record would be an area cache, and the offsets below would
    // hit the wrong fields.
    ASSERT_GT(numberAt(kPortalCacheCount), 0);
    // Portal caches come first, each 64 bytes and 3 for each portal entry. Two caches with 10
    // entries would put the first area cache at 32 + 2 * 94 = 220.
    const size_t firstAreaCache = kFirstRecord + static_cast<size_t>(numberAt(kPortalCacheCount)) *
                                                     static_cast<size_t>(64 + 3 * aasWorld->portals.size());
    const int portalCluster = numberAt(kFirstRecord + kCluster);
    const int areaCluster = numberAt(firstAreaCache + kCluster);
    // Picks another cluster that exists, as numbers start at 1: with five entries, 1 becomes 2 and
    // 4 becomes 1. The number is in range, so only its disagreement with the goal can give it
    // away.
    EXPECT_EQ(reload(withNumber(kFirstRecord + kCluster, portalCluster % (aasWorld->clusters.size() - 1) + 1)), 0);
    // The near corner is in cluster 1, so a cache of that cluster gets the far corner, and any
    // other cache the near one.
    EXPECT_EQ(reload(withNumber(firstAreaCache + kGoal, areaCluster == 1 ? kFarCorner : kNearCorner)), 0);
    EXPECT_THAT(host.TakePrinted(), HasSubstr("maps/grid.rcd is damaged"));
    EXPECT_EQ(reload(saved), bytes);

    // The file was saved for the world before this change, so its caches no longer apply and must
    // be refused.
    aasWorld->areas[5].center.z = 1;
    EXPECT_EQ(reload(saved), 0);

    host.diskIsFull = true;
    AAS_SaveRouteCacheFile();
    EXPECT_EQ(host.TakePrinted(), "error: couldn't write maps/grid.rcd\n");
}

}  // namespace
