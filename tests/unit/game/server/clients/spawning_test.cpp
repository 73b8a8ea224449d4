/*
 * Covers how a spawn point is chosen: at random from the half furthest from living players, and,
 * for a waiting client, only when it is far enough from them or the client has been put off often
 * enough. Health decides who counts as living, so the tests set it to bring a player into the
 * reckoning.
 */
#include <gmock/gmock.h>

#include <set>

#include "game/server/clients/spawn_points.h"
#include "game/server/entities/entity_pool.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

// Collects the points that can be drawn; 300 draws make it very unlikely that one of ten is
// missed. Needs at least one spawn point, as the result is dereferenced.
std::set<float> DrawnPositions() {
    std::set<float> positions;
    for (int draw = 0; draw < 300; ++draw) positions.insert(G_SpawnAtDefault()->origin.x);
    return positions;
}

TEST(SpawnPoints, AreDrawnFromTheHalfFurthestFromTheLiving) {
    FakeEngine engine;
    EXPECT_FALSE(G_SpawnAtDefault());
    for (const float x : {300, 900, 100, 700, 500, 200, 1000, 400, 800, 600}) {
        GameEntity& spot = G_Spawn();
        spot.classname = "info_player_deathmatch";
        spot.state.origin.x = x;
    }
    GameEntity& player = engine.AddPlayer(kTeamFree).Entity();
    // With nobody alive all ten are candidates; once the player at x = 0 lives, 600 to 1000
    // remain.
    EXPECT_EQ(DrawnPositions().size(), 10u);
    player.health = 100;
    EXPECT_THAT(DrawnPositions(), testing::ElementsAre(600, 700, 800, 900, 1000));
}

/// A strict search leaves a point that is too close to somebody, until the player has waited long enough.
TEST(SpawnPoints, APointBesideTheLivingIsTakenOnlyAfterTheDeferrals) {
    FakeEngine engine;
    for (const float x : {0, 40}) {
        GameEntity& spot = G_Spawn();
        spot.classname = "info_player_deathmatch";
        spot.state.origin.x = x;
    }
    engine.AddPlayer(kTeamFree).Entity().health = 100;
    GameEntity& newcomer = engine.AddPlayer(kTeamFree).Entity();
    newcomer.health = 0;
    for (int deferrals = 0; deferrals < 4; ++deferrals) {
        newcomer.client->spawnRetryCount = deferrals;
        EXPECT_FALSE(G_SelectClientSpawnPoint(newcomer)) << deferrals;
    }
    newcomer.client->spawnRetryCount = 4;
    const std::optional<SpawnPlace> place = G_SelectClientSpawnPoint(newcomer);
    ASSERT_TRUE(place);
    // The point at 0 is where the living player stands, so the one 40 away is taken.
    EXPECT_EQ(place->origin, (Vec3{40, 0, kSpawnLift}));

    engine.Set("g_spawnMinDistance", "30");
    newcomer.client->spawnRetryCount = 0;
    EXPECT_TRUE(G_SelectClientSpawnPoint(newcomer));
}

}  // namespace
