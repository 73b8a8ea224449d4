#pragma once

#include "renderer/vulkan/api/vulkan.h"

/// The ray-traced build of the format choice: the depth format, whether shaders can sample it, and the scene,
/// bloom and capture formats. Runs at device creation and at every swapchain restart.
void rtx_choose_formats(VkPhysicalDevice physical_device);
