/*
 * Builds each frame's light list from the loaded world and the scene. Map lights sit in one cache
 * that is rebuilt when the global world changes; the sun and map-light calls refresh it themselves
 * before reading. vk_rt_collect_frame_lights drives the rest: it fetches sun and bounds, clears
 * the output, converts the scene lights, assembles them with the chosen proxies and lastly adds
 * map lights.
 */
#include "renderer/rtx/scene/world_lights.h"

#include <algorithm>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/world/world.h"

namespace {

/// A large surface's proxy; only segment proxies (kind 2) become segment lights.
constexpr int kRtProxyLarge = 1;

vk_rt_map_light_cache cache;

bool WorldHasSky(const WorldMap& map) {
    // Only model 0 is searched, so it must exist before it is indexed.
    if (map.models.empty()) return false;
    return std::ranges::any_of(map.models[0].surfaces, [](const WorldSurface& surface) {
        return surface.shader && (surface.shader->isSky || (surface.shader->surfaceFlags & kSurfaceSky));
    });
}

}  // namespace

void vk_rt_refresh_map_light_cache() {
    // A null world never counts as a match: with no map loaded, the call resets the cache and
    // returns before touching the entity text.
    if (cache.world == world && cache.world) return;
    vk_rt_reset_map_light_cache(cache, world);
    if (!world) return;
    vk_rt_read_map_lights(cache, world->entityText);
    cache.skyFlag = WorldHasSky(*world);
    vk_rt_report_map_lights(cache, world->baseName);
}

void vk_rt_reset_map_light_cache() { vk_rt_reset_map_light_cache(cache, nullptr); }

void vk_rt_sun(Vec3& direction, Vec3& color, bool* from_map) {
    vk_rt_refresh_map_light_cache();
    const vk_rt_world_sun sun = {sunLight.direction, sunLight.light};
    vk_rt_sun_from(world ? &sun : nullptr, cache, direction, color, from_map);
}

void vk_rt_world_bounds(Vec3& center, float* radius) {
    // Without a model 0 there are no bounds to point at, so both pointers go in as null.
    if (!world || world->models.empty()) return vk_rt_world_bounds_from(nullptr, nullptr, center, radius);
    const Bounds& bounds = world->models[0].bounds;
    vk_rt_world_bounds_from(&bounds.mins, &bounds.maxs, center, radius);
}

uint32_t vk_rt_gather_map_lights(RtLight* array, uint32_t count, uint32_t capacity, Vec3 view_origin) {
    vk_rt_refresh_map_light_cache();
    return vk_rt_gather_map_lights_from(cache, view_origin, array, count, capacity);
}

vk_rt_scene_light vk_rt_scene_light_from(const DynamicLight& light) {
    return {.origin = light.origin,
            .end = light.end,
            .color = light.color,
            .radius = light.radius,
            .linear = light.linear,
            .castsShadows = light.castsShadows,
            .fromProxy = light.spotSource.kind == MapLightKind::kProxy};
}

vk_rt_proxy_light vk_rt_proxy_light_from(const SurfaceLightProxy& proxy) {
    return {.kind = proxy.spot ? kRtProxyLarge : 0,
            .origin = proxy.origin,
            .normal = proxy.direction,
            .color = proxy.color,
            .reach = proxy.radius};
}

uint32_t vk_rt_collect_frame_lights(std::span<RtLight> lights, Vec3 view_origin,
                                    std::span<const DynamicLight> scene_lights,
                                    std::span<const vk_rt_proxy_light> selected_proxies) {
    Vec3 sun_direction, sun_color, world_center;
    bool sun_from_map = false;
    float world_radius = 0;
    vk_rt_sun(sun_direction, sun_color, &sun_from_map);
    vk_rt_world_bounds(world_center, &world_radius);
    // Clears the whole span, not just the used part, so slots past the returned count hold zeros
    // rather than an earlier frame's lights.
    std::fill(lights.begin(), lights.end(), RtLight{});

    // The scene's lights as the list reads them, at most as many as there is room for.
    constexpr size_t kMaxSceneLights = 256;
    vk_rt_scene_light converted[kMaxSceneLights];
    // With 300 scene lights the first 256 are converted and the rest are left out.
    const size_t count = std::min(scene_lights.size(), kMaxSceneLights);
    for (size_t i = 0; i < count; ++i) converted[i] = vk_rt_scene_light_from(scene_lights[i]);
    const uint32_t used = vk_rt_assemble_lights(lights, selected_proxies, std::span(converted, count), sun_direction,
                                                sun_color, sun_from_map, world_center, world_radius);
    // Map lights come last, starting at index `used`, so they get only the room that the other
    // lights left.
    return vk_rt_gather_map_lights(lights.data(), used, uint32_t(lights.size()), view_origin);
}
