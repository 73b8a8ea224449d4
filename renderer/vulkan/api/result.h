#pragma once

#include "renderer/vulkan/api/vulkan.h"

/// The enumerant's own name, or "code %i" in a buffer that the next unknown code overwrites.
const char* vk_result_name(VkResult result);

/// A negative result is fatal: "Vulkan: <call> returned <name>". Success, incomplete and suboptimal pass.
void vk_check(VkResult result, const char* call);

/// Checks a call, naming it by its own text in the message.
#define VK_CHECK(call) vk_check((call), #call)
