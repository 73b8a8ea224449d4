/*
 * Builds and destroys the pipelines of the full-screen passes. A table gives each kind its shader,
 * render pass, sample count and blend, and a switch gives the slot where its handle is kept. The
 * current settings are packed into specialization constants at build time, so a changed setting
 * reaches a shader only when its pipeline is built again. Blur pipelines bypass the table but
 * share the same builder. Creation needs the render passes, shader modules and image sizes to
 * exist already, and a kind that is not built leaves a null slot for the drawing code to test.
 */
#include "renderer/vulkan/post/post_pipelines.h"

#include <bit>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_grade_lut.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/math/white_balance.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/pipelines/spec_constants.h"
#include "renderer/vulkan/post/post_rules.h"

namespace {

/// How a kind blends over its target.
enum class PostBlend { kNone, kAdd, kBrighten, kAlpha };

// One row of fixed facts about a kind. The name serves both as the debug name and in the warning
// for a failed optional pipeline.
struct PostKindInfo {
    const char* name;
    // Pointers to members, because the table is a compile-time constant while the handles exist
    // only at run time; they are looked up in vk when a pipeline is built.
    VkShaderModule vk_shader_modules::*fragment;
    VkRenderPass vk_render_passes::*render_pass;
    /// Drawn into the multisampled scene, else into a single-sample image.
    bool scene_samples;
    PostBlend blend;
    /// A failure turns the feature off instead of stopping the renderer.
    bool optional;
    /// Laid over one view: each draw sets the scissor to the view's area, so that an inset view leaves the rest of
    /// the picture alone.
    bool per_view = false;
};

using M = vk_shader_modules;
using R = vk_render_passes;
// Indexed by the numeric value of vk_post_kind, so rows must stay in the order of the enum.
// Several kinds share a shader and differ in target, blend or specialization constants. Rows that
// leave out the last value are not per view.
constexpr PostKindInfo kPostKinds[] = {
    {"gamma-correction pipeline", &M::gamma_frag, &R::gamma, false, PostBlend::kNone, false},
    {"bloom extraction pipeline", &M::bloom_extract_frag, &R::bloom_extract, false, PostBlend::kNone, false},
    {"bloom blend pipeline", &M::bloom_blend_frag, &R::post_bloom, true, PostBlend::kAdd, false},
    {"capture buffer pipeline", &M::gamma_frag, &R::capture, false, PostBlend::kNone, false},
    {"bloom blend cel-outline pipeline", &M::bloom_blend_frag, &R::post_bloom, true, PostBlend::kBrighten, false},
    {"world cel depth-outline pipeline", &M::cel_outline_frag, &R::main_load, true, PostBlend::kAlpha, false, true},
    {"motion blur scene pipeline", &M::motion_blur_frag, &R::motion_blur, false, PostBlend::kNone, false},
    {"motion blur scene copy pipeline", &M::motion_blur_frag, &R::main_load, true, PostBlend::kNone, false},
    {"cubemap capture pipeline", &M::gamma_frag, &R::capture, false, PostBlend::kNone, false},
    {"liquid scene snapshot pipeline", &M::liquid_copy_frag, &R::liquid_snapshot, false, PostBlend::kNone, false},
    {"global fog overlay pipeline", &M::global_fog_frag, &R::main_load, true, PostBlend::kAlpha, true, true},
    {"underwater view scene pipeline", &M::underwater_frag, &R::underwater, false, PostBlend::kNone, true},
    {"underwater view scene copy pipeline", &M::underwater_frag, &R::main_load, true, PostBlend::kNone, true},
    {"menu soft focus halve pipeline", &M::menu_blur_frag, &R::menu_blur, false, PostBlend::kNone, false},
    {"menu soft focus level pipeline", &M::menu_blur_frag, &R::menu_blur, false, PostBlend::kNone, false},
    {"menu soft focus composite pipeline", &M::menu_blur_frag, &R::main_load, true, PostBlend::kAlpha, false},
};

// Error text for vk_check, not code that runs.
constexpr const char* kCreateCall =
    "vkCreateGraphicsPipelines( vk.device, vk.pipelineCache, 1, &create_info, NULL, pipeline )";

const PostKindInfo& Info(vk_post_kind kind) { return kPostKinds[uint32_t(kind)]; }

// Returns a reference so that a rebuild destroys and replaces the handle in place. The cubemap
// pipeline lives in vk.cubemap_capture and not in vk.post, so vk_destroy_post_pipelines does not
// release it.
VkPipeline& Slot(vk_post_kind kind) {
    vk_post_pipelines& p = vk.post;
    switch (kind) {
        case vk_post_kind::kGamma: return p.gamma_pipeline;
        case vk_post_kind::kBloomExtract: return p.bloom_extract_pipeline;
        case vk_post_kind::kBloomBlend: return p.bloom_blend_pipeline;
        case vk_post_kind::kCapture: return p.capture_pipeline;
        case vk_post_kind::kBloomBlendCelOutline: return p.bloom_blend_cel_pipeline;
        case vk_post_kind::kWorldCelOutline: return p.cel_outline_pipeline;
        case vk_post_kind::kMotionBlur: return p.motion_blur_pipeline;
        case vk_post_kind::kMotionBlurCopy: return p.motion_blur_copy_pipeline;
        case vk_post_kind::kCubemapCapture: return vk.cubemap_capture.pipeline;
        case vk_post_kind::kLiquidSnapshot: return p.liquid_snapshot_pipeline;
        case vk_post_kind::kGlobalFog: return p.global_fog_pipeline;
        case vk_post_kind::kUnderwater: return p.underwater_pipeline;
        case vk_post_kind::kUnderwaterCopy: return p.underwater_copy_pipeline;
        case vk_post_kind::kMenuBlurHalve: return p.menu_blur_pipeline[0];
        case vk_post_kind::kMenuBlurLevel: return p.menu_blur_pipeline[1];
        case vk_post_kind::kMenuBlurComposite: return p.menu_blur_pipeline[2];
    }
    // Reached only by a value without a case. A new kind needs a case above, or building it would
    // replace the gamma pipeline.
    return p.gamma_pipeline;
}

VkPipelineColorBlendAttachmentState BlendState(PostBlend blend) {
    // The write mask is set even when blending is off, since a zero mask would write nothing. The
    // fields not named are zero, which leaves blending disabled.
    VkPipelineColorBlendAttachmentState state = {.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                                                   VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};
    if (blend == PostBlend::kNone) return state;
    state.blendEnable = VK_TRUE;
    state.colorBlendOp = state.alphaBlendOp = VK_BLEND_OP_ADD;
    switch (blend) {
        case PostBlend::kAdd:
        case PostBlend::kBrighten:
            // Adding 0.3 over 0.5 gives 0.8. Brightening multiplies the source by the target
            // first, so the same values give 0.3 * 0.5 + 0.5 = 0.65, and a black target stays
            // black.
            state.srcColorBlendFactor = blend == PostBlend::kAdd ? VK_BLEND_FACTOR_ONE : VK_BLEND_FACTOR_DST_COLOR;
            state.dstColorBlendFactor = VK_BLEND_FACTOR_ONE;
            state.srcAlphaBlendFactor = state.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
            break;
        default:
            // Ordinary alpha blending: a source alpha of 0.25 takes a quarter of the source and
            // three quarters of the target. The alpha channel accumulates instead, so 0.25 over
            // 0.5 gives 0.25 + 0.5 * 0.75 = 0.625.
            state.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
            state.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
            state.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
            state.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
            break;
    }
    return state;
}

/// What the full-screen pipelines have in common: the quad from the vertex index, a fixed viewport, no depth.
struct FullScreenPipeline {
    /// The scissor is set with each draw, else it is the viewport.
    bool dynamic_scissor = false;
    VkShaderModule fragment;
    VkRenderPass render_pass;
    VkPipelineLayout layout;
    // Must equal the sample count of the render pass's attachments, or the pipeline is invalid.
    VkSampleCountFlagBits samples;
    VkViewport viewport;
    VkPipelineColorBlendAttachmentState blend;
    // Borrowed, not owned: the block it points into has to live until BuildFullScreen returns.
    const VkSpecializationInfo* constants;
};

// Returns the raw result so that the caller decides whether a failure is fatal. The structures
// live on this stack frame, which is enough because Vulkan reads them only during the create call.
VkResult BuildFullScreen(const FullScreenPipeline& p, VkPipeline* pipeline) {
    const VkPipelineShaderStageCreateInfo stages[] = {{.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                       .stage = VK_SHADER_STAGE_VERTEX_BIT,
                                                       .module = vk.modules.gamma_vert,
                                                       .pName = "main"},
                                                      {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                       .stage = VK_SHADER_STAGE_FRAGMENT_BIT,
                                                       .module = p.fragment,
                                                       .pName = "main",
                                                       .pSpecializationInfo = p.constants}};
    // Left empty because no vertex buffer is bound.
    const VkPipelineVertexInputStateCreateInfo vertex_input = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    const VkPipelineInputAssemblyStateCreateInfo input_assembly = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
        .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP};
    // Fractions of the viewport are cut off here. With a dynamic scissor this rectangle is
    // ignored, but the scissor count of 1 still applies.
    const VkRect2D scissor = {{int32_t(p.viewport.x), int32_t(p.viewport.y)},
                              {uint32_t(p.viewport.width), uint32_t(p.viewport.height)}};
    const VkPipelineViewportStateCreateInfo viewport = {.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO,
                                                        .viewportCount = 1,
                                                        .pViewports = &p.viewport,
                                                        .scissorCount = 1,
                                                        .pScissors = &scissor};
    // Nothing is culled, so the winding of the strip does not matter.
    const VkPipelineRasterizationStateCreateInfo rasterization = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
        .polygonMode = VK_POLYGON_MODE_FILL,
        .cullMode = VK_CULL_MODE_NONE,
        .frontFace = VK_FRONT_FACE_CLOCKWISE,
        .lineWidth = 1.0f};
    const VkPipelineMultisampleStateCreateInfo multisample = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
        .rasterizationSamples = p.samples,
        .minSampleShading = 1.0f};
    // Depth test, depth write and stencil are off through zeroed fields. The structure is still
    // supplied because Vulkan requires it when the pass has a depth attachment, as the scene pass
    // does.
    const VkPipelineDepthStencilStateCreateInfo depth = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO, .maxDepthBounds = 1.0f};
    const VkPipelineColorBlendStateCreateInfo blend = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
        .attachmentCount = 1,
        .pAttachments = &p.blend};
    constexpr VkDynamicState kScissorState = VK_DYNAMIC_STATE_SCISSOR;
    const VkPipelineDynamicStateCreateInfo dynamic = {.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
                                                      .dynamicStateCount = 1,
                                                      .pDynamicStates = &kScissorState};
    // No base pipeline is used; -1 is the value for none.
    const VkGraphicsPipelineCreateInfo create_info = {.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                                      .stageCount = 2,
                                                      .pStages = stages,
                                                      .pVertexInputState = &vertex_input,
                                                      .pInputAssemblyState = &input_assembly,
                                                      .pViewportState = &viewport,
                                                      .pRasterizationState = &rasterization,
                                                      .pMultisampleState = &multisample,
                                                      .pDepthStencilState = &depth,
                                                      .pColorBlendState = &blend,
                                                      .pDynamicState = p.dynamic_scissor ? &dynamic : nullptr,
                                                      .layout = p.layout,
                                                      .renderPass = p.render_pass,
                                                      .subpass = 0,
                                                      .basePipelineIndex = -1};
    return vkCreateGraphicsPipelines(vk.device, vk.pipelineCache, 1, &create_info, nullptr, pipeline);
}

