/*
 * Builds small levels from text with BuildTestMap and checks the surfaces, visibility, light,
 * entities and error messages that come out. Apart from visibility, the results are read straight
 * from the CompiledMap. The visibility test writes the map out and loads it into the collision
 * model first, because the CM_ queries answer for the loaded map.
 */
#include <gmock/gmock.h>

#include "engine/common/collision/collision.h"
#include "tests/support/maps/test_maps.h"

namespace datagen {
namespace {

/// The area that faces a direction. Triangles that are wound the wrong way count against it.
float DrawnArea(const BspFile& file, Vec3 normal) {
    float area = 0;
    for (const BspSurface& surface : file.surfaces) {
        if (surface.vectors.back() != normal) continue;
        const std::span<const int32_t> indexes = BspSlice(file.indexes, surface.indexes);
        const auto corner = [&](size_t i) { return file.vertices[surface.vertices.first + indexes[i]].position; };
        for (size_t i = 0; i < indexes.size(); i += 3) {
            // Corners go clockwise as seen from the front: (0,0,0), (0,1,0), (1,0,0) adds 0.5 for
            // kVecUp, and with the last two swapped it takes 0.5 away.
            area += Dot(Cross(corner(i + 2) - corner(i), corner(i + 1) - corner(i)), normal) / 2;
        }
    }
    return area;
}

TEST(MapBuilder, DrawsSharedFloorsOnceAndHiddenFacesNotAtAll) {
    const CompiledMap map = BuildTestMap(R"(
        room [0 0 0] [200 100 100] ashlar
        room [150 0 0] [300 100 100] ashlar
        paint [50 0 0] [70 50 8] floor=marble
        box [100 20 -8] [180 60 0] iron
    )");
    // The rooms overlap by 50, so drawing both floors in full would give 350 * 100. The iron box
    // ends level with the floor, and its top must not be added to the floor it meets.
    EXPECT_NEAR(DrawnArea(map.file, kVecUp), 300 * 100, 1);
    EXPECT_NEAR(DrawnArea(map.file, -kVecUp), 300 * 100, 1);
    // Just the wall at x = 0 counts: the second room's, at x = 150, lies inside the first, and the
    // side of the iron box is below the floor.
    EXPECT_NEAR(DrawnArea(map.file, {1, 0, 0}), 100 * 100, 1);
}

TEST(MapBuilder, CornersBlockTheView) {
    const CompiledMap map = BuildTestMap(R"(
        room [0 0 0] [512 64 64] ashlar
        room [448 64 0] [512 512 64] ashlar
        room [0 512 0] [512 576 64] ashlar
        room [0 576 0] [64 1024 64] ashlar
    )");
    CM_LoadMapFromMemory("bends", WriteBsp(map.file));
    const auto sees = [](Vec3 from, Vec3 to) {
        const int cluster = CM_LeafCluster(CM_LeafAtPoint(to));
        // Each cluster has one bit in the row: cluster 10 is bit 2 of byte 1.
        return CM_ClusterVisRow(CM_LeafCluster(CM_LeafAtPoint(from)))[cluster / 8] >> cluster % 8 & 1;
    };
    EXPECT_TRUE(sees({32, 32, 32}, {480, 100, 32}));
    EXPECT_FALSE(sees({32, 32, 32}, {32, 1000, 32}));
}

TEST(MapBuilder, WallsCastShadowsOnSurfacesAndOnTheGrid) {
    const CompiledMap map = BuildTestMap(R"(
        room [-256 -64 0] [256 64 128] ashlar
        box [-8 -64 0] [8 64 128] ashlar
        light [192 0 24] [2 0 0] 900
    )");
    for (const BspVertex& vertex : map.file.vertices) {
        const auto texel = [](float share) { return static_cast<size_t>(share * kBspLightmapSize); };
        const uint8_t* light =
            &map.file.lightmaps[3 * (texel(vertex.lightmap.y) * kBspLightmapSize + texel(vertex.lightmap.x))];
        // Vertices less than 100 from the middle, where the dividing wall stands, are let through.
        // East of them red must outweigh green, and west of them the two must be equal, as no red
        // light gets past the wall.
        EXPECT_TRUE(vertex.position.x > -100 ? vertex.position.x < 100 || light[0] > light[1] : light[0] == light[1]);
    }
    // 9 by 3 by 2 points from [-256 -64 0]; the lamp lies due east of the one at [64 0 0].
    const auto* grid = reinterpret_cast<const BspGridPoint*>(map.file.lightGrid.data());
    ASSERT_EQ(map.file.lightGrid.size(), 9 * 3 * 2 * sizeof(BspGridPoint));
    // A row has 9 points, 64 apart: 9 + 5 is x = -256 + 5 * 64 = 64 at y = 0, on the lamp's side,
    // and 9 + 3 is x = -64, behind the wall.
    EXPECT_GT(grid[9 + 5].directed[0], 2 * grid[9 + 3].directed[0]);
    EXPECT_NEAR(grid[9 + 5].polar, 64, 3);
    EXPECT_EQ(grid[9 + 5].azimuth, 0);
}

TEST(MapBuilder, MirroringTurnsEntitiesAndPatches) {
    const CompiledMap map = BuildTestMap(R"(
        room [-128 -128 0] [128 128 128] ashlar
        mirror x {
            entity spot [64 8 32] angle=30 name="spot_{copy}"
            patch marble { repeat y 3 { row [8 8*y 8] [16 8*y 16] [24 8*y 8] } }
        }
    )");
    EXPECT_THAT(map.file.entities,
                testing::HasSubstr("\"origin\" \"-64 8 32\"\n\"angle\" \"150\"\n\"name\" \"spot_1\""));
    for (const BspSurface& surface : map.file.surfaces) {
        // A mirror reverses the winding, so a patch copied with its control points in the same
        // order would face down.
        EXPECT_TRUE(surface.kind != BspSurfaceKind::kPatch || map.file.vertices[surface.vertices.first].normal.z > 0);
    }
}

TEST(MapBuilder, NamesTheLineOfAMistake) {
    const std::pair<const char*, const char*> kCases[] = {
        {"box [0 0 0] [8 8 8] cheese", "there is no shader or picture 'textures/cheese'"},
        {"box [0 0 0] [8 8 0] iron", "the shape has no volume"},
        {"room [0 0 0] [8 8 8] water", "the walls of a room must be solid"},
        {"entity spot [0 0 999]", "the spot at [0 0 999] is in no room"},
        {"entity spot [8 8 8] target=gone", "the spot targets 'gone'"},
        {"box [8 8 8] [16 16 16] area_portal", "the area portal at [12 12 12] must part two areas"},
        {"box [8 8 8] [16 16 16] mist", "a fog volume may be open on one side only"},
        {"patch iron { row [0 0 0] [1 0 0] }", "a patch needs an odd number"},
        {"sphere", "unknown command 'sphere'"},
    };
    for (const auto& [line, message] : kCases) {
        EXPECT_THAT([&] { BuildTestMap(std::string("room [0 0 0] [64 64 64] ashlar\n") + line); },
                    testing::ThrowsMessage<DataError>(testing::HasSubstr(std::string(".level:2: ") + message)));
    }
}

}  // namespace
}  // namespace datagen
