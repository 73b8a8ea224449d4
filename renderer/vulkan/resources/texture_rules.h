#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/textures.h"

// The texture decisions that depend on nothing but their arguments: level counts, formats, packing, samplers and
// the placement of images in chunks.

/// The levels an image is made with: a mipmapped one stops at the level whose shorter side is 1.
uint32_t vk_texture_level_count(bool mipmapped, int width, int height);
/// The levels an update of an area carries: down to 1x1, and no more than the image has.
uint32_t vk_update_level_count(int width, int height, uint32_t image_levels);

/// 32-bit texels unless r_texturebits asks for 16 bits, then with one bit of alpha when every texel is opaque.
/// `rgba` may be empty: there are no pixels yet.
VkFormat vk_choose_texture_format(int texture_bits, bool full_precision, std::span<const uint8_t> rgba);

/// The bytes of one packed pixel of an upload in this format.
uint32_t vk_packed_pixel_size(VkFormat format);
/// Packs RGBA8 texels into the format; `out` holds vk_packed_pixel_size bytes per texel. False when the texels go
/// as they are.
bool vk_pack_texture_pixels(VkFormat format, std::span<const uint8_t> rgba, uint8_t* out);

/// The sampler of a key; `anisotropy` is the level allowed by the settings and the device, 1 for none.
struct vk_sampler_choice {
    bool valid_mag;
    bool valid_min;
    VkSamplerCreateInfo info;
};
vk_sampler_choice vk_describe_sampler(const vk_sampler_key& key, float anisotropy);

/// The key of a texture: its address mode, and the filter when it has levels.
vk_sampler_key vk_texture_sampler_key(VkSamplerAddressMode address_mode, bool mipmapped, vk_texture_filter filter);
/// Whether a sampler of this key was made for the texture filter, and goes when the filter changes. The others stay
/// valid for the sets written with them once.
constexpr bool vk_sampler_follows_filter(const vk_sampler_key& key) { return !key.max_lod_1 && !key.no_anisotropy; }
VkSamplerAddressMode vk_address_mode(bool clamp_to_border, bool clamp_to_edge);

/// Where an image goes among the chunks: the chunk's index (`count` for a new one) and the offset in it.
struct vk_chunk_place {
    uint32_t chunk;
    VkDeviceSize offset;
};
vk_chunk_place vk_place_image(std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                              const VkMemoryRequirements& requirements);
/// The size of a new chunk for an image.
VkDeviceSize vk_new_chunk_size(const VkMemoryRequirements& requirements, VkDeviceSize chunk_size);
