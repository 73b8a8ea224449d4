#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// A frame records one command buffer, pass after pass, and submits it once.

/// Opens the frame: waits for its fence, acquires an image and begins its first pass, which is the screen map's
/// when the first view of the list asks for it.
void vk_begin_frame(bool screen_map_first);
void vk_end_frame();
/// Gives up a frame that an error left half recorded: none of it is submitted, and the next frame begins afresh.
void vk_abandon_frame();
struct vk_frame;
/// One attempt at the frame's next swapchain image, signalling its image_acquired semaphore.
VkResult vk_acquire_next_image(vk_frame& frame);
/// Takes the frame's swapchain image unless none comes within the frame's tries; the frame is then not presented.
void vk_acquire_frame_image(vk_frame& frame);

/// Begins a render pass at (0, 0, width, height), with cleared attachments when `clear` is set.
void vk_begin_render_pass(VkRenderPass render_pass, VkFramebuffer framebuffer, bool clear, uint32_t width,
                          uint32_t height);
void vk_end_render_pass();
/// The scene pass, cleared; the per-frame flags of the depth texture and the atlases start again.
void vk_begin_main_render_pass();
/// The scene pass again, keeping what was drawn, after a post-processing or shadow pass.
void vk_resume_main_render_pass();
bool vk_begin_spot_shadow_pass();
void vk_end_spot_shadow_pass();

/// Writes a GPU timestamp that marks the phase of what is named, two texts that live as long as the module; nothing
/// without timestamps or once 64 were written.
void vk_write_timestamp(VkPipelineStageFlagBits stage, const char* what, const char* phase);
/// The time and the reciprocal video size, for the post-processing fragment stage.
void vk_push_post_constants();

/// The render pass being recorded, and its name for labels and timestamps.
VkRenderPass vk_current_render_pass();
const char* vk_render_pass_name(VkRenderPass render_pass);
/// No pass is being recorded, after a device start.
void vk_forget_render_pass();

/// The executor notes when it began, so that the frame's end can measure the back end's milliseconds.
void vk_note_back_end_start();
/// The back end's milliseconds of the last frame, handed out once.
int vk_take_back_end_milliseconds();

/// The GPU timing report of r_speeds 7: each step between two timestamps, of 64 or fewer valid bits.
double vk_timestamp_interval_ms(uint64_t earlier, uint64_t later, uint32_t valid_bits, float period_ns);

struct vk_allocation;

/// Destroys an image and its view once no frame in flight can use them any more, frees the memory they had to
/// themselves when it is given, and hands the descriptor set that sampled them back for reuse.
void vk_destroy_when_unused(VkImage image, VkImageView view, const vk_allocation* memory = nullptr,
                            VkDescriptorSet descriptor = VK_NULL_HANDLE);
/// Destroys what waits for the frame that is about to be reused; everything at once when `all`.
void vk_release_unused_objects(bool all);
