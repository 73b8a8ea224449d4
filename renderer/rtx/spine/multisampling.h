#pragma once

#include "renderer/vulkan/api/vulkan.h"

/// The ray-traced build of the multisampling choice: refused when the traced pipeline reconstructs the image or
/// when depth fade needs the single-sample scene depth; the rest of the depth consumers are warned about.
void rtx_choose_multisampling(const VkPhysicalDeviceLimits& limits);
