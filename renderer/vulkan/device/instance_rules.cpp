/*
 * Picks the instance extensions to enable from the loader's list. A reported name is kept when its
 * last word is the surface suffix or when the wanted list has it, and a repeated name is dropped.
 * The same pass sets the creation flag and the found flags that go with certain extensions.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "renderer/vulkan/device/instance.h"

namespace {

/// Every window system's surface extension ends so.
constexpr std::string_view kSurfaceSuffix = "surface";

/// Enabled whenever the loader has them.
constexpr std::string_view kWantedExtensions[] = {
    "VK_KHR_display",
    "VK_KHR_swapchain",
    VK_EXT_DEBUG_UTILS_EXTENSION_NAME,
    VK_EXT_SWAPCHAIN_COLOR_SPACE_EXTENSION_NAME,
    VK_KHR_GET_PHYSICAL_DEVICE_PROPERTIES_2_EXTENSION_NAME,
    VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME,
};

bool IsSurfaceExtension(std::string_view name) {
    // The whole last word has to match: VK_KHR_xcb_surface passes, while
    // VK_KHR_get_surface_capabilities2 ends in "capabilities2" and does not.
    const size_t last = name.rfind('_');
    return last != std::string_view::npos && name.substr(last + 1) == kSurfaceSuffix;
}

bool IsWanted(std::string_view name) {
    return IsSurfaceExtension(name) || std::ranges::find(kWantedExtensions, name) != std::end(kWantedExtensions);
}

}  // namespace

vk_instance_extension_choice vk_choose_instance_extensions(std::span<const VkExtensionProperties> reported) {
    vk_instance_extension_choice choice{};
    for (const VkExtensionProperties& extension : reported) {
        const std::string_view name = extension.extensionName;
        if (!IsWanted(name)) continue;
        if (std::ranges::find(choice.names, name, [](const char* chosen) { return std::string_view(chosen); }) !=
            choice.names.end()) {
            continue;
        }
        // This stores a pointer into the caller's array, so `reported` must outlive the choice.
        choice.names.push_back(extension.extensionName);
        if (name == VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME) {
            // Without this flag the loader leaves portability drivers out of the device list, even
            // with the extension enabled.
            choice.flags |= VK_INSTANCE_CREATE_ENUMERATE_PORTABILITY_BIT_KHR;
        }
        if (name == VK_EXT_DEBUG_UTILS_EXTENSION_NAME) choice.found.debug_utils = true;
        if (name == VK_EXT_SWAPCHAIN_COLOR_SPACE_EXTENSION_NAME) choice.found.swapchain_colorspace = true;
        if (name == VK_KHR_GET_PHYSICAL_DEVICE_PROPERTIES_2_EXTENSION_NAME) choice.found.properties2 = true;
    }
    return choice;
}
