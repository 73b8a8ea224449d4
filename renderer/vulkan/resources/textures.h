#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/memory.h"

struct Image;

// Texture images in shared memory chunks, their uploads through the staging buffer, and the sampler cache.

/// The minification modes of the texture filter table, with their mipmapping.
enum class vk_min_mode : uint32_t {
    kNearest,
    kLinear,
    kNearestMipNearest,
    kLinearMipNearest,
    kNearestMipLinear,
    kLinearMipLinear,
};
enum class vk_mag_filter : uint32_t { kNearest, kLinear };

/// Everything a sampler is made from. Two keys are the same sampler when all five words are equal.
struct vk_sampler_key {
    /// For U, V and W.
    VkSamplerAddressMode address_mode;
    vk_mag_filter mag_filter;
    vk_min_mode min_mode;
    /// The largest level of detail is 1.
    uint32_t max_lod_1;
    uint32_t no_anisotropy;
    friend constexpr bool operator==(const vk_sampler_key&, const vk_sampler_key&) = default;
};
static_assert(sizeof(vk_sampler_key) == 5 * sizeof(uint32_t));

constexpr int MAX_VK_SAMPLERS = 32;
/// Texture memory chunks; their limit is part of the renderer's behaviour.
constexpr int kMaxImageChunks = 56;
constexpr VkDeviceSize kImageChunkSize = 32 * 1024 * 1024;
/// After a release in which more than one chunk was used.
constexpr VkDeviceSize kLargeImageChunkSize = 64 * 1024 * 1024;

/// Texture images of one memory type share chunks; bytes return to a chunk only when all chunks are released.
struct vk_image_chunk {
    vk_allocation allocation;
    VkDeviceSize used;
};

/// What the Vulkan side keeps of a front-end image, by the image's index.
struct vk_texture {
    VkImage handle;
    VkImageView view;
    /// Kept when the image is made again at the same size; a frame in flight may still use an older one.
    VkDescriptorSet descriptor;
    VkFormat format;
    VkSamplerAddressMode address_mode;
    uint32_t levels;
    /// The key its descriptor was last written with.
    vk_sampler_key sampler;
    /// Memory of its own for an image that was made again at another size; else it lies in a chunk.
    vk_allocation own_memory;
};

/// What the check of the device's anisotropic filter found (resources/anisotropy_check.h).
enum class vk_anisotropy_check : uint32_t { kUnchecked, kSound, kUnsound };

/// The piece of `vk` that the texture code owns.
struct vk_texture_record {
    std::array<vk_sampler_key, MAX_VK_SAMPLERS> sampler_keys;
    std::array<VkSampler, MAX_VK_SAMPLERS> samplers;
    uint32_t samplers_count;
    std::array<vk_image_chunk, kMaxImageChunks> image_chunks;
    uint32_t image_chunk_count;
    VkDeviceSize image_chunk_size;
    vk_anisotropy_check anisotropy_check;
    /// Sets of images that were made again, handed back by the frame loop once no frame uses them; a new image set
    /// takes one of them before the pool gives out another. They go with the pool's reset.
    std::vector<VkDescriptorSet> spare_image_descriptors;
};

/// The texture filter that mipmapped images use.
struct vk_texture_filter {
    vk_min_mode min_mode;
    vk_mag_filter mag_filter;
};

vk_texture& vk_texture_of(const Image& image);
/// The set that draws bind for the image; null before it has pixels.
VkDescriptorSet vk_image_descriptor(const Image& image);

void vk_create_texture_image(Image& image, int width, int height, int levels);
void vk_upload_image_data(Image& image, int x, int y, int width, int height, int levels, const uint8_t* pixels,
                          int byte_count, bool update);
/// The cached sampler of a key, made on first use.
VkSampler vk_find_sampler(const vk_sampler_key& key);
void vk_destroy_samplers();
/// Forgets the filter last applied, so that the next change of r_textureMode (the front end's
/// R_ApplyTextureFilterMode) applies its filter whatever it is.
void vk_forget_texture_filter();
vk_texture_filter vk_current_texture_filter();
void vk_delete_textures();
/// The renderer shutdown's release of everything that belongs to the level.
void vk_release_resources();

/// The set that samples an image; null before its texture exists.
VkDescriptorSet vk_image_descriptor(const Image& image);

/// "VK_FORMAT_..." of the formats the renderer uses, "#%i" of others.
const char* vk_format_name(VkFormat format);
/// Bytes of one pixel of a format that the renderer reads back.
uint32_t vk_format_pixel_size(VkFormat format);
