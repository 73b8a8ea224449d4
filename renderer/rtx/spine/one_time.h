#pragma once

#include "renderer/vulkan/api/vulkan.h"

// Work recorded once and run to completion at once: start-up transitions, the read-back, and the builds of the
// ray tracer, which give up a build on failure instead of stopping the engine.

/// A primary command buffer of the module's command pool, begun for one submission. Failures are fatal.
VkCommandBuffer vk_begin_one_time_commands();
/// Ends, submits and waits for a command buffer of the module's command pool, then frees it. A failure is fatal
/// when `fatal`, else reported at the error level with the site ("unknown" when null), returning 0.
int vk_submit_one_time_commands(VkCommandBuffer command_buffer, const char* site, bool fatal);
