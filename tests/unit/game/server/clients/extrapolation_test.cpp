#include "game/server/clients/extrapolation.h"

#include <gtest/gtest.h>

#include "game/shared/player_body.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

/// A player standing at the origin on a floor, with a velocity to keep.
class Extrapolation : public testing::Test {
protected:
    void SetUp() override {
        player.mins = kPlayerMins;
        player.maxs = kPlayerMaxs;
        player.traceMask = kContentsSolid;
        engine.world.blocks.push_back({.bounds = {{-1000, -1000, -100}, {1000, 1000, kFloorTop}}});
    }

    Vec3 After(Vec3 velocity, float seconds) {
        player.state.pos.trDelta = velocity;
        const Trajectory moved = G_ExtrapolatePlayer(player, seconds);
        EXPECT_EQ(moved.trDelta, velocity);
        return moved.trBase;
    }

    /// Just under the box, by the gap that sweeps keep.
    static constexpr float kFloorTop = -24 - BoxWorld::kGap;

    FakeEngine engine;
    GameEntity& player = engine.AddPlayer(kTeamFree).Entity();
};

TEST_F(Extrapolation, KeepsAFreeVelocity) { EXPECT_EQ(After({100, 0, 0}, 0.5f), (Vec3{50, 0, 0})); }

TEST_F(Extrapolation, SlidesAlongAWall) {
    // The box meets the wall at x = 50 - 15 - 0.125 after 0.34875 s; the rest of the second goes along it.
    engine.world.blocks.push_back({.bounds = {{50, -1000, -20}, {60, 1000, 1000}}});
    const Vec3 end = After({100, 100, 0}, 1);
    EXPECT_NEAR(end.x, 34.875f, 0.1f);
    EXPECT_FLOAT_EQ(end.y, 100);
    EXPECT_FLOAT_EQ(end.z, 0);
}

TEST_F(Extrapolation, ClimbsAStep) {
    // A step of 10 from x = 50: the move goes on 18 up and comes down onto it.
    engine.world.blocks.push_back({.bounds = {{50, -1000, -100}, {1000, 1000, -14}}});
    const Vec3 end = After({100, 0, 0}, 1);
    EXPECT_FLOAT_EQ(end.x, 100);
    EXPECT_FLOAT_EQ(end.z, -14 + 24 + BoxWorld::kGap);
}

}  // namespace
