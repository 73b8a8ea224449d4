#pragma once

#include <cstdint>
#include <initializer_list>

#include "renderer/vulkan/api/vulkan.h"

// The post-processing passes inside the scene: depth copies, fog, underwater, motion blur, cel outline and the
// menu's soft focus.

/// What the passes have drawn in this frame. Both start again when a frame begins and before each cube-map face.
struct vk_post_pass_marks {
    bool motion_blur_drawn;
    bool underwater_drawn;
};
extern vk_post_pass_marks vk_post_marks;
void vk_reset_post_pass_marks();

/// The view being drawn is the frame's primary full-size view: a world view, not seen through a portal or a mirror,
/// the first stereo frame, covering exactly the video size from its origin.
bool RB_IsPrimaryFullView();
void vk_copy_scene_depth();
/// A view's depth was cleared in the scene pass: the readable depth holds an earlier view's, and is not filled.
void vk_forget_scene_depth_copy();
void vk_draw_world_cel_outline();
void vk_draw_global_fog();
void vk_draw_underwater_view();
/// True when it drew.
bool vk_draw_motion_blur();
/// 0..1; true when it drew.
bool vk_draw_menu_soft_focus(float amount);
void vk_end_dlight_shadow_pass();
void vk_end_csm_shadow_pass();

/// Draws the screen-covering quad with a post-processing pipeline, its sets and `size` bytes of push constants.
void vk_draw_post_quad(VkPipeline pipeline, std::initializer_list<VkDescriptorSet> sets, const void* constants,
                       uint32_t size);
/// The same, over the area of the view being drawn only, with a pipeline whose scissor is set with each draw.
void vk_draw_view_post_quad(VkPipeline pipeline, std::initializer_list<VkDescriptorSet> sets, const void* constants,
                            uint32_t size);
/// After a pass between scene draws: the next one binds its pipeline, sets, depth range and scissor again.
void vk_forget_scene_draw_state();
