#include "renderer/common/shadows/shadow_passes.h"

#include <utility>
#include <vector>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

constexpr Vec3 kEye = {-1000, -500, 10};
constexpr int kCascades = 4;

/// A floor under the sun, whose shadow maps the test back end takes.
class ShadowPasses : public SceneTest {
protected:
    void SetUp() override {
        AddSunlitFloor();
        map.AddFace("door", {}, {0, 9, 0}, {0, 0, 9});
        door = map.MakeModelOfLastSurface() + 1;
        Load();
        R_ForgetCachedShadows();
    }
    void TearDown() override { R_ForgetCachedShadows(); }

    /// Plans a frame's view, and draws its shadow maps as the back end of its render command. Returns what the passes
    /// published.
    const ShadowPlan& DrawFrame(void (*addLights)() = [] {}) {
        NextFrame();
        shadowCaches.counters = {};
        addLights();
        const QueuedView& queued = Render(CameraAt(kEye));
        backEnd.scene = queued.scene;
        backEnd.view = queued.view;
        backEnd.shadows = queued.shadows;
        RB_MakeEntityCurrent(kWorldEntityNumber, backEnd.scene.seconds);
        RB_RenderShadowMaps(queued.surfaces);
        return backEnd.shadows;
    }

    /// Draws a frame with a door at each of `offsets` from a light, and returns the model-view loads and the shadow
    /// passes' counters.
    std::pair<int, ShadowPassCounters> DrawDoorsNearTheLight(std::vector<Vec3> offsets) {
        static constexpr Vec3 kLight = {0, 0, 100};
        static std::vector<Vec3> doorOffsets;
        static ModelHandle doorModel;
        doorOffsets = std::move(offsets);
        doorModel = door;
        testBackend.modelViewLoads = 0;
        DrawFrame([] {
            for (const Vec3 offset : doorOffsets) Add(EntityAt(kLight + offset, kRefModel, doorModel));
            RE_AddDynamicLight(kLight, 200, 1, 1, 1);
        });
        return {testBackend.modelViewLoads, shadowCaches.counters};
    }

    /// Beyond the edge of the floor, which lies wholly behind its face that looks further out.
    static void AddShadowingLight() { RE_AddDynamicLight({600, 0, 10}, 200, 1, 1, 1); }

    /// A model of one small square, across the x axis.
    ModelHandle door = 0;
};

TEST_F(ShadowPasses, AnUnchangedSunAtlasIsDrawnOnceAndThenKept) {
    SetCvar("r_csmShadows", "1");
    TestShadowAtlas& atlas = testBackend.Atlas(ShadowAtlasKind::kSun);
    const int tile = atlas.layout.tileSize;

    EXPECT_TRUE(DrawFrame().sun.published.ready);
    EXPECT_EQ(atlas.passes, 1);
    ASSERT_EQ(atlas.tiles.size(), size_t{kCascades});
    for (int i = 0; i < kCascades; ++i) EXPECT_EQ(atlas.tiles[i], (PixelRect{i * tile, 0, tile, tile}));
    EXPECT_EQ(shadowCaches.counters.sun.misses, 1);
    EXPECT_GT(shadowCaches.counters.sunCasters, 0);

    // The same casters from the same place: the atlas holds them already.
    EXPECT_TRUE(DrawFrame().sun.published.ready);
    EXPECT_EQ(atlas.passes, 1);
    EXPECT_EQ(atlas.kept, 1);
    EXPECT_EQ(shadowCaches.counters.sun.hits, 1);

    // A new atlas holds nothing.
    ++atlas.generation;
    EXPECT_TRUE(DrawFrame().sun.published.ready);
    EXPECT_EQ(atlas.passes, 2);
    EXPECT_EQ(atlas.tiles.size(), size_t{2 * kCascades});

    // One that cannot be drawn into publishes nothing, so that the receivers leave the view unshadowed.
    ++atlas.generation;
    atlas.begins = false;
    EXPECT_FALSE(DrawFrame().sun.published.ready);
    EXPECT_EQ(atlas.tiles.size(), size_t{2 * kCascades});
}

TEST_F(ShadowPasses, EveryCasterOffsetShapesTheSunAtlas) {
    SetCvar("r_csmShadows", "1");
    const TestShadowAtlas& atlas = testBackend.Atlas(ShadowAtlasKind::kSun);
    DrawFrame();
    int passes = atlas.passes;
    for (const char* bias : {"r_csmCasterDepthBias", "r_csmCasterSlopeBias", "r_csmCasterNormalBias"}) {
        SetCvar(bias, "2");
        DrawFrame();
        EXPECT_EQ(atlas.passes, ++passes) << bias << " moves the casters, and the atlas is drawn again";
    }
}

