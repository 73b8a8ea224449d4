#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/render_targets.h"

struct Image;

// The full-screen pipelines of the off-screen chain. Each draws one quad without vertex data, with the shared block
// of specialization constants built from the settings, and is rebuilt when they or the target sizes change.

enum class vk_post_kind : uint32_t {
    kGamma = 0,
    kBloomExtract = 1,
    kBloomBlend = 2,
    kCapture = 3,
    kBloomBlendCelOutline = 4,
    kWorldCelOutline = 5,
    kMotionBlur = 6,
    kMotionBlurCopy = 7,
    kCubemapCapture = 8,
    kLiquidSnapshot = 9,
    kGlobalFog = 10,
    kUnderwater = 11,
    kUnderwaterCopy = 12,
    kMenuBlurHalve = 13,
    kMenuBlurLevel = 14,
    kMenuBlurComposite = 15,
};

/// The piece of `vk` that holds them. Null where the pass or its module does not exist.
struct vk_post_pipelines {
    VkPipeline gamma_pipeline;
    VkPipeline capture_pipeline;
    VkPipeline bloom_extract_pipeline;
    /// Halve, level and composite.
    std::array<VkPipeline, kMenuBlurLevels> menu_blur_pipeline;
    VkPipeline bloom_blend_pipeline;
    VkPipeline bloom_blend_cel_pipeline;
    VkPipeline motion_blur_pipeline;
    VkPipeline motion_blur_copy_pipeline;
    VkPipeline underwater_pipeline;
    VkPipeline underwater_copy_pipeline;
    VkPipeline liquid_snapshot_pipeline;
    VkPipeline cel_outline_pipeline;
    VkPipeline global_fog_pipeline;
    /// Horizontal and vertical for each level of the bloom chain.
    std::array<VkPipeline, kBlurPassCount> blur_pipeline;
};

struct vk_post_pipeline_record {
    vk_post_pipelines post;
};

/// The grading mode of the settings in use, as vk_color_grade_mode gives it.
int vk_active_color_grade_mode();
/// The colour-grade table of r_colorGrade, or null when there is none.
Image* vk_color_grade_lut();

VkPipeline vk_create_post_pipeline(vk_post_kind kind, uint32_t width, uint32_t height);
/// Destroys and builds again every post-processing pipeline.
void vk_create_post_pipelines();
void vk_destroy_post_pipelines();
VkPipeline vk_create_blur_pipeline(uint32_t index, uint32_t width, uint32_t height, bool horizontal);
/// The capture resources for faces of this size are ready; false when the capture cannot be made.
bool vk_prepare_cubemap_capture(uint32_t face_size);
