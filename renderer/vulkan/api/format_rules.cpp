/*
 * Tells whether a colour format stores blue before red by searching a fixed list; a format outside
 * it counts as not BGR.
 */
#include <algorithm>
#include <iterator>

#include "renderer/vulkan/api/formats.h"

namespace {

constexpr VkFormat kBgrFormats[] = {
    VK_FORMAT_B4G4R4A4_UNORM_PACK16, VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_SNORM,
    VK_FORMAT_B8G8R8A8_UINT,         VK_FORMAT_B8G8R8A8_SINT,  VK_FORMAT_B8G8R8A8_SRGB,
};

}  // namespace

bool vk_format_is_bgr(VkFormat format) { return std::ranges::find(kBgrFormats, format) != std::end(kBgrFormats); }
