#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/scene/world_lights.h"
#include "renderer/rtx/settings/rt_setting.h"

// The settings whose change the tracer must act on between dispatches: the world light scale rebuilds the map
// lights, the material and geometry settings throw the built scene away, and the temporal settings throw the
// accumulated history away.

namespace {

constexpr std::array<std::string_view, 1> kLightScaleSettings = {"rtx_rt_world_light_scale"};

RtSettingWatch lightScale(kLightScaleSettings);
RtSettingWatch sceneSettings(kRtGeometrySettings);
RtSettingWatch historySettings(kRtHistoryResetSettings);

bool SceneBuilt() {
    const vk_rt_scene_record& s = vk_rt_scene;
    return s.world_built || s.world.blas.handle || s.dynamic.blas.handle || s.world.materials.buffer ||
           s.dynamic.materials.buffer;
}

bool Reporting() { return rtx_setting_int("rtx_rt_debug_as_stats", 0) > 0; }

}  // namespace

void vk_rt_check_setting_changes() {
    if (lightScale.Changed()) {
        vk_rt_reset_map_light_cache();
        vk_rt_reset_history("world light scale changed", Reporting());
    }
    if (!sceneSettings.Changed()) return;
    constexpr const char* kReason = "RT material/geometry configuration changed";
    if (SceneBuilt())
        rtx_invalidate_scene(kReason);
    else
        vk_rt_reset_history(kReason, Reporting());
}

bool vk_rt_history_settings_changed() { return historySettings.Changed(); }
