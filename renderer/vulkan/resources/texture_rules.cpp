/*
 * Turns the properties of a texture into the values Vulkan needs: level counts, pixel formats and
 * packed bytes, sampler descriptions and places in memory chunks. The format chosen for a texture
 * decides both the bytes per pixel and the way its RGBA source is packed, so those switches have
 * to agree. Likewise a sampler key is built first and then expanded into full create info. No
 * Vulkan object is created here, and the only state kept between calls is the text buffer for
 * unknown format names.
 */
#include "renderer/vulkan/resources/texture_rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "renderer/vulkan/api/enum_names.h"

namespace {

constexpr int kSixteenBits = 16;
constexpr uint8_t kOpaque = 255;
constexpr int kFourBitLevels = 15;
constexpr int kFiveBitLevels = 31;
// The top bit of an A1R5G5B5 word.
constexpr uint32_t kAlphaBit = 0x8000;
/// The largest level of detail of filters without mipmapping.
constexpr float kNoMipmapLod = 0.25f;
// Lets sampling reach level 1 and no further, for keys that set max_lod_1.
constexpr float kSingleLevelLod = 1.0f;

// Divides rather than masks, so the alignment need not be a power of two; 0 means no constraint.
// Offset 300 at alignment 256 gives 512.
constexpr VkDeviceSize Align(VkDeviceSize offset, VkDeviceSize alignment) {
    return alignment ? (offset + alignment - 1) / alignment * alignment : offset;
}

// Rounds to the nearest level instead of truncating: 128 on 15 levels is 7.53, which becomes 8,
// and 255 always reaches the top level.
uint32_t Levels(uint8_t value, int levels) { return uint32_t(int(float(value) / 255.0f * float(levels) + 0.5f)); }

// Writes the low byte first, which is how a little-endian host lays out a PACK16 word.
void Store16(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}

// The table of these is indexed directly by the key's min_mode, so its row order must follow that
// enum's values. Rows 0 and 1 repeat as rows 2 and 3; only the maximum LOD can tell such modes
// apart.
struct MinificationRow {
    VkFilter filter;
    VkSamplerMipmapMode mipmap;
};
/// By minification mode.
constexpr MinificationRow kMinification[] = {
    {VK_FILTER_NEAREST, VK_SAMPLER_MIPMAP_MODE_NEAREST}, {VK_FILTER_LINEAR, VK_SAMPLER_MIPMAP_MODE_NEAREST},
    {VK_FILTER_NEAREST, VK_SAMPLER_MIPMAP_MODE_NEAREST}, {VK_FILTER_LINEAR, VK_SAMPLER_MIPMAP_MODE_NEAREST},
    {VK_FILTER_NEAREST, VK_SAMPLER_MIPMAP_MODE_LINEAR},  {VK_FILTER_LINEAR, VK_SAMPLER_MIPMAP_MODE_LINEAR},
};

}  // namespace

// The chain ends when the shorter side reaches 1, not the longer: 256x64 gives 7 levels, the last
// being 4x1. The early return also keeps zero and negative sides away from the unsigned cast.
uint32_t vk_texture_level_count(bool mipmapped, int width, int height) {
    if (!mipmapped || width <= 1 || height <= 1) return 1;
    const auto shorter = uint32_t(std::min(width, height));
    return uint32_t(std::bit_width(shorter));
}

// Counts by the longer side, unlike vk_texture_level_count, then caps at what the image has: a
// 16x4 update could fill 5 levels, but an image with 3 gets 3. The result is at least 1 even for
// zero sides or a zero image count.
uint32_t vk_update_level_count(int width, int height, uint32_t image_levels) {
    const auto longer = uint32_t(std::max({width, height, 1}));
    return std::min(uint32_t(std::bit_width(longer)), std::max(image_levels, 1u));
}

VkFormat vk_choose_texture_format(int texture_bits, bool full_precision, std::span<const uint8_t> rgba) {
    if (texture_bits == 0 || texture_bits > kSixteenBits || full_precision) return VK_FORMAT_R8G8B8A8_UNORM;
    // Without pixels nothing proves the texture opaque, so the format that keeps alpha is chosen.
    // A single alpha below 255 does the same and ends the scan.
    bool opaque = !rgba.empty();
    for (size_t i = 3; opaque && i < rgba.size(); i += 4) opaque = rgba[i] == kOpaque;
    return opaque ? VK_FORMAT_A1R5G5B5_UNORM_PACK16 : VK_FORMAT_B4G4R4A4_UNORM_PACK16;
}

// Has to match the stride that vk_pack_texture_pixels writes for each format, since it tells how
// large the output must be.
uint32_t vk_packed_pixel_size(VkFormat format) {
    switch (format) {
        case VK_FORMAT_B4G4R4A4_UNORM_PACK16:
        case VK_FORMAT_A1R5G5B5_UNORM_PACK16: return 2;
        case VK_FORMAT_R8G8B8_UNORM: return 3;
        default: return 4;
    }
}

