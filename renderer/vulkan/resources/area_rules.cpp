#include "renderer/vulkan/resources/area_rules.h"

#include <algorithm>

namespace {

constexpr int kMatrixSide = 4;
constexpr int kMatrixSize = kMatrixSide * kMatrixSide;
/// The second element of each group of four: the projection's y terms.
constexpr int kFlippedElements[] = {1, 5, 9, 13};

}  // namespace

vk_rect vk_viewport_rect(const vk_view_area& area) {
    if (area.two_d) return {0, 0, int32_t(area.render_width), int32_t(area.render_height)};
    const vk_rect& view = area.viewport;
    return {int32_t(float(view.x) * area.scale_x),
            int32_t(float(area.render_height) - float(view.y + view.height) * area.scale_y),
            int32_t(float(view.width) * area.scale_x), int32_t(float(view.height) * area.scale_y)};
}

vk_rect vk_scissor_rect(const vk_view_area& area) {
    if (!area.two_d && area.use_scissor) {
        const vk_rect& s = area.scissor;
        return {s.x, area.video_height - s.height - s.y, s.width, s.height};
    }
    vk_rect rect = vk_viewport_rect(area);
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    if (uint32_t(rect.x + rect.width) > area.render_width) rect.width = int32_t(area.render_width) - rect.x;
    if (uint32_t(rect.y + rect.height) > area.render_height) rect.height = int32_t(area.render_height) - rect.y;
    return rect;
}

void vk_two_d_transform(float video_width, float video_height, float* out) {
    std::fill_n(out, kMatrixSize, 0.0f);
    out[0] = 2.0f / video_width;
    out[5] = 2.0f / video_height;
    out[12] = -1.0f;
    out[13] = -1.0f;
    out[14] = 1.0f;
    out[15] = 1.0f;
}

void vk_device_depth_projection(const float* projection, bool reversed, float* out) {
    // Column-major: the depth row and the w row are these elements of each column.
    constexpr int kDepthRow = 2, kWRow = 3;
    constexpr float kHalf = 0.5f;
    std::copy_n(projection, kMatrixSize, out);
    for (int column = 0; column < kMatrixSide; ++column) {
        const float depth = projection[kMatrixSide * column + kDepthRow];
        const float w = projection[kMatrixSide * column + kWRow];
        out[kMatrixSide * column + kDepthRow] = kHalf * (reversed ? w - depth : w + depth);
    }
}

void vk_view_transform(const float* model_view, const float* projection, float* out) {
    float flipped[kMatrixSize];
    std::copy_n(projection, kMatrixSize, flipped);
    for (int element : kFlippedElements) flipped[element] = -flipped[element];
    // Each row of the product is a sum of whole rows of the projection, which the compiler adds four at a time; every
    // element still sums its terms in the same order.
    for (int i = 0; i < kMatrixSide; ++i) {
        float row[kMatrixSide] = {};
        for (int k = 0; k < kMatrixSide; ++k) {
            const float factor = model_view[kMatrixSide * i + k];
            for (int j = 0; j < kMatrixSide; ++j) row[j] += factor * flipped[kMatrixSide * k + j];
        }
        std::copy_n(row, kMatrixSide, out + kMatrixSide * i);
    }
}
