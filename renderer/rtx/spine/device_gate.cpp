/*
 * Takes the ray-traced renderer from instance creation to a logical device. rtx_create_instance
 * settles the API version and keeps its minor number in rtx_device, because rtx_try_device later
 * hands it to the capability query. For one physical device, rtx_try_device settles formats and
 * queue family, queries capabilities, passes the gate, and then builds the extension list and
 * creates the device for the mode that the gate allowed. rtx_take_async_queue comes after that,
 * since it needs the created device and its queue count. Results are left in the shared vk and
 * rtx_device state.
 */
#include "renderer/rtx/spine/device_gate.h"

#include <array>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/device_query.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/formats.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/physical_device.h"
#include "renderer/vulkan/device/swapchain.h"

namespace {

// One priority for each queue that may be created; with a single queue Vulkan reads only the
// first.
constexpr float kQueuePriorities[] = {1.0f, 1.0f};
/// The queue of the graphics family that ray-tracing work may take; frames go to the first.
constexpr uint32_t kAsyncQueue = 1;
constexpr int kMarkerNamingLevel = 1;
constexpr int kReportBasic = 1;
constexpr int kReportFull = 2;
constexpr const char* kReportPhase = "startup";

/// The gate: the active mode, or a fatal error when a required mode cannot run.
int PassGate(const rtx_device_capabilities& device, int mode) {
    // The gate writes the names of the missing items here, and both messages below print them.
    std::array<char, kGateListSize> missing{};
    if (rtx_capability_gate(device, mode, missing)) return mode;
    if (rtx_setting("rtx_rt_require")) {
        R_Fatal("Vulkan: requested rtx_rt_mode %s requires unsupported device capabilities: %s\nSet rtx_rt_mode 0 "
                "(fallback mode), or set rtx_rt_require 0 to allow automatic fallback.",
                rtx_rt_mode_name(mode), missing.data());
    }
    R_Warn("Vulkan: requested rtx_rt_mode %s is unavailable, missing: %s; falling back to disabled mode.\nSet "
           "rtx_rt_require 1 to enforce strict startup failure instead of fallback.\n",
           rtx_rt_mode_name(mode), missing.data());
    // The caller goes on with this mode, so the device is still created, but without the
    // ray-tracing extensions and feature structures.
    return kRtModeDisabled;
}

/// Room for every extension the device may be asked for.
constexpr int kMaxEnabledExtensions = 16;

// A fixed-size list of name pointers in the form vkCreateDevice takes. It copies no text, so each
// name must outlive the list; string literals do. Names beyond the capacity are dropped, but the
// longest path through EnabledExtensions adds 13, below the 16 there is room for.
class ExtensionList {
public:
    void Add(const char* name) {
        if (count_ < names_.size()) names_[count_++] = name;
    }
    const char* const* Names() const { return names_.data(); }
    uint32_t Count() const { return uint32_t(count_); }

private:
    std::array<const char*, kMaxEnabledExtensions> names_{};
    size_t count_ = 0;
};

// Builds the list for the active mode, not the requested one. It reads vk.dedicated_allocation,
// which must be set beforehand, and it also sets vk.debug_markers when the marker extension is
// added.
ExtensionList EnabledExtensions(const rtx_noted_extensions& found, int mode, bool core) {
    ExtensionList list;
    list.Add("VK_KHR_swapchain");
    // Vulkan requires this extension to be enabled on any device that advertises it.
    if (found.portability_subset) list.Add("VK_KHR_portability_subset");
    if (mode != kRtModeDisabled) {
        // The acceleration-structure extension depends on this one, which is not part of core 1.2
        // and so is listed whatever `core` says.
        list.Add("VK_KHR_deferred_host_operations");
        // Buffer device addresses and descriptor indexing became core in Vulkan 1.2, so their
        // extension names are needed only below that version. The same holds for SPIR-V 1.4 and
        // float controls in the pipeline branch.
        if (!core) {
            list.Add("VK_KHR_buffer_device_address");
            list.Add("VK_EXT_descriptor_indexing");
        }
        list.Add("VK_KHR_acceleration_structure");
        if (mode == kRtModeRayQuery) list.Add("VK_KHR_ray_query");
        if (mode == kRtModePipeline) {
            list.Add("VK_KHR_ray_tracing_pipeline");
            if (!core) {
                list.Add("VK_KHR_spirv_1_4");
                list.Add("VK_KHR_shader_float_controls");
            }
        }
    }
    if (vk.dedicated_allocation) {
        // The first of these extensions depends on the second, so they are enabled as a pair.
        list.Add("VK_KHR_dedicated_allocation");
        list.Add("VK_KHR_get_memory_requirements2");
    }
    if (rtx_setting("rtx_debug_gpu_markers") >= kMarkerNamingLevel) {
        if (found.debug_marker) {
            list.Add("VK_EXT_debug_marker");
            vk.debug_markers = true;
        } else {
            R_Warn("Vulkan: GPU debug markers requested, but %s is not available on this device\n",
                   "VK_EXT_debug_marker");
        }
    }
    if (found.hdr_metadata) list.Add("VK_EXT_hdr_metadata");
    return list;
}

// Creates the logical device with one queue family and the features of the active mode. The
// feature structures are locals linked by pointer, so they must stay in this scope until
// vkCreateDevice returns. On failure it prints the result and returns false, which makes
// rtx_try_device give up on this device.
bool CreateDevice(VkPhysicalDevice physical_device, const ExtensionList& extensions, int mode,
                  const VkPhysicalDeviceFeatures& features) {
    VkPhysicalDeviceBufferDeviceAddressFeatures address = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES, .bufferDeviceAddress = VK_TRUE};
    VkPhysicalDeviceDescriptorIndexingFeatures indexing = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES,
        .shaderSampledImageArrayNonUniformIndexing = VK_TRUE};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR structure = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR,
        .accelerationStructure = VK_TRUE};
    VkPhysicalDeviceRayQueryFeaturesKHR ray_query = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR,
                                                     .rayQuery = VK_TRUE};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR pipeline = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR, .rayTracingPipeline = VK_TRUE};
    // Stays null in disabled mode, so no ray-tracing feature is requested.
    void* chain = nullptr;
    if (mode != kRtModeDisabled) {
        void** tail = &chain;
        rtx_chain(tail, address, true);
        rtx_chain(tail, indexing, true);
        rtx_chain(tail, structure, true);
        // The last argument ties each of these two to its own mode, in step with the extensions
        // that EnabledExtensions lists: a feature structure should not be sent without its
        // extension.
        rtx_chain(tail, ray_query, mode == kRtModeRayQuery);
        rtx_chain(tail, pipeline, mode == kRtModePipeline);
    }
    // rtx_take_async_queue makes the same test before it asks for queue 1. The two must agree,
    // because Vulkan lets a queue be fetched only if it was requested here.
    const bool two_queues = rtx_setting("rtx_rt_async_overlap") && rtx_device.queue_count >= 2;
    const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                           .queueFamilyIndex = vk.queue_family_index,
                                           .queueCount = two_queues ? 2u : 1u,
                                           .pQueuePriorities = kQueuePriorities};
    const VkDeviceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                            .pNext = chain,
                                            .queueCreateInfoCount = 1,
                                            .pQueueCreateInfos = &queue,
                                            .enabledExtensionCount = extensions.Count(),
                                            .ppEnabledExtensionNames = extensions.Names(),
                                            .pEnabledFeatures = &features};
    const VkResult result = vkCreateDevice(physical_device, &description, nullptr, &vk.device);
    if (result == VK_SUCCESS) return true;
    services.Print(kPrintError, "vkCreateDevice returned %s\n", vk_result_name(result));
    return false;
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// Level 1 prints the first and the last line; level 2 adds the two between them. It runs after
// device creation, when vk.debug_markers and the active mode are settled.
void ReportCapabilities() {
    const int level = rtx_setting("rtx_caps_report");
    const rtx_capability_flags& caps = rtx_device.caps;
    if (level >= kReportBasic) {
        R_Print("RTX capabilities (%s): swapchain=%s debug_markers=%s descriptor_indexing=%s "
                "buffer_device_address=%s\n",
                kReportPhase, YesNo(caps.swapchain), YesNo(vk.debug_markers), YesNo(caps.descriptor_indexing),
                YesNo(caps.buffer_device_address));
    }
    if (level >= kReportFull) {
        R_Print("RTX capabilities (%s): timeline_semaphore=%s memory_model=%s deferred_host_ops=%s "
                "dedicated_allocation=%s\n",
                kReportPhase, YesNo(caps.timeline_semaphore), YesNo(caps.vulkan_memory_model),
                YesNo(caps.deferred_host_operations), YesNo(vk.dedicated_allocation));
        R_Print("RTX capabilities (%s): acceleration_structure=%s ray_query=%s ray_tracing_pipeline=%s\n", kReportPhase,
                YesNo(caps.acceleration_structure), YesNo(caps.ray_query), YesNo(caps.ray_tracing_pipeline));
    }
    if (level >= kReportBasic) {
        R_Print("RTX capability gate: requested=%s (%d), active=%s (%d), require=%d\n",
                rtx_rt_mode_name(rtx_device.requested_mode), rtx_device.requested_mode,
                rtx_rt_mode_name(rtx_device.active_mode), rtx_device.active_mode,
                rtx_setting("rtx_rt_require") ? 1 : 0);
    }
}

