/*
 * Checks what the front end plans before any shadow map is drawn: how tiles are laid out in an
 * atlas, which lights get them, what each sun cascade covers and which surfaces cast. Render
 * returns the queued view, whose shadows hold the plan and whose lights hold linked lists of lit
 * surfaces. Lights and entities have to be added after NextFrame and before Render. The last tests
 * compare the kept lists of world casters with lists walked afresh, after changes to the light,
 * the settings, a shader and the level.
 */
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/shadows/world_casters.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

constexpr Vec3 kEye = {-1000, -500, 10};

class ShadowPlanning : public SceneTest {
protected:
    // Only the floor is added here. Each test calls Load itself once it has added its own faces
    // and files.
    void SetUp() override { AddSunlitFloor(); }
};

TEST(ShadowAtlas, TilesShrinkUntilTheyFit) {
    const auto size = [](const ShadowAtlasLayout& l) { return std::array{l.tileSize, l.width, l.height}; };
    EXPECT_THAT(size(R_SunShadowAtlasLayout(4, 4096, 8192)), ElementsAre(2048, 8192, 2048));
    // Four lights need 24 tiles. A requested size of 300 becomes 256, eight of which fill a row of
    // 2048, so three rows make a height of 768.
    EXPECT_THAT(size(R_DlightShadowAtlasLayout(4, 300, 2048)), ElementsAre(256, 2048, 768));
    // 192 tiles of 256 would need 24 rows, or 6144 texels. At 128 there are sixteen to a row and
    // twelve rows, which fit at 1536.
    EXPECT_THAT(size(R_DlightShadowAtlasLayout(32, 1024, 2048)), ElementsAre(128, 2048, 1536));
    EXPECT_THAT(size(R_SpotShadowAtlasLayout(3, 0, 2048)), ElementsAre(256, 768, 256));
    // Tiles do not shrink without limit: four of 64 would fit a width of 256, yet the sun gets no
    // layout there.
    EXPECT_FALSE(R_SunShadowAtlasLayout(4, 128, 256) || R_DlightShadowAtlasLayout(32, 64, 512) ||
                 R_SpotShadowAtlasLayout(1, 64, 0));
}

TEST_F(ShadowPlanning, EachCascadeHoldsItsSliceOfTheView) {
    Load();
    EXPECT_EQ(Render(CameraAt(kEye)).shadows.sun.skip, SunShadowSkip::kDisabled);
    SetCvar("r_csmShadows", "1");
    const QueuedView& queued = Render(CameraAt(kEye, {-10, 20, 0}));
    const SunShadowPlan& sun = queued.shadows.sun;
    ASSERT_EQ(sun.cascades.size(), 4u);
    EXPECT_THAT(sun.lightDirection, IsNear(-Normalized({1, 2, 3})));
    EXPECT_THAT(std::span(queued.shadows.schedule), ElementsAre(kShadowPassSunCasters, kShadowPassSunReceivers));

    const float splits[] = {192.6f, 417.9f, 817.8f, 2048};
    for (int i = 0; i < 4; ++i) {
        const SunCascade& cascade = sun.cascades[i];
        EXPECT_NEAR(cascade.splitFar, splits[i], 0.1);
        // The center lies on a whole number of texels, so that the cascade moves in whole steps
        // and shadow edges do not shimmer as the camera moves.
        const float texels = cascade.bounds.Center().y / cascade.texelSize;
        EXPECT_NEAR(texels, B_Round(texels), 0.01);
        for (int corner = 0; corner < kBoxCorners; ++corner) {
            // Both x bounds are 1, so the eight corners hold only four different points, at a
            // depth of one. Bit 0 of the index then scales them to the near or the far end of the
            // slice.
            const Vec3 unit = Bounds{{1, -1, -0.75f}, {1, 1, 0.75f}}.Corner(corner);
            const Vec3 point =
                kEye + B_VecFromLocal(unit * (corner & 1 ? cascade.splitFar : cascade.splitNear), queued.view.axis);
            EXPECT_TRUE(cascade.bounds.Contains(B_VecRotate(point, cascade.axis)));
        }
    }

    SetCvar("r_csmDebugFallback", "3");
    EXPECT_EQ(Render(CameraAt(kEye)).shadows.sun.skip, SunShadowSkip::kNoAtlas);
}

