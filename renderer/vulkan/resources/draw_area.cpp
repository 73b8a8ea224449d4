/*
 * Turns the back end's current view into the transform, viewport, scissor and depth range of a
 * draw. The rectangles and matrices come from the helpers of area_rules.h, fed with a fresh
 * snapshot of the view on each call. What was last recorded is cached in `*vk.cmd`, so
 * vk_forget_viewport_state must run whenever the command buffer's real state no longer matches it.
 */
#include "renderer/vulkan/resources/draw_area.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/area_rules.h"

namespace {

/// The matrices that the front end loaded last.
struct DrawTransform {
    Matrix4 projection = kIdentityMatrix;
    Matrix4 model_view = kIdentityMatrix;
} transform;

vk_view_area ViewArea() {
    const ViewSetup& view = backEnd.view;
    return {.two_d = backEnd.projection2D,
            .viewport = {view.viewport.x, view.viewport.y, view.viewport.width, view.viewport.height},
            .scissor = {view.scissor.x, view.scissor.y, view.scissor.width, view.scissor.height},
            .use_scissor = (view.flags & kViewScissored) != 0,
            .render_width = vk.render_width,
            .render_height = vk.render_height,
            .scale_x = vk.render_scale_x,
            .scale_y = vk.render_scale_y,
            .video_height = display.config.videoHeight};
}

}  // namespace

void vk_set_projection(const float* matrix) {
    std::copy_n(matrix, transform.projection.size(), transform.projection.begin());
}

void vk_set_model_view(const float* matrix) {
    std::copy_n(matrix, transform.model_view.size(), transform.model_view.begin());
}

void vk_reset_draw_transform() { transform = {}; }

// In 2D the loaded matrices are ignored and the transform comes from the video size alone.
void vk_compute_mvp(float* matrix) {
    if (backEnd.projection2D) {
        vk_two_d_transform(float(display.config.videoWidth), float(display.config.videoHeight), matrix);
        return;
    }
    vk_view_transform(transform.model_view.data(), transform.projection.data(), matrix);
}

void vk_compute_viewport_rect(vk_rect& rect) { rect = vk_viewport_rect(ViewArea()); }

void vk_compute_scissor_rect(vk_rect& rect) { rect = vk_scissor_rect(ViewArea()); }

void vk_forget_viewport_state() {
    // No scissor has a negative size.
    constexpr vk_rect kUnknownScissor = {-1, -1, -1, -1};
    vk_frame& frame = *vk.cmd;
    // kNone differs from each kind a draw asks for, so the next vk_apply_depth_range cannot return
    // early.
    frame.depth_range = vk_depth_range::kNone;
    frame.scissor = kUnknownScissor;
}

void vk_apply_depth_range(vk_depth_range kind) {
    vk_frame& frame = *vk.cmd;
    // Only the kind is compared. A view that changes while the kind stays the same is not noticed
    // here until the state is forgotten.
    if (kind == frame.depth_range) return;
    frame.depth_range = kind;
    const vk_view_area area = ViewArea();
    const vk_rect scissor = vk_scissor_rect(area);
    // Going from kFull to kWeapon in the same view keeps the scissor and records only a viewport,
    // which carries the depth bounds.
    if (scissor != frame.scissor) {
        const VkRect2D rect = {{scissor.x, scissor.y}, {uint32_t(scissor.width), uint32_t(scissor.height)}};
        vkCmdSetScissor(frame.command_buffer, 0, 1, &rect);
        frame.scissor = scissor;
    }
    const vk_rect viewport = vk_viewport_rect(area);
    const vk_depth_bounds bounds = vk_depth_range_bounds(kind);
    const VkViewport described = {
        float(viewport.x), float(viewport.y), float(uint32_t(viewport.width)), float(uint32_t(viewport.height)),
        bounds.min_depth,  bounds.max_depth};
    vkCmdSetViewport(frame.command_buffer, 0, 1, &described);
}
