/*
 * Checks the small calculations behind Vulkan drawing: placing geometry in a buffer, vertex
 * binding ranges, triangle order, the soft focus pyramid, animation frames, and the choices for
 * lights, shadows and liquids. Each test passes plain values to the functions and compares the
 * answer with one worked out by hand. The tests share no state and need no device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "renderer/common/world/face_order.h"
#include "renderer/vulkan/draw/draw_rules.h"

namespace {

TEST(VulkanGeometryBuffer, PlacementRoundsTheStartAndReportsWhetherItFits) {
    struct Case {
        uint64_t used, size, alignment, capacity;
        bool fits;
        uint64_t offset, end;
    };
    // The start is rounded up to the alignment, then the size is added: 100 rounded to 256 plus
    // 368 ends at 624. An end equal to the capacity still fits, as 960 + 64 = 1024 does. Where it
    // does not fit, the offset and end are reported all the same.
    for (const Case& c : {
             Case{0, 64, 32, 1024, true, 0, 64},
             Case{1, 64, 32, 1024, true, 32, 96},
             Case{100, 368, 256, 1024, true, 256, 624},
             Case{1000, 64, 32, 1024, false, 1024, 1088},
             Case{960, 64, 32, 1024, true, 960, 1024},
         }) {
        const vk_geometry_placement placement = vk_place_geometry(c.used, c.size, c.alignment, c.capacity);
        EXPECT_EQ(placement.fits, c.fits) << c.used << " " << c.size;
        EXPECT_EQ(placement.offset, c.offset) << c.used << " " << c.size;
        EXPECT_EQ(placement.end, c.end) << c.used << " " << c.size;
    }
}

TEST(VulkanGeometryBuffer, BindingRangeCoversFromTheFirstTouchedBinding) {
    vk_binding_range positions_colours_coords;  // mask 0x13: bindings 0, 1, 2
    for (int binding : {0, 1, 2}) positions_colours_coords.Widen(binding);
    EXPECT_EQ(positions_colours_coords.first, 0);
    EXPECT_EQ(positions_colours_coords.count, 3);

    // The range starts at the first binding touched, not at 0, so bindings 1 and 2 give a count of
    // 2.
    vk_binding_range colours_coords;  // mask 0x12 leaves binding 0 alone
    for (int binding : {1, 2}) colours_coords.Widen(binding);
    EXPECT_EQ(colours_coords.first, 1);
    EXPECT_EQ(colours_coords.count, 2);

    vk_binding_range positions_normals;  // mask 0x81 spans the bindings between
    // A range has no gaps: widening by 0 and then 5 also takes in 1 to 4, which makes 6.
    for (int binding : {0, 5}) positions_normals.Widen(binding);
    EXPECT_EQ(positions_normals.count, 6);

    EXPECT_TRUE(vk_binding_range{}.empty());
}

TEST(VulkanPlanarFaces, TrianglesAreOrderedByTheirIndexSums) {
    // The sums are 15, 3, 27 and 2, so the triangles come out in the order 2, 3, 15, 27. The three
    // indexes inside a triangle keep their order, and with it the winding.
    std::vector<uint32_t> indexes = {4, 5, 6, 0, 1, 2, 9, 9, 9, 1, 1, 0};
    R_SortFaceTriangles(indexes);
    EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 1, 0, 0, 1, 2, 4, 5, 6, 9, 9, 9}));
}

TEST(VulkanSoftFocus, PlanOfThePyramid) {
    vk_soft_focus_plan plan;
    // An amount of 2 is cut to 1. The sizes are halves and quarters of the picture, and the sigma
    // of the last level is about four times that of the first.
    ASSERT_TRUE(R_MenuSoftFocusPlan(2.0f, 1920, 1080, plan));
    EXPECT_EQ(plan.half_width, 960);
    EXPECT_EQ(plan.half_height, 540);
    EXPECT_EQ(plan.quarter_width, 480);
    EXPECT_EQ(plan.quarter_height, 270);
    EXPECT_EQ(plan.level_count, 4);
    EXPECT_FLOAT_EQ(plan.amount, 1.0f);
    EXPECT_NEAR(plan.level_sigma[0], 0.6408f, 1e-4);
    EXPECT_NEAR(plan.level_sigma[3], 2.5633f, 1e-4);

    // The same `plan` is passed again, so the zero width shows that a refusal clears what the
    // earlier call left. The last call is refused for its height of 3, a quarter of which is less
    // than one line.
    EXPECT_FALSE(R_MenuSoftFocusPlan(0.004f, 1920, 1080, plan));
    EXPECT_FALSE(plan.valid);
    EXPECT_EQ(plan.half_width, 0);
    EXPECT_FALSE(R_MenuSoftFocusPlan(0.5f, 1920, 3, plan));
}

TEST(VulkanStages, AnimationFrameFromTheShaderTime) {
    EXPECT_EQ(vk_animation_frame(1.25, 10, 4), 0);  // frame 12 of a 4-frame loop
    // The time multiplied by the speed is cut to a whole number and wrapped at the frame count:
    // 0.25 * 10 gives 2, and 0.95 * 10 gives 9, which is 1 in a loop of 4. A negative time gives
    // frame 0.
    EXPECT_EQ(vk_animation_frame(0.25, 10, 4), 2);
    EXPECT_EQ(vk_animation_frame(-3.0, 10, 4), 0);
    EXPECT_EQ(vk_animation_frame(0.95, 10, 4), 1);
}

TEST(VulkanStages, SpecularSplitAndDepthFadeChannels) {
    // The sign picks the channel: a negative value puts its magnitude in z and leaves w at 0, a
    // positive one goes to w.
    EXPECT_EQ(vk_split_specular_color(-0.2f).z, 0.2f);
    EXPECT_EQ(vk_split_specular_color(-0.2f).w, 0.0f);
    EXPECT_EQ(vk_split_specular_color(0.5f).w, 0.5f);

    // Kind 1 fades the colour channels and kind 2 alpha. Kind 3 depends on the second argument,
    // where 4 gives colour and 0 alpha.
    EXPECT_EQ(vk_depth_fade_channels(vk_depth_fade_mask(1), 0), (Vec4{1, 1, 1, 0}));
    EXPECT_EQ(vk_depth_fade_channels(vk_depth_fade_mask(2), 0), (Vec4{0, 0, 0, 1}));
    EXPECT_EQ(vk_depth_fade_channels(vk_depth_fade_mask(3), 4), (Vec4{1, 1, 1, 0}));
    EXPECT_EQ(vk_depth_fade_channels(vk_depth_fade_mask(3), 0), (Vec4{0, 0, 0, 1}));
    // Kind 4 binds the depth but fades no channel.
    EXPECT_EQ(vk_depth_fade_mask(4), 0u);
    EXPECT_EQ(vk_depth_fade_mask(7), 0u);
}

TEST(VulkanLights, PipelineSlotSwapsOneSidedCullingInMirrors) {
    EXPECT_EQ(vk_light_pipeline_slot(0, false, false, false), 0);
    // A mirror reverses the winding, so culling 0 seen in a mirror must share the slot of culling
    // 1.
    EXPECT_EQ(vk_light_pipeline_slot(0, true, false, false), vk_light_pipeline_slot(1, false, false, false));
    // The expected slots here and below come to 17, 14 and 23.
    EXPECT_EQ(vk_light_pipeline_slot(2, true, false, false), 2 * 2 * 2 * 2 + 1);
    EXPECT_EQ(vk_light_pipeline_slot(1, false, true, true), 1 + 2 * (1 + 2 * (1 + 2 * 1)) - 1);
    EXPECT_EQ(vk_light_pipeline_slot(2, false, true, true), 2 * 2 * 2 * 3 - 1);
}

TEST(VulkanShadows, SunFilterTaps) {
    EXPECT_EQ(vk_csm_filter_taps(0).z, 0.0f);
    EXPECT_EQ(vk_csm_filter_taps(1).w, 0.5f);
    // Setting 5 takes the z of setting 2 but has a w of its own.
    EXPECT_EQ(vk_csm_filter_taps(5).z, vk_csm_filter_taps(2).z);
    EXPECT_EQ(vk_csm_filter_taps(5).w, 0.75f);
}

TEST(VulkanLiquids, KindByContents) {
    // With both bits set, 0x20 decides the factor. Contents of 0 get a factor of 0 but the same
    // red tint as 0x08, so the factor is what tells them apart.
    EXPECT_FLOAT_EQ(vk_liquid_kind_of(0x20 | 0x08).factor, 1.0f);
    EXPECT_FLOAT_EQ(vk_liquid_kind_of(0x10).factor, 0.55f);
    EXPECT_FLOAT_EQ(vk_liquid_kind_of(0x08).tint.x, 0.95f);
    EXPECT_FLOAT_EQ(vk_liquid_kind_of(0).factor, 0.0f);
    EXPECT_FLOAT_EQ(vk_liquid_kind_of(0).tint.x, 0.95f);
}

}  // namespace
