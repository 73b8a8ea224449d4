/*
 * Checks that a render pass handle together with a pass kind yields the expected marker name and
 * colour. Invented handles fill a vk_render_passes, Marker identifies one of them and asks for its
 * marker, and a table of cases compares the name, the red and the alpha. The handles are plain
 * numbers that refer to no Vulkan object, so the tested code may compare them but not use them.
 */
#include "renderer/rtx/spine/pass_markers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

VkRenderPass Handle(uintptr_t value) { return reinterpret_cast<VkRenderPass>(value); }

struct Marked {
    std::string name;
    float color[4];
};

// Handle(99) goes in as the separate fourth argument because the fog pass is not a member of
// vk_render_passes; the case that passes Handle(99) therefore expects global_fog.
Marked Marker(VkRenderPass pass, const vk_render_passes& passes, uint32_t pass_kind) {
    Marked marked{};
    char name[kMarkerNameSize];
    rtx_render_pass_marker(rtx_identify_render_pass(pass, passes, Handle(99)), pass_kind, name, marked.color);
    marked.name = name;
    return marked;
}

TEST(PassMarkers, EachPassHasItsNameAndColour) {
    vk_render_passes passes{};
    passes.main = Handle(1);
    passes.main_load = Handle(2);
    passes.dlight_shadow = Handle(3);
    passes.post_bloom = Handle(4);
    passes.bloom_extract = Handle(5);
    // Blur handles count up from 10 and capture is 20, so more than ten blur passes would make two
    // passes share a handle.
    for (size_t i = 0; i < passes.blur.size(); ++i) passes.blur[i] = Handle(10 + i);
    passes.capture = Handle(20);
    passes.gamma = Handle(21);
    passes.screenmap = Handle(22);
    passes.motion_blur = Handle(23);
    passes.liquid_snapshot = Handle(24);
    struct Case {
        VkRenderPass pass;
        uint32_t pass_kind;
        const char* name;
        float red;
    };
    // The three dlight_shadow rows share one handle, so only the pass kind can tell their names
    // apart. A liquid snapshot and a null handle both fall back to the unknown marker.
    const Case kCases[] = {
        {passes.main, kRtxPassMain, "RTX Pass: main", 0.1f},
        {passes.main_load, kRtxPassMain, "RTX Pass: main load", 0.1f},
        {passes.dlight_shadow, kRtxPassSpotAtlas, "RTX Pass: spot shadow atlas", 0.72f},
        {passes.dlight_shadow, kRtxPassCsmAtlas, "RTX Pass: csm shadow atlas", 0.72f},
        {passes.dlight_shadow, kRtxPassMain, "RTX Pass: dlight shadow atlas", 0.72f},
        {passes.post_bloom, kRtxPassPostBloom, "RTX Pass: post_bloom", 0.18f},
        {Handle(99), kRtxPassMain, "RTX Pass: global_fog", 0.55f},
        {passes.bloom_extract, kRtxPassMain, "RTX Pass: bloom_extract", 0.93f},
        {passes.blur[7], kRtxPassMain, "RTX Pass: blur 7", 0.96f},
        {passes.capture, kRtxPassMain, "RTX Pass: capture", 0.95f},
        {passes.gamma, kRtxPassMain, "RTX Pass: gamma", 0.38f},
        {passes.screenmap, kRtxPassScreenMap, "RTX Pass: screenmap", 0.62f},
        {passes.motion_blur, kRtxPassMain, "RTX Pass: motion blur", 0.78f},
        {passes.liquid_snapshot, kRtxPassLiquidSnapshot, "RTX Pass: unknown", 0.5f},
        {VK_NULL_HANDLE, kRtxPassMain, "RTX Pass: unknown", 0.5f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Marked marked = Marker(c.pass, passes, c.pass_kind);
        EXPECT_EQ(marked.name, c.name);
        EXPECT_FLOAT_EQ(marked.color[0], c.red);
        EXPECT_FLOAT_EQ(marked.color[3], 1.0f);
    }
}

}  // namespace
