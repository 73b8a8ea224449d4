/*
 * Follows the making of zones from a map: contacts between boxes, grouping of leaves, portals, the
 * budget, and the choice of material, preset and gain. Maps are built in memory, written as BSP
 * bytes and read back, so the generator sees what it would find in a file. The later tests go
 * below the generator and check shader classification, pattern matching and the parsing of
 * material rules on their own.
 */
#include "tools/azbc/map/generation.h"

#include <gtest/gtest.h>

#include <tuple>

#include "abi/world/contents.h"
#include "base/text/text.h"
#include "tools/azbc/map/contacts.h"
#include "tools/azbc/map/material_map.h"
#include "tools/azbc/map/material_stats.h"
#include "tools/azbc/map/zone_character.h"
#include "tools/azbc/messages.h"
#include "tools/datagen/formats/bsp_writer.h"

namespace azbc {
namespace {

BspFile MapOfLeaves(std::initializer_list<BspBox> boxes) {
    BspFile map;
    // Cluster 0 marks a leaf as open space, and area 3 is what appears as "a3" in the zone names.
    for (const BspBox& box : boxes) map.leaves.push_back({.cluster = 0, .area = 3, .box = box});
    return map;
}

/// The zones of a map, as the compiler finds them in its file.
std::vector<ZoneRecord> Generated(const BspFile& map, size_t budget, std::span<const MaterialRule> rules = {}) {
    return generateZonesFromBsp(readBspLumps(datagen::WriteBsp(map)), budget, rules);
}

TEST(ZoneContacts, CrossSmallGapsButNotEdges) {
    const Bounds cube = {kVecZero, Splat(100)};
    // The gap in y is exactly the 8 units allowed. The contact lies halfway, at y = 104, and
    // covers 100 in x by the shared 50 in z, an area of 5000.
    const auto acrossGap = computeZoneContact(cube, cube.Moved({0, 108, 50}), 8);
    ASSERT_TRUE(acrossGap);
    EXPECT_EQ(acrossGap->area[1], 5000);
    EXPECT_EQ(acrossGap->bounds, (Bounds{{0, 104, 50}, {100, 104, 100}}));
    EXPECT_FALSE(computeZoneContact(cube, cube.Moved({0, 108.5f, 0}), 8));
    // Moved by a full side in both x and y, the cubes share no more than an edge, which has no
    // area.
    EXPECT_FALSE(computeZoneContact(cube, cube.Moved({100, 100, 0}), 8));
    EXPECT_EQ(computeZoneContact(cube, {Splat(20), Splat(30)}, 8)->area[0], 100);
}

TEST(ZoneGeneration, MergesFlushLeavesAndJoinsRoomsByTheirDoorway) {
    // The second room's corners are stored the wrong way round, and a leaf inside a wall counts for nothing.
    BspFile map = MapOfLeaves({{{0, 0, 0}, {256, 512, 256}},
                               {{512, 512, 256}, {256, 0, 0}},
                               {{512, 448, 160}, {1100, 960, 416}},
                               {{0, 0, 0}, {2000, 2000, 2000}}});
    // The huge leaf would cover both rooms if its cluster were not marked as closed.
    map.leaves[3].cluster = -1;
    const std::vector<ZoneRecord> zones = Generated(map, kMaxAudioZones);
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].name, "auto-a3-room-0");
    EXPECT_EQ(zones[0].bounds, (Bounds{kVecZero, {512, 512, 256}}));
    EXPECT_EQ(zones[1].priority, -2049);

    const PortalRecord& portal = zones[1].portals.at(0);
    EXPECT_EQ(portal.targetZone, 0u);
    // The doorway is 64 wide and 96 high. Its area of 6144 divided by the 512 x 256 wall of 131072
    // gives 0.046875.
    EXPECT_EQ(portal.openness, 0.046875f);
    EXPECT_EQ(portal.blendCurve, kCurveEaseIn);
    EXPECT_NEAR(portal.blendDistance, 117.6f, 0.05f);
    // The two portals of a pair share one opening, whichever side they are seen from.
    EXPECT_EQ(zones[0].portals.at(0).bounds, portal.bounds);
}

