/*
 * Runs the rotation service on a TestCore whose files the fixture writes, and watches cvars and
 * console output. Applying a factory for a map checks that the two can be played together, records
 * the selection and pushes the factory's settings into cvars; the next factory or a reset takes
 * them back. The selection is not part of the fixture, so the fixture clears it at the end.
 */
#include "engine/services/rotation/rotation.h"

#include <gmock/gmock.h>

#include "engine/common/cvar/cvar.h"
#include "engine/services/rotation/tables.h"
#include "tests/support/core/test_core.h"

using testing::HasSubstr;

namespace {

class Rotation : public testing::Test {
protected:
    Rotation() {
        // Each setting of "a" has its part: two spellings of one name, a cvar registered later,
        // one never registered, three that are guarded, and a null that ends the list before "zz".
        core.AddFile("scripts/factories.txt", R"([
            {"id": "a", "title": "A", "basegt": "ffa", "tags": ["", "x", "y"],
             "cvars": {"LIMIT": 1, "limit": 2, "late": 3, "unused": 4, "secret": 5, "owned": 0, "fs_homepath": "/", "z": null, "zz": 1}},
            {"id": "b", "title": "B", "basegt": "duel", "cvars": {}},
            {"id": "_h", "title": "H", "basegt": "ctf", "cvars": {}}])");
        core.AddFile("scripts/arenas.txt", "{ map one longname One type ffa }");
        // Only one|a and two|b can be played: "one" is an arena for Free For All, "three" has no
        // bsp, and "two;quit" has a bsp but a name that would split a console command.
        core.AddFile("mappool.txt", "one|a\none|b\ntwo|b\nthree|a\ntwo;quit|a\n");
        for (const std::string map : {"one", "two", "two;quit"}) core.AddFile("maps/" + map + ".bsp", "x");
        Rotation_RegisterCommands();
        Rotation_EnsureLoaded();
        Rotation_ReloadAll();
    }
    ~Rotation() override { Rotation_ClearFactorySelection(); }

    static bool Map(std::string_view map, std::string_view factory) {
        return Rotation_ApplyFactoryForMap(map, factory, !factory.empty(), false);
    }

    TestCore core;
};

TEST_F(Rotation, AFactoryLeavesNothingBehindAndCannotReachGuardedCvars) {
    Cvar_Get("limit", "10", 0);
    Cvar_Get("secret", "kept", kCvarPrivate);
    Cvar_Get("owned", "1", kCvarReadOnly);
    ASSERT_TRUE(Map("one", "a"));
    // The factory's 3 waited for this registration; 30 is remembered as the default and returns
    // with the next factory.
    EXPECT_EQ(Cvar_Get("late", "30", 0)->integer, 3);
    EXPECT_EQ(Cvar_IntOf("limit"), 2);
    EXPECT_STREQ(Cvar_TextOf("secret"), "kept");
    EXPECT_EQ(Cvar_IntOf("owned"), 1);
    EXPECT_EQ(Cvar_TextOf("fs_homepath"), core.Root());
    EXPECT_FALSE(Cvar_Find("zz"));
    const std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("factory a may not set secret"));
    EXPECT_THAT(output, HasSubstr("factory a may not set owned"));
    char tags[16];
    Rotation_FactoryTagList(tags);
    EXPECT_STREQ(tags, "x,y");

    ASSERT_TRUE(Map("two", "b"));
    EXPECT_EQ(Cvar_IntOf("limit"), 10);
    EXPECT_EQ(Cvar_IntOf("late"), 30);
    // Nothing but the factory ever set this one, so it goes away with that factory.
    EXPECT_FALSE(Cvar_Find("unused"));
    EXPECT_EQ(Cvar_IntOf("g_gametype"), kGameDuel);
}

TEST_F(Rotation, SettingsArePushedOnceUntilTheServerStops) {
    Cvar_Get("limit", "10", 0);
    ASSERT_TRUE(Map("one", "a"));
    Cvar_Store("limit", "7");
    EXPECT_THAT(core.Run("reload_factories"), HasSubstr("not clearing currently loaded factory id a"));
    // The same factory again pushes nothing, so the 7 stored in between stays.
    ASSERT_TRUE(Map("one", "a"));
    EXPECT_EQ(Cvar_IntOf("limit"), 7);

    Rotation_ResetState();
    EXPECT_EQ(Cvar_IntOf("limit"), 10);
    // No factory is named, so this uses "a": the reset took its settings back but kept it
    // selected, and they are pushed anew.
    ASSERT_TRUE(Map("two", ""));
    EXPECT_EQ(Cvar_IntOf("limit"), 2);
}

