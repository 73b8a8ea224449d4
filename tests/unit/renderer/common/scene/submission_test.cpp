/*
 * Checks how entities, lights, polygons, ripples and the underwater state become part of a scene,
 * and also how draw surfaces are sorted and saved settings repaired. Tests add things through the
 * RE_ calls and then read either frameData, which holds what was added so far, or the QueuedView
 * that a render returns. What is added before a render belongs to that scene, so the order of
 * adding, resetting and rendering matters.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text/text.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/registration.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

class Submission : public SceneTest {
protected:
    // The flag lets a scene render with no map loaded. Without it the render ends in an error,
    // which ScenesOfOneFrameKeepTheirThingsApart checks at its end.
    const QueuedView& RenderWithoutWorld(int time = 0) {
        SceneDef scene = CameraAt({});
        scene.flags = RDF_NOWORLDMODEL;
        scene.time = time;
        return Render(scene);
    }
};

TEST_F(Submission, DrawSurfacesSortStablyByKey) {
    // Keys that differ in one byte only, in two, and in all four, in bits that straddle the bytes, as a view's
    // entity and shader fields do, and only in the highest bits; the payload tells equal keys apart.
    std::vector<std::vector<uint32_t>> cases = {
        {0x00000300, 0x00000100, 0x00000300, 0x00000200},
        {0x00050000, 0x00010007, 0x00050001, 0x00010007, 0x00050000},
        {0x01020304, 0x04030201, 0x01020304, 0xFFFFFFFF, 0x00000000, 0x80000001},
        {0x03FFFFC0, 0x00000040, 0x03FFFFC0, 0x02000000, 0x00FFF000, 0x00000040},
        {0x00002020, 0x00000020, 0x00002000, 0x00000000, 0x00002020},
        {0xE0000000, 0x20000000, 0xE0000000, 0x40000000},
        {7, 7, 7},
    };
    // Views of many keys, whose digits are wider: keys in the bits of a view's shader and entity fields, and in all.
    for (const uint32_t mask : {0x0FFFFFC0u, 0xFFFFFFFFu, 0x00FFF000u}) {
        std::vector<uint32_t>& keys = cases.emplace_back();
        // The fixed seed gives the same keys in each run, and the unsigned arithmetic below wraps
        // at 32 bits by definition.
        uint32_t random = 12345;
        for (int i = 0; i < 3000; ++i) {
            random = random * 1664525u + 1013904223u;
            // Every seventh repeats an earlier key, so that equal keys must keep their order.
            keys.push_back((i % 7 || i == 0 ? random : keys[static_cast<size_t>(i) / 2]) & mask);
        }
    }
    Load();
    RenderWithoutWorld();
    for (const std::vector<uint32_t>& keys : cases) {
        std::vector<DrawSurface> surfaces;
        for (const uint32_t key : keys) {
            // The pointer is just a running number that this test compares but does not follow;
            // counting from 1 keeps it from being null.
            surfaces.push_back({.key = key, .surface = reinterpret_cast<const Surface*>(surfaces.size() + 1)});
        }
        std::vector<DrawSurface> expected = surfaces;
        std::ranges::stable_sort(expected, {}, &DrawSurface::key);
        R_SortDrawSurfs(surfaces);
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(surfaces[i].key, expected[i].key) << i;
            EXPECT_EQ(surfaces[i].surface, expected[i].surface) << i;
        }
    }
}

TEST_F(Submission, ScenesOfOneFrameKeepTheirThingsApart) {
    Add(EntityAt({100, 0, 0}, kRefSprite));
    RE_AddDynamicLight({}, 100, 1, 1, 1);
    // Held by reference and read after the second render, so the checks below also cover that a
    // later scene leaves this one's lights in place.
    const QueuedView& first = RenderWithoutWorld();
    Add(EntityAt({1, 0, 0}, kRefSprite));
    // Drops the sprite at x = 1, which no render has taken yet, so the second scene holds the one
    // at 200 alone.
    RE_ResetScene();
    Add(EntityAt({200, 0, 0}, kRefSprite));
    const QueuedView& second = RenderWithoutWorld();

    EXPECT_EQ(first.scene.lights.size(), 1u);
    EXPECT_EQ(first.view.farDistance, 2048);
    ASSERT_EQ(second.scene.entities.size(), 1u);
    EXPECT_EQ(second.scene.entities[0].origin.x, 200);
    EXPECT_TRUE(second.scene.lights.empty());
    EXPECT_EQ(second.view.sceneNumber, 2);
    EXPECT_EQ(ErrorOf([&] { Render(CameraAt({})); }), "R_RenderScene: NULL worldmodel");
}

TEST_F(Submission, RefusesBadEntities) {
    Add(EntityAt({NAN, 0, 0}, kRefSprite));
    // The first refusal may print; with that thrown away, a second NaN has to stay silent.
    TakePrinted();
    Add(EntityAt({NAN, 0, 0}, kRefSprite));
    EXPECT_EQ(TakePrinted(), "");
    Add(EntityAt({INFINITY, 0, 0}, kRefSprite));
    EXPECT_EQ(frameData.entities.Count(), 1u);
    EXPECT_EQ(ErrorOf([] { Add(EntityAt({}, RefEntityType{-1})); }), "RE_AddRefEntityToScene: bad reType -1");

    // One entity is already counted, so this goes one past the limit. The polygon type is accepted
    // when added and turned down when the scene is rendered.
    for (int i = 0; i < MAX_REFENTITIES; ++i) Add(EntityAt({}, kRefPolygon));
    EXPECT_THAT(TakePrinted(), HasSubstr("reached MAX_REFENTITIES"));
    EXPECT_EQ(ErrorOf([&] { RenderWithoutWorld(); }), "R_AddEntitySurfaces: Bad reType");
}

TEST_F(Submission, PolygonsStopAtTheLimitAndFindTheirFog) {
    SetCvar("r_maxpolyverts", "8");
    SetCvar("r_maxpolys", "2000000000");
    // Must follow the two SetCvar calls, or the limits set there would not apply to the polygons
    // below.
    R_AllocFrameData();
    map.AddFog("fog", {{0, 0, 0}, {10, 10, 10}});
    Load();

    PolyVertex vertices[9] = {};
    // Vertices 0 to 2 stay at the origin, inside the fog box; 3 to 5 go to 11, just past its edge
    // at 10. Three triangles need 9 vertices where 8 are allowed, so two are kept, with fog 1 and
    // fog 0.
    for (int i = 3; i < 6; ++i) vertices[i].position = Splat(11);
    // Counts of 2 and -3 make no polygon, as the total of two below shows.
    RE_AddPolyToScene(0, 2, vertices, 1);
    RE_AddPolyToScene(0, -3, vertices, 1);
    RE_AddPolyToScene(0, 3, vertices, 3);
    ASSERT_EQ(frameData.polygons.Count(), 2u);
    EXPECT_EQ(frameData.polygons.Scene()[0].fogIndex, 1);
    EXPECT_EQ(frameData.polygons.Scene()[1].fogIndex, 0);
    EXPECT_THAT(TakePrinted(), HasSubstr("r_max_polys or r_max_polyverts reached"));
}

TEST_F(Submission, TheFirstLightAtAMuzzleFlashMovesOutOfTheBarrel) {
    SetCvar("r_muzzleFlashDlightShadows", "0");
    Model& flash = *R_AllocModel();
    // The capitals check that a flash is recognised whatever the case of its name.
    B_strncpyz(flash.name, "models/gun_FLASH.md3");
    Add(EntityAt({}, kRefModel, flash.index));
    RE_AddDynamicLight({0, 0.2f, 0}, 300, 1, 1, 1);
    // The same light again: the first one has used up the flash, so this one keeps its place and
    // its shadows. Added with 300, it reads back with a radius of 150.
    RE_AddDynamicLight({0, 0.2f, 0}, 300, 1, 1, 1);

    const auto lights = frameData.lights.Scene();
    EXPECT_THAT(lights[0].origin, IsNear({8, 0.2f, 0}));
    EXPECT_FALSE(lights[0].castsShadows);
    EXPECT_THAT(lights[1].origin, IsNear({0, 0.2f, 0}));
    EXPECT_TRUE(lights[1].castsShadows);
    EXPECT_EQ(lights[1].radius, 150);
    EXPECT_EQ(lights[1].shadowRange, 256);
}

TEST_F(Submission, AMuzzleFlashIsKnownByTheModelThatAHandleNamesNow) {
    const auto lightMoves = [](ModelHandle model) {
        RE_ResetScene();
        Add(EntityAt({}, kRefModel, model));
        RE_AddDynamicLight({}, 300, 1, 1, 1);
        return frameData.lights.Scene().back().origin != kVecZero;
    };
    // This handle has no model yet. The same number is tried again once a flash model owns it, so
    // a remembered answer would fail.
    const ModelHandle future = R_AllocModel()->index + 1;
    EXPECT_FALSE(lightMoves(future));
    Model& flash = *R_AllocModel();
    B_strncpyz(flash.name, "models/a_flash.md3");
    ASSERT_EQ(flash.index, future);
    EXPECT_TRUE(lightMoves(flash.index));

    Restart();
    // Allocates up to the handle before the old flash's, so that the next model gets the same
    // number under a name that is no flash.
    while (R_AllocModel()->index != future - 1) {
    }
    Model& other = *R_AllocModel();
    B_strncpyz(other.name, "models/a.md3");
    EXPECT_FALSE(lightMoves(other.index));
}

TEST_F(Submission, LightColoursAreGradedInLinearLight) {
    RE_AddDynamicLight({}, 100, 1, 0, 0);
    SetCvar("r_dlightSaturation", "1");
    // Both ends are the same point, so the light is stored as an ordinary one, with linear false.
    RE_AddLinearLight({}, {}, 100, 2, 0, 0);
    const auto lights = frameData.lights.Scene();
    EXPECT_THAT(lights[0].color, IsNear({0.927f, 0.228f, 0.228f}));
    EXPECT_THAT(lights[1].color, IsNear({1.213f, 0.498f, 0.498f}));
    EXPECT_FALSE(lights[1].linear);
}

TEST_F(Submission, RipplesMergeAndExpire) {
    const auto add = [](LiquidRipple ripple) { RE_AddLiquidRipple(&ripple); };
    add({{0, 0, 0}, 1, 20, 1000});
    // Close enough in place and time to join the first ripple; the result takes the larger
    // amplitude, 2, and the larger radius, 20.
    add({{10, 0, 0}, 2, 10, 1050});
    const auto merged = RenderWithoutWorld(3399).scene.ripples;
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].amplitude, 2);
    EXPECT_EQ(merged[0].radius, 20);
    EXPECT_TRUE(RenderWithoutWorld(3400).scene.ripples.empty());

    for (int i = 0; i < 20; ++i) add({{0, 0, 0}, 1, 1, 4000 + 100 * i});
    // The first ripple listed is the one with i = 12, since 4000 + 100 * 12 = 5200: twenty are
    // more than are kept.
    EXPECT_EQ(RenderWithoutWorld(6000).scene.ripples[0].time, 5200);
    // One millisecond back in time is enough to clear the ripples.
    EXPECT_TRUE(RenderWithoutWorld(5999).scene.ripples.empty());
}

TEST_F(Submission, TheUnderwaterViewFadesAndSnapsAfterAGap) {
    SetCvar("r_underwater", "1");
    Load();
    const auto fadeAt = [&](int time) {
        SceneDef scene = CameraAt({1, 0, 1});
        scene.time = time;
        return Render(scene).scene.underwater;
    };
    // Gives the fade a previous frame to count from, so that the change after it is gradual.
    fadeAt(1000);
    const UnderwaterState state = {kContentsWater | kContentsSlime, 1000};
    RE_SetUnderwaterState(&state);
    // Half after 90 ms. At 1500 slime is reported although water was set too, and 1590 is again 90
    // ms on and half way.
    EXPECT_FLOAT_EQ(fadeAt(1090).amount, 0.5f);
    EXPECT_EQ(fadeAt(1500).contents, kContentsSlime);
    EXPECT_FLOAT_EQ(fadeAt(1590).amount, 0.5f);
    // Going back in time snaps to the full amount, and the long leap to 9000 snaps to no liquid.
    EXPECT_EQ(fadeAt(1200).amount, 1);
    EXPECT_EQ(fadeAt(9000).contents, 0);
}

TEST_F(Submission, ObsoleteSavedValuesAreRepairedOnce) {
    for (const auto& [name, text] : {std::pair{"r_intensity", "1.25"},
                                     {"r_textureMode", "gl_linear_mipmap_nearest"},
                                     {"r_bloom_threshold", "0.25"},
                                     {"r_bloom_passes", "1"},
                                     {"r_dremmBloomConfigVersion", "0"}}) {
        SetCvar(name, text);
    }
    // With the bloom version at 0 the bloom passes are mended and the version moves to 1, while
    // r_intensity keeps its saved value.
    R_RegisterCommonCvars();
    EXPECT_EQ(r_bloom_passes->integer, 5);
    EXPECT_EQ(r_dremmBloomConfigVersion->integer, 1);
    EXPECT_EQ(r_intensity->value, 1.25f);

    // The other version cvar is put back to 0 before the texture mode is checked.
    SetCvar("r_blLightingConfigVersion", "0");
    R_RegisterCommonCvars();
    EXPECT_STREQ(r_textureMode->text, "GL_LINEAR_MIPMAP_LINEAR");
}

}  // namespace
