/*
 * Finds a physical device that the renderer can use and makes the logical device on it.
 * vk_select_physical_device lists the devices and hands them in turn to the try_device hook until
 * one is accepted. vk_try_device takes a device through format, queue family, extension and
 * feature checks, creates the logical device and then records its capabilities in `vk`. The
 * instance, its entry points and the surface must exist beforehand, because the queue family check
 * asks about presentation to that surface.
 */
#include "renderer/vulkan/device/physical_device.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/resources/render_targets.h"

namespace {

constexpr float kQueuePriority = 1.0f;
constexpr const char* kListRule = ".......................\n";

/// The features-2 and properties-2 queries: the instance speaks 1.0, so only their extension's names may be used.
PFN_vkGetPhysicalDeviceFeatures2 FeatureQuery() {
    // Null tells the caller to skip the query and treat the features as absent.
    return vk_instance_flags.properties2 ? vkGetPhysicalDeviceFeatures2KHR : nullptr;
}
PFN_vkGetPhysicalDeviceProperties2 PropertyQuery() {
    return vk_instance_flags.properties2 ? vkGetPhysicalDeviceProperties2KHR : nullptr;
}

// What the driver's feature bits confirm, as opposed to what its extension list advertises.
struct ModernFeatures {
    bool sync2;
    bool dynamic_rendering;
};

// An advertised extension may still have its feature bit off, so the driver is asked about each.
// Both results are false when the query is unavailable or neither extension can be used.
ModernFeatures QueryModernFeatures(VkPhysicalDevice physical_device, const vk_device_extensions& found) {
    const bool wantsSync2 = found.synchronization2;
    const bool wantsDynamic = vk_dynamic_rendering_available(found);
    const PFN_vkGetPhysicalDeviceFeatures2 query = FeatureQuery();
    if (!query || (!wantsSync2 && !wantsDynamic)) return {};
    VkPhysicalDeviceDynamicRenderingFeaturesKHR dynamic = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DYNAMIC_RENDERING_FEATURES_KHR};
    VkPhysicalDeviceSynchronization2FeaturesKHR sync2 = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SYNCHRONIZATION_2_FEATURES_KHR,
        .pNext = wantsDynamic ? &dynamic : nullptr};
    // Only structures of usable extensions are chained. With both, the chain runs features, sync2,
    // dynamic; with one, features points straight at that one. The early return has ruled out the
    // case of neither, so `dynamic` is a correct fallback here.
    VkPhysicalDeviceFeatures2 features = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2,
                                          .pNext = wantsSync2 ? static_cast<void*>(&sync2) : &dynamic};
    query(physical_device, &features);
    return {wantsSync2 && sync2.synchronization2, wantsDynamic && dynamic.dynamicRendering};
}

// VK_RESOLVE_MODE_NONE doubles as "not available": vk_try_device turns depth resolve on only for
// another value.
VkResolveModeFlagBits QueryDepthResolveMode(VkPhysicalDevice physical_device, const vk_device_extensions& found) {
    const PFN_vkGetPhysicalDeviceProperties2 query = PropertyQuery();
    if (!query || !found.depth_stencil_resolve || !vk_render_pass2_available(found)) return VK_RESOLVE_MODE_NONE;
    VkPhysicalDeviceDepthStencilResolvePropertiesKHR resolve = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DEPTH_STENCIL_RESOLVE_PROPERTIES_KHR};
    VkPhysicalDeviceProperties2 properties = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2,
                                              .pNext = &resolve};
    query(physical_device, &properties);
    return vk_choose_depth_resolve_mode(resolve.supportedDepthResolveModes);
}

void ReportUnusable(bool advertised, bool usable, const char* name) {
    if (advertised && !usable) R_DeveloperPrint("...%s advertised but feature bit is unavailable\n", name);
}

// Runs at the start of each try, so that flags set for a rejected device do not carry over to the
// next. debug_utils and swapchain_colorspace are left alone because they come from the instance,
// not from the device.
void ClearCapabilities() {
    vk.wide_lines = vk.sampler_anisotropy = vk.stores_and_atomics = vk.dedicated_allocation = false;
    vk.debug_markers = vk.hdr_metadata = vk.sync2 = vk.dynamic_rendering = vk.depth_resolve = false;
    vk.depth_resolve_mode = VK_RESOLVE_MODE_NONE;
}