TEST_F(ShadowPasses, APlanWithoutAKindDrawsNoneOfItsMaps) {
    DrawFrame(AddShadowingLight);
    ASSERT_EQ(testBackend.Atlas(ShadowAtlasKind::kDlight).passes, 1);
    testBackend = {};
    backEnd.shadows.passMask = 0;
    RB_RenderShadowKind(kShadowPassCubes, {});
    RB_RenderShadowKind(kShadowPassSunCasters, {});
    for (const TestShadowAtlas& atlas : testBackend.shadowAtlases) EXPECT_EQ(atlas.passes, 0);
}

TEST_F(ShadowPasses, CubeFacesAreKeptOneByOneAndCountedAsTheBackEndCountsThem) {
    TestShadowAtlas& atlas = testBackend.Atlas(ShadowAtlasKind::kDlight);
    for (const bool countsEmptyFaces : {true, false}) {
        SCOPED_TRACE(countsEmptyFaces);
        R_ForgetCachedShadows();
        atlas.tiles.clear();
        testBackend.traits.countsEmptyShadowFaces = countsEmptyFaces;
        const ShadowPlan& plan = DrawFrame(AddShadowingLight);
        ASSERT_EQ(plan.cubes.records.size(), 1u);
        EXPECT_TRUE(plan.cubes.published.ready);
        EXPECT_EQ(atlas.tiles.size(), size_t{kCubeFaces});
        // The floor is the only caster: a face that counts drew it, unless empty faces count too.
        const ShadowPassCounters& counters = shadowCaches.counters;
        EXPECT_LT(counters.dlightSurfaces, kCubeFaces);
        EXPECT_EQ(counters.dlightFaces, countsEmptyFaces ? kCubeFaces : counters.dlightSurfaces);
        EXPECT_EQ(counters.dlightLights, 1);

        // The pass runs again, but every face is the same.
        EXPECT_TRUE(DrawFrame(AddShadowingLight).cubes.published.ready);
        EXPECT_EQ(atlas.tiles.size(), size_t{kCubeFaces});
        EXPECT_EQ(shadowCaches.counters.dlightFaces, 0);
    }
}

TEST_F(ShadowPasses, AnEntityIsMadeCurrentInAFaceOnlyWhileItsCastersAreTestedOrDrawn) {
    const auto [floorOnlyLoads, floorOnly] = DrawDoorsNearTheLight({});
    // In front of the light's first face, and of no other.
    const auto [loads, counters] = DrawDoorsNearTheLight({Vec3{50, 0, 0}, Vec3{60, 0, 0}, Vec3{70, 0, 0}});
    // Each door is drawn into the first face, in a batch of its own.
    EXPECT_EQ(counters.dlightSurfaces, floorOnly.dlightSurfaces + 3);
    EXPECT_EQ(counters.dlightBatches, floorOnly.dlightBatches + 3);
    // Each door is made current once to make its mesh for all six faces, and once in the first face, which tests and
    // draws it; the other faces know that it lies outside them.
    EXPECT_EQ(loads, floorOnlyLoads + 2 * 3);
}

// The faces after the first walk only the casters that the first found inside them, and draw each as a face that
// tested it would.
TEST_F(ShadowPasses, LaterFacesDrawTheCastersInsideThemAsTheFirstFaceFoundThem) {
    const auto [floorOnlyLoads, floorOnly] = DrawDoorsNearTheLight({});
    // In front of the light's +X, -X and +Y faces, one each.
    const auto [loads, counters] = DrawDoorsNearTheLight({Vec3{60, 0, 0}, Vec3{-60, 0, 0}, Vec3{0, 60, 0}});
    EXPECT_EQ(counters.dlightSurfaces, floorOnly.dlightSurfaces + 3);
    EXPECT_EQ(counters.dlightBatches, floorOnly.dlightBatches + 3);
    EXPECT_EQ(counters.dlightFaces, floorOnly.dlightFaces);
    // Each door is made current once for its mesh and once in the first face, which tests all three; the two later
    // faces make only their own door current.
    EXPECT_EQ(loads, floorOnlyLoads + 3 + 3 + 2);
}

}  // namespace
