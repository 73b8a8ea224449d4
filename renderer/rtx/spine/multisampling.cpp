/*
 * Decides between single-sample and multisampled rendering and writes the outcome to vk.fbo,
 * vk.msaa, vk_raster_samples and vk_supported_samples. It starts from one sample and moves to more
 * only if off-screen rendering is on, multisampling is requested, no consumer of the scene depth
 * takes precedence and a supported count is found. It reads the active mode and depth_sampleable
 * from rtx_device, so both must be settled before it runs.
 */
#include "renderer/rtx/spine/multisampling.h"

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/spine/capability_rules.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/vulkan/core/sizes.h"
#include "renderer/vulkan/core/vk.h"

namespace {

/// Depth fade reads the scene depth through a descriptor set of its own.
constexpr uint32_t kSetsForDepthFade = 3;

bool DepthFadeWanted() { return R_CvarIntegerOr(r_depthFade, 0) || R_CvarIntegerOr(r_celShadingWorld, 0); }

/// False, with its warning, when a single-sample consumer of the scene depth takes precedence.
bool MultisamplingAllowed(const VkPhysicalDeviceLimits& limits) {
    if (rtx_device.active_mode == kRtModePipeline) {
        R_Warn("RTX RT: disabling raster MSAA; temporal/spatial RT reconstruction supplies antialiasing and the "
               "post-RT overlay is single-sample\n");
        return false;
    }
    // Multisampling gives way only where depth fade could work: with a limit of two bound
    // descriptor sets it could not, so multisampling stays allowed.
    if (DepthFadeWanted() && rtx_device.depth_sampleable && limits.maxBoundDescriptorSets >= kSetsForDepthFade) {
        R_Warn("RTX: disabling raster MSAA so soft-particle depth fade can sample the active scene depth; set "
               "r_depthFade 0 and vid_restart to retain MSAA\n");
        return false;
    }
    return true;
}

// Changes no setting; it tells the user which effects are lost or reduced once multisampling is
// on.
void WarnSingleSampleConsumers() {
    if (R_CvarIntegerOr(r_globalFog, 0) && rtx_device.depth_sampleable) {
        R_Warn("RTX: per-map global fog is unavailable with raster MSAA enabled; disable r_ext_multisample or use RT "
               "pipeline mode 2\n");
    }
    if (DepthFadeWanted()) {
        R_Warn("RTX: soft-particle depth fade is unavailable with raster MSAA enabled; authored particle blending "
               "remains active\n");
    }
    if (R_CvarIntegerOr(r_liquid, 0) > 0) {
        R_Warn("RTX: enhanced liquids keep color refraction/reflection with raster MSAA, but foreground depth "
               "rejection requires single-sample composition (or RT pipeline mode 2)\n");
    }
}

}  // namespace

void rtx_choose_multisampling(const VkPhysicalDeviceLimits& limits) {
    vk.fbo = R_CvarIntegerOr(r_fbo, 0) != 0;
    // Set before the early returns below, so a refusal leaves a complete single-sample state.
    vk.msaa = false;
    vk_raster_samples = VK_SAMPLE_COUNT_1_BIT;
    // Colour and depth are rendered together, so a count must be supported by both: colour mask 15
    // and depth mask 5 leave 5, that is 1 and 4 samples.
    vk_supported_samples = limits.framebufferColorSampleCounts & limits.framebufferDepthSampleCounts;
    const int requested = R_CvarIntegerOr(r_ext_multisample, 0);
    // MultisamplingAllowed comes last because it prints: its warnings appear only when
    // multisampling would otherwise be tried.
    if (!vk.fbo || !requested || !MultisamplingAllowed(limits)) return;
    // A count that halves all the way down to one sample leaves multisampling off.
    const rtx_sample_choice choice = rtx_choose_sample_count(requested, vk_supported_samples);
    if (!choice.msaa) return;
    vk.msaa = true;
    vk_raster_samples = VkSampleCountFlagBits(choice.count);
    R_Print("...using %ix MSAA\n", choice.count);
    WarnSingleSampleConsumers();
}