// Stores the new device in `vk.device`. `vk.queue_family_index` must be chosen already. A failure
// is printed and returned rather than fatal, so that the next physical device can still be tried.
bool CreateDevice(VkPhysicalDevice physical_device, const vk_device_extensions& found,
                  const vk_device_extension_use& use, const VkPhysicalDeviceFeatures& features) {
    std::array<const char*, kMaxDeviceExtensions> names{};
    const int count = vk_enabled_device_extensions(found, use, names);

    VkPhysicalDeviceDynamicRenderingFeaturesKHR dynamic = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DYNAMIC_RENDERING_FEATURES_KHR, .dynamicRendering = VK_TRUE};
    VkPhysicalDeviceSynchronization2FeaturesKHR sync2 = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SYNCHRONIZATION_2_FEATURES_KHR,
        .pNext = use.dynamic_rendering ? &dynamic : nullptr,
        .synchronization2 = VK_TRUE};
    // The chain follows `use`: sync2 leads and carries dynamic rendering behind it when both are
    // on, and null means neither. A structure is left out when its extension is not in use.
    const void* chain = use.sync2 ? static_cast<const void*>(&sync2) : use.dynamic_rendering ? &dynamic : nullptr;

    const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                           .queueFamilyIndex = vk.queue_family_index,
                                           .queueCount = 1,
                                           .pQueuePriorities = &kQueuePriority};
    // The 1.0 features go through pEnabledFeatures, which Vulkan allows only while the chain holds
    // no VkPhysicalDeviceFeatures2.
    const VkDeviceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                            .pNext = chain,
                                            .queueCreateInfoCount = 1,
                                            .pQueueCreateInfos = &queue,
                                            .enabledExtensionCount = static_cast<uint32_t>(count),
                                            .ppEnabledExtensionNames = names.data(),
                                            .pEnabledFeatures = &features};
    const VkResult result = vkCreateDevice(physical_device, &description, nullptr, &vk.device);
    if (result == VK_SUCCESS) return true;
    services.Print(kPrintError, "vkCreateDevice returned %s\n", vk_result_name(result));
    return false;
}

}  // namespace

std::vector<VkExtensionProperties> vk_device_extension_list(VkPhysicalDevice physical_device) {
    uint32_t count = 0;
    VK_CHECK(vkEnumerateDeviceExtensionProperties(physical_device, nullptr, &count, nullptr));
    std::vector<VkExtensionProperties> extensions(count);
    VK_CHECK(vkEnumerateDeviceExtensionProperties(physical_device, nullptr, &count, extensions.data()));
    // Drops the zeroed tail when the second call writes fewer entries than the first one counted.
    extensions.resize(count);
    return extensions;
}

// Appends the names to the display's extension text, separated by spaces. The text must already be
// terminated, since its length is measured anew for each name.
void vk_append_extension_names(std::span<const VkExtensionProperties> extensions) {
    char* text = display.config.extensionText;
    const size_t room = sizeof(display.config.extensionText) - 1;
    for (const VkExtensionProperties& extension : extensions) {
        const size_t used = std::strlen(text);
        const size_t length = std::strlen(extension.extensionName) + (used ? 1 : 0);
        // A name that does not fit is skipped whole, and a shorter one after it may still go in.
        // With a 20-byte buffer `room` is 19: after 10 characters, a 7-letter name and its space
        // make 18 and fit, while an 8-letter name makes 19 and is skipped.
        if (used + length >= room) continue;
        if (used) std::strcat(text, " ");
        std::strcat(text, extension.extensionName);
    }
}

// Takes the first family that can both draw and present to `vk_surface`, because the device is
// created with a single queue that does both. `vk` and `queue_count` are written only on success,
// and `queue_count` may be null.
bool vk_choose_queue_family(VkPhysicalDevice physical_device, uint32_t* queue_count) {
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical_device, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical_device, &count, families.data());
    for (uint32_t i = 0; i < count; ++i) {
        VkBool32 presentation_supported = VK_FALSE;
        vk_check(vkGetPhysicalDeviceSurfaceSupportKHR(physical_device, i, vk_surface, &presentation_supported),
                 "vkGetPhysicalDeviceSurfaceSupportKHR( physical_device, i, vk_surface, &presentation_supported )");
        if (presentation_supported && (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)) {
            vk.queue_family_index = i;
            vk.timestamp_valid_bits = families[i].timestampValidBits;
            if (queue_count) *queue_count = families[i].queueCount;
            return true;
        }
    }
    return false;
}

// Fills `enabled` with just the features the renderer uses and notes the optional ones in `vk`.
// Only fillModeNonSolid is required; without it the device is refused and `enabled` is left
// untouched.
bool vk_choose_base_features(VkPhysicalDevice physical_device, VkPhysicalDeviceFeatures& enabled) {
    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(physical_device, &supported);
    if (!supported.fillModeNonSolid) {
        services.Print(kPrintError, "...fillModeNonSolid feature is not supported\n");
        return false;
    }
    enabled = {};
    enabled.fillModeNonSolid = VK_TRUE;
    vk.wide_lines = supported.wideLines;
    enabled.wideLines = supported.wideLines;
    // The capability covers both stages, so a device that supports stores in only one of them gets
    // neither enabled.
    vk.stores_and_atomics = supported.vertexPipelineStoresAndAtomics && supported.fragmentStoresAndAtomics;
    enabled.vertexPipelineStoresAndAtomics = enabled.fragmentStoresAndAtomics = vk.stores_and_atomics;
    // Off when the device lacks the feature or when the setting is 0; the same value is then
    // requested, so the flag and the device agree.
    vk.sampler_anisotropy = supported.samplerAnisotropy && r_ext_texture_filter_anisotropic->integer;
    enabled.samplerAnisotropy = vk.sampler_anisotropy;
    return true;
}

