/*
 * Checks where and when the game puts out items that the map does not contain. A test first
 * collects spawn points as entity text, then spawns the map from it, and only then calls
 * G_QuadHogSpawn or G_PlaceRunes, which need those points to choose from.
 */
#include <string>

#include "base/text/format.h"
#include "game/server/entities/search.h"
#include "game/server/items/quad_hog.h"
#include "game/server/items/runes.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

/// Items that the game places itself: the roaming quad and the runes.
class RoamingItems : public Arena {
protected:
    // Only adds text, so that several calls can go into one map; nothing exists before SpawnMap.
    // Points lie 200 units apart along x, and y tells one group from another.
    void SpawnPoints(const char* classname, int count, float y) {
        std::string map;
        for (int i = 0; i < count; ++i) {
            map += B_FormatTemp("{ \"classname\" \"%s\" \"origin\" \"%i %g 0\" }\n", classname, i * 200, y);
        }
        entities += map;
    }

    int Linked(const char* classname) {
        int count = 0;
        // An item entity may exist without being in the world, so this counts the linked ones,
        // each adding 1.
        for (const GameEntity& item : G_EntitiesOfClass(classname)) count += item.linked;
        return count;
    }

    std::string entities;
};

TEST_F(RoamingItems, OneQuadRoamsAtATimeAndVanishesWhenNobodyTakesIt) {
    engine.Set("g_quadHog", "1");
    SpawnPoints("info_player_deathmatch", 4, 0);
    SpawnMap(entities);

    G_QuadHogSpawn();
    // The second call finds a quad already roaming and must not add another.
    G_QuadHogSpawn();
    EXPECT_EQ(Linked("item_quad"), 1);
    EXPECT_TRUE(engine.Sent(" ^5Quad ^7respawned!"));

    // g_quadHogIdle seconds later it is gone, and the next frame brings another.
    Run(20000 + kFrameMsec);
    EXPECT_EQ(Linked("item_quad"), 0);
    G_QuadHogSpawn();
    EXPECT_EQ(Linked("item_quad"), 1);

    GameEntity& quad = *G_FirstOfClass("item_quad");
    GameEntity& player = Player(quad.currentOrigin);
    quad.touchAction(quad, player);
    EXPECT_TRUE(engine.Sent(B_FormatTemp("%s is the ^5Quad Hog!", player.client->playerName)));
    // The end time counts from the last whole second: picked up at 21450, the quad would last
    // until 21000 + 60000 = 81000.
    EXPECT_EQ(player.client->ps.powerups[kPowerupQuad], level.levelTime / 1000 * 1000 + 60000);

    // Nothing new shows up while somebody holds it.
    quad.releaseAfterEvent = false;
    // With the taken item's entity gone, finding none afterwards means that no new one was made.
    G_ReleaseEntity(quad);
    G_QuadHogSpawn();
    EXPECT_EQ(G_FirstOfClass("item_quad"), nullptr);
}

TEST_F(RoamingItems, RunesTakeTeamSpawnsWhenBothTeamsHaveEnough) {
    engine.Set("g_runes", "1");
    Play(kGameCaptureTheFlag);
    SpawnPoints("team_CTF_redspawn", 5, 0);
    SpawnPoints("team_CTF_bluespawn", 5, 1000);
    SpawnMap(entities);
    G_PlaceRunes();

    std::vector<Vec3> places;
    for (const char* rune : {"item_scout", "item_guard", "item_doubler", "item_armorregen"}) {
        const GameEntity* item = G_FirstOfClass(rune);
        // Stops the test here, as the next line reads through the pointer.
        ASSERT_NE(item, nullptr) << rune;
        places.push_back(item->state.pos.trBase);
    }
    // They take turns between the two halves, and never share a point.
    EXPECT_NE(places[0].y, places[1].y);
    EXPECT_EQ(places[0].y, places[2].y);
    EXPECT_NE(places[0], places[2]);
    EXPECT_EQ(places[1].y, places[3].y);
}

// Four points are as many as the runes looked for in the test above, and still too few. The
// shortage places no scout and is reported on the console.
TEST_F(RoamingItems, TooFewSpawnPointsGetNoRunes) {
    engine.Set("g_runes", "1");
    SpawnPoints("info_player_deathmatch", 4, 0);
    SpawnMap(entities);
    G_PlaceRunes();
    EXPECT_TRUE(engine.Printed("WARNING: not enough available spawn points for spawned persistant powerups\n"));
    EXPECT_EQ(G_FirstOfClass("item_scout"), nullptr);
}

}  // namespace
