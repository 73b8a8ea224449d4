#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// The dependencies of the render passes and the limits of the depth-resolve pass, which depend on nothing but
// their arguments.

/// One or two dependencies: from outside the pass into its subpass, and back out.
struct vk_dependency_set {
    std::array<VkSubpassDependency, 2> dependencies;
    uint32_t count;
};

/// The scene and the passes that read what it drew. `widened` when the depth is resolved or the liquids read it;
/// `liquid_msaa` when the liquids also read a multisampled scene.
vk_dependency_set vk_scene_dependencies(bool widened, bool liquid_msaa);
/// A pass that writes a swapchain image.
vk_dependency_set vk_present_dependencies();
/// An overlay blended over the scene colour in a pass of its own, between its samplings and drawings.
vk_dependency_set vk_overlay_dependencies();
/// The capture, read by a transfer afterwards.
vk_dependency_set vk_capture_dependencies();
vk_dependency_set vk_liquid_dependencies();
/// The shadow atlases: depth written, then sampled.
vk_dependency_set vk_shadow_dependencies();

constexpr uint32_t kMaxResolvePassAttachments = 4;
constexpr uint32_t kMaxResolvePassDependencies = 3;
/// Whether a classic description can be made into a pass with a depth resolve: SUCCESS, or the reason not.
VkResult vk_check_resolve_pass(bool extension_loaded, const VkRenderPassCreateInfo* description);
