/*
 * Builds a small map of two rooms, loads it into the collision code and checks sweeps, point
 * contents, placed models, areas, leaves and visibility against numbers worked out from the map's
 * text. The loaded map is global state, and some tests replace it or make a load fail, so the
 * fixture loads it afresh before each test. The map is compiled once and kept, and tests that need
 * a variant change a copy.
 */
#include "engine/common/collision/collision.h"

#include <gtest/gtest.h>

#include "tests/support/maps/test_maps.h"

namespace {

// The origin lies 24 above the bottom of the box, so a box resting on a floor at height 0 has its
// origin at about 24.
constexpr Vec3 kMins = {-15, -15, -24};
constexpr Vec3 kMaxs = {15, 15, 32};

/// Two rooms with a door between them. Models 1 and 2 are its leaves, and model 3 is a bar along x.
constexpr std::string_view kRooms = R"(
    include maps/parts.inc
    room [-256 16 0] [256 512 256] ashlar bottom=ice
    room [-256 -512 0] [256 -16 256] ashlar
    doorway 128 32 128 door gate
    box [-256 384 0] [-128 512 64] water
    at [0 -256 0] { arch 512 64 200 100 ashlar ashlar }
    entity func_rotating [0 256 64] { box [-64 248 56] [64 264 72] iron }
)";
constexpr ClipHandle kBar = 3;

class Collision : public testing::Test {
protected:
    static const BspFile& File() {
        static const BspFile file = BuildTestMap(kRooms).file;
        return file;
    }
    void SetUp() override { CM_LoadMapFromMemory("rooms", datagen::WriteBsp(File())); }

    static TraceResult Sweep(Vec3 start, Vec3 end, int mask = kMaskPlayerSolid) {
        TraceResult trace;
        // Sweeps against the world alone: the door leaves and the bar are models of their own and
        // stop nothing here.
        CM_SweepBox(trace, start, end, kMins, kMaxs, kClipWorld, mask, false);
        return trace;
    }
};

TEST_F(Collision, LandsOnAFloorAndSlidesAlongIt) {
    const TraceResult fall = Sweep({0, 200, 100}, {0, 200, -100});
    // 24 from the origin to the bottom of the box, plus a gap of 0.125 that the sweep keeps from
    // the surface.
    EXPECT_NEAR(fall.endPos.z, 24.125f, 0.001f);
    EXPECT_EQ(fall.plane.normal, kVecUp);
    EXPECT_EQ(fall.surfaceFlags, kSurfaceSlick);
    EXPECT_EQ(fall.contents, kContentsSolid);
    // The slide runs from y = 200 to y = -300, through the doorway between the rooms.
    EXPECT_EQ(Sweep(fall.endPos, fall.endPos + Vec3{0, -500, 0}).fraction, 1) << "seams in a floor stop nothing";
}

TEST_F(Collision, TellsLeavingASolidFromStayingInIt) {
    // At z = 20 the bottom of the box is at -4, inside the floor. Rising to 60 gets it out, so the
    // move completes although startSolid is set; the sideways move below stays inside and goes
    // nowhere.
    const TraceResult leaving = Sweep({0, 200, 20}, {0, 200, 60});
    EXPECT_TRUE(leaving.startSolid && !leaving.allSolid && leaving.fraction == 1);
    const TraceResult stuck = Sweep({0, 200, 20}, {5, 200, 20});
    EXPECT_TRUE(stuck.startSolid && stuck.allSolid && stuck.fraction == 0);
    EXPECT_EQ(stuck.endPos, (Vec3{0, 200, 20}));
}

TEST_F(Collision, MasksChooseWhatStopsASweep) {
    EXPECT_EQ(CM_ContentsAtPoint({-200, 450, 30}, kClipWorld) & (kMaskLiquid | kMaskSolid), kContentsWater);
    EXPECT_EQ(CM_ContentsAtPoint({-200, 450, 70}, kClipWorld), 0);
    // The water reaches up to 64. The default mask ignores it, while kMaskLiquid stops the box
    // with its bottom at the surface, at 64 + 24.
    EXPECT_EQ(Sweep({-200, 450, 150}, {-200, 450, 40}).fraction, 1);
    EXPECT_NEAR(Sweep({-200, 450, 150}, {-200, 450, 40}, kMaskLiquid).endPos.z, 64 + 24, 0.2f);
}