TEST_F(Rotation, RefusesWhatCannotBePlayed) {
    EXPECT_FALSE(Map("one", ""));
    EXPECT_THAT(core.TakeOutput(), testing::EndsWith("(map) (factory)\nValid factories: a b \n"));
    EXPECT_FALSE(Map("one", "A"));
    EXPECT_FALSE(Map("one", "b"));
    EXPECT_EQ(core.TakeOutput(), "Invalid factory specified.\nMap not supported for this gametype.\n");
    EXPECT_FALSE(Rotation_HasFactorySelection());
    // A devmap skips the arena check that refused this pair above.
    EXPECT_TRUE(Rotation_ApplyFactoryForMap("one", "b", true, /*devmap=*/true));
    EXPECT_TRUE(Map("one", "_h"));
    Cvar_Store("sv_serverType", "1");
    EXPECT_FALSE(Map("one", "_h"));
}

TEST_F(Rotation, TellsAheadWhetherTheMapCommandWouldRefuseAMapForItsGameType) {
    // "one" is made for Free For All only; "two" has no arena record. Duel is being played.
    ASSERT_TRUE(Map("two", "b"));
    const struct {
        const char* map;
        const char* factory;
        bool unsupported;
    } cases[] = {
        {"one", "", true},     // the applied Duel
        {"one", "b", true},    // Duel named
        {"one", "a", false},   // a factory of Free For All
        {"one", "_h", false},  // a hidden factory plays anywhere
        {"two", "", false},    // no arena record: any game type
        {"one", "zz", false},  // no such factory, which the map command refuses otherwise
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Rotation_IsMapUnsupported(test.map, test.factory), test.unsupported)
            << test.map << " " << test.factory;
        // A success leaves its output in place, so the text taken later may hold several runs;
        // only its end belongs to this one.
        EXPECT_EQ(Map(test.map, test.factory) || !core.TakeOutput().ends_with("Map not supported for this gametype.\n"),
                  !test.unsupported)
            << "the map command disagrees on " << test.map << " " << test.factory;
        // The call above may have applied another factory, and an empty name in a row means the
        // applied one.
        ASSERT_TRUE(Map("two", "b"));
    }
    Rotation_ClearFactorySelection();
    EXPECT_FALSE(Rotation_IsMapUnsupported("one", ""));
}

TEST_F(Rotation, DrawsFromTheLinesThatCanBePlayed) {
    ASSERT_TRUE(Map("one", "a"));
    Cvar_Store("mapname", "one");
    Cvar_Store("sv_includeCurrentMapInVote", "1");
    Rotation_UpdateNextMap();
    EXPECT_THAT(std::string(Cvar_TextOf("nextmap")), testing::AnyOf("map one a", "map two b"));
    EXPECT_STREQ(Cvar_TextOf("nextmaps"),
                 R"(\map_0\one\title_0\One\cfg_0\a\gt_0\A\map_1\one\title_1\One\cfg_1\a\gt_1\A)"
                 R"(\map_2\two\title_2\two\cfg_2\b\gt_2\B)");

    std::string list(Rotation_MapListJsonSize(), '?');
    EXPECT_TRUE(Rotation_MapListJson(list.data(), std::ssize(list)));
    // One byte too few makes the call fail and leaves "[]", still a whole JSON list.
    EXPECT_FALSE(Rotation_MapListJson(list.data(), std::ssize(list) - 1));
    EXPECT_STREQ(list.c_str(), "[]");

    core.AddFile("mappool.txt", std::string(0x8000, '#'));
    EXPECT_THAT(core.Run("reload_mappool"), HasSubstr("mappool.txt is 32768, max allowed is 32767"));
    // The failed reload left no pool to draw from, so the map just restarts.
    Rotation_UpdateNextMap();
    EXPECT_STREQ(Cvar_TextOf("nextmap"), "map_restart 0");
}

TEST_F(Rotation, LoadsAnyNumberOfScripts) {
    for (int i = 0; i < 100; ++i)
        core.AddFile("scripts/a_map_with_a_long_name_" + std::to_string(i) + ".arena", "{ map x }");
    // With its folder and extension this name has 64 characters and is left out; the 101 arenas
    // are the 100 others and the one of arenas.txt.
    core.AddFile("scripts/" + std::string(50, 'n') + ".arena", "{ map x }");
    EXPECT_THAT(core.Run("reload_arenas"), HasSubstr("ignoring overlong scripts filename"));
    EXPECT_EQ(zarn::server::rotation::ActiveArenas().size(), 101u);
}

}  // namespace
