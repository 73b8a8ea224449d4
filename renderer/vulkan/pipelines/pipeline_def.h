#pragma once

#include <array>
#include <cstdint>

#include "renderer/common/shaders/state_bits.h"
#include "renderer/vulkan/api/vulkan.h"

// A pipeline is described by a small value record and kept by the index its registration returns; the Vulkan
// pipeline of each kind of render pass is built on first use.

/// The kind of render pass that is open. It also numbers the pipeline variant built for it.
enum vk_pass_kind : uint32_t {
    kPassMain = 0,
    /// The scene pass resumed with load. Never the open kind: a main-pass pipeline is promoted to it.
    kPassMainLoad = 1,
    kPassScreenMap = 2,
    kPassLiquidSnapshot = 3,
    kPassPostBloom = 4,
    kPassDlightShadow = 5,
    kPassSpotShadow = 6,
    kPassCsmShadow = 7,
};
constexpr int kPassVariantCount = 8;
constexpr bool vk_is_shadow_pass(uint32_t kind) { return kind >= kPassDlightShadow; }

enum class vk_face_culling : uint32_t { kFrontSided = 0, kBackSided = 1, kTwoSided = 2 };
enum class vk_primitives : uint32_t { kTriangleList = 0, kTriangleStrip = 1, kLineList = 2, kPointList = 3 };

/// Stencil use of a pipeline, for the shadow volumes.
enum class vk_shadow_phase : uint32_t {
    kNone = 0,
    /// Volumes counted into the stencil.
    kCountVolumes = 1,
    /// The darkening where the count is not zero.
    kDarken = 2,
    kMark = 3,
    kDarkenMarked = 4,
    kClearStencil = 5,
};

/// The fog colour adjustment of a stage, given to the shaders with the fog variant.
enum class vk_fog_adjust : uint32_t { kNone = 0, kModulateRgb = 1, kModulateRgba = 2, kModulateAlpha = 3 };

/// Shader types that number the module pairs (pipelines/shader_modules.h gives the whole table).
enum vk_shader_type : uint32_t {
    kShaderSingleColorBlack = 0,
    kShaderSingleColorWhite = 1,
    kShaderSingleColorGreen = 2,
    kShaderSingleColorRed = 3,
    kShaderFogOnly = 4,
    kShaderDot = 5,
    kShaderLiquid = 6,
    kShaderLight = 7,
    kShaderLinearLight = 8,
    kShaderDepthFragment = 9,
    kShaderSingleTexture = 10,
    kShaderSingleTextureFixedColor = 14,
    kShaderCsmShadow = 66,
    /// Depth only, from positions and normals: the static world casters of a light.
    kShaderCasterOffset = 67,
    /// Copies a kept image of the scene onto the surface's pixels.
    kShaderPortalRestore = 68,
};
constexpr uint32_t kLastShaderType = kShaderPortalRestore;

// The stage state bits that pipelines read, in the words pipeline code uses.
constexpr uint32_t kStateSourceBlend = GLS_SRCBLEND_BITS;
constexpr uint32_t kStateDestBlend = GLS_DSTBLEND_BITS;
constexpr uint32_t kStateBlendBits = kBlendBits;
constexpr uint32_t kStateDepthWrite = GLS_DEPTHMASK_TRUE;
constexpr uint32_t kStateLineMode = GLS_POLYMODE_LINE;
constexpr uint32_t kStateDepthTestOff = GLS_DEPTHTEST_DISABLE;
constexpr uint32_t kStateDepthEqual = GLS_DEPTHFUNC_EQUAL;
constexpr uint32_t kStateAlphaTest = GLS_ATEST_BITS;
constexpr uint32_t kStateAlphaAboveZero = GLS_ATEST_GT_0;
constexpr uint32_t kStateAlphaBelowHalf = GLS_ATEST_LT_80;
constexpr uint32_t kStateAlphaAtLeastHalf = GLS_ATEST_GE_80;

/// Everything a pipeline is built from. Two definitions are the same exactly when every word is equal, so users
/// leave what they do not need at zero.
struct vk_pipeline_def {
    vk_shader_type shader_type;
    uint32_t state_bits;
    vk_face_culling face_culling;
    /// Applies the decal depth bias.
    uint32_t polygon_offset;
    /// Draws a mirrored view: culling is swapped.
    uint32_t mirror;
    vk_shadow_phase shadow_phase;
    vk_primitives primitives;
    /// 0 draws lines 1 wide.
    uint32_t line_width;
    uint32_t fog_variant;
    /// Depth fade in the generic modules, shadow sampling in the light modules.
    uint32_t depth_fade;
    uint32_t abs_light;
    uint32_t allow_discard;
    vk_fog_adjust acff;
    /// Given to the fixed-colour modules as n / 255.
    uint8_t identity_color;
    uint8_t identity_alpha;
    uint8_t unused[2];

    friend constexpr bool operator==(const vk_pipeline_def&, const vk_pipeline_def&) = default;
};
static_assert(sizeof(vk_pipeline_def) == 14 * sizeof(uint32_t));

constexpr int MAX_VK_PIPELINES = 2304;

/// A registered definition with its pipeline for each pass variant, null until built.
struct vk_pipeline_slot {
    vk_pipeline_def def;
    std::array<VkPipeline, kPassVariantCount> variants;
};

/// An index that alloc_pipeline returned.
using vk_pipeline_index = uint32_t;

/// The piece of `vk` that the pipeline table owns.
struct vk_pipeline_record {
    std::array<vk_pipeline_slot, MAX_VK_PIPELINES> pipelines;
    uint32_t pipelines_count;
    /// The definitions registered at start-up; those after it belong to the map.
    uint32_t pipelines_world_base;
    /// Live Vulkan pipelines.
    uint32_t pipeline_handles;
    /// Of the pass that is being recorded.
    vk_pass_kind pass_kind;
};

vk_pipeline_index alloc_pipeline(uint32_t first, const vk_pipeline_def& def, bool build_now);
VkPipeline vk_gen_pipeline(vk_pipeline_index index);
void vk_get_pipeline_def(vk_pipeline_index index, vk_pipeline_def& def);
VkPipeline create_pipeline(const vk_pipeline_def& def, vk_pass_kind variant, vk_pipeline_index index);
void vk_set_pipeline(vk_pipeline_index index);
/// Destroys every pipeline; with `clear_definitions` also the table.
void vk_release_pipelines(bool clear_definitions);
/// Destroys the map's pipelines and drops their definitions.
void vk_release_world_pipelines();
/// Pushes the transform to the vertex stage; with none, the current draw's.
void vk_push_transform(const float* matrix);

struct Shader;
/// Chooses each stage's shader type and attributes and registers its pipelines, once the shader is finished and
/// its stage records exist.
void vk_select_stage_pipelines(Shader& shader);

/// The module global: a pipeline that writes depth was bound since the pass began.
extern bool vk_depth_written;