// Replaces the whole record, so nothing from a device tried earlier remains. Values from `found`
// come from the extension list, while those from `device` are the query's answers, the same ones
// the gate tests.
void NoteCapabilities(const rtx_noted_extensions& found, const rtx_device_capabilities& device) {
    rtx_device.caps = {.swapchain = found.swapchain,
                       .descriptor_indexing = device.descriptor_indexing,
                       .buffer_device_address = device.buffer_device_address,
                       .timeline_semaphore = found.timeline_semaphore,
                       .vulkan_memory_model = found.vulkan_memory_model,
                       .deferred_host_operations = found.deferred_host_operations,
                       .acceleration_structure = device.acceleration_structure,
                       .ray_query = device.ray_query,
                       .ray_tracing_pipeline = device.ray_tracing_pipeline,
                       .get_memory_requirements2 = found.get_memory_requirements2};
}

}  // namespace

// Zero is also the minor number of Vulkan 1.0, so until the next rtx_create_instance the state
// reads as a request for 1.0.
void rtx_forget_instance_version() { rtx_device.requested_api_minor = 0; }

void rtx_take_async_queue() {
    // Cleared before the early return, so a queue of an earlier device is not kept when overlap is
    // off or the family has a single queue.
    rtx_device.async = {};
    if (!rtx_setting("rtx_rt_async_overlap") || rtx_device.queue_count < 2) return;
    vkGetDeviceQueue(vk.device, vk.queue_family_index, kAsyncQueue, &rtx_device.async.queue);
    // `active` is set only once there is a handle, so it implies a usable `queue`.
    if (!rtx_device.async.queue) return;
    rtx_device.async.active = true;
    R_Print("RTX RT: async queue overlap enabled (family=%u queues=%u)\n", vk.queue_family_index,
            rtx_device.queue_count);
}