// The output must hold one packed pixel for every four source bytes; leftover bytes are ignored.
// An unsupported format, R8G8B8A8 included, fails on the first texel before anything is written,
// whereas an empty source succeeds for any format.
bool vk_pack_texture_pixels(VkFormat format, std::span<const uint8_t> rgba, uint8_t* out) {
    const size_t texels = rgba.size() / 4;
    for (size_t i = 0; i < texels; ++i) {
        const uint8_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2], a = rgba[4 * i + 3];
        switch (format) {
            case VK_FORMAT_B4G4R4A4_UNORM_PACK16:
                // Blue takes the highest four bits and alpha the lowest. Opaque red becomes
                // 0x00FF, stored as FF 00.
                Store16(out + 2 * i, Levels(b, kFourBitLevels) << 12 | Levels(g, kFourBitLevels) << 8 |
                                         Levels(r, kFourBitLevels) << 4 | Levels(a, kFourBitLevels));
                break;
            case VK_FORMAT_A1R5G5B5_UNORM_PACK16:
                // Source alpha is dropped and the alpha bit always set, which loses nothing when
                // vk_choose_texture_format picked this format, as it does so only for opaque
                // pixels. Pure green becomes 0x83E0.
                Store16(out + 2 * i, kAlphaBit | Levels(r, kFiveBitLevels) << 10 | Levels(g, kFiveBitLevels) << 5 |
                                         Levels(b, kFiveBitLevels));
                break;
            case VK_FORMAT_R8G8B8_UNORM:
                out[3 * i] = r;
                out[3 * i + 1] = g;
                out[3 * i + 2] = b;
                break;
            case VK_FORMAT_B8G8R8A8_UNORM:
                out[4 * i] = b;
                out[4 * i + 1] = g;
                out[4 * i + 2] = r;
                out[4 * i + 3] = a;
                break;
            default: return false;
        }
    }
    return true;
}

vk_sampler_choice vk_describe_sampler(const vk_sampler_key& key, float anisotropy) {
    vk_sampler_choice choice{};
    // As unsigned values, negative modes turn huge, so one upper-bound comparison rejects them
    // too.
    const auto mag = uint32_t(key.mag_filter), min = uint32_t(key.min_mode);
    choice.valid_mag = mag <= uint32_t(vk_mag_filter::kLinear);
    choice.valid_min = min < std::size(kMinification);
    // The create info is still zeroed here, so callers must check both flags before using it.
    if (!choice.valid_mag || !choice.valid_min) return choice;
    const MinificationRow& row = kMinification[min];
    const bool unmipmapped = key.min_mode == vk_min_mode::kNearest || key.min_mode == vk_min_mode::kLinear;
    // With nearest mipmap selection a LOD of up to 0.25 rounds to level 0, yet being above 0 it
    // still lets the minification filter apply. A limit of 0 would make every sample count as
    // magnified.
    const float maxLod = unmipmapped ? kNoMipmapLod : key.max_lod_1 ? kSingleLevelLod : VK_LOD_CLAMP_NONE;
    // Needs linear magnification and blending between levels. The amount is passed on unclamped,
    // so it must already lie within the device's limit.
    const bool anisotropic = !key.no_anisotropy && row.mipmap == VK_SAMPLER_MIPMAP_MODE_LINEAR &&
                             key.mag_filter == vk_mag_filter::kLinear && anisotropy > 1.0f;
    choice.info = {.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                   .magFilter = mag ? VK_FILTER_LINEAR : VK_FILTER_NEAREST,
                   .minFilter = row.filter,
                   .mipmapMode = row.mipmap,
                   .addressModeU = key.address_mode,
                   .addressModeV = key.address_mode,
                   .addressModeW = key.address_mode,
                   .mipLodBias = 0.0f,
                   .anisotropyEnable = anisotropic ? VK_TRUE : VK_FALSE,
                   .maxAnisotropy = anisotropic ? anisotropy : 1.0f,
                   .compareEnable = VK_FALSE,
                   .compareOp = VK_COMPARE_OP_ALWAYS,
                   .minLod = 0.0f,
                   .maxLod = maxLod,
                   .borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK,
                   .unnormalizedCoordinates = VK_FALSE};
    return choice;
}

vk_sampler_key vk_texture_sampler_key(VkSamplerAddressMode address_mode, bool mipmapped, vk_texture_filter filter) {
    // The requested filter is ignored without mipmaps: linear both ways, which vk_describe_sampler
    // limits to LOD 0.25 without anisotropy.
    if (!mipmapped) return {address_mode, vk_mag_filter::kLinear, vk_min_mode::kLinear, 0, 1};
    return {address_mode, filter.mag_filter, filter.min_mode, 0, 0};
}

