#pragma once

#include <cstdint>
#include <span>

#include "base/math/vec3.h"
#include "renderer/rtx/scene/rt_records.h"

// The lights the tracer shades with: the records' validity, the map's light entities, the sun, and the assembly
// of one frame's light list.

constexpr int kRtMaxMapLights = 512;

/// The map's light entities as ready records, and its sky, built once per loaded world.
struct vk_rt_map_light_cache {
    const void* world;  ///< The world it was built for; null at start.
    uint32_t count;
    uint32_t truncated;  ///< Light entities beyond the cache's room.
    bool skyFlag;        ///< A surface of the world model uses a sky shader.
    bool warned;         ///< The "no map light entities" warning was printed for this cache.
    Vec3 skyColor;
    float skyValue;
    RtLight lights[kRtMaxMapLights];
};

/// What the map tells of its sun.
struct vk_rt_world_sun {
    Vec3 direction;
    Vec3 light;  ///< The sun's colour as the map gives it.
};

/// A surface-light proxy as the light gatherer reads it.
struct vk_rt_proxy_light {
    int kind;  ///< kRtProxySegment makes a segment light along the normal.
    Vec3 origin;
    Vec3 normal;
    Vec3 color;
    float reach;
};
constexpr int kRtProxySegment = 2;

bool vk_rt_light_valid(const RtLight* light);
bool vk_rt_parse_float(const char* text, float& value);
bool vk_rt_parse_vec3(const char* text, Vec3& value);

/// Clears the cache for `world` (null for none) with the default sky.
void vk_rt_reset_map_light_cache(vk_rt_map_light_cache& cache, const void* world);
/// Reads the light entities and the sky of the world's entity text into the cache.
void vk_rt_read_map_lights(vk_rt_map_light_cache& cache, const char* entity_text);
/// Prints what the cache holds once it is read; `map_name` null without a world.
void vk_rt_report_map_lights(vk_rt_map_light_cache& cache, const char* map_name);

/// The sun's direction and colour; `from_map` is set when the colour came from the map's sky.
void vk_rt_sun_from(const vk_rt_world_sun* world_sun, const vk_rt_map_light_cache& cache, Vec3& direction, Vec3& color,
                    bool* from_map);
/// The centre and radius of the world's box (null for none).
void vk_rt_world_bounds_from(const Vec3* mins, const Vec3* maxs, Vec3& center, float* radius);

/// Appends the proxies' lights after `count`, never beyond `capacity`; the new count.
uint32_t vk_rt_gather_proxy_lights(std::span<const vk_rt_proxy_light> proxies, RtLight* array, uint32_t count,
                                   uint32_t capacity);
/// Appends the cached map lights, nearest to `view_origin` first when they do not all fit; the new count.
uint32_t vk_rt_gather_map_lights_from(const vk_rt_map_light_cache& cache, Vec3 view_origin, RtLight* array,
                                      uint32_t count, uint32_t capacity);

/// The light count the frame's buffer has room for, from the settings and the budget controller's scale (already
/// held between the controller's bounds).
uint32_t vk_rt_light_capacity(float budget_scale);

/// A dynamic light of the scene as the light list reads it.
struct vk_rt_scene_light {
    Vec3 origin;
    Vec3 end;  ///< Of a linear light.
    Vec3 color;
    float radius;
    bool linear;
    bool castsShadows;
    bool fromProxy;  ///< Promoted by the front end from a surface-light proxy.
};

/// The head of one frame's lights in `lights` (its size is the capacity): the sun, the scene's dynamic lights and
/// the scene's selected surface-light proxies (best first), leaving the rest for the map's lights. The count.
uint32_t vk_rt_assemble_lights(std::span<RtLight> lights, std::span<const vk_rt_proxy_light> proxies,
                               std::span<const vk_rt_scene_light> scene_lights, Vec3 sun_direction, Vec3 sun_color,
                               bool sun_from_map, Vec3 world_center, float world_radius);
