/*
 * Passes object names and command-buffer labels to whichever debugging extension is loaded. Each
 * function tests its entry-point pointer before the call, so callers need no test of their own and
 * nothing happens without the extension. Object names can fall back to the debug-marker extension,
 * while labels go through debug utils alone.
 */
#include "renderer/vulkan/api/debug_names.h"

#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"

namespace {

// The label holds the name's pointer and not a copy, so the text must stay valid until the label
// has been passed to Vulkan.
VkDebugUtilsLabelEXT Label(const char* name, vk_label_color color) {
    return {.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT,
            .pLabelName = name,
            .color = {color.r, color.g, color.b, color.a}};
}

}  // namespace

void vk_set_object_name(VkObjectType type, uint64_t handle, const char* name) {
    // The naming calls need both a device and an object, so a name given before the device exists
    // is dropped.
    if (!handle || !vk.device) return;
    // Debug utils wins when both extensions are loaded, so an object is named once.
    if (vkSetDebugUtilsObjectNameEXT) {
        const VkDebugUtilsObjectNameInfoEXT info = {.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT,
                                                    .objectType = type,
                                                    .objectHandle = handle,
                                                    .pObjectName = name};
        vkSetDebugUtilsObjectNameEXT(vk.device, &info);
    } else if (vkDebugMarkerSetObjectNameEXT) {
        // The debug-report object types number the same objects as the core ones.
        const VkDebugMarkerObjectNameInfoEXT info = {.sType = VK_STRUCTURE_TYPE_DEBUG_MARKER_OBJECT_NAME_INFO_EXT,
                                                     .objectType = static_cast<VkDebugReportObjectTypeEXT>(type),
                                                     .object = handle,
                                                     .pObjectName = name};
        vkDebugMarkerSetObjectNameEXT(vk.device, &info);
    }
}

void vk_begin_label(VkCommandBuffer command_buffer, const char* name, vk_label_color color) {
    if (!vkCmdBeginDebugUtilsLabelEXT) return;
    const VkDebugUtilsLabelEXT label = Label(name, color);
    vkCmdBeginDebugUtilsLabelEXT(command_buffer, &label);
}

void vk_end_label(VkCommandBuffer command_buffer) {
    // Tests its own pointer, apart from the one vk_begin_label tests. With both loaded, each begin
    // on a command buffer needs one end.
    if (vkCmdEndDebugUtilsLabelEXT) vkCmdEndDebugUtilsLabelEXT(command_buffer);
}

void vk_insert_label(VkCommandBuffer command_buffer, const char* name, vk_label_color color) {
    if (!vkCmdInsertDebugUtilsLabelEXT) return;
    const VkDebugUtilsLabelEXT label = Label(name, color);
    vkCmdInsertDebugUtilsLabelEXT(command_buffer, &label);
}
