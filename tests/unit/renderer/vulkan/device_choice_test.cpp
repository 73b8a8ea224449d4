/*
 * Feeds hand-written driver reports to the rules that choose instance extensions, the first device
 * to try, device extensions and the depth resolve mode. No Vulkan instance or device is created,
 * so the results depend on the lists alone. `Extensions` turns names into the records a driver
 * would report, and `Enabled` turns the chosen names back into strings that can be compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/physical_device.h"

namespace {

std::vector<VkExtensionProperties> Extensions(std::initializer_list<const char*> names) {
    std::vector<VkExtensionProperties> list;
    for (const char* name : names) {
        VkExtensionProperties extension{};
        // Copies at most one byte less than the array holds. The record starts zeroed, so the name
        // stays terminated even when it is cut.
        std::strncpy(extension.extensionName, name, sizeof(extension.extensionName) - 1);
        list.push_back(extension);
    }
    return list;
}

TEST(VulkanInstanceExtensions, TakesEverySurfaceAndTheNamedOnesOnce) {
    // Eight entries of which five are taken. The repeated surface extension counts once, and the
    // protected capabilities and debug report extensions are left out.
    const auto reported = Extensions({"VK_KHR_surface", "VK_KHR_win32_surface", "VK_KHR_surface_protected_capabilities",
                                      "VK_EXT_debug_utils", "VK_KHR_surface", "VK_EXT_debug_report",
                                      "VK_KHR_portability_enumeration", "VK_EXT_swapchain_colorspace"});
    const vk_instance_extension_choice choice = vk_choose_instance_extensions(reported);
    // Copied into strings so that the comparison is by text and not by pointer. The order must be
    // that of the report.
    std::vector<std::string> names(choice.names.begin(), choice.names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"VK_KHR_surface", "VK_KHR_win32_surface", "VK_EXT_debug_utils",
                                               "VK_KHR_portability_enumeration", "VK_EXT_swapchain_colorspace"}));
    // Vulkan lists portability drivers only when this flag goes with the extension, so the choice
    // has to bring both.
    EXPECT_EQ(choice.flags, VkInstanceCreateFlags(VK_INSTANCE_CREATE_ENUMERATE_PORTABILITY_BIT_KHR));
    EXPECT_TRUE(choice.found.debug_utils);
    EXPECT_TRUE(choice.found.swapchain_colorspace);
    // That extension was not among the reported names, so its flag must stay off.
    EXPECT_FALSE(choice.found.properties2);
}

TEST(VulkanDeviceSelection, StartsWhereTheSettingSays) {
    constexpr VkPhysicalDeviceType kIntegrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
    constexpr VkPhysicalDeviceType kDiscrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    // The integrated device is number 0 and the discrete one number 1, so a preference for either
    // shows in the index.
    const std::vector<VkPhysicalDeviceType> both = {kIntegrated, kDiscrete};
    const std::vector<VkPhysicalDeviceType> discreteOnly = {kDiscrete};
    struct Case {
        int requested;
        // A reference, so the lists above have to outlive the cases.
        const std::vector<VkPhysicalDeviceType>& types;
        int start;
    };
    // -1 starts at the discrete device and -2 at the integrated one, while 0 or more names an
    // index. A request that matches nothing starts at 0: index 5 of two devices, -2 with only a
    // discrete device, or the unknown -7.
    for (const Case& c : {Case{-1, both, 1}, Case{-2, both, 0}, Case{1, both, 1}, Case{5, both, 0},
                          Case{-2, discreteOnly, 0}, Case{-7, both, 0}}) {
        EXPECT_EQ(vk_first_device_to_try(c.requested, c.types), c.start) << c.requested;
    }
}

TEST(VulkanDeviceSelection, DescribesTheDevice) {
    VkPhysicalDeviceProperties properties{};
    properties.deviceType = VK_PHYSICAL_DEVICE_TYPE_CPU;
    // Two hexadecimal digits, so the expected 0x00ab shows that the number is padded to four.
    properties.deviceID = 0xab;
    std::strcpy(properties.deviceName, "llvmpipe");
    EXPECT_STREQ(vk_device_type_name(properties), "CPU llvmpipe, 0x00ab");
    properties.deviceType = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    EXPECT_STREQ(vk_device_type_name(properties), "OTHER llvmpipe, 0x00ab");
}

std::vector<std::string> Enabled(const vk_device_extensions& found, const vk_device_extension_use& use) {
    // Sized for the most names the function can write. It reports through its result how many of
    // them it filled.
    std::array<const char*, kMaxDeviceExtensions> names{};
    const int count = vk_enabled_device_extensions(found, use, names);
    // Entries from `count` on are still null and cannot be made into strings, so the range stops
    // there.
    return {names.begin(), names.begin() + count};
}

TEST(VulkanDeviceExtensions, EnablesRenderPass2WithItsPrerequisites) {
    const vk_device_extensions found = vk_note_device_extensions(Extensions(
        {"VK_KHR_swapchain", "VK_KHR_create_renderpass2", "VK_KHR_depth_stencil_resolve", "VK_KHR_multiview",
         "VK_KHR_maintenance2", "VK_KHR_dynamic_rendering", "VK_KHR_synchronization2", "VK_EXT_hdr_metadata"}));
    EXPECT_TRUE(vk_render_pass2_available(found));
    EXPECT_TRUE(vk_dynamic_rendering_available(found));
    // The order is the function's own and not the driver's: the HDR metadata extension was
    // reported last but comes second. Multiview and maintenance2 come along because render pass 2
    // needs them.
    EXPECT_EQ(Enabled(found, {.sync2 = true, .dynamic_rendering = true, .depth_resolve = true}),
              (std::vector<std::string>{"VK_KHR_swapchain", "VK_EXT_hdr_metadata", "VK_KHR_synchronization2",
                                        "VK_KHR_dynamic_rendering", "VK_KHR_create_renderpass2",
                                        "VK_KHR_depth_stencil_resolve", "VK_KHR_multiview", "VK_KHR_maintenance2"}));
    // With nothing asked for, the other extensions stay off although the driver has them.
    EXPECT_EQ(Enabled(found, {}), (std::vector<std::string>{"VK_KHR_swapchain", "VK_EXT_hdr_metadata"}));
}

// The list lacks only multiview among what render pass 2 needs. That also rules out dynamic
// rendering, although its own extension is present.
TEST(VulkanDeviceExtensions, RenderPass2IsUnavailableWithoutMultiview) {
    const vk_device_extensions found = vk_note_device_extensions(
        Extensions({"VK_KHR_swapchain", "VK_KHR_create_renderpass2", "VK_KHR_depth_stencil_resolve",
                    "VK_KHR_maintenance2", "VK_KHR_dynamic_rendering"}));
    EXPECT_FALSE(vk_render_pass2_available(found));
    EXPECT_FALSE(vk_dynamic_rendering_available(found));
}

TEST(VulkanDeviceExtensions, DepthResolvePrefersMax) {
    // Maximum wins over sample zero when both are offered, sample zero is the fallback, and a
    // device with only averaging gets no depth resolve.
    EXPECT_EQ(vk_choose_depth_resolve_mode(VK_RESOLVE_MODE_MAX_BIT | VK_RESOLVE_MODE_SAMPLE_ZERO_BIT),
              VK_RESOLVE_MODE_MAX_BIT);
    EXPECT_EQ(vk_choose_depth_resolve_mode(VK_RESOLVE_MODE_SAMPLE_ZERO_BIT), VK_RESOLVE_MODE_SAMPLE_ZERO_BIT);
    EXPECT_EQ(vk_choose_depth_resolve_mode(VK_RESOLVE_MODE_AVERAGE_BIT), VK_RESOLVE_MODE_NONE);
}

}  // namespace