TEST_F(ShadowPlanning, TheBestLightsGetCubeShadows) {
    Load();
    SetCvar("r_dlightShadowMaxLights", "2");
    const auto render = [&] {
        NextFrame();
        // In order of index: light 0 is too weak, 2 is the best, and 1 and 3 tie for the second
        // place. Light 4 hangs 500 up with a radius of 200 and reaches no receiver, and 5 is
        // linear.
        for (const float brightness : {0.01f, 0.5f, 1.0f, 0.5f})
            RE_AddDynamicLight({0, 0, 10}, 200, brightness, brightness, brightness);
        RE_AddDynamicLight({0, 0, 500}, 200, 1, 1, 1);
        RE_AddLinearLight({0, 0, 10}, {9, 0, 10}, 200, 1, 1, 1);
        return Render(CameraAt(kEye)).shadows.cubes;
    };
    const CubeShadowPlan plan = render();
    ASSERT_EQ(plan.records.size(), 2u);
    EXPECT_EQ(plan.records[0].lightIndex, 2);
    // Of two equal lights the one added first wins, and light 3 is counted as over budget.
    EXPECT_EQ(plan.records[1].lightIndex, 1);
    // The second light's tile 2 is number 6 + 2 = 8 in the atlas. With eight tiles of 256 to a
    // row, it starts the second row.
    EXPECT_EQ(plan.records[1].tiles[2], (PixelRect{0, 256, 256, 256}));
    const CubeShadowCounters& counters = plan.counters;
    EXPECT_THAT((std::array{counters.weak, counters.overBudget, counters.withoutReceivers, counters.linear}),
                testing::Each(1));
    // Two lights fill 12 of the 16 tiles in two rows.
    EXPECT_EQ(plan.FillPercent(), 75);

    SetCvar("r_shadowCorrectness", "1");
    EXPECT_EQ(render().records.size(), 1u);
}

TEST_F(ShadowPlanning, CastersComeFromBeyondTheViewAndALightGetsAllOrNone) {
    map.AddFace("hidden", {1, 0, 50}, {0, 9, 0}, {0, 0, 9});
    map.AddFloor("decal", {}, 9);
    ShaderNamed("decal").polygonOffset = true;
    map.AddFace("door", {}, {0, 9, 0}, {0, 0, 9});
    const ModelHandle door = map.MakeModelOfLastSurface() + 1;
    Load();
    const auto render = [&](size_t room) -> const QueuedView& {
        NextFrame();
        // Uses up the frame's pool until just `room` entries are left. This has to happen before
        // Render, which takes its entries from the same pool.
        frameData.litSurfaces.Add(frameData.litSurfaces.Room() - room);
        Add(EntityAt({20, 0, 20}, kRefModel, door));
        Add(EntityAt({900, 0, 20}, kRefModel, door));
        RE_AddDynamicLight({10, 0, 10}, 200, 1, 1, 1);
        return Render(CameraAt(kEye));
    };
    // The floor, the hidden face and the near door cast. The decal's polygon offset rules it out,
    // and the door at x = 900 is beyond the light's reach, which ends at 210.
    EXPECT_EQ(CountSurfaces(render(100).view.lights[0], SurfaceUse::kShadowOnly), 3);

    // Two drawn entries and three casters need five places. With four, the light loses all its
    // casters instead of casting an incomplete shadow.
    const QueuedView& full = render(4);
    EXPECT_EQ(CountSurfaces(full.view.lights[0], SurfaceUse::kShadowOnly), 0);
    EXPECT_EQ(CountSurfaces(full.view.lights[0], SurfaceUse::kDrawn), 2);
    EXPECT_EQ(full.shadows.cubes.counters.overflowed, 1);
    EXPECT_EQ(full.shadows.passMask, 0u);
}

TEST_F(ShadowPlanning, SpotLightsGetTilesByTheirImportance) {
    for (const char* cvar : {"r_spotShadows", "r_surfaceLightProxies", "r_surfaceLightProxyShadows"})
        SetCvar(cvar, "1");
    ShaderNamed("lamp").surfaceLight = {.present = true, .value = 2500};
    map.AddFace("lamp", {-100, -500, 10}, {0, -100, 0}, {0, 0, 100});
    // The same square with one edge reversed, so it faces the other way. One of the two lamps is
    // counted as out of view.
    map.AddFace("lamp", {-100, -500, 10}, {0, 100, 0}, {0, 0, 100});
    AddFile(
        "maps/test.lights.json",
        R"({"lights": [{"type": "spot", "origin": [-9, 0, 9], "direction": [0, 0, -1], "radius": 99, "resolution": 100}]})");
    Load();
    const ShadowPlan& plan = Render(CameraAt(kEye)).shadows;
    ASSERT_EQ(plan.spots.records.size(), 2u);
    EXPECT_EQ(plan.spots.records[0].source, (MapLightId{MapLightKind::kProxy, 0}));
    EXPECT_EQ(plan.spots.records[0].requestedSize, 512);
    EXPECT_EQ(plan.spots.records[0].tile, (PixelRect{0, 0, 256, 256}));
    // A resolution of 100 is brought down to 64, and the tile is centered in the second cell of
    // 256: (256 - 64) / 2 = 96.
    EXPECT_EQ(plan.spots.records[1].tile, (PixelRect{256 + 96, 96, 64, 64}));
    EXPECT_EQ(plan.spots.counters.outOfView, 1);
    EXPECT_TRUE(plan.passMask & kShadowPassSpots);
}

}  // namespace

