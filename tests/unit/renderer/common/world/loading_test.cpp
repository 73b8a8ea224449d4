/*
 * The tests load small maps built in memory, some of them damaged, and check the resulting world,
 * shaders, lightmaps and messages. Most fill the fixture's map, set cvars, files or hooks first,
 * and then call Load, which sets up the global world that the checks read. A second load on the
 * same state is refused, so loops that load maps use a new rig or a restart for each case. The
 * last test hands text straight to the fog parser and needs no map.
 */
#include <functional>

#include "base/text/format.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/world/lightmaps.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

using MapLoading = SceneTest;

// Each case gets its own rig, because a failed load leaves no world yet still makes the next load
// fail as redundant, even with an undamaged map. The first case points a child back to node 0, the
// root, which turns the tree into a loop.
TEST(DamagedMap, IsADropError) {
    const std::pair<std::function<void(TestMap&)>, const char*> cases[] = {
        {[](TestMap& map) { map.nodes[1].children[0] = 0; }, "has a bad node tree"},
        {[](TestMap& map) { map.version = 45; }, "wrong version number"},
        {[](TestMap& map) { map.advertisements.resize(30); }, "exceeds level limit"},
        {[](TestMap& map) { map.AddPatch("wide", 131, std::vector<Vec3>(393)); }, "patch surface 0 has a bad size"},
        {[](TestMap& map) { map.models.resize(kMaxModels); }, "R_AllocModel() failed"},
        {[](TestMap& map) {
             for (int i = 0; i < kMaxWorldFogs; ++i) map.AddFog("fog", {});
         },
         "more than 31 fogs"},
    };
    for (const auto& [damage, message] : cases) {
        SceneRig rig;
        TestMap map;
        damage(map);
        EXPECT_THAT(ErrorOf([&] { rig.LoadMap(map); }), HasSubstr(message));
        EXPECT_FALSE(world || R_WorldIsLoading());
        EXPECT_THAT(ErrorOf([&] { rig.LoadMap(TestMap()); }), HasSubstr("redundantly"));
    }
}

TEST_F(MapLoading, LesserFaultsOnlyWarn) {
    map.AddFog("fog", {});
    map.fogs[0].visibleSide = -7;
    const int face = map.AddFloor("floor", {}, 10);
    map.vertices.resize(65);
    map.surfaces[face].vertices.count = 65;
    map.surfaces[face].fog = 1;
    // Index 64 names the last of the 65 vertices. The face has too many points, and the loaded
    // index is expected to be 0 instead.
    map.indexes[1] = 64;
    map.lightGrid.resize(8);
    map.AddPatch("thin", 1, std::vector<Vec3>(3));
    Load();

    for (const char* warning : {"bad fog side offset", "MAX_FACE_POINTS exceeded: 65", "light grid mismatch"}) {
        EXPECT_THAT(loadMessages, HasSubstr(warning));
    }
    const WorldSurface& surface = world->surfaces[face];
    EXPECT_STREQ(surface.shader->name, "<default>");
    EXPECT_EQ(surface.fogIndex, 0);
    EXPECT_EQ(surface.data->As<PlanarSurface>().indexes[1], 0u);
    // The patch one point wide keeps its slot in the surface list and is marked to be skipped.
    EXPECT_EQ(world->surfaces[1].data->kind, SK_SKIP);
}

TEST_F(MapLoading, FogTakesItsShapeFromItsBrushAndItsLookFromItsShader) {
    overbright.identityLight = 0.5f;
    ShaderNamed("fog").fog = {{1, 0.5f, 0}, 100};
    const Bounds box = {{-1, -2, -3}, {4, 5, 6}};
    map.AddFog("fog", box);
    Load();
    const WorldFog& fog = world->fogs[1];
    EXPECT_EQ(fog.bounds, box);
    // Colours are scaled by the identity light and cut to whole numbers: 1 * 0.5 * 255 = 127.5
    // gives 127, and 0.5 * 0.5 * 255 = 63.75 gives 63.
    EXPECT_EQ(fog.color, (ByteColor{127, 63, 0, 255}));
    // The scale is one over eight times the shader's 100.
    EXPECT_FLOAT_EQ(fog.textureScale, 1.0f / 800);
    // The fog surface is the top of the box at z 6, and distance counts as positive going down
    // into the fog: 6 - 1 = 5.
    EXPECT_EQ(fog.surface.DistanceTo({0, 0, 1}), 5);
}

