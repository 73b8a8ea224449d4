/*
 * Defines the back end's shared state, zero until start-up except the sample count.
 */
#include "renderer/vulkan/core/vk.h"

vk_state vk;
bool vk_depth_written;
VkSampleCountFlagBits vk_raster_samples = VK_SAMPLE_COUNT_1_BIT;
VkSampleCountFlags vk_supported_samples;

vk_render_target_record& vk_render_target_state() { return vk; }
