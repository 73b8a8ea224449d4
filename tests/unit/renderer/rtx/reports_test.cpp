/*
 * Checks the text that rtx_vk_info prints, using state set by hand: the test installs a capturing
 * Print and a fixed settings reader, fills rtx_device and vk, then searches the captured output.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/settings/reports.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/vulkan/core/vk.h"
#include "tests/support/renderer/print_capture.h"

// The device state that start-up would record, without a device.
rtx_device_state rtx_device;
int rtx_setting(const char* name) { return services.GetCvarInteger(name); }

namespace {

// Answers 1 for this one name and 0 for the rest, which accounts for require=1 in the mode line.
int RequireOn(const char* name) { return std::string_view(name) == "rtx_rt_require"; }

TEST(RtxReports, VkInfoTellsTheTracingCapabilitiesAndModes) {
    services.Print = CapturePrint;
    services.GetCvarInteger = RequireOn;
    rtx_device.requested_mode = 2;
    rtx_device.active_mode = 0;
    rtx_device.caps = {.swapchain = true, .ray_query = true};
    // One more than 1024, so the expected 2Kb shows rounding up.
    vk.stats.max_vertex_usage = 1025;
    printed.clear();
    rtx_vk_info();
    EXPECT_NE(printed.find("max_vertex_usage: 2Kb\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("capabilities: swapchain=yes, debugMarkers=no, descriptorIndexing=no"), std::string::npos);
    EXPECT_NE(printed.find("accelerationStructure=no, rayQuery=yes, rayTracingPipeline=no\n"), std::string::npos);
    EXPECT_NE(printed.find("rtx_rt_mode: requested=2 active=0 require=1\n"), std::string::npos);
    EXPECT_EQ(printed.find("pipeline cache"), std::string::npos);
    // Clears the function pointers, which would otherwise stay set for later tests.
    services = {};
}

}  // namespace