/// Destroys a pipeline that is rebuilt; the frames in flight may still use it.
void DestroyInUse(VkPipeline& pipeline) {
    // An empty slot returns before the wait, so a first build does not stall the device.
    if (!pipeline) return;
    // Waits for the whole device and not just one frame, since a pipeline may not be destroyed
    // while submitted commands still use it.
    vk_check(vkDeviceWaitIdle(vk.device), "vkDeviceWaitIdle( vk.device )");
    vkDestroyPipeline(vk.device, pipeline, nullptr);
    // Cleared so that the slot does not keep a dead handle if the build that follows fails.
    pipeline = VK_NULL_HANDLE;
}

bool On(const CvarRecord* cvar) { return cvar && cvar->integer != 0; }

vk_channel_maxima PresentChannelMaxima() {
    // The maxima follow the format that is presented. An unknown format gets the default, so
    // dithering goes on with an assumed depth.
    if (const std::optional<vk_channel_maxima> maxima = vk_format_channel_maxima(vk.present_format.format)) {
        return *maxima;
    }
    R_Print("Format %s not recognized, dither to assume 8bpc\n", vk_format_name(vk.base_format.format));
    return kDefaultChannelMaxima;
}

vk_matrix3 WhiteBalance() {
    // The limits keep a zero or mistyped temperature from reaching the matrix calculation: 0 is
    // treated as 1000 and 65000 as 40000.
    constexpr float kMinKelvin = 1000, kMaxKelvin = 40000;
    const Matrix3 matrix =
        R_WhiteBalanceMatrix(B_ClampFloat(kMinKelvin, kMaxKelvin, r_colorGradeWhitePoint->value),
                             B_ClampFloat(kMinKelvin, kMaxKelvin, r_colorGradeAdaptWhitePoint->value));
    vk_matrix3 rows{};
    for (int row = 0; row < 3; ++row) rows[row] = {matrix[row].x, matrix[row].y, matrix[row].z};
    return rows;
}