TEST_F(Collision, PlacedModelsMoveAndTurn) {
    constexpr Vec3 kOrigin = {1000, 0, 0};
    constexpr Vec3 kQuarterTurn = {0, 90, 0};
    // The bar is 128 by 16 by 16 about its origin, and the model's bounds are one unit wider on
    // each side.
    EXPECT_EQ(CM_ModelBounds(CM_InlineModel(kBar)), (Bounds{{-65, -9, -9}, {65, 9, 9}}));
    EXPECT_EQ(CM_ContentsAtPointPlaced({1000, 50, 0}, kBar, kOrigin, kVecZero), 0);
    // The point is 50 along y from the origin. The bar reaches only 8 that way until the quarter
    // turn lays its length of 64 along y.
    EXPECT_EQ(CM_ContentsAtPointPlaced({1000, 50, 0}, kBar, kOrigin, kQuarterTurn), kContentsSolid);

    TraceResult trace;
    CM_SweepBoxPlaced(trace, {1000, 200, 0}, kOrigin, kMins, kMaxs, kBar, kMaskSolid, kOrigin, kQuarterTurn, false);
    EXPECT_NEAR(trace.endPos.y, 64 + 15, 0.2f);
    EXPECT_NEAR(trace.plane.normal.y, 1, 1e-5f);
    // The plane comes back in world space: it passes through the turned bar's end at y = 64, not
    // through the place of that face in the model.
    EXPECT_NEAR(trace.plane.DistanceTo({1000, 64, 0}), 0, 0.01f);
}

TEST_F(Collision, OnlyAPointSweptAsACapsuleFindsHeads) {
    // The body's top is at 32. Shots at 22 and above find the head and the one at 21 does not; 36
    // passes over. Without the capsule flag the same shot reports just the body, and a mask
    // without bodies finds nothing.
    const struct {
        float height;
        bool capsule;
        int mask;
        int contents;
    } kShots[] = {
        {28, true, kMaskShot, kContentsBody | kContentsHeadHit},
        {22, true, kMaskShot, kContentsBody | kContentsHeadHit},
        {21, true, kMaskShot, kContentsBody},
        {36, true, kMaskShot, 0},
        {28, false, kMaskShot, kContentsBody},
        {28, true, kMaskSolid, 0},
    };
    for (const auto& [height, capsule, mask, contents] : kShots) {
        for (const bool roundBody : {false, true}) {
            TraceResult trace;
            CM_SweepBoxPlaced(trace, {0, 0, height}, {900, 0, height}, kVecZero, kVecZero,
                              CM_BoxClipHandle(kMins, kMaxs, roundBody), mask, {300, 0, 0}, {0, 45, 0}, capsule);
            EXPECT_EQ(trace.contents, contents) << height;
        }
    }
}

TEST_F(Collision, AreasJoinWhileAnyOpenerRemains) {
    const int north = CM_LeafArea(CM_LeafAtPoint({0, 100, 50}));
    const int south = CM_LeafArea(CM_LeafAtPoint({0, -100, 50}));
    const auto mask = [&] {
        std::array<uint8_t, kMaxAreaMaskBytes> bits = {};
        EXPECT_EQ(CM_AddConnectedAreas(bits, north), 1);
        return bits[0];
    };
    EXPECT_EQ(mask(), 1 << north);
    // Openers are counted, and a close with none open is ignored: the count goes 0, 1, 2, 1. Were
    // it to drop to -1 first, it would end at 0 and the areas would be parted.
    for (const bool open : {false, true, true, false}) CM_SetAreaPortalOpen(north, south, open);
    EXPECT_EQ(mask(), 1 << north | 1 << south);
    // The pair is named in the other order here, and must still reach the same count.
    CM_SetAreaPortalOpen(south, north, false);
    EXPECT_FALSE(CM_AreasConnected(north, south));
    EXPECT_FALSE(CM_AreasConnected(-1, -1));
}

