#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/math/vec3.h"

// What the tracing shaders are told each frame about the previous frame, exposure and their filters, and when the
// history they accumulate must be thrown away.

/// The temporal record the shaders read as `u_temporal`; one per frame in flight.
struct RtTemporalParamsBuffer {
    /// xyz the previous view origin, w the previous tan(fov_x / 2).
    float prevCameraOriginTanHalfFovX[4];
    /// xyz the previous forward axis, w the previous tan(fov_y / 2).
    float prevCameraForwardTanHalfFovY[4];
    /// xyz the previous right axis, w the trace width in pixels.
    float prevCameraRightWidth[4];
    /// xyz the previous up axis, w the trace height in pixels.
    float prevCameraUpHeight[4];
    /// xyz how far the dynamic geometry's centroid moved since the last dispatch, w this frame's exposure.
    float dynamicMotionAndExposure[4];
    /// History weight (0..0.98), clamp width, depth rejection, motion rejection.
    float temporalParams0[4];
    /// Depth sigma, normal sigma, firefly threshold, firefly strength (0..1).
    float denoiseParams[4];
    /// Lowest and highest exposure, adaptation speed (0..1), share of dynamic motion undone (0..4).
    float exposureParams[4];
    /// Raster reference (0 or 1), brightness compatibility, shadow strength, unused.
    float legacyColorParams[4];
    /// Lift, contrast, saturation, shadow floor.
    float readabilityParams[4];
    /// Temporal filter on, spatial filter on, tone-map operator (0..2), flags (kRtTemporalFlag…).
    uint32_t modes[4];
};
static_assert(sizeof(RtTemporalParamsBuffer) == 176);
static_assert(offsetof(RtTemporalParamsBuffer, dynamicMotionAndExposure) == 64);
static_assert(offsetof(RtTemporalParamsBuffer, legacyColorParams) == 128);
static_assert(offsetof(RtTemporalParamsBuffer, modes) == 160);

/// Bits of `modes[3]`. The low two bits are a state, not flags: a reset this frame wins over a valid history.
constexpr uint32_t kRtTemporalHistoryValid = 0x1;
constexpr uint32_t kRtTemporalHistoryReset = 0x2;
constexpr uint32_t kRtTemporalAutoExposure = 0x4;
constexpr uint32_t kRtTemporalParticleVolume = 0x8;
constexpr uint32_t kRtTemporalRasterReference = 0x10;
constexpr uint32_t kRtTemporalHdrScene = 0x20;

/// The temporal, filter, exposure and readability settings; each member starts at its value when unregistered.
struct RtTemporalSettings {
    /// Units the view may move in one frame before the history is dropped; 0 never drops it for moving.
    float camera_cut = 128.0f;
    bool camera_mode_validate = false;
    bool temporal_enable = true, spatial_denoise = true;
    float alpha = 0.88f, clamp = 1.25f, depth_reject = 4.0f, motion_reject = 18.0f;
    float sigma_depth = 2.5f, sigma_normal = 24.0f, firefly_threshold = 8.0f, firefly_strength = 0.75f;
    bool auto_exposure = false;
    float exposure = 1.0f, exposure_min = 0.2f, exposure_max = 4.0f, exposure_speed = 0.08f;
    float sun_intensity = 1.0f;
    float motion_dynamic_scale = 1.0f;
    bool raster_reference = false, legacy_color_compat = false, particle_volume = false;
    /// r_intensity, which the brightness compatibility follows.
    float intensity = 1.0f;
    float readability_lift = 0.06f, readability_contrast = 1.05f, readability_saturation = 1.08f,
          readability_shadow_floor = 0.05f;
    int tonemap_mode = 2;
};

/// A view as the tracer sees it.
struct RtCamera {
    Vec3 origin, forward, right, up;
    float tan_half_fov_x, tan_half_fov_y;
};
/// What is compared between one dispatch and the one before it.
struct RtTemporalFrame {
    RtCamera camera;
    /// The scene's render-definition flags, its time in milliseconds and its stereo frame.
    int scene_flags, scene_time_ms, stereo_frame;
};

/// Whether this dispatch drops the history, with the figures its report prints.
struct RtResetDecision {
    bool reset;
    float camera_move, camera_dot;
    int time_delta_ms;
};
/// Compares this frame with the previous one (none on the first dispatch); `pending` is a reset asked for earlier.
RtResetDecision rtx_decide_history_reset(const RtTemporalSettings& settings, bool pending,
                                         const RtTemporalFrame& current, const RtTemporalFrame* previous);

/// The exposure of this frame, from the previous frame's (none on the first dispatch).
float rtx_next_exposure(const RtTemporalSettings& settings, const float* previous_exposure);

/// The state bits of `modes[3]` besides the settings' own.
struct RtHistoryState {
    bool reset, valid, hdr_scene;
};
/// Everything the shaders read, with `previous` the camera of the previous dispatch (the current one at first).
RtTemporalParamsBuffer rtx_temporal_params(const RtTemporalSettings& settings, const RtCamera& previous,
                                           uint32_t trace_width, uint32_t trace_height, Vec3 dynamic_motion,
                                           float exposure, RtHistoryState history);

/// Settings whose change drops the accumulated history. The exposure, firefly and tone-map settings are followed
/// from one frame to the next without starting over.
constexpr std::array<std::string_view, 17> kRtHistoryResetSettings = {
    "rtx_rt_temporal_enable",
    "rtx_rt_temporal_alpha",
    "rtx_rt_temporal_clamp",
    "rtx_rt_temporal_depth_reject",
    "rtx_rt_temporal_motion_reject",
    "rtx_rt_temporal_camera_cut",
    "rtx_rt_spatial_denoise",
    "rtx_rt_spatial_sigma_depth",
    "rtx_rt_spatial_sigma_normal",
    "rtx_rt_particle_volume",
    "rtx_rt_legacy_color_compat",
    "rtx_rt_raster_reference",
    "rtx_rt_readability_lift",
    "rtx_rt_readability_contrast",
    "rtx_rt_readability_saturation",
    "rtx_rt_readability_shadow_floor",
    "r_intensity",
};
/// Settings that change what the acceleration structures and material buffers hold.
constexpr std::array<std::string_view, 13> kRtGeometrySettings = {
    "rtx_rt_masked_mode",
    "rtx_rt_masked_cutoff",
    "rtx_rt_material_heuristics",
    "rtx_rt_material_override",
    "rtx_rt_material_roughness_override",
    "rtx_rt_material_metallic_override",
    "rtx_rt_material_emissive_override",
    "rtx_rt_emissive_scale",
    "rtx_rt_emissive_keyword_boost",
    "rtx_rt_effect_radius_scale",
    "rtx_rt_effect_emissive_boost",
    "rtx_rt_marks_enable",
    "rtx_rt_dynamic_effects",
};
