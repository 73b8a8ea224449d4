/*
 * Follows a kamikaze blast from G_BeginKamikaze until its entity is gone 2000 ms later. A fast
 * wave hurts and throws, a slower sphere does far more damage, and a tremor shakes views. The
 * tests put players at chosen distances and step the clock so that a front is first short of a
 * target and then past it.
 */
#include "game/server/weapons/kamikaze.h"

#include "base/math/angles.h"

#include "game/server/clients/corpses.h"
#include "game/server/entities/search.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

class Kamikaze : public Arena {
protected:
    const GameEntity* Explosion() const { return G_FirstOfClass("kamikaze"); }

    GameEntity& carrier = Player(kVecZero);
};

TEST_F(Kamikaze, TheWaveAndThenTheSphereReachEachEntityOnce) {
    // The linked box begins 284 units out, in the air, so that only the blast moves it. The wave's radius is
    // age * 1320 / 2000: 264 at 400 ms, 330 at 500. The sphere's is (age - 250) * 720 / 1750: 267 at 900 ms, 308 at
    // 1000.
    GameEntity& target = Player({300, 0, 0}, 200);
    target.client->ps.groundEntityNum = kEntityNone;
    carrier.client->ps.eFlags |= kEntityKamikaze;
    G_BeginKamikaze(carrier);
    EXPECT_EQ(carrier.client->ps.pm_type, kPlayerDead);
    EXPECT_FALSE(carrier.client->ps.eFlags & kEntityKamikaze);
    ASSERT_NE(Explosion(), nullptr);

    Run(400);
    EXPECT_EQ(target.health, 200);
    Run(100);
    EXPECT_EQ(target.health, 175);
    EXPECT_EQ(target.client->ps.velocity, (Vec3{400, 0, 100}));
    Run(400);
    // The wave has been past the target for 400 ms by now, so an unchanged 175 shows that it
    // strikes once.
    EXPECT_EQ(target.health, 175);
    Run(100);
    // The sphere takes 400 in one hit: 175 - 400 = -225.
    EXPECT_EQ(target.health, -225);

    Run(900);
    // The blast is 1900 ms old here and has 100 ms left.
    EXPECT_NE(Explosion(), nullptr);
    Run(100);
    EXPECT_EQ(Explosion(), nullptr);
}

TEST_F(Kamikaze, TheTremorShakesEveryViewAndJoltsOnlyThoseOnTheGround) {
    GameEntity& grounded = Player({100, 0, 0});
    GameEntity& flying = Player({0, 100, 0});
    flying.client->ps.groundEntityNum = kEntityNone;
    GameEntity& far = Player({3000, 0, 0});
    G_BeginKamikaze(carrier);

    // Out of the wave's first 66 units. Near, the ratio is 1 - 100 / 2048; far, g_kamiMinRatio's 0.1.
    Run(100);
    // This is about 0.951, which keeps the sideways jolt within 114 and the upward one between
    // 28.5 and 52.3.
    constexpr float kNearRatio = 1 - 100.0f / 2048;
    const Vec3 jolt = grounded.client->ps.velocity;
    EXPECT_LE(std::abs(jolt.x), 120 * kNearRatio);
    EXPECT_GE(jolt.z, 30 * kNearRatio);
    EXPECT_LE(jolt.z, 55 * kNearRatio);
    EXPECT_EQ(flying.client->ps.velocity, kVecZero);
    for (const GameEntity* player : {&grounded, &flying, &far}) {
        EXPECT_NE(player->client->ps.delta_angles[kYaw], 0) << player->Number();
    }

    // At 3000 units only the minimum ratio still reaches the far player, so with 0 its view must
    // not turn at all.
    engine.Set("g_kamiMinRatio", "0");
    const int yaw = far.client->ps.delta_angles[kYaw];
    Run(100);
    EXPECT_EQ(far.client->ps.delta_angles[kYaw], yaw);
}

TEST_F(Kamikaze, ATimerOnAQueuedBodyCreditsThePlayerWhoseBodyItIs) {
    GameEntity& body = G_Spawn();
    body.classname = kCorpseClass;
    body.ownerNum = carrier.Number();
    body.state.pos.trBase = {500.7f, -0.5f, 10};
    GameEntity& timer = G_Spawn();
    timer.activator = &body;
    // The credit is found in two steps: the timer's activator is the body, and the body's ownerNum
    // is the carrier.
    G_BeginKamikaze(timer);

    ASSERT_NE(Explosion(), nullptr);
    EXPECT_EQ(Explosion()->activator, &carrier);
    // Coordinates are cut toward zero: 500.7 becomes 500 and -0.5 becomes 0, where rounding down
    // would give -1.
    EXPECT_EQ(Explosion()->state.pos.trBase, (Vec3{500, 0, 10}));
}

}  // namespace
