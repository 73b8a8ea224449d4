#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// Turning read-back pixels into RGB rows, and the BMP header: both depend on nothing but their arguments.

/// The rows of an image, top row first, `row_pitch` bytes apart, become packed RGB rows with the bottom row first.
/// Pixels are converted by the format, and red and blue swapped for a BGR one.
void vk_convert_read_back(const uint8_t* source, VkDeviceSize row_pitch, uint32_t width, uint32_t height,
                          VkFormat format, uint8_t* out);

/// A rectangle of so many pixels from (x, y) lies within a source of that size.
bool vk_rect_within(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t source_width,
                    uint32_t source_height);
