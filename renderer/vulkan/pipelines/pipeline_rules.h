#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"

// How a pipeline definition turns into Vulkan state. Nothing here touches a device: these are the decisions alone,
// so that they can be checked by themselves.

/// The module families that the shader types draw with.
enum class vk_module_family : uint8_t {
    kSingleColor,
    kFogOnly,
    kDot,
    kLiquid,
    kLight,
    /// Fragment only: the light with a linear falloff.
    kLinearLight,
    /// Fragment only: writes the depth of nearly opaque fragments.
    kDepthFragment,
    kGeneric,
    kIdentity,
    kFixedColor,
    /// Fragment only: the entity's colour.
    kEntityColor,
    kCsmShadow,
    /// Vertex only: moves a caster off its surface.
    kCasterOffset,
    /// Fragment only: a kept image of the scene, read at the pixel.
    kPortalRestore,
};

/// What a shader type is drawn with.
struct vk_shader_program {
    vk_module_family vertex;
    vk_module_family fragment;
    /// 1..3 in the texture families.
    uint8_t textures;
    /// The "+cl" modules: each texture with its own vertex colour.
    bool color_layers;
    /// The vertex module makes bundle 0's coordinates from the environment.
    bool env;
    /// One of kVertexLayoutCount.
    uint8_t layout;
    uint8_t tex_mode;
};

/// 0..67; the program of a type above it is not defined.
const vk_shader_program& vk_shader_type_program(vk_shader_type type);
/// The type has modules of its own for drawing fog.
bool vk_shader_type_has_fog_variant(vk_shader_type type);

constexpr int kVertexLayoutCount = 16;
/// The vertex layout of the light pass, whose locations 1 and 2 hold the coordinates and the normal.
constexpr uint8_t kLightVertexLayout = 2;
/// Positions and normals, each at its own location.
constexpr uint8_t kPositionNormalLayout = 1;

/// One vertex attribute with its own binding (binding = location).
struct vk_vertex_attribute {
    uint32_t location;
    VkFormat format;
    uint32_t stride;
};

/// The attributes of a layout, in location order.
std::span<const vk_vertex_attribute> vk_vertex_layout(uint8_t layout);

constexpr int kSceneSpecConstantCount = 12;
using vk_scene_spec_words = std::array<uint32_t, kSceneSpecConstantCount>;

/// What the constants of a scene pipeline depend on besides its definition.
struct vk_scene_spec_inputs {
    VkSampleCountFlagBits raster_samples;
    /// r_ext_alpha_to_coverage is on.
    bool alpha_to_coverage_allowed;
};

/// The fragment stage's specialization constants, each as the four bytes that the shaders read.
vk_scene_spec_words vk_scene_spec_constants(const vk_pipeline_def& def, const vk_scene_spec_inputs& inputs);
/// Alpha-to-coverage stands in for the alpha test.
bool vk_uses_alpha_to_coverage(const vk_pipeline_def& def, const vk_scene_spec_inputs& inputs);

/// Blend factors of the state bits; none for a value that names no factor.
std::optional<VkBlendFactor> vk_source_blend_factor(uint32_t state_bits);
std::optional<VkBlendFactor> vk_dest_blend_factor(uint32_t state_bits);

/// The faces culled; none for a culling value that names no mode.
std::optional<VkCullModeFlags> vk_cull_mode(vk_face_culling culling, bool mirror);

/// The stencil of a shadow phase, the same for front and back faces.
struct vk_stencil_rule {
    VkStencilOp pass_op;
    VkCompareOp compare_op;
    uint32_t reference;
    bool writes_color;
};
vk_stencil_rule vk_shadow_phase_stencil(vk_shadow_phase phase, vk_face_culling culling);

VkPrimitiveTopology vk_topology(vk_primitives primitives);
VkColorComponentFlags vk_color_write_mask(const vk_pipeline_def& def);
/// The depth compare of a scene or shadow pass.
VkCompareOp vk_depth_compare(uint32_t state_bits, vk_pass_kind variant);

/// The state bits that a definition's pipeline is built with: the depth pass of a depth-fragment stage always
/// writes depth, whatever its stage asks for.
uint32_t vk_pipeline_state_bits(const vk_pipeline_def& def);
/// The variant that a pipeline is built for while `kind` is open.
vk_pass_kind vk_pipeline_variant(vk_pass_kind kind, bool main_load_pass_open);