TEST_F(Collision, AShortLeafListStillNamesTheLastLeaf) {
    int all[64];
    int one[1];
    const BoxLeaves whole = CM_LeavesInBox({-10, -100, 10}, {10, 100, 20}, all);
    const BoxLeaves cut = CM_LeavesInBox({-10, -100, 10}, {10, 100, 20}, one);
    EXPECT_GT(whole.count, 2);
    EXPECT_EQ(cut.count, 1);
    // The list is cut to the room given, but lastLeaf still comes from the whole walk.
    EXPECT_EQ(cut.lastLeaf, all[whole.count - 1]);
}

TEST_F(Collision, TheDebugViewShowsThePatchThatWasHit) {
    // Static so that the lambda, which captures nothing, can count into it.
    static std::map<int, int> drawnByColor;
    const auto count = [](int color, int, const float*) { ++drawnByColor[color]; };
    CM_DrawCollisionDebug(count);
    EXPECT_TRUE(drawnByColor.empty());
    Sweep({100, -256, 40}, {100, -256, 250});
    CM_DrawCollisionDebug(count);
    EXPECT_EQ(drawnByColor[1], 1);
    EXPECT_GT(drawnByColor[4], 4);
}

TEST_F(Collision, AMapWithoutVisibilitySeesEverything) {
    const int checksum = CM_MapChecksum();
    BspFile file = File();
    file.visibility = {};
    EXPECT_NE(CM_LoadMapFromMemory("blind", datagen::WriteBsp(file)), checksum);
    EXPECT_EQ(CM_ClusterCount(), file.LeafClusterCount());
    EXPECT_EQ(CM_ClusterVisRow(-1)[0], 0xFF);
}

TEST_F(Collision, APointOutsideEveryClusterSeesEverything) {
    // Each cluster sees only itself, so that no cluster's row can stand in for the answer.
    BspFile file = File();
    BspVisibility& visibility = file.visibility;
    visibility.clusterCount = file.LeafClusterCount();
    // One bit for each cluster, rounded up to whole bytes: 9 clusters take 2.
    visibility.rowBytes = (visibility.clusterCount + 7) / 8;
    visibility.rows.assign(static_cast<size_t>(visibility.clusterCount) * visibility.rowBytes, 0);
    for (int cluster = 0; cluster < visibility.clusterCount; ++cluster) {
        visibility.rows[cluster * visibility.rowBytes + cluster / 8] |= static_cast<uint8_t>(1 << cluster % 8);
    }
    CM_LoadMapFromMemory("cells", datagen::WriteBsp(file));
    ASSERT_GT(CM_ClusterCount(), 1);

    const auto sees = [](int from, int to) { return (CM_ClusterVisRow(from)[to / 8] >> to % 8 & 1) != 0; };
    // Shows that the table is in use, without which the checks below would prove nothing.
    EXPECT_FALSE(sees(0, 1));
    // Both ends are tried: -1 and the first number past the last cluster.
    for (const int outside : {-1, CM_ClusterCount()}) {
        for (int cluster = 0; cluster < CM_ClusterCount(); ++cluster) EXPECT_TRUE(sees(outside, cluster)) << outside;
    }
}

TEST_F(Collision, AFailedLoadLeavesAnEmptyWorld) {
    // The count is one past the last model, so this lookup must throw while a good map is still
    // loaded.
    EXPECT_ANY_THROW(CM_InlineModel(CM_InlineModelCount()));
    EXPECT_ANY_THROW(CM_LoadMapFromMemory("junk", AsBytes("junk")));
    EXPECT_EQ(CM_InlineModelCount(), 0);
    // The same fall hit the floor in the first test; after the failed load nothing of the rooms
    // may remain.
    EXPECT_EQ(Sweep({0, 200, 100}, {0, 200, -100}).fraction, 1);
    EXPECT_LT(CM_LeafCluster(CM_LeafAtPoint(kVecZero)), 0);
}

}  // namespace
