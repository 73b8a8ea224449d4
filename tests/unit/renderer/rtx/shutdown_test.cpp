// What a shutdown of the ray-traced module forgets: its own device-level entry points go with the device, and the
// API version it asked of the instance goes with the instance, so that a later start finds nothing of the old ones.

#include <gtest/gtest.h>

#include "renderer/rtx/module/spine_checks.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/life_cycle.h"

namespace {

/// Stands in for a looked-up entry point; never called.
void NotCalled() {}

template <typename Function>
void Fill(Function& slot) {
    slot = reinterpret_cast<Function>(reinterpret_cast<PFN_vkVoidFunction>(NotCalled));
}

/// The API minor version a 1.2 instance was asked for.
constexpr uint32_t kRequestedMinor = 2;

TEST(RtxShutdown, TheModulesEntryPointsGoWithTheDeviceAndItsVersionWithTheInstance) {
    vk_set_hooks(rtx_backend_hooks());
    struct Case {
        int code;
        uint32_t minor_after;
    };
    for (const Case& test : {Case{kVkShutdownDevice, kRequestedMinor}, Case{1, 0}}) {
        SCOPED_TRACE(test.code);
        Fill(vkResetCommandBuffer);
        Fill(vkCmdTraceRaysKHR);
        Fill(vkGetBufferDeviceAddress);
        Fill(vkDebugMarkerSetObjectNameEXT);
        Fill(vkCmdDebugMarkerBeginEXT);
        rtx_device.requested_api_minor = kRequestedMinor;

        vk_shutdown(test.code);

        EXPECT_EQ(vkResetCommandBuffer, nullptr);
        EXPECT_EQ(vkCmdTraceRaysKHR, nullptr);
        EXPECT_EQ(vkGetBufferDeviceAddress, nullptr);
        EXPECT_EQ(vkDebugMarkerSetObjectNameEXT, nullptr);
        EXPECT_EQ(vkCmdDebugMarkerBeginEXT, nullptr);
        EXPECT_EQ(rtx_device.requested_api_minor, test.minor_after);
    }
    vk_set_hooks(vk_default_hooks());
}

}  // namespace
