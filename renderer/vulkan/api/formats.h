#pragma once

#include "renderer/vulkan/api/vulkan.h"

/// The format keeps blue in its first byte and red in its third: a read-back swaps them.
bool vk_format_is_bgr(VkFormat format);
