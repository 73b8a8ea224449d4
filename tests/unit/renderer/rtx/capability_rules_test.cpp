/*
 * Exercises the capability decisions as plain functions: every device here is a hand-filled
 * structure, so no Vulkan instance or driver is needed. The gate tests start from a device that
 * passes, spoil a few fields and compare the text naming what is missing, so wording and order of
 * the names are part of what is checked. The remaining tests feed fixed arguments to the mode,
 * version, shader-group, composition, sample-count and scene-format functions and compare the
 * answers.
 */
#include "renderer/rtx/spine/capability_rules.h"

#include <gtest/gtest.h>

namespace {

/// A device that can run both modes, with lavapipe's figures.
rtx_device_capabilities FullDevice() {
    rtx_device_capabilities device = {};
    // The structure was zeroed above, so a capability added to it later reads as absent until it
    // is set here, and the two "full device" cases then fail if the gate asks for it.
    device.features2_query = device.acceleration_structure = device.descriptor_indexing = true;
    device.deferred_host_operations = device.buffer_device_address = true;
    device.ray_query = device.ray_tracing_pipeline = true;
    device.spirv_1_4 = device.shader_float_controls = true;
    device.core_1_2 = true;
    device.limits.maxPushConstantsSize = 256;
    // These descriptor figures sit exactly on the gate's minimum: the "stock limits" case lowers
    // them by one (7 buffers, 2 images, 2048 samplers) and is refused. The per-stage total adds up
    // as well: 8 buffers + 3 storage images + 2049 sampled images + 1 acceleration structure =
    // 2061.
    device.limits.maxPerStageDescriptorStorageBuffers = device.limits.maxDescriptorSetStorageBuffers = 8;
    device.limits.maxPerStageDescriptorStorageImages = device.limits.maxDescriptorSetStorageImages = 3;
    device.limits.maxPerStageDescriptorSampledImages = device.limits.maxDescriptorSetSampledImages = 2049;
    device.limits.maxPerStageDescriptorSamplers = device.limits.maxDescriptorSetSamplers = 2049;
    device.limits.maxPerStageResources = 2061;
    device.pipeline_properties_read = true;
    device.max_ray_recursion_depth = 31;
    device.shader_group_layout_valid = true;
    device.structure_properties_read = true;
    device.max_per_stage_acceleration_structures = device.max_set_acceleration_structures = 1;
    device.output_composition = true;
    return device;
}

// Returns the gate's list as a string, and checks on the way that the verdict and the list agree:
// a pass goes with an empty list, a refusal with at least one name. The buffer starts
// uninitialised, so the gate has to write a terminator even when nothing is missing.
std::string Gate(const rtx_device_capabilities& device, int mode) {
    char missing[kGateListSize];
    const bool passed = rtx_capability_gate(device, mode, missing);
    EXPECT_EQ(passed, missing[0] == '\0');
    return missing;
}

struct GateCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // edit the device in place.
    void (*change)(rtx_device_capabilities& device);
    int mode;
    // The exact list expected, names joined by ", " in the order the gate reports them; empty
    // means the mode is allowed.
    const char* missing;
};
// Several cases come in pairs that differ in one thing, to show where a requirement applies.
// Recursion depth 1 refuses the pipeline mode but not ray queries, and the two missing SPIR-V
// extensions matter when core_1_2 is false but not when it is true.
const GateCase kGateCases[] = {
    {"a full device passes the pipeline mode", [](auto&) {}, kRtModePipeline, ""},
    {"a full device passes ray queries", [](auto&) {}, kRtModeRayQuery, ""},
    {"recursion depth 1", [](auto& d) { d.max_ray_recursion_depth = 1; }, kRtModePipeline,
     "ray-tracing pipeline limits"},
    {"ray queries need no pipeline limits", [](auto& d) { d.max_ray_recursion_depth = 1; }, kRtModeRayQuery, ""},
    {"a 1.1 instance needs the SPIR-V extensions",
     [](auto& d) { d.core_1_2 = d.spirv_1_4 = d.shader_float_controls = false; }, kRtModePipeline,
     "VK_KHR_spirv_1_4, VK_KHR_shader_float_controls"},
    {"core 1.2 stands in for them", [](auto& d) { d.spirv_1_4 = d.shader_float_controls = false; }, kRtModePipeline,
     ""},
    {"no features query, no ray query", [](auto& d) { d.features2_query = d.ray_query = false; }, kRtModeRayQuery,
     "vkGetPhysicalDeviceFeatures2, VK_KHR_ray_query"},
    {"stock limits",
     [](auto& d) {
         // Descriptor limits come as a per-stage and a per-set figure, and here just one of the
         // two is lowered: the set's for storage buffers, samplers and acceleration structures,
         // the stage's for storage images. The gate has to look at both to name them all. A
         // shortage of samplers is reported under the sampled-image name.
         d.limits.maxPushConstantsSize = 128;
         d.limits.maxDescriptorSetStorageBuffers = 7;
         d.limits.maxPerStageDescriptorStorageImages = 2;
         d.limits.maxDescriptorSetSamplers = 2048;
         d.limits.maxPerStageResources = 2060;
         d.max_set_acceleration_structures = 0;
         d.output_composition = false;
     },
     kRtModePipeline,
     "maxPushConstantsSize, storage-buffer descriptor limits, storage-image descriptor limits, sampled-image "
     "descriptor limits, maxPerStageResources, acceleration-structure descriptor limits, RT output composition "
     "format support"},
    {"no properties read", [](auto& d) { d.pipeline_properties_read = d.structure_properties_read = false; },
     kRtModePipeline, "ray-tracing pipeline limits, acceleration-structure descriptor limits"},
    {"mode 0 always passes", [](auto& d) { d = {}; }, kRtModeDisabled, ""},
};

