#pragma once

#include <array>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/device/swapchain_state.h"
#include "renderer/vulkan/resources/render_targets.h"

/// Every render pass of a frame.
struct vk_render_passes {
    VkRenderPass main;
    /// The scene pass resumed, keeping what was drawn.
    VkRenderPass main_load;
    VkRenderPass screenmap;
    VkRenderPass liquid_snapshot;
    VkRenderPass gamma;
    VkRenderPass capture;
    VkRenderPass motion_blur;
    VkRenderPass underwater;
    VkRenderPass bloom_extract;
    std::array<VkRenderPass, kBlurPassCount> blur;
    VkRenderPass post_bloom;
    VkRenderPass menu_blur;
    /// The depth-only pass of the three shadow atlases.
    VkRenderPass dlight_shadow;
    /// The fog overlay over the scene colour, for a module that reads the depth in place (vk_scene_depth_rules).
    VkRenderPass global_fog;
};

struct vk_framebuffer_set {
    std::array<VkFramebuffer, kBlurPassCount> blur;
    /// One for each swapchain image; with r_fbo every entry is entry 0.
    vk_per_swapchain_image<VkFramebuffer> main;
    vk_per_swapchain_image<VkFramebuffer> main_load;
    vk_per_swapchain_image<VkFramebuffer> gamma;
    VkFramebuffer screenmap;
    VkFramebuffer liquid_snapshot;
    VkFramebuffer capture;
    VkFramebuffer bloom_extract;
    VkFramebuffer motion_blur;
    VkFramebuffer underwater;
    std::array<VkFramebuffer, kMenuBlurLevels> menu_blur;
    VkFramebuffer dlight_shadow;
    VkFramebuffer spot_shadow;
    VkFramebuffer csm_shadow;
    VkFramebuffer global_fog;
};

/// The piece of `vk` that the render-pass code owns.
struct vk_render_pass_record {
    vk_render_passes render_pass;
    vk_framebuffer_set framebuffers;
};

void vk_create_render_passes();
/// The depth-only pass that every shadow atlas is drawn with.
void vk_create_shadow_atlas_render_pass(VkFormat depth_format);
void vk_create_framebuffers();
void vk_destroy_render_passes();
void vk_destroy_framebuffers();
/// Creates a render pass from a classic description through the render-pass-2 extension, adding a depth resolve.
VkResult vk_create_render_pass2_with_depth_resolve(const VkRenderPassCreateInfo* description,
                                                   const VkAttachmentReference* depth_resolve_ref,
                                                   VkRenderPass* render_pass);
