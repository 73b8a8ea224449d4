#include "renderer/rtx/raytrace/settings_read.h"

#include "renderer/rtx/settings/rt_setting.h"

namespace {

void Read(const char* name, float& value) { value = rtx_setting_float(name, value); }
void Read(const char* name, int& value) { value = rtx_setting_int(name, value); }
void Read(const char* name, bool& value) { value = rtx_setting_int(name, value ? 1 : 0) != 0; }

}  // namespace

RtBudgetSettings vk_rt_budget_settings() {
    RtBudgetSettings s;
    Read("rtx_rt_quality_preset", s.quality_preset);
    Read("rtx_rt_target_frame_ms", s.target_frame_ms);
    Read("rtx_rt_budget_min_scale", s.budget_min_scale);
    Read("rtx_rt_budget_max_scale", s.budget_max_scale);
    Read("rtx_rt_dynamic_resolution_min", s.resolution_min_scale);
    Read("rtx_rt_dynamic_resolution_max", s.resolution_max_scale);
    Read("rtx_rt_budget_response", s.budget_response);
    Read("rtx_rt_dynamic_resolution_rate", s.resolution_rate);
    Read("rtx_rt_adaptive_budget", s.adaptive_budget);
    Read("rtx_rt_dynamic_resolution", s.dynamic_resolution);
    Read("rtx_rt_as_build_budget_mb", s.build_budget_mb);
    return s;
}

RtTemporalSettings vk_rt_temporal_settings() {
    RtTemporalSettings s;
    Read("rtx_rt_temporal_camera_cut", s.camera_cut);
    Read("rtx_rt_camera_mode_validate", s.camera_mode_validate);
    Read("rtx_rt_temporal_enable", s.temporal_enable);
    Read("rtx_rt_spatial_denoise", s.spatial_denoise);
    Read("rtx_rt_temporal_alpha", s.alpha);
    Read("rtx_rt_temporal_clamp", s.clamp);
    Read("rtx_rt_temporal_depth_reject", s.depth_reject);
    Read("rtx_rt_temporal_motion_reject", s.motion_reject);
    Read("rtx_rt_spatial_sigma_depth", s.sigma_depth);
    Read("rtx_rt_spatial_sigma_normal", s.sigma_normal);
    Read("rtx_rt_firefly_threshold", s.firefly_threshold);
    Read("rtx_rt_firefly_strength", s.firefly_strength);
    Read("rtx_rt_auto_exposure", s.auto_exposure);
    Read("rtx_rt_exposure", s.exposure);
    Read("rtx_rt_exposure_min", s.exposure_min);
    Read("rtx_rt_exposure_max", s.exposure_max);
    Read("rtx_rt_exposure_speed", s.exposure_speed);
    Read("rtx_rt_sun_intensity", s.sun_intensity);
    Read("rtx_rt_motion_dynamic_scale", s.motion_dynamic_scale);
    Read("rtx_rt_raster_reference", s.raster_reference);
    Read("rtx_rt_legacy_color_compat", s.legacy_color_compat);
    Read("rtx_rt_particle_volume", s.particle_volume);
    Read("r_intensity", s.intensity);
    Read("rtx_rt_readability_lift", s.readability_lift);
    Read("rtx_rt_readability_contrast", s.readability_contrast);
    Read("rtx_rt_readability_saturation", s.readability_saturation);
    Read("rtx_rt_readability_shadow_floor", s.readability_shadow_floor);
    Read("rtx_rt_tonemap_mode", s.tonemap_mode);
    return s;
}

RtShadingSettings vk_rt_shading_settings() {
    RtShadingSettings s;
    Read("rtx_rt_debug_visualizer", s.debug_visualizer);
    Read("rtx_rt_sun_intensity", s.sun_intensity);
    Read("rtx_rt_shadow_mode", s.shadow_mode);
    Read("rtx_rt_shadow_softness", s.shadow_softness);
    Read("rtx_rt_indirect_strength", s.indirect_strength);
    Read("rtx_rt_reflection_strength", s.reflection_strength);
    Read("rtx_rt_sky_intensity", s.sky_intensity);
    Read("rtx_rt_refractive_ior", s.refractive_ior);
    Read("rtx_rt_refractive_mode", s.refractive_mode);
    Read("rtx_rt_indirect_bounce", s.indirect_bounce);
    return s;
}