TEST(CapabilityGate, ListsWhatEachModeLacks) {
    for (const GateCase& gate : kGateCases) {
        SCOPED_TRACE(gate.what);
        // A fresh device for each case keeps one case's damage out of the next.
        rtx_device_capabilities device = FullDevice();
        gate.change(device);
        EXPECT_EQ(Gate(device, gate.mode), gate.missing);
    }
}

// A device with nothing lacks more than the buffer can name. The list must then fill the buffer to
// the last character before the terminator, hence the size of kGateListSize - 1, and keep its
// beginning.
TEST(CapabilityGate, ListIsCutAtItsRoom) {
    const rtx_device_capabilities nothing = {};
    const std::string missing = Gate(nothing, kRtModePipeline);
    EXPECT_EQ(missing.size(), size_t(kGateListSize - 1));
    // Searching backwards from position 0 can match nowhere but at the start, so this is a "starts
    // with" test.
    EXPECT_EQ(missing.rfind("vkGetPhysicalDeviceFeatures2, VK_KHR_acceleration_structure", 0), 0u);
}

// Mode numbers outside the known range, 3 and -1, turn into the disabled mode instead of being
// clamped to a neighbour. The API minor is capped at 2, so 1.3 gives 2. The major version counts
// before the minor: 2.0 gives 2 although its minor is 0, and 0.9 gives 0 although its minor is 9.
TEST(CapabilityGate, ModesAndVersions) {
    EXPECT_EQ(rtx_requested_rt_mode(3), kRtModeDisabled);
    EXPECT_EQ(rtx_requested_rt_mode(-1), kRtModeDisabled);
    EXPECT_EQ(rtx_requested_rt_mode(1), kRtModeRayQuery);
    EXPECT_STREQ(rtx_rt_mode_name(kRtModePipeline), "ray_tracing_pipeline");
    EXPECT_STREQ(rtx_rt_mode_name(7), "unknown");
    EXPECT_EQ(rtx_requested_api_minor(VK_MAKE_API_VERSION(0, 1, 0, 0)), 0u);
    EXPECT_EQ(rtx_requested_api_minor(VK_MAKE_API_VERSION(0, 1, 1, 0)), 1u);
    EXPECT_EQ(rtx_requested_api_minor(VK_MAKE_API_VERSION(0, 1, 3, 239)), 2u);
    EXPECT_EQ(rtx_requested_api_minor(VK_MAKE_API_VERSION(0, 2, 0, 0)), 2u);
    EXPECT_EQ(rtx_requested_api_minor(VK_MAKE_API_VERSION(0, 0, 9, 0)), 0u);
}

// A zero in the first or third place is refused, and so is 24 in the second, which is not a power
// of two. The last two lines try the upper bound of 32: 20 rounded up to a multiple of 16 is 32
// and just fits, while 40 becomes 48 and does not.
TEST(CapabilityGate, ShaderGroupLayout) {
    EXPECT_TRUE(rtx_shader_group_layout_valid(32, 16, 32, 4096));
    EXPECT_FALSE(rtx_shader_group_layout_valid(0, 16, 32, 4096));
    EXPECT_FALSE(rtx_shader_group_layout_valid(32, 24, 32, 4096));
    EXPECT_FALSE(rtx_shader_group_layout_valid(32, 16, 0, 4096));
    EXPECT_TRUE(rtx_shader_group_layout_valid(20, 16, 32, 32));
    EXPECT_FALSE(rtx_shader_group_layout_valid(40, 16, 32, 32));
}

