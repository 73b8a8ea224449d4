/*
 * Checks when a spot light of the map may use its rendered shadow tile, and which vectors the
 * shader then gets. R_SpotShadowParams reads the light and the shadow record, but also cvars and
 * the globals backEnd and display, so the fixture has to prepare all of them. It starts from a
 * state in which every condition is met, and each test changes a few inputs from there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/gl/lighting/dlight_shadows.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

// Width and height differ so that a swap of the two shows up in the vectors.
constexpr int kAtlasWidth = 512, kAtlasHeight = 256;
// The light and the record carry this same identity, which is how a light finds its plan.
constexpr MapLightId kLamp = {MapLightKind::kStatic, 3};

float TanDegrees(float degrees) { return std::tan(degrees * static_cast<float>(M_PI) / 180); }

/// A spot light of the map whose tile the shadow pass has rendered, seen by a view of the world.
class SpotShadows : public testing::Test {
protected:
    // Members are constructed before this body runs, so the engine is ready for the cvars that
    // Reset sets.
    SpotShadows() { Reset(); }
    ~SpotShadows() override {
        backEnd = {};
        display = {};
    }

    void Reset() {
        display = {};
        display.config.textureUnitCount = kDlightShadowUnits;
        backEnd = {};
        // This points into backEnd itself and must follow the assignment above, which would wipe
        // it.
        backEnd.entity = &backEnd.worldEntity;
        backEnd.view.farDistance = 4096;
        backEnd.shadows.valid = true;
        backEnd.shadows.spots.published = {.ready = true, .width = kAtlasWidth, .height = kAtlasHeight};
        engine.SetCvar("r_spotShadows", "1");
        engine.SetCvar("r_dlightShadowStrength", "0.95");
        light = {};
        light.linear = true;
        light.spotSource = kLamp;
        record = {};
        record.source = kLamp;
        record.tile = {8, 16, 128, 128};
        record.range = 300;
        record.outerAngle = 30;
    }

    bool Params() { return R_SpotShadowParams(light, record, vectors); }

    FakeEngine engine;
    DynamicLight light;
    SpotShadowRecord record{};
    DlightShadowVectors vectors{};
};

TEST_F(SpotShadows, TheVectorsDescribeTheTileAndTheCone) {
    ASSERT_TRUE(Params());
    EXPECT_FLOAT_EQ(vectors.atlas.x, 1.0f / kAtlasWidth);
    EXPECT_FLOAT_EQ(vectors.atlas.y, 1.0f / kAtlasHeight);
    EXPECT_FLOAT_EQ(vectors.atlas.z, 0.95f);
    EXPECT_FLOAT_EQ(vectors.atlas.w, 4);
    // The last component is the height of the atlas, 256, and not that of the tile, which is 128.
    EXPECT_EQ(vectors.tile, (Vec4{8, 16, 128, kAtlasHeight}));
    // The depth ratio is range / (range - 1), here 300 / 299.
    EXPECT_FLOAT_EQ(vectors.cone.x, 300.0f / 299);
    // The outer angle is measured from the axis, so 30 is used as it is and not halved.
    EXPECT_FLOAT_EQ(vectors.cone.w, TanDegrees(30));
    EXPECT_EQ(vectors.filter.z, 1);
    EXPECT_EQ(R_FindSpotShadowPlan(backEnd.shadows, light), nullptr);
    backEnd.shadows.spots.records.push_back(record);
    // The plan is the stored record itself, not a copy, so it lasts no longer than that entry in
    // the list.
    EXPECT_EQ(R_FindSpotShadowPlan(backEnd.shadows, light), &backEnd.shadows.spots.records[0]);
}

TEST_F(SpotShadows, ShortRangesAndOddConesAreBroughtIntoBounds) {
    struct Case {
        float range, outerAngle;
        float ratio, halfConeTangent;
    };
    // Ranges below 64 are raised to 64, which keeps range - 1 well away from zero. Half angles are
    // held between 2.5 and 85 degrees, so the tangent neither vanishes nor runs off towards
    // infinity; 0 is treated as not set and becomes 75.
    const Case cases[] = {
        {10, 0, 64.0f / 63, TanDegrees(75)},  // a cone of no angle takes the usual 150 degrees
        {64, 1, 64.0f / 63, TanDegrees(2.5f)},
        {500, 100, 500.0f / 499, TanDegrees(85)},
    };
    for (const Case& c : cases) {
        record.range = c.range;
        record.outerAngle = c.outerAngle;
        ASSERT_TRUE(Params()) << c.range;
        EXPECT_FLOAT_EQ(vectors.cone.x, c.ratio) << c.range;
        EXPECT_FLOAT_EQ(vectors.cone.y, c.ratio) << c.range;
        EXPECT_FLOAT_EQ(vectors.cone.w, c.halfConeTangent) << c.range;
    }
}

TEST_F(SpotShadows, CorrectnessTakesTheHardFilter) {
    ASSERT_TRUE(Params());
    // Some filter spread has to be present beforehand, or the zeros expected below would prove
    // nothing.
    EXPECT_GT(vectors.filter.x + vectors.filter.y, 0);
    engine.SetCvar("r_shadowCorrectness", "1");
    ASSERT_TRUE(Params());
    EXPECT_EQ(vectors.filter, (Vec4{0, 0, 1, 0}));
}

TEST_F(SpotShadows, EachMissingInputLeavesTheLightUnshadowed) {
    // The functions that capture nothing change globals; the others change the cvars, light or
    // record of the fixture.
    const std::function<void()> withouts[] = {
        [this] { engine.SetCvar("r_spotShadows", "0"); },
        [this] { engine.SetCvar("r_dlightShadowStrength", "0"); },
        [] { display.config.textureUnitCount = kDlightShadowUnits - 1; },
        [this] { light.linear = false; },
        [this] { record.tile.width = 0; },
        [this] { record.range = 0; },
        [] { backEnd.shadows.valid = false; },
        [] { backEnd.shadows.spots.published.ready = false; },
        [] { backEnd.shadows.spots.published.height = 0; },
        [] { backEnd.entity = &backEnd.entity2D; },
        [] { backEnd.scene.flags |= RDF_NOWORLDMODEL; },
        [] { backEnd.view.farDistance = 0; },
    };
    for (size_t i = 0; i < std::size(withouts); ++i) {
        Reset();
        // The complete state must work first, so the refusal after it can be blamed on the one
        // input taken away.
        ASSERT_TRUE(Params()) << i;
        withouts[i]();
        EXPECT_FALSE(Params()) << i;
    }
}

}  // namespace
