#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/resources/render_passes.h"

// The names and colours that bracket each render pass in a GPU capture, when debug markers are on.

/// What a render pass is drawing, in this module's numbering.
enum rtx_pass_kind : uint32_t {
    kRtxPassMain = 0,
    kRtxPassScreenMap = 1,
    kRtxPassLiquidSnapshot = 2,
    kRtxPassPostBloom = 3,
    kRtxPassDlightAtlas = 4,
    kRtxPassSpotAtlas = 5,
    kRtxPassCsmAtlas = 6,
};

/// The render passes that have a marker of their own; the rest share "unknown".
enum class rtx_marked_pass {
    kMain,
    kMainLoad,
    kShadowAtlas,
    kPostBloom,
    kGlobalFog,
    kBloomExtract,
    kBlur,
    kCapture,
    kGamma,
    kScreenMap,
    kMotionBlur,
    kOther,
};

/// Which marked pass a handle is, and for a blur its level.
struct rtx_pass_identity {
    rtx_marked_pass pass;
    uint32_t blur_level;
};
/// Looks the handle up among the module's render passes; the global fog pass is this module's own.
rtx_pass_identity rtx_identify_render_pass(VkRenderPass render_pass, const vk_render_passes& passes,
                                           VkRenderPass global_fog);

/// Brackets a render pass of the frame with its marker, when markers are on at the level that brackets passes.
void rtx_note_render_pass(VkRenderPass render_pass, bool begin);

/// The longest marker name, terminator included.
constexpr int kMarkerNameSize = 64;
/// Writes the marker's name and its colour (alpha 1). The shadow atlas is named by the pass kind it is drawn in.
void rtx_render_pass_marker(const rtx_pass_identity& identity, uint32_t pass_kind, std::span<char> name,
                            float (&color)[4]);