// Without a hook the scene counts as gradable; the hook can only withhold it.
bool SceneGradable() { return !vk_hooks().scene_gradable || vk_hooks().scene_gradable(); }

vk_post_settings ReadSettings() {
    // These stand in where a setting goes through R_CvarValueOr. Settings read directly, such as
    // r_gamma and r_hdr, have no fallback and must be registered before the first pipeline is
    // built.
    constexpr float kDefaultLutScale = 4, kDefaultCrtAmount = 1, kDefaultScanlines = 0.55f, kDefaultMask = 0.35f;
    constexpr float kDefaultCurvature = 0.01f, kDefaultChromatic = 1.35f;
    vk_post_settings s = {.gamma = r_gamma->value,
                          .overbright_bits = overbright.bits,
                          .greyscale = r_greyscale->value,
                          .bloom_threshold = r_bloom_threshold->value,
                          .bloom_intensity = r_bloom_intensity->value,
                          .bloom_threshold_mode = r_bloom_threshold_mode->integer,
                          .bloom_modulate = r_bloom_modulate->integer,
                          .dither = r_dither->integer,
                          .channels = PresentChannelMaxima(),
                          .hdr_output = vk.hdr_active,
                          .paper_white = r_hdrDisplayPaperWhite->value,
                          .max_luminance = r_hdrDisplayMaxLuminance->value,
                          .display_peak = vk.display_output.valid ? vk.display_output.peakNits : 0.0f,
                          .scene_linear = r_hdr->integer > 0,
                          .tonemap = r_tonemap->integer,
                          .exposure = r_tonemapExposure->value,
                          .soft_knee = r_bloom_soft_knee->value,
                          .color_grade = r_colorGrade->integer,
                          .scene_gradable = SceneGradable(),
                          .lift = r_colorGradeLift->text,
                          .grade_gamma = r_colorGradeGamma->text,
                          .gain = r_colorGradeGain->text,
                          .white_balance = {},
                          .lut_size = 0,
                          .lut_scale = R_CvarValueOr(r_colorGradeLUTScale, kDefaultLutScale),
                          .crt = On(r_crt),
                          .crt_amount = R_CvarValueOr(r_crtAmount, kDefaultCrtAmount),
                          .crt_scanlines = R_CvarValueOr(r_crtScanlineStrength, kDefaultScanlines),
                          .crt_mask = R_CvarValueOr(r_crtMaskStrength, kDefaultMask),
                          .crt_curvature = R_CvarValueOr(r_crtCurvature, kDefaultCurvature),
                          .crt_chromatic = R_CvarValueOr(r_crtChromatic, kDefaultChromatic)};
    // The mode is worked out from the values just read, so it has to come after them. The matrix
    // and the table size are fetched only for modes that use them; otherwise the matrix stays
    // empty and the size 0.
    const int mode = vk_color_grade_mode(s);
    if (vk_grade_balances(mode)) s.white_balance = WhiteBalance();
    // Only the table's size matters for the constants; the image itself is handed out by
    // vk_color_grade_lut.
    if (vk_grade_uses_lut(mode)) R_ColorGradeLut(&s.lut_size);
    return s;
}