TEST(ZoneGeneration, KeepsWaterApartAndCutsToTheLargestGroup) {
    BspFile map = MapOfLeaves({{{0, 0, -64}, {64, 64, 0}}, {{0, 0, 0}, {64, 64, 128}}});
    map.shaders = {{"textures/pool", 0, kContentsWater}};
    // The centre of the lower leaf, at z = -32, lies a quarter unit above this plane, and that of
    // the upper leaf 96.25 above it; the lower one must still come out as liquid.
    map.planes = {{kVecUp, -32.25f}};
    map.brushSides = {{0, 99}};
    map.brushes = {{{0, 1}, 0}};
    // The -1 here, the 99 in the brush side and the range of 50 over a list of two point outside
    // their lists; generation has to get past them and still find the water.
    map.leafBrushes = {-1, 0};
    for (BspLeaf& leaf : map.leaves) leaf.brushes = {0, 50};

    const std::vector<ZoneRecord> zones = Generated(map, 2);
    EXPECT_EQ(zones.at(0).material, kMaterialLiquid);
    EXPECT_EQ(zones.at(0).priority, -600);
    EXPECT_EQ(zones.at(1).flags, kZoneGenerated);
    // With space for one zone the upper leaf wins, being 128 high against 64 on the same base.
    EXPECT_EQ(Generated(map, 1).at(0).bounds.maxs.z, 128);
}

TEST(ZoneGeneration, NeedsALeafOutsideTheWallsAndInsideTheWorld) {
    BspFile walls = MapOfLeaves({{{0, 0, 0}, {64, 64, 64}}});
    walls.leaves[0].cluster = -1;
    BspFile outside = MapOfLeaves({{{0, 0, 0}, {64, 64, 64}}, {{-100, 0, 0}, {3, 64, 64}}});
    // The world starts at z = 100 while both leaves end at z = 64, so neither lies inside it.
    outside.models = {{.bounds = {{0, 0, 100}, {512, 512, 512}}}};
    BspFile thin = MapOfLeaves({{{0, 0, 0}, {64, 64, 3}}});
    for (const BspFile* map : {&walls, &outside, &thin}) {
        try {
            Generated(*map, kMaxAudioZones);
            ADD_FAILURE() << "found zones";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message, "BSP did not contain any non-opaque leaf clusters suitable for audio zones");
        }
    }
}

TEST(ZoneCharacter, FollowsShapeAndSurroundings) {
    // Comments are cut off at # and //, so the trailing word must not make the rule an outdoor
    // one. The pattern is normalized, and its ? stands for one character: deck1 matches, deck12
    // does not.
    const auto rules = parseMaterialMap("# deck\nTextures\\Deck?/* soft preset Hall weight 2 // outdoor\n", "map.txt");
    const struct {
        Vec3 size;
        BspShader shader;
        EnvironmentPreset preset;
        float reverbGain;
    } cases[] = {
        {{200, 200, 128}, {"plain"}, kPresetSmallRoom, 0.82f},
        {{600, 100, 128}, {"plain"}, kPresetHallway, 1.05f},
        {{150, 150, 330}, {"textures/STEEL"}, kPresetStoneRoom, 1.2f},
        {{2000, 100, 100}, {"plain"}, kPresetHall, 1.15f},
        {{300, 300, 100}, {"dusk", kSurfaceSky}, kPresetOutdoors, 0.55f},
        {{64, 64, 64}, {"textures/deck1/iron"}, kPresetHall, 0.97f},
        {{64, 64, 64}, {"textures/deck12/iron"}, kPresetSmallRoom, 0.94f},
    };
    for (const auto& c : cases) {
        // The smallest map that ties a leaf to a shader: one leaf surface, pointing to one
        // surface, which uses shader 0.
        const BspData map = {.shaders = {c.shader}, .leafSurfaces = {0}, .surfaces = {{}}};
        AudioZone zone;
        zone.bounds = {kVecZero, c.size};
        deriveZoneCharacter(zone, collectLeafMaterialStats(map, rules, {.surfaces = {0, 1}}, kVecZero));
        EXPECT_EQ(zone.preset, c.preset) << c.shader.name;
        EXPECT_FLOAT_EQ(zone.reverbGain, c.reverbGain) << c.shader.name;
    }
}

