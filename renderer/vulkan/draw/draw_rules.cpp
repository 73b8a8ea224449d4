/*
 * Turns plain numbers into buffer placements, blur plans, table indices and shader constants for
 * the draw path, keeping no state between calls.
 */
#include "renderer/vulkan/draw/draw_rules.h"

#include <algorithm>
#include <cmath>

#include "base/math/scalar.h"
#include "base/text/numbers.h"

namespace {}  // namespace

// With 100 bytes used, a size of 50 and an alignment of 32, the copy spans 128 to 178. Offset and
// end are filled in even when it does not fit.
vk_geometry_placement vk_place_geometry(uint64_t used, uint64_t size, uint64_t alignment, uint64_t capacity) {
    const uint64_t offset = (used + alignment - 1) & ~(alignment - 1);
    const uint64_t end = offset + size;
    return {end <= capacity, offset, end};
}

bool R_MenuSoftFocusPlan(float amount, int width, int height, vk_soft_focus_plan& plan) {
    constexpr float kLeastAmount = 0.004f;
    constexpr int kLeastSide = 4;
    constexpr float kBlurPerHeight = 0.013f * 0.25f;
    constexpr float kLevelSpread = 30.0f;
    constexpr int kLevels = 4;

    plan = {};
    if (!(amount > kLeastAmount) || width < kLeastSide || height < kLeastSide) return false;
    const float a = std::min(amount, 1.0f);
    const float base = float(height) * kBlurPerHeight * a;
    if (!(base > 0)) return false;
    // The levels take 1 to 4 times sigma; as 1 + 4 + 9 + 16 = 30, their squares add up to base
    // squared.
    const float sigma = base / std::sqrt(kLevelSpread);
    plan = {true, width / 2, height / 2, width / 4, height / 4, kLevels, {}, a};
    for (int level = 0; level < kLevels; level++) plan.level_sigma[level] = sigma * float(level + 1);
    return true;
}

int vk_animation_frame(double shader_time, double frames_per_second, int frame_count) {
    if (frame_count <= 0) return 0;
    const double frame = std::floor(shader_time * frames_per_second);
    if (!(frame > 0)) return 0;
    // Wrapped as a double, since a long running time could overflow an int: frame 26 of 8 gives 2.
    return int(std::fmod(frame, double(frame_count)));
}

vk_specular_split vk_split_specular_color(float setting) {
    if (setting > 0) return {0.0f, setting};
    return {-setting, 0.0f};
}

// Kind 3, 0x78, scales channel 3 and biases channels 0 to 2.
uint32_t vk_depth_fade_mask(int kind) {
    constexpr uint32_t kMasks[] = {0x00, 0x07, 0x08, 0x78, 0x00};
    return B_InRange(kind, std::size(kMasks)) ? kMasks[kind] : 0;
}

Vec4 vk_depth_fade_channels(uint32_t mask, int first_bit) {
    Vec4 channels{};
    for (int j = 0; j < 4; j++) channels[j] = (mask >> (first_bit + j)) & 1 ? 1.0f : 0.0f;
    return channels;
}

// A mirrored front-sided surface with fog and no offset becomes back-sided: 2 * (1 + 2 * (0 + 2 *
// 1)) = 10.
int vk_light_pipeline_slot(int culling, bool mirrored, bool polygon_offset, bool fog) {
    constexpr int kFrontSided = 0, kBackSided = 1, kTwoSided = 2;
    if (mirrored && culling != kTwoSided) culling = culling == kFrontSided ? kBackSided : kFrontSided;
    return int(culling == kTwoSided) + 2 * (int(fog) + 2 * (int(polygon_offset) + 2 * culling));
}

vk_filter_taps vk_csm_filter_taps(int filter) {
    if (filter <= 0) return {0.0f, 0.0f};
    if (filter == 1) return {0.5f, 0.5f};
    return {0.25f, 0.75f};
}

// Water wins over slime, and slime over lava. Without a liquid the tint is still lava's, so only
// the factor of 0 tells.
vk_liquid_kind vk_liquid_kind_of(int32_t content_flags) {
    constexpr int32_t kWater = 0x20, kSlime = 0x10, kLava = 0x08;
    constexpr Vec3 kLavaTint = {0.95f, 0.38f, 0.08f};
    if (content_flags & kWater) return {1.0f, {0.42f, 0.58f, 0.70f}};
    if (content_flags & kSlime) return {0.55f, {0.30f, 0.55f, 0.18f}};
    if (content_flags & kLava) return {0.25f, kLavaTint};
    return {0.0f, kLavaTint};
}