/// The presented picture sits between the side bars of a scaled output.
VkViewport GammaViewport() {
    // The offset is taken off both sides: a 1920 wide window with an offset of 240 leaves 1920 -
    // 480 = 1440 for the picture. This uses the window size, not the render size.
    const float x = float(vk.scaled_output.x_offset), y = float(vk.scaled_output.y_offset);
    return {x, y, float(display.windowWidth) - 2 * x, float(display.windowHeight) - 2 * y, 0.0f, 1.0f};
}

void CreateAtRenderSize(vk_post_kind kind) {
    vk_create_post_pipeline(kind, uint32_t(display.config.videoWidth), uint32_t(display.config.videoHeight));
}

}  // namespace

// Replaces the pipeline of this kind and returns the new handle, or null if an optional one
// failed. The size becomes a fixed viewport, so a size change needs a rebuild; kGamma ignores it
// and takes the viewport from the window.
VkPipeline vk_create_post_pipeline(vk_post_kind kind, uint32_t width, uint32_t height) {
    const PostKindInfo& info = Info(kind);
    VkPipeline& slot = Slot(kind);
    DestroyInUse(slot);
    // The two bloom blends are built against the blend layout, so they have to be drawn with sets
    // bound through that layout too.
    const bool blends = kind == vk_post_kind::kBloomBlend || kind == vk_post_kind::kBloomBlendCelOutline;
    // A named local on purpose: the pipeline description keeps a pointer into it, and a temporary
    // would be gone before the build. Settings are read again for each kind, so a single rebuild
    // picks up current values.
    const vk_spec_block<kPostSpecConstantCount> constants(vk_post_spec_constants(kind, ReadSettings()));
    // A fog overlay with a pass of its own draws there, over the single-sample scene colour.
    const bool own_fog_pass = kind == vk_post_kind::kGlobalFog && vk.render_pass.global_fog;
    const FullScreenPipeline p = {
        .dynamic_scissor = info.per_view,
        .fragment = vk.modules.*info.fragment,
        .render_pass = own_fog_pass ? vk.render_pass.global_fog : vk.render_pass.*info.render_pass,
        .layout = blends ? vk.pipeline_layout_blend : vk.pipeline_layout_post_process,
        .samples = info.scene_samples && !own_fog_pass ? vk_raster_samples : VK_SAMPLE_COUNT_1_BIT,
        .viewport =
            kind == vk_post_kind::kGamma ? GammaViewport() : VkViewport{0, 0, float(width), float(height), 0.0f, 1.0f},
        .blend = BlendState(info.blend),
        .constants = &constants.info};
    const VkResult result = BuildFullScreen(p, &slot);
    // A null handle counts as a failure even when the result reports success. The slot is left
    // null, which vk_draw_global_fog and the underwater test read as the feature being off.
    if (info.optional && (result != VK_SUCCESS || !slot)) {
        if (slot) vkDestroyPipeline(vk.device, slot, nullptr);
        slot = VK_NULL_HANDLE;
        R_Warn("WARNING: Vulkan optional %s failed (%s); feature disabled\n", info.name, vk_result_name(result));
        return VK_NULL_HANDLE;
    }
    // For kinds that are not optional a failed result goes to vk_check, so naming the object comes
    // after it.
    vk_check(result, kCreateCall);
    vk_name(VK_OBJECT_TYPE_PIPELINE, slot, info.name);
    return slot;
}

