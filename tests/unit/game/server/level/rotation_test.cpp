/*
 * Feeds a rotation file to G_AdvanceMapRotation and checks which console command it queues and
 * which cvars it sets. The fake engine holds the map files, the rotation text and the cvars, and
 * commandBuffer only collects the command, so the map never really changes. Progress between calls
 * lives in the cvar sessionMapIndex.
 */
#include "game/server/level/rotation.h"

#include <gtest/gtest.h>

#include "tests/unit/game/server/support/fake_engine.h"

namespace {

class Rotation : public testing::Test {
protected:
    Rotation() {
        for (const char* name : {"maps/one.bsp", "maps/two.bsp", "maps/three.bsp"})
            engine.files[name] = std::string(144, 'x');
        // One byte is too short to pass for a map, so this one is treated as if it did not exist.
        engine.files["maps/short.bsp"] = "x";
        engine.files["maps.txt"] = R"(
            $fraglimit = 7
            one { $timelimit = 10; }
            short
            { $timelimit = 99; }
            two // no settings
            three {
                $g_motd = "last one"
            })";
        engine.Set("g_rotation", "maps.txt");
        // The current map matches the entry "two" despite its capitals, which is why that turn
        // gives a restart and not a load.
        engine.Set("mapname", "TWO");
    }

    FakeEngine engine;
};

TEST_F(Rotation, PlaysEachMapWithItsOwnSettingsAndStartsOver) {
    const struct {
        const char *command, *timelimit, *motd;
    } turns[] = {{"map \"one\"\n", "10", ""}, {"map_restart 0\n", "0", ""}, {"map \"three\"\n", "0", "last one"}};
    for (const auto& turn : turns) {
        engine.commandBuffer.clear();
        // Put back before each turn, so the 10 set for map one cannot pass for a setting of the
        // next map.
        engine.Set("timelimit", "0");
        ASSERT_TRUE(G_AdvanceMapRotation());
        EXPECT_EQ(engine.commandBuffer, turn.command);
        EXPECT_EQ(engine.Cvar("timelimit"), turn.timelimit);
        EXPECT_EQ(engine.Cvar("g_motd"), turn.motd);
    }
    EXPECT_EQ(engine.Cvar("fraglimit"), "7");
    // The index names the map to play next, counting usable maps from 1. After the third it is
    // back at the first.
    EXPECT_EQ(engine.Cvar("sessionMapIndex"), "1");
    EXPECT_TRUE(engine.Printed("line 4: ^3map 'short' doesn't exists"));
}

TEST_F(Rotation, AnIndexPastTheEndRescans) {
    engine.Set("sessionMapIndex", "9");
    EXPECT_TRUE(G_AdvanceMapRotation());
    EXPECT_EQ(engine.commandBuffer, "map \"one\"\n");
    // Only three maps are usable, so 9 falls back to the first, and the second is stored as next.
    EXPECT_EQ(engine.Cvar("sessionMapIndex"), "2");
}

TEST_F(Rotation, UnusableFilesChangeNoMap) {
    engine.files["empty.txt"] = "} $a b";
    for (const char* name : {"0", "missing.txt", "empty.txt"}) {
        engine.Set("g_rotation", name);
        EXPECT_FALSE(G_AdvanceMapRotation()) << name;
    }
    EXPECT_FALSE(engine.Printed("^30:"));
    EXPECT_EQ(engine.commandBuffer, "");
}

TEST_F(Rotation, TheSameMapRestartsUnlessTheLevelIsOldOrTheEngineCannot) {
    const struct {
        int levelTime;
        const char* version;
        bool firstMap;
        // Up to 43200000 ms, which is 12 hours, a restart is enough; one millisecond more forces a
        // full load. Version 1.7b and a rotation that has just started force it too. The load uses
        // the spelling of mapname, "TWO", not the argument's.
        const char* command;
    } cases[] = {{43200000, "Zarn 0.1.0", false, "map_restart 0\n"},
                 {43200001, "Zarn 0.1.0", false, "map \"TWO\"\n"},
                 {1000, "B3 1.7b win", false, "map \"TWO\"\n"},
                 {1000, "B3 1.7d win", false, "map_restart 0\n"},
                 {1000, "Zarn 0.1.0", true, "map \"TWO\"\n"}};
    for (const auto& test : cases) {
        engine.commandBuffer.clear();
        engine.Set("version", test.version);
        level.levelTime = test.levelTime;
        level.rotationJustStarted = test.firstMap;
        G_LoadMapOrRestart("two");
        EXPECT_EQ(engine.commandBuffer, test.command) << test.levelTime << test.version;
    }
}

}  // namespace