TEST(CapabilityGate, OutputComposition) {
    constexpr VkFormatFeatureFlags kStorage = VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT;
    // Vulkan asks for the linear-filter bit on the source format of a blit that filters linearly,
    // so a blit source needs both bits.
    constexpr VkFormatFeatureFlags kBlitSource =
        VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    EXPECT_TRUE(rtx_output_composition_supported({kStorage, VK_FORMAT_FEATURE_TRANSFER_DST_BIT, true, false}));
    EXPECT_FALSE(rtx_output_composition_supported({kStorage, VK_FORMAT_FEATURE_BLIT_DST_BIT, true, false}));
    EXPECT_TRUE(rtx_output_composition_supported({kStorage | kBlitSource, VK_FORMAT_FEATURE_BLIT_DST_BIT, true, true}));
    // The same formats pass with both flags cleared, because the first format can be blitted from;
    // the next line drops those blit bits and is refused. The last line offers every bit on the
    // destination, so its refusal comes from the first format lacking storage and transfer-source
    // support.
    EXPECT_TRUE(
        rtx_output_composition_supported({kStorage | kBlitSource, VK_FORMAT_FEATURE_BLIT_DST_BIT, false, false}));
    EXPECT_FALSE(rtx_output_composition_supported({kStorage, VK_FORMAT_FEATURE_BLIT_DST_BIT, false, false}));
    EXPECT_FALSE(rtx_output_composition_supported({kBlitSource, ~0u, false, false}));
}

TEST(SampleCount, RoundsUpThenHalvesToWhatIsSupported) {
    constexpr VkSampleCountFlags kUpToEight =
        VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT | VK_SAMPLE_COUNT_4_BIT | VK_SAMPLE_COUNT_8_BIT;
    constexpr VkSampleCountFlags kLavapipe = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT;
    struct Case {
        int requested;
        VkSampleCountFlags supported;
        int count;
    };
    // Traced through: 3 rounds up to 4; 16 halves once to 8; 1 is raised to 2, the lowest count
    // that is tried. With 1 and 4 supported, 8 halves to 4, but 2 halves to 1, since the search
    // goes down and does not step up to 4.
    constexpr Case kCases[] = {
        {3, kUpToEight, 4},
        {16, kUpToEight, 8},
        {1, kUpToEight, 2},
        {2, kLavapipe, 1},
        {4, kLavapipe, 4},
        {8, kLavapipe, 4},
        {64, VK_SAMPLE_COUNT_1_BIT, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.requested);
        const rtx_sample_choice choice = rtx_choose_sample_count(c.requested, c.supported);
        EXPECT_EQ(choice.count, c.count);
        // A count that halved all the way down leaves multisampling off.
        EXPECT_EQ(choice.msaa, c.count > 1);
    }
}

TEST(SceneFormats, FollowTheDynamicRangeSettings) {
    constexpr VkFormat kBase = VK_FORMAT_B8G8R8A8_UNORM;
    struct Case {
        const char* what;
        rtx_scene_format_inputs inputs;
        rtx_scene_formats formats;
    };
    // Bloom leaves the base format in one case alone, that of accepted half floats. Without the
    // blit-destination feature both formats fall back to the base and half_float_refused is
    // raised; with the chain off the flag stays clear, although the same range setting is given.
    const Case kCases[] = {
        {"no off-screen chain", {false, 1, true, 16, kBase, kHalfFloatSceneFeatures}, {kBase, kBase, false}},
        {"half floats",
         {true, 1, true, 8, kBase, kHalfFloatSceneFeatures},
         {VK_FORMAT_R16G16B16A16_SFLOAT, VK_FORMAT_R16G16B16A16_SFLOAT, false}},
        {"half floats that cannot be blitted to",
         {true, 1, true, 8, kBase, kHalfFloatSceneFeatures & ~VK_FORMAT_FEATURE_BLIT_DST_BIT},
         {kBase, kBase, true}},
        {"low precision", {true, 0, true, -1, kBase, 0}, {VK_FORMAT_B4G4R4A4_UNORM_PACK16, kBase, false}},
        {"base precision", {true, -1, true, 8, kBase, 0}, {kBase, kBase, false}},
        {"high precision", {true, 0, true, 16, kBase, 0}, {VK_FORMAT_R16G16B16A16_UNORM, kBase, false}},
        {"other precision, negative range",
         {true, -1, true, 12, kBase, 0},
         {VK_FORMAT_B4G4R4A4_UNORM_PACK16, kBase, false}},
        {"no precision setting", {true, 0, false, -1, kBase, 0}, {kBase, kBase, false}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const rtx_scene_formats formats = rtx_choose_scene_formats(c.inputs);
        EXPECT_EQ(formats.color, c.formats.color);
        EXPECT_EQ(formats.bloom, c.formats.bloom);
        EXPECT_EQ(formats.half_float_refused, c.formats.half_float_refused);
    }
}

}  // namespace