TEST(MaterialRules, MatchAnywhereOrTheWholeNameWithWildcards) {
    // A plain pattern may match anywhere, but a wildcard anchors it to the whole name, so "metal*"
    // fails on a name that has metal in the middle. A star can match nothing, while ? needs
    // exactly one character.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"textures/base_trim/metal_edge", "metal", true},
        {"textures/base_trim/metal_edge", "metal*", false},
        {"metal_edge", "metal*", true},
        {"x/metal1", "*/metal?", true},
        {"x/metal12", "*/metal?", false},
        {"x/metal", "*/metal?", false},
        {"textures/gothic_block/wall", "textures/gothic_block/*", true},
        {"a/b/c", "a*c**", true},
        {"abcbd", "*b?", true},
        {"abc", "?", false},
    };
    for (const auto& [name, pattern, matches] : cases) {
        const MaterialRule rule{.pattern = normalizeShaderName(pattern)};
        EXPECT_EQ(matchMaterialRule(name, rule), matches) << name << " against " << pattern;
    }
    EXPECT_EQ(normalizeShaderName("Textures\\Gothic_Block\\*"), "textures/gothic_block/*");
}

TEST(MaterialRules, EveryFlagWordAndRuleAddsItsOwnWeight) {
    const auto classified = [](const char* name, int32_t surfaceFlags, std::span<const MaterialRule> rules = {}) {
        BspShader shader{.surfaceFlags = surfaceFlags};
        B_strncpyz(shader.name, name);
        MaterialStats stats;
        // The surface's weight is 0.25, the unit in which the figures below are counted.
        classifyShader(shader, rules, 0.25f, stats);
        return stats;
    };
    MaterialStats stats = classified("Textures/Base_Wall/MetalFloor1", kSurfaceMetalSteps);
    EXPECT_EQ(stats.classWeights[kMaterialStone], 0.25);
    // Once for the word in the name and once for the surface flag: 0.25 + 0.25.
    EXPECT_EQ(stats.classWeights[kMaterialMetal], 0.5);

    EXPECT_EQ(classified("textures/skies/dusk", 0).classWeights[kMaterialSky], 0.25);
    EXPECT_EQ(classified("skybox_test", 0).classWeights[kMaterialSky], 0);
    EXPECT_EQ(classified("skybox_test", kSurfaceSky).classWeights[kMaterialSky], 0.25);

    // Both rules match the name and add to what the word and the flag gave. The first adds 0.25 *
    // 64 = 16 to its material and preset; the second gives unknown no weight, yet its outdoor flag
    // still joins the first rule's underwater flag.
    const std::vector<MaterialRule> rules =
        parseMaterialMap("metal* neutral preset hall weight 64 flag underwater\n*floor* unknown outdoors\n", "m");
    stats = classified("metalfloor", kSurfaceFlesh, rules);
    EXPECT_EQ(stats.classWeights[kMaterialSoft], 0.25);
    EXPECT_EQ(stats.classWeights[kMaterialMetal], 0.25);
    EXPECT_EQ(stats.classWeights[kMaterialNeutral], 16);
    EXPECT_EQ(stats.classWeights[kMaterialUnknown], 0);
    EXPECT_EQ(stats.presetWeights[kPresetHall], 16);
    EXPECT_EQ(stats.ruleFlags, kZoneUnderwater | kZoneOutdoor);
}

TEST(MaterialMap, NamesTheMistakeAndItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"# nothing\n", "m: material override map did not contain any rules"},
        {"\ngrass", "m:2: expected '<shader-pattern> <material>'"},
        {"a plastic", "m:1: unknown material class 'plastic'"},
        {"a soft Preset", "m:1: expected environment preset after 'Preset'"},
        {"a soft weight 0.05", "m:1: weight must be in range 0.1..64"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseMaterialMap(text, "m");
            ADD_FAILURE() << "accepted " << text;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message, message);
        }
    }
}

}  // namespace
}  // namespace azbc
