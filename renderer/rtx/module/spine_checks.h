#pragma once

#include "renderer/rtx/spine/lifetime.h"
#include "renderer/vulkan/module/hooks.h"

// The module's frame graph and object ledger, reporting through the engine by their settings, and the hooks that
// lead the Vulkan back end's reports into them.

uint32_t vk_lifetime_create(int object_class, const char* site);
void vk_lifetime_destroy(int object_class, const char* site);
void vk_lifetime_use(int object_class, const char* site);

/// The Vulkan back end's table with this module's changes.
const vk_backend_hooks& rtx_backend_hooks();
