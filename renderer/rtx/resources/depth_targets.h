#pragma once

#include "renderer/vulkan/module/hooks.h"

/// How the ray-traced module keeps the scene depth for its readers (resources/depth_rules.h), from the settings and
/// the device.
vk_scene_depth_rules rtx_scene_depth_rules();