TEST_F(MapLoading, TheMapsShadersAreMadeKnowingItsFogVolumes) {
    map.AddFloor("floor", {}, 10);
    map.AddFog("fog", {{-1, -2, -3}, {4, 5, 6}});
    std::vector<size_t> seen;
    // The hook runs during the load, so it records how many fog volumes were known when the
    // floor's shader was asked for. A single 1 means the fog was already there and the shader was
    // asked for once.
    shaderAskedFor = [&](const Shader& shader) {
        if (std::string_view(shader.name) == "floor") seen.push_back(R_FogVolumeCount(R_WorldOfNewShaders()));
    };
    Load();
    // The hook holds a reference to the local list, so it must not outlive this test.
    shaderAskedFor = nullptr;

    EXPECT_EQ(seen, std::vector<size_t>{1});
    EXPECT_EQ(R_WorldOfNewShaders(), world);
    // The slot that stands for no fog is not a volume.
    EXPECT_EQ(world->fogs.size(), 2u);
    EXPECT_EQ(R_FogVolumeCount(world), 1u);
    R_ForgetWorld();
    EXPECT_EQ(R_WorldOfNewShaders(), nullptr);
    EXPECT_EQ(R_FogVolumeCount(R_WorldOfNewShaders()), 0u);
}

TEST_F(MapLoading, ASurfaceFindsItsLightmapInAnAtlas) {
    display.config.maxTextureSize = 512;
    // Each lightmap is filled with its own number, so a texel shows which one it came from. The
    // eleventh, number 10, also gets a 50 in its first byte to mark its first corner.
    for (uint8_t i = 0; i < 11; ++i) map.lightmaps.insert(map.lightmaps.end(), kBspLightmapBytes, i);
    map.lightmaps[10 * kBspLightmapBytes] = 50;
    const int face = map.AddFloor("floor", {}, 10);
    map.surfaces[face].lightmap = 10;
    map.vertices[1].lightmap = {1, 1};
    Load();

    ASSERT_EQ(lightmaps.images.size(), 2u);
    EXPECT_EQ(world->surfaces[face].shader->lightmapIndex, 1);
    const TextureLevel& atlas = testBackend.textures["*mergedLightmap1"][0];
    const auto texelAt = [&](Vec2 st, int offset) {
        return atlas.pixels[(B_FloatToInt(st.y * atlas.height) + offset) * atlas.width +
                            B_FloatToInt(st.x * atlas.width) + offset];
    };
    const auto vertices = world->surfaces[face].Geometry()->vertices;
    // Overbright multiplies by 4 here: 50 becomes 200 and 10 becomes 40.
    EXPECT_EQ(texelAt(vertices[0].lightmap, 0), (ByteColor{200, 40, 40, 255}));
    // Edge texels are repeated in a border two wide. Two steps before the first corner still give
    // its colour; at the far corner, where the coordinate is already one past the image, offset 1
    // is border and offset 2 is empty.
    EXPECT_EQ(texelAt(vertices[0].lightmap, -2), (ByteColor{200, 40, 40, 255}));
    EXPECT_EQ(texelAt(vertices[1].lightmap, 1), (ByteColor{40, 40, 40, 255}));
    EXPECT_EQ(texelAt(vertices[1].lightmap, 2), ByteColor{});
}

TEST_F(MapLoading, OverbrightKeepsTheHueOfWhatOverflows) {
    // Times 4 this is 800, 400, 0. Scaling all three by 255 / 800 brings the largest to 255 and
    // the middle one to 127, where clamping each alone would give 255, 255, 0. Alpha is left as it
    // was.
    EXPECT_EQ(R_ApplyMapOverbright({200, 100, 0, 7}), (ByteColor{255, 127, 0, 7}));
    SetCvar("r_mapOverBrightBits", "-1");
    SetCvar("r_mapGreyScale", "-1");
    EXPECT_EQ(R_ApplyMapOverbright({200, 0, 0, 7}), (ByteColor{21, 21, 21, 7}));
}

