/*
 * Loads the entry points of optional device extensions and withdraws a capability whose required
 * pointers stay null. It walks a table of groups, skips those whose flag in `vk` is already off
 * and looks up the rest on the device. The device must exist and its flags must be set before this
 * runs.
 */
#include <span>

#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/hooks.h"

namespace {

/// Entry points that an optional capability needs; the capability is turned off when one of the first
/// `needed` of them is missing.
struct OptionalGroup {
    bool vk_device_caps::*capability;
    std::span<const vk_entry_point> entry_points;
    size_t needed;
};

// Rows are marked optional, so a missing function is not fatal in the lookup and the loop below
// decides what it means.
#define ZARN_ENTRY(name) \
    { #name, reinterpret_cast < PFN_vkVoidFunction*>(&name), true }
const vk_entry_point kDedicatedAllocation[] = {ZARN_ENTRY(vkGetBufferMemoryRequirements2KHR),
                                               ZARN_ENTRY(vkGetImageMemoryRequirements2KHR)};
const vk_entry_point kDebugUtils[] = {ZARN_ENTRY(vkSetDebugUtilsObjectNameEXT),
                                      ZARN_ENTRY(vkCmdBeginDebugUtilsLabelEXT), ZARN_ENTRY(vkCmdEndDebugUtilsLabelEXT),
                                      ZARN_ENTRY(vkCmdInsertDebugUtilsLabelEXT)};
const vk_entry_point kDebugMarkers[] = {ZARN_ENTRY(vkDebugMarkerSetObjectNameEXT)};
const vk_entry_point kHdrMetadata[] = {ZARN_ENTRY(vkSetHdrMetadataEXT)};
const vk_entry_point kSync2[] = {ZARN_ENTRY(vkCmdPipelineBarrier2KHR)};
const vk_entry_point kDynamicRendering[] = {ZARN_ENTRY(vkCmdBeginRenderingKHR), ZARN_ENTRY(vkCmdEndRenderingKHR)};
const vk_entry_point kDepthResolve[] = {ZARN_ENTRY(vkCreateRenderPass2KHR)};
#undef ZARN_ENTRY

// The last number makes the order within a group matter. With 1, debug_utils depends on
// vkSetDebugUtilsObjectNameEXT alone; with 0, debug_markers stays on whatever the lookup finds.
const OptionalGroup kOptionalGroups[] = {
    {&vk_device_caps::dedicated_allocation, kDedicatedAllocation, std::size(kDedicatedAllocation)},
    {&vk_device_caps::debug_utils, kDebugUtils, 1},
    {&vk_device_caps::debug_markers, kDebugMarkers, 0},
    {&vk_device_caps::hdr_metadata, kHdrMetadata, std::size(kHdrMetadata)},
    {&vk_device_caps::sync2, kSync2, std::size(kSync2)},
    {&vk_device_caps::dynamic_rendering, kDynamicRendering, std::size(kDynamicRendering)},
    {&vk_device_caps::depth_resolve, kDepthResolve, std::size(kDepthResolve)},
};

}  // namespace

void vk_load_optional_device_functions() {
    for (const OptionalGroup& group : kOptionalGroups) {
        // A reference into `vk`, so clearing it below turns the capability off for every reader of
        // the record.
        bool& capability = vk.*group.capability;
        if (!capability) continue;
        vk_load_device_table(group.entry_points, vk.device);
        for (size_t i = 0; i < group.needed; ++i) {
            if (!*group.entry_points[i].slot) capability = false;
        }
    }
}