namespace {

/// The world casters of a light are kept while it stays put; what they give must always be what a new walk gives.
class KeptWorldCasters : public ShadowPlanning {
protected:
    // Returns the casters in the order of the light's list, so comparing two results checks their
    // order too. It is empty when the view has no light.
    std::vector<const Surface*> Casters(Vec3 light, float radius) {
        NextFrame();
        RE_AddDynamicLight(light, radius, 1, 1, 1);
        const QueuedView& view = Render(CameraAt(kEye));
        std::vector<const Surface*> casters;
        if (view.view.lights.empty()) return casters;
        for (const LitSurface* entry = view.view.lights[0].firstSurface; entry; entry = entry->next) {
            if (entry->use == SurfaceUse::kShadowOnly) casters.push_back(entry->surface);
        }
        return casters;
    }
    std::vector<const Surface*> FreshCasters(Vec3 light, float radius) {
        // Dropping the kept lists first forces the new walk that serves as the reference.
        R_ForgetWorldCasterLists();
        return Casters(light, radius);
    }
};

TEST_F(KeptWorldCasters, AKeptListAnswersAsANewWalkWhateverChanged) {
    map.AddFace("near", {100, 0, 60}, {0, 20, 0}, {0, 0, 20});
    map.AddFace("far", {400, 0, 60}, {0, 20, 0}, {0, 0, 20});
    map.AddPatch("curve", 2, {{-50, -50, 40}, {50, -50, 40}, {-50, 50, 40}, {50, 50, 40}});
    Load();
    const Vec3 light = {0, 0, 100};
    const std::vector<const Surface*> first = Casters(light, 200);
    EXPECT_EQ(first.size(), 3u) << "the floor, the near face and the curve";
    EXPECT_EQ(Casters(light, 200), first) << "kept";
    EXPECT_EQ(FreshCasters(light, 200), first);

    const std::vector<const Surface*> wider = Casters(light, 900);
    EXPECT_EQ(wider.size(), 4u) << "a longer reach";
    EXPECT_EQ(FreshCasters(light, 900), wider);
    // FreshCasters has just dropped every list and walked again for 900, so this also shows that
    // the longer list is not handed out for the shorter reach.
    EXPECT_EQ(Casters(light, 200), first) << "the shorter reach is still kept";

    const std::vector<const Surface*> moved = Casters({400, 0, 100}, 200);
    EXPECT_EQ(FreshCasters({400, 0, 100}, 200), moved);
    EXPECT_NE(moved, first);

    // Nothing is reloaded or forgotten between these changes, so a kept list has to follow
    // settings and shader flags at the time it is used.
    SetCvar("r_nocurves", "1");
    EXPECT_EQ(Casters(light, 200).size(), 2u) << "curves cast no more";
    EXPECT_EQ(FreshCasters(light, 200).size(), 2u);
    SetCvar("r_nocurves", "0");
    ShaderNamed("near").polygonOffset = true;
    EXPECT_EQ(Casters(light, 200).size(), 2u) << "a shader that no longer casts";
    ShaderNamed("near").polygonOffset = false;
    EXPECT_EQ(Casters(light, 200), first);

    SetCvar("r_drawworld", "0");
    EXPECT_TRUE(Casters(light, 200).empty());
}

TEST_F(KeptWorldCasters, ANewLevelIsWalkedAnew) {
    Load();
    const std::vector<const Surface*> before = Casters({0, 0, 100}, 200);
    ASSERT_EQ(before.size(), 1u);
    // The kept surfaces belong to the old level. The new one has two floors in reach instead of
    // one, so a list left over from before would show in the count.
    Restart();
    TestMap other;
    other.AddFloor("floor", {0, 0, 10}, 300);
    other.AddFloor("floor", {0, 0, 20}, 300);
    LoadMap(other);
    EXPECT_EQ(Casters({0, 0, 100}, 200).size(), 2u);
}

}  // namespace
