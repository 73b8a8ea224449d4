// The capability gate on a real driver, under the validation layer with synchronization checks. The test runs once
// on a driver with ray tracing and once on one without; RTX_GATE_EXPECT says which ("pass" or "fallback").

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/rtx/spine/device_query.h"
#include "tests/unit/renderer/rtx/driver_fixture.h"

namespace {

/// The scene format of a plain start: the traced output is blitted into it.
constexpr VkFormat kSceneFormat = VK_FORMAT_B8G8R8A8_UNORM;

class GateOnDriver : public DriverFixture {
protected:
    rtx_device_capabilities Query() {
        uint32_t count = 0;
        vkEnumerateDeviceExtensionProperties(physical_device_, nullptr, &count, nullptr);
        std::vector<VkExtensionProperties> extensions(count);
        vkEnumerateDeviceExtensionProperties(physical_device_, nullptr, &count, extensions.data());
        const rtx_noted_extensions found = rtx_note_device_extensions(extensions);
        return rtx_query_device_capabilities(physical_device_, found,
                                             {.requested_api_minor = api_minor_, .scene_format = kSceneFormat});
    }

    static std::string Gate(const rtx_device_capabilities& device, int mode) {
        char missing[kGateListSize];
        rtx_capability_gate(device, mode, missing);
        std::fprintf(stderr, "gate %s: missing [%s]\n", rtx_rt_mode_name(mode), missing);
        return missing;
    }
};

TEST_F(GateOnDriver, LetsThroughWhatTheDriverCanTrace) {
    const char* expect = std::getenv("RTX_GATE_EXPECT");
    if (!expect) GTEST_SKIP() << "RTX_GATE_EXPECT names no driver";
    const rtx_device_capabilities device = Query();
    EXPECT_EQ(api_minor_, 2u);
    EXPECT_TRUE(device.core_1_2);
    EXPECT_TRUE(device.features2_query);
    const std::string pipeline = Gate(device, kRtModePipeline);
    const std::string ray_query = Gate(device, kRtModeRayQuery);
    if (std::string_view(expect) == "pass") {
        EXPECT_EQ(pipeline, "");
        EXPECT_EQ(ray_query, "");
        EXPECT_GE(device.max_ray_recursion_depth, 2u);
        EXPECT_TRUE(device.shader_group_layout_valid);
        EXPECT_TRUE(device.output_composition);
    } else {
        EXPECT_NE(pipeline.find("VK_KHR_acceleration_structure"), std::string::npos);
        EXPECT_NE(pipeline.find("VK_KHR_ray_tracing_pipeline"), std::string::npos);
        EXPECT_NE(pipeline.find("ray-tracing pipeline limits"), std::string::npos);
        EXPECT_NE(ray_query.find("VK_KHR_ray_query"), std::string::npos);
        EXPECT_FALSE(device.pipeline_properties_read);
    }
}

}  // namespace
