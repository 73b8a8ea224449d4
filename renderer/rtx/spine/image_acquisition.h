#pragma once

struct vk_frame;

// The frame begin's swapchain image in this module: a result that may pass by itself defers the swapchain's rebuild
// to the next frame, and with the off-screen chain the frame is drawn without an image meanwhile.

/// Rebuilds a swapchain whose rebuild was deferred, then takes the frame's image unless the window is minimised or
/// the frame holds one already.
void rtx_acquire_frame_image(vk_frame& frame);
