/*
 * Checks when a water surface may refract and reflect a copy of the scene, by asking
 * R_ShaderUsesLiquidEffect under different renderer states. The fixture sets up global state in
 * which the answer is yes. The test then breaks one condition at a time, expects a refusal and
 * restores everything before the next. Since backEnd, cubeMapCapture, display, postChain and gl
 * are globals, the destructor undoes what could reach later tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "abi/world/contents.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/gl/liquid/liquid.h"
#include "renderer/gl/post/chain_state.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

constexpr GLuint kSnapshotName = 7;

// Writes one name whatever count is asked for, so it suits only callers that make a single
// texture.
void APIENTRY FakeGenTextures(GLsizei, GLuint* names) { *names = kSnapshotName; }

/// A water shader in a world view, with the chain running and its liquid snapshot made.
class LiquidViews : public testing::Test {
protected:
    LiquidViews() {
        engine.SetCvar("r_liquid", "1");
        backEnd = {};
        cubeMapCapture = {};
        display.config.stereo = false;
        gl.GenTextures = FakeGenTextures;
        PostRecord(kSlotLiquid).color.Create();
        postChain.active = true;
        water.stages = stages;
    }
    ~LiquidViews() override {
        // The colour texture is dropped while the function table is still filled; clearing gl
        // first would leave Reset with empty pointers.
        postChain.active = false;
        PostRecord(kSlotLiquid).color.Reset();
        gl = {};
    }

    FakeEngine engine;
    std::array<ShaderPass, 1> stages{};
    Shader water{.name = "water", .sort = kSortFog, .contentFlags = kContentsWater};
};

TEST_F(LiquidViews, OnlyAWorldViewOnTheScreenCopiesTheSceneOnce) {
    EXPECT_TRUE(R_ShaderUsesLiquidEffect(water));
    const std::pair<const char*, std::function<void()>> kRefusals[] = {
        {"hardware stereo", [] { display.config.stereo = true; }},
        {"a portal view", [] { backEnd.view.flags |= kViewThroughPortal; }},
        {"a view without a world", [] { backEnd.scene.flags |= RDF_NOWORLDMODEL; }},
        {"already drawn this frame", [] { backEnd.frame.liquidDrawn = true; }},
        {"a cube map capture", [] { cubeMapCapture.active = true; }},
        {"the front face of a capture", [] { cubeMapCapture.frontFacePending = true; }},
        {"the chain is off", [] { postChain.active = false; }},
        {"neither refraction nor reflection",
         [this] {
             engine.SetCvar("r_liquidRefraction", "0");
             engine.SetCvar("r_liquidReflection", "0");
         }},
    };
    for (const auto& [reason, change] : kRefusals) {
        change();
        EXPECT_FALSE(R_ShaderUsesLiquidEffect(water)) << reason;
        // The full reset keeps refusals from piling up: without it a later case could pass because
        // of an earlier change. The ASSERT below stops the loop if a case left something behind.
        backEnd = {};
        cubeMapCapture = {};
        display.config.stereo = false;
        postChain.active = true;
        engine.SetCvar("r_liquidRefraction", "0.65");
        engine.SetCvar("r_liquidReflection", "0.65");
        ASSERT_TRUE(R_ShaderUsesLiquidEffect(water)) << "after " << reason;
    }
    water.contentFlags = kContentsLava;
    EXPECT_FALSE(R_ShaderUsesLiquidEffect(water)) << "lava wants r_liquid 2";
}

}  // namespace
