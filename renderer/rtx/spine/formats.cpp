/*
 * Picks the formats for depth, scene colour, bloom and captures from the settings and from what
 * the physical device supports, and stores the choices in the shared `vk` state. The base and
 * present formats are inputs here, so they must be set beforehand. Features that lose something to
 * an unsampled depth format are named in warnings, which don't change their settings.
 */
#include "renderer/rtx/spine/formats.h"

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/spine/capability_rules.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/render_targets.h"
#include "renderer/vulkan/resources/textures.h"

namespace {

/// The format that captures are converted to.
constexpr VkFormat kCaptureFormat = VK_FORMAT_R8G8B8A8_UNORM;

/// Told once in the module's life, however often the device is made again.
bool halfFloatRefusalTold;

VkFormatFeatureFlags Features(VkPhysicalDevice physical_device, VkFormat format, bool linear) {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(physical_device, format, &properties);
    return linear ? properties.linearTilingFeatures : properties.optimalTilingFeatures;
}

// The mask may hold several bits, and the comparison asks for every one of them: a format that can
// be sampled but not blitted fails a mask of both.
bool Offers(VkPhysicalDevice physical_device, VkFormat format, VkFormatFeatureFlags feature, bool linear) {
    return (Features(physical_device, format, linear) & feature) == feature;
}

// Gathers the settings and the half-float features into one record and leaves the decision to the
// rule. An unset r_hdrPrecision is passed on as absent, so it can be told apart from a precision
// of 0.
void ChooseSceneFormats(VkPhysicalDevice physical_device) {
    const rtx_scene_formats formats = rtx_choose_scene_formats({
        .fbo = R_CvarIntegerOr(r_fbo, 0) != 0,
        .hdr = R_CvarIntegerOr(r_hdr, 0),
        .has_precision = r_hdrPrecision != nullptr,
        .precision = R_CvarIntegerOr(r_hdrPrecision, 0),
        .base = vk.base_format.format,
        .half_float_features = Features(physical_device, VK_FORMAT_R16G16B16A16_SFLOAT, false),
    });
    vk.color_format = formats.color;
    vk.bloom_format = formats.bloom;
    // The refusal is remembered outside the device state, so making the device again doesn't
    // repeat the warning.
    if (formats.half_float_refused && !halfFloatRefusalTold) {
        halfFloatRefusalTold = true;
        R_Warn("RTX: r_hdr requested floating-point scene storage but %s lacks the required color, sampling, "
               "transfer, and blit features; using %s SDR storage\n",
               "VK_FORMAT_R16G16B16A16_SFLOAT", vk_format_name(vk.base_format.format));
    }
}

/// Captures are blitted into their format when the device can; without the off-screen chain they are taken from
/// the presented image.
void ChooseCaptureFormat(VkPhysicalDevice physical_device) {
    const bool fbo = R_CvarIntegerOr(r_fbo, 0) != 0;
    const VkFormat source = fbo ? kCaptureFormat : vk.present_format.format;
    // The source is tested for optimal tiling and the target for linear tiling, and a blit needs
    // both.
    vk.blit_enabled = Offers(physical_device, source, VK_FORMAT_FEATURE_BLIT_SRC_BIT, false) &&
                      Offers(physical_device, kCaptureFormat, VK_FORMAT_FEATURE_BLIT_DST_BIT, true);
    // With the off-screen chain the source already has the capture format, so that format holds
    // even without blits. Without the chain, only a blit can convert the presented image. If that
    // is missing, captures keep the present format.
    vk.capture_format = fbo || vk.blit_enabled ? kCaptureFormat : vk.present_format.format;
}

// Each warning depends on its own setting, so several can appear together, or none. Depth fade and
// world cel shading share one.
void WarnUnsampledDepth() {
    if (rtx_device.depth_sampleable) return;
    const char* depth = vk_format_name(vk.depth_format);
    if (R_CvarIntegerOr(r_globalFog, 0)) {
        R_Warn("RTX: depth format %s cannot be sampled; per-map global fog will be disabled on this device\n", depth);
    }
    if (R_CvarIntegerOr(r_depthFade, 0) || R_CvarIntegerOr(r_celShadingWorld, 0)) {
        R_Warn("RTX: depth format %s cannot be sampled; soft-particle depth fade will use authored blending only\n",
               depth);
    }
    if (R_CvarIntegerOr(r_liquid, 0) > 0) {
        R_Warn("RTX: depth format %s cannot be sampled; enhanced liquids will keep refraction/reflection but disable "
               "foreground depth rejection\n",
               depth);
    }
}

}  // namespace

// The depth format comes first, because the sampling test reads it and the warnings read that
// test's result.
void rtx_choose_formats(VkPhysicalDevice physical_device) {
    vk_choose_depth_format(physical_device);
    rtx_device.depth_sampleable = Offers(physical_device, vk.depth_format, VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT, false);
    ChooseSceneFormats(physical_device);
    ChooseCaptureFormat(physical_device);
    WarnUnsampledDepth();
}
