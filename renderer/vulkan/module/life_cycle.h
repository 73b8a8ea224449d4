#pragma once

#include "abi/renderer/renderer_api.h"
#include "renderer/vulkan/api/vulkan.h"

// The module's start and end. R_Init (renderer/common/backend.h) starts it; RE_Shutdown ends it.

/// Creates, or creates again, the whole device state on the current window; sets vk.active last.
void vk_initialize();
/// kVkShutdownDevice tears down the device objects and keeps the instance and surface; any other code destroys
/// those too.
void vk_shutdown(int code);
constexpr int kVkShutdownDevice = 0;

void RE_Shutdown(RendererShutdown depth);
/// Waits until the device has done all it was given: at the end of a level's registration, and before the engine
/// starts drawing with the graphics context itself.
void RE_WaitForDeviceIdle();
/// The scene is drawn off-screen and ends in the gamma pass.
bool RE_FramebufferChainActive();
/// Loads the world, then builds the pipeline variants that its shaders registered but did not build, so that its
/// first frames do not wait for them.
void vk_load_world_map(const char* path);

/// R_Init's work is undone: the next start begins from the settings again.
void vk_forget_start();
/// Notes r_device as the device is made, so that a change of GPU tears down the instance too.
void vk_note_device_choice();

/// Turns the off-screen chain and multisampling on or off and picks the raster sample count, from the settings and
/// the sample counts the device's framebuffers support.
void vk_choose_multisampling(const VkPhysicalDeviceLimits& limits);
/// Side bars or filtering for a render size that differs from the window's. The window's size is the swapchain's.
void vk_choose_scaled_output();
