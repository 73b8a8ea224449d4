// The jump and box queries that movement plans with, in an empty hall under the usual physics.

#include <gtest/gtest.h>

#include "engine/botlib/physics/queries.h"
#include "tests/unit/engine/botlib/world/navigated_map.h"

namespace {

class EmptyHall : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.Load(), kBotLibOk); }

    NavigatedMap world{""};
};

TEST_F(EmptyHall, AJumpReachesOnlyBelowItsApexAndWithinTheSpeedCap) {
    // A jump at 270 under a gravity of 800 rises 45.5625 in 0.3375 seconds.
    const Vec3 start = {0, 0, 0};
    const struct {
        Vec3 end;
        std::optional<float> speed;
    } cases[] = {
        {{200, 0, 0}, 200 / 0.675f},
        {{0, 150, -45.5625f * 3}, 150 / (0.3375f * 3)},  // four times the height to fall: twice the time
        {{0, 0, 46}, std::nullopt},                      // above the apex
        {{300, 0, 0}, std::nullopt},                     // faster than the cap of 320
    };
    for (const auto& [end, speed] : cases) {
        const std::optional<float> found = AAS_JumpHorizontalSpeed(270, start, end);
        ASSERT_EQ(found.has_value(), speed.has_value()) << end.x << " " << end.y << " " << end.z;
        if (speed) {
            EXPECT_NEAR(*found, *speed, 0.01f);
        }
    }
}

TEST_F(EmptyHall, ALineMeetsABoxGrownByThePlayer) {
    const Bounds crate = Bounds::Around(kVecZero, 4);
    AasTrace trace{};
    // A standing player's box runs from -15 to 15 across and -24 to 32 up, so the crate grows to -19..19 and -36..28.
    ASSERT_TRUE(AAS_ClipLineToGrownBox(trace, {-100, 0, 0}, {100, 0, 0}, AAS_PRESENCE_NORMAL, crate));
    EXPECT_FLOAT_EQ(trace.fraction, 81.0f / 200);
    EXPECT_EQ(trace.endPosition, (Vec3{-19, 0, 0}));
    EXPECT_TRUE(AAS_ClipLineToGrownBox(trace, {0, 0, 100}, {0, 0, -100}, AAS_PRESENCE_NORMAL, crate));
    EXPECT_EQ(trace.endPosition, (Vec3{0, 0, 28}));

    EXPECT_FALSE(AAS_ClipLineToGrownBox(trace, {-100, 0, 30}, {100, 0, 30}, AAS_PRESENCE_NORMAL, crate));
    EXPECT_FALSE(AAS_ClipLineToGrownBox(trace, {-100, 0, 0}, {-40, 0, 0}, AAS_PRESENCE_NORMAL, crate));
    EXPECT_FALSE(AAS_ClipLineToGrownBox(trace, {-100, 30, 0}, {100, 20, 0}, AAS_PRESENCE_NORMAL, crate));
}

}  // namespace
