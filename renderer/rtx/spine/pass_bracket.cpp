#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/pass_markers.h"
#include "renderer/vulkan/core/vk.h"

namespace {

/// The marker level at which passes are bracketed.
constexpr int kBracketingLevel = 2;

/// This module's pass kinds, by the Vulkan back end's: the scene resumed with load is the main pass.
constexpr uint32_t kModulePassKinds[kPassVariantCount] = {
    kRtxPassMain,      kRtxPassMain,        kRtxPassScreenMap, kRtxPassLiquidSnapshot,
    kRtxPassPostBloom, kRtxPassDlightAtlas, kRtxPassSpotAtlas, kRtxPassCsmAtlas,
};

/// A marker is open in the frame's command buffer.
bool markerOpen;

bool BracketsPasses() {
    return vk.debug_markers && vkCmdDebugMarkerBeginEXT && vkCmdDebugMarkerEndEXT &&
           rtx_setting("rtx_debug_gpu_markers") >= kBracketingLevel;
}

uint32_t ModulePassKind() { return vk.pass_kind < kPassVariantCount ? kModulePassKinds[vk.pass_kind] : kRtxPassMain; }

void BeginMarker(VkRenderPass render_pass) {
    // This module draws the global fog inside the scene pass, so no render pass of its own carries that name.
    const rtx_pass_identity identity = rtx_identify_render_pass(render_pass, vk.render_pass, VK_NULL_HANDLE);
    char name[kMarkerNameSize];
    VkDebugMarkerMarkerInfoEXT marker = {.sType = VK_STRUCTURE_TYPE_DEBUG_MARKER_MARKER_INFO_EXT, .pMarkerName = name};
    rtx_render_pass_marker(identity, ModulePassKind(), name, marker.color);
    vkCmdDebugMarkerBeginEXT(vk.cmd->command_buffer, &marker);
    markerOpen = true;
}

}  // namespace

void rtx_note_render_pass(VkRenderPass render_pass, bool begin) {
    if (!begin) {
        if (markerOpen) vkCmdDebugMarkerEndEXT(vk.cmd->command_buffer);
        markerOpen = false;
        return;
    }
    if (BracketsPasses()) BeginMarker(render_pass);
}
