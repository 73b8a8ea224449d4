#pragma once

#include <cstdint>

#include "renderer/vulkan/resources/draw_area.h"

// The draw area's arithmetic, which depends on nothing but its arguments.

/// What the rectangles of a draw are made from. The view's rectangles count y from the bottom.
struct vk_view_area {
    bool two_d;
    vk_rect viewport;
    vk_rect scissor;
    bool use_scissor;
    uint32_t render_width, render_height;
    float scale_x, scale_y;
    int video_height;
};
vk_rect vk_viewport_rect(const vk_view_area& area);
vk_rect vk_scissor_rect(const vk_view_area& area);

/// Pixels of the video size to clip space, y downwards.
void vk_two_d_transform(float video_width, float video_height, float* out);
/// A projection of the front end's kind, whose depth runs from -1 at the near plane to 1 at the far one, turned into
/// the device's 0..1: reversed (1 at the near plane) as the scene passes keep depth, or forward. Only its depth row
/// changes, so oblique near planes and orthographic views are carried over as they are.
void vk_device_depth_projection(const float* projection, bool reversed, float* out);
/// The model-view matrix times the projection, whose y is turned over for Vulkan's clip space.
void vk_view_transform(const float* model_view, const float* projection, float* out);
