#pragma once

#include <cstdint>
#include <span>

#include "renderer/rtx/scene/lights.h"

struct DynamicLight;
struct SurfaceLightProxy;

// The lights of the loaded world: its light entities, its sun and its extent, read from the front end's world.

/// Builds the map-light cache for the loaded world when it was built for another or reset.
void vk_rt_refresh_map_light_cache();
/// Forgets the cache, so that the next use builds it again.
void vk_rt_reset_map_light_cache();

void vk_rt_sun(Vec3& direction, Vec3& color, bool* from_map);
void vk_rt_world_bounds(Vec3& center, float* radius);
/// The cached map lights after `count`, nearest to the view first when they do not all fit.
uint32_t vk_rt_gather_map_lights(RtLight* array, uint32_t count, uint32_t capacity, Vec3 view_origin);

/// A scene light as the light list reads it.
vk_rt_scene_light vk_rt_scene_light_from(const DynamicLight& light);
/// A surface-light proxy as the light gatherer reads it; kind 0 (a point) or 1 (a large surface).
vk_rt_proxy_light vk_rt_proxy_light_from(const SurfaceLightProxy& proxy);

/// One frame's lights into `lights`, whose size is at least the capacity of the settings
/// (`vk_rt_light_capacity`); the count.
uint32_t vk_rt_collect_frame_lights(std::span<RtLight> lights, Vec3 view_origin,
                                    std::span<const DynamicLight> scene_lights,
                                    std::span<const vk_rt_proxy_light> selected_proxies);
