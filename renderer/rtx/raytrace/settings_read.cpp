/*
 * Fills the tracer's three settings records from the registered settings. Each table pairs a
 * setting's name with a pointer to the record member it feeds, and ReadFields walks one table over
 * a freshly made record, letting the member's type choose the matching Read overload. The record's
 * own defaults act as fallbacks, so they have to be in place before the first lookup. Nothing is
 * cached or clamped here: each call looks the settings up again and returns the record by value,
 * and range checks are left to the code that uses it.
 */
#include "renderer/rtx/raytrace/settings_read.h"

#include <span>
#include <variant>

#include "renderer/rtx/settings/rt_setting.h"

namespace {

/// One field of a settings record and the setting it is read from.
template <class Settings>
struct SettingField {
    // Handed to the lookup as it stands, so a name that matches no registered setting leaves the
    // field at its default.
    const char* name;
    // The alternative held here selects the Read overload; a member of a further type needs both a
    // new alternative and a new overload.
    std::variant<float Settings::*, int Settings::*, bool Settings::*> member;
};

// The value already in the field goes in as the fallback and the result overwrites it, so the
// field must be initialised before the call.
void Read(const char* name, float& value) { value = rtx_setting_float(name, value); }
void Read(const char* name, int& value) { value = rtx_setting_int(name, value); }
// Switches are read as integers: a default of true goes in as 1, and any nonzero result, 2 as well
// as 1, comes back as true.
void Read(const char* name, bool& value) { value = rtx_setting_int(name, value ? 1 : 0) != 0; }

/// A record whose fields hold their settings, or the record's own values where a setting is not registered.
template <class Settings>
Settings ReadFields(std::span<const SettingField<Settings>> fields) {
    // Relies on the record's own member initialisers; a member without one would hand an
    // indeterminate value to Read as its fallback.
    Settings settings;
    for (const SettingField<Settings>& field : fields) {
        // The lambda is instantiated once per pointer type, so overload resolution on
        // `settings.*member` picks the float, int or bool lookup at compile time.
        std::visit([&](auto member) { Read(field.name, settings.*member); }, field.member);
    }
    return settings;
}

// Entries may stand in any order, but a member that has no entry here stays at its default
// whatever the user sets.
constexpr SettingField<RtBudgetSettings> kBudgetFields[] = {
    {"rtx_rt_quality_preset", &RtBudgetSettings::quality_preset},
    {"rtx_rt_target_frame_ms", &RtBudgetSettings::target_frame_ms},
    {"rtx_rt_budget_min_scale", &RtBudgetSettings::budget_min_scale},
    {"rtx_rt_budget_max_scale", &RtBudgetSettings::budget_max_scale},
    {"rtx_rt_dynamic_resolution_min", &RtBudgetSettings::resolution_min_scale},
    {"rtx_rt_dynamic_resolution_max", &RtBudgetSettings::resolution_max_scale},
    {"rtx_rt_budget_response", &RtBudgetSettings::budget_response},
    {"rtx_rt_dynamic_resolution_rate", &RtBudgetSettings::resolution_rate},
    {"rtx_rt_adaptive_budget", &RtBudgetSettings::adaptive_budget},
    {"rtx_rt_dynamic_resolution", &RtBudgetSettings::dynamic_resolution},
    {"rtx_rt_as_build_budget_mb", &RtBudgetSettings::build_budget_mb},
};

constexpr SettingField<RtTemporalSettings> kTemporalFields[] = {
    {"rtx_rt_temporal_camera_cut", &RtTemporalSettings::camera_cut},
    {"rtx_rt_camera_mode_validate", &RtTemporalSettings::camera_mode_validate},
    {"rtx_rt_temporal_enable", &RtTemporalSettings::temporal_enable},
    {"rtx_rt_spatial_denoise", &RtTemporalSettings::spatial_denoise},
    {"rtx_rt_temporal_alpha", &RtTemporalSettings::alpha},
    {"rtx_rt_temporal_clamp", &RtTemporalSettings::clamp},
    {"rtx_rt_temporal_depth_reject", &RtTemporalSettings::depth_reject},
    {"rtx_rt_temporal_motion_reject", &RtTemporalSettings::motion_reject},
    {"rtx_rt_spatial_sigma_depth", &RtTemporalSettings::sigma_depth},
    {"rtx_rt_spatial_sigma_normal", &RtTemporalSettings::sigma_normal},
    {"rtx_rt_firefly_threshold", &RtTemporalSettings::firefly_threshold},
    {"rtx_rt_firefly_strength", &RtTemporalSettings::firefly_strength},
    {"rtx_rt_auto_exposure", &RtTemporalSettings::auto_exposure},
    {"rtx_rt_exposure", &RtTemporalSettings::exposure},
    {"rtx_rt_exposure_min", &RtTemporalSettings::exposure_min},
    {"rtx_rt_exposure_max", &RtTemporalSettings::exposure_max},
    {"rtx_rt_exposure_speed", &RtTemporalSettings::exposure_speed},
    {"rtx_rt_sun_intensity", &RtTemporalSettings::sun_intensity},
    {"rtx_rt_motion_dynamic_scale", &RtTemporalSettings::motion_dynamic_scale},
    {"rtx_rt_raster_reference", &RtTemporalSettings::raster_reference},
    {"rtx_rt_legacy_color_compat", &RtTemporalSettings::legacy_color_compat},
    {"rtx_rt_particle_volume", &RtTemporalSettings::particle_volume},
    {"r_intensity", &RtTemporalSettings::intensity},
    {"rtx_rt_readability_lift", &RtTemporalSettings::readability_lift},
    {"rtx_rt_readability_contrast", &RtTemporalSettings::readability_contrast},
    {"rtx_rt_readability_saturation", &RtTemporalSettings::readability_saturation},
    {"rtx_rt_readability_shadow_floor", &RtTemporalSettings::readability_shadow_floor},
    {"rtx_rt_tonemap_mode", &RtTemporalSettings::tonemap_mode},
};

// The sun intensity is read into this record and into the temporal one, so the traced light and
// the auto exposure target follow the same setting.
constexpr SettingField<RtShadingSettings> kShadingFields[] = {
    {"rtx_rt_debug_visualizer", &RtShadingSettings::debug_visualizer},
    {"rtx_rt_sun_intensity", &RtShadingSettings::sun_intensity},
    {"rtx_rt_shadow_mode", &RtShadingSettings::shadow_mode},
    {"rtx_rt_shadow_softness", &RtShadingSettings::shadow_softness},
    {"rtx_rt_indirect_strength", &RtShadingSettings::indirect_strength},
    {"rtx_rt_reflection_strength", &RtShadingSettings::reflection_strength},
    {"rtx_rt_sky_intensity", &RtShadingSettings::sky_intensity},
    {"rtx_rt_refractive_ior", &RtShadingSettings::refractive_ior},
    {"rtx_rt_refractive_mode", &RtShadingSettings::refractive_mode},
    {"rtx_rt_indirect_bounce", &RtShadingSettings::indirect_bounce},
};

}  // namespace

// The record type is spelled out because a span parameter cannot be deduced from an array
// argument.
RtBudgetSettings vk_rt_budget_settings() { return ReadFields<RtBudgetSettings>(kBudgetFields); }

RtTemporalSettings vk_rt_temporal_settings() { return ReadFields<RtTemporalSettings>(kTemporalFields); }

RtShadingSettings vk_rt_shading_settings() { return ReadFields<RtShadingSettings>(kShadingFields); }
