#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/math/vec4.h"

// Decisions of the draw path that depend on numbers alone.

// ---- The frame's geometry buffer ----

/// Vertex attributes start at multiples of this.
constexpr uint32_t kAttributeAlignment = 32;

/// Where a copy of `size` bytes goes when `used` bytes of a buffer of `capacity` are taken, its start rounded up
/// to `alignment` (a power of two).
struct vk_geometry_placement {
    bool fits;
    uint64_t offset;
    uint64_t end;
};
vk_geometry_placement vk_place_geometry(uint64_t used, uint64_t size, uint64_t alignment, uint64_t capacity);

/// The vertex bindings one upload touches: one vkCmdBindVertexBuffers from `first`, for `count`.
struct vk_binding_range {
    int first = -1;
    int count = 0;

    bool empty() const { return first < 0; }
    void Widen(int binding) {
        if (first < 0) {
            first = binding;
            count = 1;
        } else {
            count = binding - first + 1;
        }
    }
};

// ---- Menu soft focus ----

/// The plan of the menu's blur pyramid: half- and quarter-size targets and four levels of blur.
struct vk_soft_focus_plan {
    bool valid;
    int half_width, half_height;
    int quarter_width, quarter_height;
    int level_count;
    std::array<float, 4> level_sigma;
    float amount;
};
/// False, with the plan zeroed, when there is too little to blur or too small a target.
bool R_MenuSoftFocusPlan(float amount, int width, int height, vk_soft_focus_plan& plan);

// ---- Stages ----

/// The frame of an animated bundle at a shader time: frames per second times seconds, whole, from 0.
int vk_animation_frame(double shader_time, double frames_per_second, int frame_count);

/// The specular colour split of texFactors: a positive setting tints with the light, a negative one mixes white.
struct vk_specular_split {
    float z, w;
};
vk_specular_split vk_split_specular_color(float setting);

/// The channels a depth-fade kind fades: bits 0..3 scale, bits 4..7 bias. Kind 0 or above 4 has none.
uint32_t vk_depth_fade_mask(int kind);
/// Per channel 1.0 where the bit of the mask (from `first_bit`) is set.
Vec4 vk_depth_fade_channels(uint32_t mask, int first_bit);

/// Index into a light table: [culling][polygon offset][fog][two-sided], where the mirror swaps the one-sided kinds.
int vk_light_pipeline_slot(int culling, bool mirrored, bool polygon_offset, bool fog);

/// Shadow filter taps of the sun cascades' receiver, by r_csmShadowFilter.
struct vk_filter_taps {
    float z, w;
};
vk_filter_taps vk_csm_filter_taps(int filter);

// ---- Liquids ----

/// A batch's liquid by its content flags: the kind factor and the tint of the overlay.
struct vk_liquid_kind {
    float factor;
    Vec3 tint;
};
vk_liquid_kind vk_liquid_kind_of(int32_t content_flags);
/// Impacts that make ripples, and how long they last.
constexpr int kMaxLiquidImpulses = 8;
constexpr int kLiquidImpulseLifeMs = 2400;
constexpr float kLiquidRingSpeed = 150.0f;
