#pragma once

#include <cstdint>

// The area that a draw covers: viewport and scissor rectangles, and the depth range it is pinned to.

/// Pixels of the render area, y counted from the top.
struct vk_rect {
    int32_t x, y, width, height;
    friend constexpr bool operator==(const vk_rect&, const vk_rect&) = default;
};
/// A scissor that no draw computes: the next draw records its own. A pipeline with a fixed viewport and scissor
/// replaces the dynamic ones, so whoever binds one leaves this in the frame's cache.
constexpr vk_rect kVkScissorUnknown = {-1, -1, -1, -1};

/// The part of the depth range a draw uses. Depth is reversed in the scene passes: 1.0 is nearest.
enum class vk_depth_range : uint32_t {
    kFull = 0,
    /// Pinned to the nearest depth (overlays).
    kNearest = 1,
    /// Pinned to the farthest depth.
    kFarthest = 2,
    /// The view weapon's range.
    kWeapon = 3,
    /// None set since the pass began.
    kNone = 4,
};

/// minDepth and maxDepth of a kind; any kind not in the table covers the whole range.
struct vk_depth_bounds {
    float min_depth, max_depth;
};
constexpr vk_depth_bounds vk_depth_range_bounds(vk_depth_range kind) {
    switch (kind) {
        case vk_depth_range::kNearest: return {1.0f, 1.0f};
        case vk_depth_range::kFarthest: return {0.0f, 0.0f};
        case vk_depth_range::kWeapon: return {0.6f, 1.0f};
        default: return {0.0f, 1.0f};
    }
}

/// What a draw is transformed by: the projection and the model-view matrix that were loaded last, as the front end
/// hands them over (column-major).
void vk_set_projection(const float* matrix);
void vk_set_model_view(const float* matrix);
/// Both become the identity, as when a level ends.
void vk_reset_draw_transform();

/// The 4x4 transform of the current draw (element (i, j) at 4i + j).
void vk_compute_mvp(float* matrix);
void vk_compute_viewport_rect(vk_rect& rect);
void vk_compute_scissor_rect(vk_rect& rect);
/// Sets scissor and viewport for a draw of this kind, unless the last draw had the same one.
void vk_apply_depth_range(vk_depth_range kind);
/// A render pass began, or a pipeline with a fixed viewport and scissor replaced the frame's: the next draw sets both
/// again.
void vk_forget_viewport_state();
