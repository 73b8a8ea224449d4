#pragma once

#include <array>

#include "renderer/vulkan/pipelines/pipeline_def.h"

// The fixed set of pipelines that the drawing code binds by index: fog, lights, shadow volumes, liquids, debug
// overlays and special surfaces. Registered once at start-up; a member whose pipeline is not offered stays 0.

template <typename T, size_t... sizes>
struct vk_array_of;
template <typename T, size_t size>
struct vk_array_of<T, size> {
    using type = std::array<T, size>;
};
template <typename T, size_t size, size_t... rest>
struct vk_array_of<T, size, rest...> {
    using type = std::array<typename vk_array_of<T, rest...>::type, size>;
};
/// Pipeline indexes in an array of the given shape, last index varying fastest.
template <size_t... sizes>
using vk_pipeline_array = typename vk_array_of<vk_pipeline_index, sizes...>::type;

/// Polygon-offset and fog choices, and the face cullings.
constexpr size_t kCullings = 3;
constexpr size_t kOnOff = 2;
/// The triangle overlay's colours: ordinary, static and light-pass batches.
constexpr size_t kOverlayColors = 3;

struct vk_standard_pipelines {
    vk_pipeline_index skybox;
    /// [culling 0..1][mirror]
    vk_pipeline_array<kOnOff, kOnOff> shadow_volume;
    vk_pipeline_index shadow_darken;
    /// [fog pass kind - 1][culling][polygon offset]
    vk_pipeline_array<kOnOff, kCullings, kOnOff> fog;
    /// [additive light][culling][polygon offset]
    vk_pipeline_array<kOnOff, kCullings, kOnOff> dlight_projection;
    /// [culling][polygon offset][fog][absolute light]
    vk_pipeline_array<kCullings, kOnOff, kOnOff, kOnOff> point_light;
    vk_pipeline_array<kCullings, kOnOff, kOnOff, kOnOff> linear_light;
    vk_pipeline_index sun_receiver;
    /// [culling]: static world casters of a light, drawn from the world buffer.
    vk_pipeline_array<kCullings> world_casters;
    /// [culling][polygon offset][mirror]
    vk_pipeline_array<kCullings, kOnOff, kOnOff> liquid;
    vk_pipeline_index beam;
    vk_pipeline_index axis_lines;
    vk_pipeline_index flare_test;
    /// [colour][culling 0..1]
    vk_pipeline_array<kOverlayColors, kOnOff> tris_overlay;
    vk_pipeline_index normals;
    vk_pipeline_index debug_fill;
    vk_pipeline_index debug_lines;
    vk_pipeline_index image_grid;
    vk_pipeline_index grid_background;
};

/// The piece of `vk` that holds the set.
struct vk_standard_pipeline_record {
    vk_standard_pipelines standard_pipelines;
};

void vk_create_standard_pipelines();
/// Creates the set and records where the map's definitions start.
void vk_mark_world_pipeline_base();