VkSamplerAddressMode vk_address_mode(bool clamp_to_border, bool clamp_to_edge) {
    // The border wins when both flags are set.
    if (clamp_to_border) return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    return clamp_to_edge ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT;
}

// First fit among chunks of the right memory type. With 1000 bytes used and alignment 256 the
// image would start at 1024. The chunks are left unchanged, so the caller must record the space
// taken. An index equal to the chunk count means that none fits and a new chunk is needed.
vk_chunk_place vk_place_image(std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                              const VkMemoryRequirements& requirements) {
    for (size_t i = 0; i < chunks.size(); ++i) {
        const vk_image_chunk& chunk = chunks[i];
        if (chunk.allocation.memory_type != memory_type) continue;
        const VkDeviceSize offset = Align(chunk.used, requirements.alignment);
        if (offset + requirements.size <= chunk.allocation.size) return {uint32_t(i), offset};
    }
    return {uint32_t(chunks.size()), 0};
}

// An image larger than the usual chunk size gets a chunk of its own aligned size, so it always
// fits at offset 0.
VkDeviceSize vk_new_chunk_size(const VkMemoryRequirements& requirements, VkDeviceSize chunk_size) {
    return std::max(Align(requirements.size, requirements.alignment), chunk_size);
}

namespace {

constexpr vk_enum_name<VkFormat> kFormatNames[] = {
    ZARN_VK_ENUM_NAME(VK_FORMAT_R4G4B4A4_UNORM_PACK16),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B4G4R4A4_UNORM_PACK16),
    ZARN_VK_ENUM_NAME(VK_FORMAT_R5G6B5_UNORM_PACK16),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B5G6R5_UNORM_PACK16),
    ZARN_VK_ENUM_NAME(VK_FORMAT_R5G5B5A1_UNORM_PACK16),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B5G5R5A1_UNORM_PACK16),
    ZARN_VK_ENUM_NAME(VK_FORMAT_R8G8B8A8_UNORM),
    ZARN_VK_ENUM_NAME(VK_FORMAT_R8G8B8A8_SNORM),
    ZARN_VK_ENUM_NAME(VK_FORMAT_R8G8B8A8_SRGB),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B8G8R8A8_UNORM),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B8G8R8A8_SNORM),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B8G8R8A8_SRGB),
    ZARN_VK_ENUM_NAME(VK_FORMAT_A2R10G10B10_UNORM_PACK32),
    ZARN_VK_ENUM_NAME(VK_FORMAT_A2B10G10R10_UNORM_PACK32),
    ZARN_VK_ENUM_NAME(VK_FORMAT_R16G16B16A16_UNORM),
    ZARN_VK_ENUM_NAME(VK_FORMAT_B10G11R11_UFLOAT_PACK32),
    ZARN_VK_ENUM_NAME(VK_FORMAT_D16_UNORM),
    ZARN_VK_ENUM_NAME(VK_FORMAT_X8_D24_UNORM_PACK32),
    ZARN_VK_ENUM_NAME(VK_FORMAT_D32_SFLOAT),
    ZARN_VK_ENUM_NAME(VK_FORMAT_D16_UNORM_S8_UINT),
    ZARN_VK_ENUM_NAME(VK_FORMAT_D24_UNORM_S8_UINT),
    ZARN_VK_ENUM_NAME(VK_FORMAT_D32_SFLOAT_S8_UINT),
};
// Stops the build when a row is added or dropped without updating this count.
static_assert(std::size(kFormatNames) == 22);

// Room for the "#", the longest 32-bit integer with its sign (11 characters) and the terminator.
constexpr int kUnknownFormatNameSize = 16;

}  // namespace

// An unknown format is written as its number into one shared buffer, so the next unknown format
// overwrites the text: use or copy it before then, and don't call this from several threads at
// once.
const char* vk_format_name(VkFormat format) {
    if (const char* known = vk_find_enum_name<VkFormat>(kFormatNames, format)) return known;
    static char unknown[kUnknownFormatNameSize];
    std::snprintf(unknown, sizeof(unknown), "#%i", int(format));
    return unknown;
}

// Unlike vk_packed_pixel_size, this doesn't follow the packer: it also knows more 16-bit layouts
// and the 8-byte wide colour format. Formats not listed count as 4 bytes.
uint32_t vk_format_pixel_size(VkFormat format) {
    switch (format) {
        case VK_FORMAT_B4G4R4A4_UNORM_PACK16:
        case VK_FORMAT_R4G4B4A4_UNORM_PACK16:
        case VK_FORMAT_A1R5G5B5_UNORM_PACK16:
        case VK_FORMAT_R5G6B5_UNORM_PACK16:
        case VK_FORMAT_B5G6R5_UNORM_PACK16: return 2;
        case VK_FORMAT_R16G16B16A16_UNORM: return 8;
        default: return 4;
    }
}