// Builds one direction of one blur level. The index also picks the render pass, and the width and
// height must be those of that level, since they set both the viewport and the tap distance.
VkPipeline vk_create_blur_pipeline(uint32_t index, uint32_t width, uint32_t height, bool horizontal) {
    /// Texels between the blur's taps.
    constexpr float kTapSpacing = 1.2f;
    VkPipeline& slot = vk.post.blur_pipeline[index];
    DestroyInUse(slot);
    // Only one axis gets an offset, which makes the blur one-dimensional; the pair of pipelines
    // together blurs both ways. On a 960 wide level the horizontal step is 1.2 / 960 = 0.00125 in
    // texture coordinates.
    const float x = horizontal ? kTapSpacing / float(width) : 0.0f;
    const float y = horizontal ? 0.0f : kTapSpacing / float(height);
    // Specialization data is passed as raw 32-bit words, so the bits of the floats are kept. A
    // numeric conversion would turn 0.00125 into 0.
    const vk_spec_block<3> constants(
        {std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(1.0f)});
    const FullScreenPipeline p = {.fragment = vk.modules.blur_frag,
                                  .render_pass = vk.render_pass.blur[index],
                                  .layout = vk.pipeline_layout_post_process,
                                  .samples = VK_SAMPLE_COUNT_1_BIT,
                                  .viewport = {0, 0, float(width), float(height), 0.0f, 1.0f},
                                  .blend = BlendState(PostBlend::kNone),
                                  .constants = &constants.info};
    vk_check(BuildFullScreen(p, &slot), kCreateCall);
    // Two indices share a level number: index 4 is named horizontal 3 and index 5 vertical 3.
    vk_name(VK_OBJECT_TYPE_PIPELINE, slot,
            B_FormatTemp("%s blur pipeline %i", horizontal ? "horizontal" : "vertical", int(index / 2 + 1)));
    return slot;
}