void rtx_create_instance() {
    const vk_enabled_instance_extensions extensions = vk_enable_instance_extensions();

    uint32_t loader = VK_API_VERSION_1_0;
    // Vulkan 1.0 loaders do not have this function; a null pointer therefore leaves the version at
    // 1.0.
    if (vkEnumerateInstanceVersion) {
        const VkResult result = vkEnumerateInstanceVersion(&loader);
        if (result != VK_SUCCESS) {
            R_Warn("Vulkan: could not query loader API version (%s); using Vulkan 1.0\n", vk_result_name(result));
            // Set again because the failed call was given the address of `loader` and may have
            // changed it.
            loader = VK_API_VERSION_1_0;
        }
    }
    rtx_device.requested_api_minor = rtx_requested_api_minor(loader);
    R_DeveloperPrint("Vulkan: loader API %u.%u, requesting %u.%u\n", VK_API_VERSION_MAJOR(loader),
                     VK_API_VERSION_MINOR(loader), 1u, rtx_device.requested_api_minor);
    if (rtx_setting("rtx_debug_vk_validation")) {
        R_Warn("Vulkan: rtx_debug_vk_validation is enabled, but this build does not include validation-layer "
               "support\n");
    }

    // The major version is fixed at 1 and the patch at 0: a stored minor of 2 asks for 1.2.0, even
    // when the loader is newer.
    vk_create_instance_for(extensions, VK_MAKE_API_VERSION(0, 1, rtx_device.requested_api_minor, 0));
}

