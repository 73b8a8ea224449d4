#pragma once

#include <array>

#include "renderer/vulkan/api/vulkan.h"

// The module's shader programs, made once per device from the SPIR-V binaries built into it (shaders/spirv_modules.h
// gives each by its module name). Pipelines take their module pair from these slots; a module that was not made
// stays null, and so do the pipelines that need it.

/// Texture counts of the generated families: single, double, triple.
constexpr int kTextureCounts = 3;

/// The slot of a generated module from its name's parts; the fog variant of a module is the slot after it.
constexpr int vk_generic_vertex_slot(int textures, bool color_layers, bool env, bool fog) {
    return (textures - 1) * 8 + color_layers * 4 + env * 2 + fog;
}
constexpr int vk_plain_vertex_slot(int textures, bool env, bool fog) { return (textures - 1) * 4 + env * 2 + fog; }
constexpr int vk_generic_fragment_slot(int textures, bool color_layers, bool fog) {
    return (textures - 1) * 4 + color_layers * 2 + fog;
}
constexpr int vk_plain_fragment_slot(int textures, bool fog) { return (textures - 1) * 2 + fog; }

/// A vertex and a fragment module, the plain one and its fog variant.
template <int variants = 2>
using vk_module_pair = std::array<VkShaderModule, variants>;

struct vk_shader_modules {
    /// "%s-texture%s%s%s vertex module": textures, "+cl", "+env", "+fog". Single-texture "+cl" slots stay null.
    std::array<VkShaderModule, kTextureCounts * 8> vert;
    /// "%s-texture%s%s fragment module": textures, "+cl", "+fog".
    std::array<VkShaderModule, kTextureCounts * 4> frag;
    /// Single and double texture; no vertex colour.
    std::array<VkShaderModule, 8> identity_vert;
    std::array<VkShaderModule, 4> identity_frag;
    std::array<VkShaderModule, 8> fixed_color_vert;
    std::array<VkShaderModule, 4> fixed_color_frag;
    /// Plain and "+fog".
    std::array<VkShaderModule, 2> entity_color_frag;
    VkShaderModule depth_frag;

    vk_module_pair<> light_vert;
    vk_module_pair<> light_frag;
    vk_module_pair<> linear_light_frag;
    VkShaderModule csm_vert, csm_frag;
    VkShaderModule color_vert, color_frag;
    VkShaderModule fog_vert, fog_frag;
    VkShaderModule dot_vert, dot_frag;
    /// Only with r_liquid at start-up.
    VkShaderModule liquid_vert, liquid_frag, liquid_copy_frag;
    /// Puts back a kept copy of the scene where a surface is drawn.
    VkShaderModule portal_restore_frag;

    VkShaderModule bloom_extract_frag;
    VkShaderModule blur_frag;
    VkShaderModule bloom_blend_frag;
    VkShaderModule motion_blur_frag;
    VkShaderModule menu_blur_frag;
    VkShaderModule cel_outline_frag;
    /// Optional: only with r_globalFog and r_underwater, and left null when the device refuses them.
    VkShaderModule global_fog_frag;
    VkShaderModule underwater_frag;
    VkShaderModule gamma_frag;
    VkShaderModule gamma_vert;
};

/// The piece of `vk` that holds the modules.
struct vk_shader_module_record {
    vk_shader_modules modules;
};

void vk_create_shader_modules();
void vk_destroy_shader_modules();
/// Fatal when the size is not a whole number of words.
VkShaderModule vk_load_spirv_module(const uint8_t* bytes, size_t size);