TEST_F(MapLoading, EntityKeysApplyUntilOneIsMalformedAndTheTextCanBeReadAgain) {
    map.entities = R"({ remapshader1 "a;b" vertexremapshader "c;d" vertexremapshader2 "e" gridsize "1 2 3" })";
    Load();
    // The pair under vertexremapshader is not applied here. The value without a semicolon ends the
    // reading, so the gridsize after it is ignored and the default spacing stays.
    EXPECT_THAT(remaps, ElementsAre("a>b"));
    EXPECT_THAT(loadMessages, HasSubstr("no semi colon in vertexshaderremap 'e'"));
    EXPECT_EQ(world->lightGrid.spacing, kBspDefaultGridSize);

    char token[8];
    int count = 0;
    while (RE_ReadEntityToken(token, sizeof(token))) ++count;
    // Two braces and four pairs of key and value make 10 tokens. Some are longer than the buffer's
    // 7 characters, which must not change the count. The failed read at the end starts the text
    // over.
    EXPECT_EQ(count, 10);
    EXPECT_TRUE(RE_ReadEntityToken(token, sizeof(token)));
    EXPECT_STREQ(token, "{");
}

TEST_F(MapLoading, EachGridSizeNumberKeepsItsPlace) {
    // A word that is not a number takes up its place as 0, and missing numbers are 0 too.
    const std::pair<const char*, Vec3> cases[] = {
        {"  8   16 24 ", {8, 16, 24}},
        {"64 x 128", {64, 0, 128}},
        {"32", {32, 0, 0}},
    };
    for (const auto& [text, spacing] : cases) {
        Restart();
        map.entities = B_FormatTemp(R"({ gridsize "%s" })", text);
        Load();
        EXPECT_EQ(world->lightGrid.spacing, spacing) << text;
    }
}

TEST_F(MapLoading, GlobalFogComesFromTheSideFile) {
    SetCvar("r_globalFog", "1");
    // Directive names and values may be in either case, and a comment may follow a number without
    // a space. No mode is given, so the default is expected.
    AddFile("maps/test.fog", "color 0.5 0.5 1 // grey\nDENSITY 0.1// thick\nsky NO");
    Load();
    const GlobalFogSettings& fog = world->globalFog;
    EXPECT_TRUE(fog.loaded && !fog.coversSky && fog.mode == GlobalFogMode::kExp2);
    EXPECT_EQ(fog.density, 0.1f);

    AddFile("maps/big.fog", std::string(16385, ' '));
    EXPECT_FALSE(R_LoadGlobalFog("big").loaded);
    EXPECT_THAT(TakePrinted(), HasSubstr("too large (16385 bytes, limit 16384)"));
    const std::string fits = "color 1 1 1 density 0.02";
    // Padding to exactly 16384 bytes shows that the limit itself is allowed, while one byte more
    // is refused above.
    AddFile("maps/full.fog", fits + std::string(16384 - fits.size(), '\n'));
    EXPECT_TRUE(R_LoadGlobalFog("full").loaded);

    AddFile("maps/bad.fog", "color 1 1 1 density 0.02 mode linear start 5");
    EXPECT_FALSE(R_LoadGlobalFog("bad").loaded);
    EXPECT_THAT(
        TakePrinted(),
        HasSubstr("WARNING: invalid global fog sidecar maps/bad.fog: linear fog requires end greater than start\n"));
    SetCvar("r_globalFog", "0");
    EXPECT_FALSE(R_LoadGlobalFog("test").loaded);
}

TEST(GlobalFog, SaysWhatIsWrong) {
    // Complete on its own and ending in a space, so each case below fails because of what is added
    // to it. 1e39 is beyond the range of a float, and the zero byte is refused even inside a
    // comment.
    const std::string valid = "color 0 0 0 density 0.01 ";
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty or oversized file"},
        {"color 1 1", "color must contain"},
        {"density 0", "density must be"},
        {"density 0.2", "density must be"},
        {"density 0.01", "color and density are required"},
        {valid + "mode", "mode requires a value"},
        {valid + "mode linear start 100 end 100", "linear fog requires"},
        {valid + "end 1e39", "end must be"},
        {valid + "sky 2", "sky must be"},
        {valid + "Color 1 1 1", "duplicate color directive"},
        {valid + "glow", "unknown directive 'glow'"},
        {valid + std::string(64, 'x'), "malformed or overlong token"},
        {valid + "// " + '\0', "malformed or overlong token"},
    };
    for (const auto& [text, message] : cases) {
        GlobalFogSettings fog;
        char error[128] = "";
        EXPECT_FALSE(R_ParseGlobalFog(fog, text, error));
        EXPECT_THAT(error, HasSubstr(message));
        // Many cases read a density of 0.01 before the fault, so a failed parse must not leave
        // partial settings behind.
        EXPECT_EQ(fog.density, 0);
    }
}

}  // namespace