// Tries one physical device and returns 1 once its logical device exists, or 0 when a step fails.
// The order matters: each step reads state that the earlier ones left in vk and rtx_device.
int rtx_try_device(VkPhysicalDevice physical_device, int index) {
    R_Print("...selected physical device: %i\n", index);
    // A device tried earlier may have left these set, and EnabledExtensions only ever turns
    // debug_markers on.
    vk.hdr_metadata = vk.debug_markers = false;
    if (!vk_choose_surface_format(physical_device, vk_surface)) return 0;
    // Formats come before the capability query, which takes vk.color_format as the scene format.
    rtx_choose_formats(physical_device);
    // The queue count stored here later decides whether CreateDevice asks for a second queue.
    if (!vk_choose_queue_family(physical_device, &rtx_device.queue_count)) {
        services.Print(kPrintError, "...failed to find graphics queue family\n");
        return 0;
    }

    const std::vector<VkExtensionProperties> extensions = vk_device_extension_list(physical_device);
    const rtx_noted_extensions found = rtx_note_device_extensions(extensions);
    vk_append_extension_names(extensions);
    const rtx_device_capabilities device =
        rtx_query_device_capabilities(physical_device, found,
                                      {.requested_api_minor = rtx_device.requested_api_minor,
                                       .scene_format = vk.color_format,
                                       .dynamic_resolution = rtx_setting("rtx_rt_dynamic_resolution") != 0});
    // Noted ahead of the checks below, so the record describes this device even if it is then
    // turned down.
    NoteCapabilities(found, device);

    if (!found.swapchain) {
        services.Print(kPrintError, "...required device extension is not available: %s\n", "VK_KHR_swapchain");
        return 0;
    }
    // Both extensions are needed, since EnabledExtensions adds both on this flag. It must be set
    // before that call.
    vk.dedicated_allocation = found.dedicated_allocation && found.get_memory_requirements2;
    rtx_device.requested_mode = rtx_requested_rt_mode(rtx_setting("rtx_rt_mode"));
    // From here on the active mode counts; the requested one is kept for the report. With
    // rtx_rt_mode 2 on a device that lacks an item and rtx_rt_require 0, requested stays 2 and
    // active becomes 0.
    rtx_device.active_mode = PassGate(device, rtx_device.requested_mode);
    const ExtensionList enabled = EnabledExtensions(found, rtx_device.active_mode, device.core_1_2);

    VkPhysicalDeviceFeatures features{};
    if (!vk_choose_base_features(physical_device, features)) return 0;
    if (!CreateDevice(physical_device, enabled, rtx_device.active_mode, features)) return 0;

    // Set only after the device exists, so a failed attempt leaves it false.
    vk.hdr_metadata = found.hdr_metadata;
    if (vk.debug_markers) {
        R_Print("Vulkan: GPU debug markers enabled (rtx_debug_gpu_markers=%d)\n", rtx_setting("rtx_debug_gpu_markers"));
    } else if (rtx_setting("rtx_debug_gpu_markers") >= kMarkerNamingLevel) {
        R_Warn("Vulkan: GPU debug markers requested but unavailable on this device\n");
    }
    ReportCapabilities();
    return 1;
}
