/*
 * Checks the explosion particles through what reaches the renderer: a test sets cg.time and spawns
 * particles, then DrawnAt runs one update and hands back the polygons that the fake engine
 * recorded. The pool and cg are global, so SetUp starts the module and empties the pool before
 * each test.
 */
#include <gtest/gtest.h>

#include "base/math/vec3.h"
#include "game/client/effects/particles.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr int kPoolSize = 1024;
/// Far from the player, who stands at the origin.
constexpr Vec3 kFarAway = {1000, 0, 0};

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Start();
        CG_ResetParticlePool();
        engine.record.polygons.clear();
    }

    // The reference is to the engine's own record, which the next call clears and fills again.
    const std::vector<FakeClientEngine::Polygon>& DrawnAt(int time) {
        engine.record.polygons.clear();
        cg.time = time;
        CG_UpdateParticles();
        return engine.record.polygons;
    }

    FakeClientEngine engine;
};

float HalfWidth(const FakeClientEngine::Polygon& quad) {
    // Corners 0 and 3 are the two ends of one edge, which is as long as the quad is wide.
    return Distance(quad.vertices[0].position, quad.vertices[3].position) / 2;
}

TEST_F(Particles, AnExplosionRunsThroughItsFramesAsItGrows) {
    constexpr int kStart = 5000;
    cg.time = kStart;
    CG_ParticleExplosion("EXPLODE1", kFarAway, kVecZero, 1400, 20, 30);
    // The half-width goes from 20 to 30 over 1400 ms: at age 700 it is 20 + 10 * 700 / 1400 = 25.
    const struct {
        int age;
        const char* frame;
        float halfWidth;
    } cases[] = {{0, "explode11", 20}, {700, "explode112", 25}, {1399, "explode123", 29.99f}};
    for (const auto& c : cases) {
        const auto& drawn = DrawnAt(kStart + c.age);
        ASSERT_EQ(drawn.size(), 1u) << c.age;
        EXPECT_EQ(drawn[0].shader, c.frame) << c.age;
        EXPECT_NEAR(HalfWidth(drawn[0]), c.halfWidth, 0.01f) << c.age;
        EXPECT_EQ(drawn[0].vertices.size(), 4u);
        for (const PolyVertex& corner : drawn[0].vertices) EXPECT_EQ(corner.color.a, 255);
    }
    EXPECT_TRUE(DrawnAt(kStart + 1401).empty()) << "over";
}

TEST_F(Particles, AFullPoolDropsNewExplosionsAndNearOnesAreHidden) {
    cg.time = 1000;
    // Ten more than fit, so the count below stays at 1024.
    for (int i = 0; i < kPoolSize + 10; ++i) CG_ParticleExplosion("explode1", kFarAway, kVecZero, 1000, 10, 10);
    EXPECT_EQ(DrawnAt(1000).size(), static_cast<size_t>(kPoolSize));

    CG_ResetParticlePool();
    const Vec3 eye = cg.snap->player.origin;
    // Two thirds of the half-width 30 is 20: the particle 14 away is hidden, the one 21 away is
    // drawn.
    CG_ParticleExplosion("explode1", eye + Vec3{14, 0, 0}, kVecZero, 1000, 30, 30);
    CG_ParticleExplosion("explode1", eye + Vec3{21, 0, 0}, kVecZero, 1000, 30, 30);
    EXPECT_EQ(DrawnAt(1000).size(), 1u) << "nearer than two thirds of its half-width";
}

TEST_F(Particles, ANegativeDurationGivesAnUnrolledParticleOfThatLength) {
    cg.time = 2000;
    CG_ParticleExplosion("explode1", kFarAway, kVecZero, -500, 10, 10);
    const auto& drawn = DrawnAt(2500);
    ASSERT_EQ(drawn.size(), 1u);
    // Unrolled: its width lies along the view's left.
    const Vec3 across = drawn[0].vertices[3].position - drawn[0].vertices[0].position;
    EXPECT_NEAR(Dot(Normalized(across), cg.scene.viewAxis[kAxisLeft]), 1, 1e-4f);
    // At age 500 it was still drawn, at 501 it is gone.
    EXPECT_TRUE(DrawnAt(2501).empty());
}

}  // namespace