// Returns 1 with `vk.device` created, or 0 to let the caller go on to another device. Nothing
// after CreateDevice can refuse, so a refusal leaves no logical device behind to destroy.
int vk_try_device(VkPhysicalDevice physical_device, int index) {
    R_Print("...selected physical device: %i\n", index);
    ClearCapabilities();
    if (!vk_choose_surface_format(physical_device, vk_surface)) return 0;
    get_depth_format(physical_device);
    if (!vk_choose_queue_family(physical_device, nullptr)) {
        services.Print(kPrintError, "...failed to find graphics queue family\n");
        return 0;
    }

    const std::vector<VkExtensionProperties> extensions = vk_device_extension_list(physical_device);
    const vk_device_extensions found = vk_note_device_extensions(extensions);
    vk_append_extension_names(extensions);

    // These queries need only the physical device. Their answers decide which extensions and
    // feature structures the logical device is created with.
    const ModernFeatures modern = QueryModernFeatures(physical_device, found);
    const VkResolveModeFlagBits resolveMode = QueryDepthResolveMode(physical_device, found);
    ReportUnusable(found.synchronization2, modern.sync2, VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME);
    ReportUnusable(found.dynamic_rendering, modern.dynamic_rendering, VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME);
    if (!found.swapchain) {
        services.Print(kPrintError, "...required device extension is not available: %s\n",
                       VK_KHR_SWAPCHAIN_EXTENSION_NAME);
        return 0;
    }
    const vk_device_extension_use use = {
        .sync2 = modern.sync2,
        .dynamic_rendering = modern.dynamic_rendering,
        .depth_resolve = resolveMode != VK_RESOLVE_MODE_NONE,
        .dedicated_allocation = found.dedicated_allocation && found.get_memory_requirements2};
    vk.dedicated_allocation = use.dedicated_allocation;

    VkPhysicalDeviceFeatures features{};
    if (!vk_choose_base_features(physical_device, features)) return 0;
    if (!CreateDevice(physical_device, found, use, features)) return 0;

    // Set only once the device exists. vk_load_optional_device_functions reads these flags
    // afterwards to decide what to look up, and may turn some of them off again.
    vk.debug_markers = found.debug_marker;
    vk.hdr_metadata = found.hdr_metadata;
    vk.sync2 = use.sync2;
    vk.dynamic_rendering = use.dynamic_rendering;
    vk.depth_resolve = use.depth_resolve;
    vk.depth_resolve_mode = resolveMode;
    return 1;
}

// Returns only when a device was accepted; no devices at all, or none that is suitable, is fatal.
void vk_select_physical_device() {
    uint32_t device_count = 0;
    const VkResult counted = vkEnumeratePhysicalDevices(vk_instance, &device_count, nullptr);
    if (counted < 0) R_Fatal("vkEnumeratePhysicalDevices returned %s", vk_result_name(counted));
    if (device_count == 0) R_Fatal("Vulkan: no physical devices found");
    std::vector<VkPhysicalDevice> physical_devices(device_count);
    vk_check(vkEnumeratePhysicalDevices(vk_instance, &device_count, physical_devices.data()),
             "vkEnumeratePhysicalDevices( vk_instance, &device_count, physical_devices )");
    physical_devices.resize(device_count);

    std::vector<VkPhysicalDeviceType> types;
    R_Print("%sAvailable physical devices:\n", kListRule);
    for (uint32_t i = 0; i < device_count; ++i) {
        VkPhysicalDeviceProperties properties{};
        vkGetPhysicalDeviceProperties(physical_devices[i], &properties);
        R_Print(" %i: %s\n", int(i), vk_device_type_name(properties));
        // Kept in the order of `physical_devices`, so that an index chosen from the types names
        // the same device in both lists.
        types.push_back(properties.deviceType);
    }
    R_Print("%s", kListRule);

    // Emptied before the tries, because vk_append_extension_names adds to whatever text is there.
    display.config.extensionText[0] = '\0';
    const int start = vk_first_device_to_try(r_device->integer, types);
    for (uint32_t tried = 0; tried < device_count; ++tried) {
        // Wraps round, so that the devices before the preferred one get their turn too: with 3
        // devices and a start of 2, the order is 2, 0, 1.
        const int index = int((start + tried) % device_count);
        if (vk_hooks().try_device(physical_devices[index], index)) {
            // Written only after a try succeeds; until then the handle is passed along as an
            // argument.
            vk.physical_device = physical_devices[index];
            return;
        }
    }
    R_Fatal("Vulkan: unable to find any suitable physical device");
}
