#pragma once

// The post-processing passes inside the scene: depth copies, fog, underwater, motion blur, cel outline and the
// menu's soft focus.

void vk_copy_scene_depth();
void vk_draw_world_cel_outline();
void vk_draw_global_fog();
void vk_draw_underwater_view();
/// True when it drew.
bool vk_draw_motion_blur();
/// 0..1; true when it drew.
bool vk_draw_menu_soft_focus(float amount);
void vk_end_dlight_shadow_pass();
void vk_end_csm_shadow_pass();