void vk_create_post_pipelines() {
    // Comes before the early return, so it is applied even when the framebuffer path is off.
    vk_apply_hdr_metadata();
    if (!vk.fbo) return;
    CreateAtRenderSize(vk_post_kind::kGamma);
    CreateAtRenderSize(vk_post_kind::kWorldCelOutline);
    // A module that gives the overlay a pass of its own draws it there.
    const bool fog = vk.render_pass.global_fog || r_globalFog->integer;
    // The module test covers a shader that was not loaded, which leaves the slot empty instead of
    // attempting a build.
    if (fog && vk.modules.global_fog_frag) CreateAtRenderSize(vk_post_kind::kGlobalFog);
    // Features that are off get no pipelines, so turning one on takes effect only after this
    // function runs again.
    if (r_motionBlur->integer) {
        CreateAtRenderSize(vk_post_kind::kMotionBlur);
        CreateAtRenderSize(vk_post_kind::kMotionBlurCopy);
    }
    if (r_underwater->integer && vk.modules.underwater_frag) {
        CreateAtRenderSize(vk_post_kind::kUnderwater);
        CreateAtRenderSize(vk_post_kind::kUnderwaterCopy);
    }
    if (r_liquid->integer) vk_create_post_pipeline(vk_post_kind::kLiquidSnapshot, vk.liquid_width, vk.liquid_height);
    // Needs the images as well as the pass, because the level sizes come from them.
    if (vk.render_pass.menu_blur && vk.menu_blur[0].image) {
        vk_create_post_pipeline(vk_post_kind::kMenuBlurHalve, vk.menu_blur_width[0], vk.menu_blur_height[0]);
        // Built for the size of level 1 but also used to draw into level 2, so those two levels
        // must have the same size.
        vk_create_post_pipeline(vk_post_kind::kMenuBlurLevel, vk.menu_blur_width[1], vk.menu_blur_height[1]);
        CreateAtRenderSize(vk_post_kind::kMenuBlurComposite);
    }
    // Capture and bloom extraction work at the capture size, which is separate from the render
    // size. The capture pipeline is built before the bloom test so that it exists with bloom off.
    const uint32_t capture_width = uint32_t(display.captureWidth), capture_height = uint32_t(display.captureHeight);
    vk_create_post_pipeline(vk_post_kind::kCapture, capture_width, capture_height);
    // From here on there are only bloom pipelines, so a new pass unrelated to bloom has to be
    // created above this line.
    if (!r_bloom->integer) return;
    vk_create_post_pipeline(vk_post_kind::kBloomExtract, capture_width, capture_height);
    const auto levels = vk_blur_levels(capture_width, capture_height);
    // Each level takes two neighbouring slots, horizontal at the even index and vertical at the
    // odd one: level 2 uses 4 and 5. The slot array must hold twice as many entries as there are
    // levels.
    for (uint32_t level = 0; level < levels.size(); ++level) {
        vk_create_blur_pipeline(2 * level, levels[level].width, levels[level].height, true);
        vk_create_blur_pipeline(2 * level + 1, levels[level].width, levels[level].height, false);
    }
    CreateAtRenderSize(vk_post_kind::kBloomBlend);
    CreateAtRenderSize(vk_post_kind::kBloomBlendCelOutline);
}

