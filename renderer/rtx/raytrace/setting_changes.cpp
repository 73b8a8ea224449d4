#include <array>
#include <string>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/scene/world_lights.h"
#include "renderer/rtx/settings/rt_setting.h"

// The settings whose change the tracer must act on between dispatches: the world light scale rebuilds the map
// lights, and the material and geometry settings throw the built scene away.

namespace {

/// A watched setting and the value it had when it was last looked at.
struct WatchedSetting {
    const char* name;
    std::string seen;
    bool known;
};

template <size_t N>
using Watch = std::array<WatchedSetting, N>;

Watch<1> lightScale = {{{"rtx_rt_world_light_scale", {}, false}}};
Watch<13> sceneSettings = {{{"rtx_rt_masked_mode", {}, false},
                            {"rtx_rt_masked_cutoff", {}, false},
                            {"rtx_rt_material_heuristics", {}, false},
                            {"rtx_rt_material_override", {}, false},
                            {"rtx_rt_material_roughness_override", {}, false},
                            {"rtx_rt_material_metallic_override", {}, false},
                            {"rtx_rt_material_emissive_override", {}, false},
                            {"rtx_rt_emissive_scale", {}, false},
                            {"rtx_rt_emissive_keyword_boost", {}, false},
                            {"rtx_rt_effect_radius_scale", {}, false},
                            {"rtx_rt_effect_emissive_boost", {}, false},
                            {"rtx_rt_marks_enable", {}, false},
                            {"rtx_rt_dynamic_effects", {}, false}}};

/// Whether any of the settings changed since the last look; each look takes the new values.
template <size_t N>
bool Changed(Watch<N>& watch) {
    bool changed = false;
    for (WatchedSetting& setting : watch) {
        const char* text = services.GetCvarString ? services.GetCvarString(setting.name) : nullptr;
        const std::string now = text ? text : "";
        if (setting.known && now != setting.seen) changed = true;
        setting.seen = now;
        setting.known = true;
    }
    return changed;
}

bool SceneBuilt() {
    const vk_rt_scene_record& s = vk_rt_scene;
    return s.world_built || s.world.blas.handle || s.dynamic.blas.handle || s.world.materials.buffer ||
           s.dynamic.materials.buffer;
}

bool Reporting() { return rtx_setting_int("rtx_rt_debug_as_stats", 0) > 0; }

}  // namespace

void vk_rt_check_setting_changes() {
    if (Changed(lightScale)) {
        vk_rt_reset_map_light_cache();
        vk_rt_reset_history("world light scale changed", Reporting());
    }
    if (!Changed(sceneSettings)) return;
    constexpr const char* kReason = "RT material/geometry configuration changed";
    if (SceneBuilt())
        rtx_invalidate_scene(kReason);
    else
        vk_rt_reset_history(kReason, Reporting());
}
