#include <gmock/gmock.h>

#include <set>

#include "game/server/clients/spawn_points.h"
#include "game/server/entities/entity_pool.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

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
    EXPECT_EQ(DrawnPositions().size(), 10u);
    player.health = 100;
    EXPECT_THAT(DrawnPositions(), testing::ElementsAre(600, 700, 800, 900, 1000));
}

}  // namespace