void vk_destroy_post_pipelines() {
    // There is no wait here, unlike DestroyInUse, so the device must already be idle. Nulling each
    // handle makes a second call harmless and shows the passes that nothing is left to draw with.
    const auto destroy = [](VkPipeline& pipeline) {
        if (pipeline) vkDestroyPipeline(vk.device, pipeline, nullptr);
        pipeline = VK_NULL_HANDLE;
    };
    vk_post_pipelines& p = vk.post;
    // The slots are listed by hand; a pipeline added to vk.post must be added here too or it
    // leaks.
    for (VkPipeline* pipeline :
         {&p.gamma_pipeline, &p.capture_pipeline, &p.bloom_extract_pipeline, &p.bloom_blend_pipeline,
          &p.bloom_blend_cel_pipeline, &p.motion_blur_pipeline, &p.motion_blur_copy_pipeline, &p.underwater_pipeline,
          &p.underwater_copy_pipeline, &p.liquid_snapshot_pipeline, &p.cel_outline_pipeline, &p.global_fog_pipeline}) {
        destroy(*pipeline);
    }
    for (VkPipeline& pipeline : p.menu_blur_pipeline) destroy(pipeline);
    for (VkPipeline& pipeline : p.blur_pipeline) destroy(pipeline);
}

// Answers from the current settings, which may be newer than those built into the pipelines.
// Filling three fields avoids the matrix, table and format work of ReadSettings, but if
// vk_color_grade_mode comes to read another field, it must be set here too or the two answers will
// differ.
int vk_active_color_grade_mode() {
    vk_post_settings settings{};
    settings.scene_linear = r_hdr->integer > 0;
    settings.color_grade = r_colorGrade->integer;
    settings.scene_gradable = SceneGradable();
    return vk_color_grade_mode(settings);
}

Image* vk_color_grade_lut() {
    int size = 0;
    Image* table = R_ColorGradeLut(&size);
    // A size of 0 or 1 offers no two entries to interpolate between, so the caller gets null and
    // must be ready for it.
    return size > 1 ? table : nullptr;
}
