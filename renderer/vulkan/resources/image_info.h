#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

/// What sets one image of the module apart: it is 2D, of one layer, owned by one queue family, and its contents
/// are undefined until it is first written.
struct vk_image_2d {
    VkFormat format;
    uint32_t width;
    uint32_t height;
    VkImageUsageFlags usage;
    uint32_t levels = 1;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    VkImageTiling tiling = VK_IMAGE_TILING_OPTIMAL;
};

constexpr VkImageCreateInfo vk_image_2d_info(const vk_image_2d& image) {
    return {.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
            .imageType = VK_IMAGE_TYPE_2D,
            .format = image.format,
            .extent = {image.width, image.height, 1},
            .mipLevels = image.levels,
            .arrayLayers = 1,
            .samples = image.samples,
            .tiling = image.tiling,
            .usage = image.usage,
            .sharingMode = VK_SHARING_MODE_EXCLUSIVE,
            .initialLayout = VK_IMAGE_LAYOUT_UNDEFINED};
}

/// A view of the first `levels` mip levels of a 2D image's one layer.
constexpr VkImageViewCreateInfo vk_image_view_2d_info(VkImage image, VkFormat format,
                                                      VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT,
                                                      uint32_t levels = 1) {
    return {.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
            .image = image,
            .viewType = VK_IMAGE_VIEW_TYPE_2D,
            .format = format,
            .subresourceRange = {aspect, 0, levels, 0, 1}};
}
