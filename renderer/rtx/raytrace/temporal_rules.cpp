/*
 * Decides when the accumulated history must be dropped, how the exposure moves, and what the
 * shaders receive, from plain values and without shared state. The reset decision compares two
 * frames, the exposure follows from the settings and its last value, and both results then enter
 * the parameter record. Settings arrive unchecked, so they are clamped here before use. The
 * exposure bounds come from one helper, so the value and the limits sent along with it agree.
 */
#include "renderer/rtx/raytrace/temporal_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// Turning further than this in one frame (the cosine between the forward axes) drops the history: about 60 degrees.
constexpr float kMinForwardDot = 0.5f;
/// A change of field of view above this, in tangent units, drops it.
constexpr float kMaxTangentChange = 0.01f;
/// Scene clocks that step back more than this, or forward more than this, in milliseconds.
constexpr int kMinTimeDeltaMs = -1, kMaxTimeDeltaMs = 250;

// The upper bound may be set as high as 64, but the manual exposure stops at 32.
constexpr float kMinExposure = 0.01f, kMaxExposure = 32.0f, kMaxExposureUpper = 64.0f;
/// Auto exposure aims a mid-grey at the sun's brightness: 0.18 / max(floor, sun x weight + base).
constexpr float kMidGrey = 0.18f, kSunLuminanceWeight = 0.35f * 0.01f, kBaseLuminance = 0.2f, kLuminanceFloor = 0.03f;

constexpr float kMaxAlpha = 0.98f, kMaxMotionScale = 4.0f;
constexpr float kMinIntensity = 0.5f, kMaxIntensity = 4.0f;
/// How dark the raster-reference look keeps the traced shadows.
constexpr float kLegacyShadowStrength = 0.35f;
constexpr float kMinLift = -1.0f, kMaxLift = 1.0f, kMinContrast = 0.2f, kMaxContrast = 3.0f, kMaxSaturation = 3.0f,
                kMaxShadowFloor = 0.5f;
constexpr int kMaxTonemapMode = 2;

// A camera cut of 0 or less switches off the distance test only; turning and zooming still count.
// The dot product is a cosine only while both forward axes have unit length.
bool CameraJumped(const RtTemporalSettings& settings, const RtCamera& current, const RtCamera& previous,
                  RtResetDecision* decision) {
    decision->camera_move = Distance(current.origin, previous.origin);
    decision->camera_dot = Dot(current.forward, previous.forward);
    const bool moved = settings.camera_cut > 0 && decision->camera_move > settings.camera_cut;
    const bool turned = decision->camera_dot < kMinForwardDot;
    // Compared as tangents of the half angle: going from 1.00 to 1.02 on either axis drops the
    // history, going to 1.005 does not.
    const bool zoomed = std::fabs(current.tan_half_fov_x - previous.tan_half_fov_x) > kMaxTangentChange ||
                        std::fabs(current.tan_half_fov_y - previous.tan_half_fov_y) > kMaxTangentChange;
    return moved || turned || zoomed;
}

// Both time limits are inclusive: steps of -1 and 250 ms keep the history, -2 and 251 drop it. The
// difference is stored for the report even when something else causes the reset.
bool SceneChanged(const RtTemporalFrame& current, const RtTemporalFrame& previous, RtResetDecision* decision) {
    decision->time_delta_ms = current.scene_time_ms - previous.scene_time_ms;
    return current.scene_flags != previous.scene_flags || current.stereo_frame != previous.stereo_frame ||
           decision->time_delta_ms < kMinTimeDeltaMs || decision->time_delta_ms > kMaxTimeDeltaMs;
}

void Put(float (&out)[4], Vec3 xyz, float w) {
    out[0] = xyz.x;
    out[1] = xyz.y;
    out[2] = xyz.z;
    out[3] = w;
}

void Put(float (&out)[4], float x, float y, float z, float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

float AtLeastZero(float value) { return std::max(value, 0.0f); }

/// The exposure's lower and upper bound, in that order whatever order the settings give them in.
std::pair<float, float> ExposureBounds(const RtTemporalSettings& settings) {
    const float low = std::clamp(settings.exposure_min, kMinExposure, kMaxExposure);
    const float high = std::clamp(settings.exposure_max, kMinExposure, kMaxExposureUpper);
    // The declared return type copies the two floats; minmax itself returns references to these
    // locals. A minimum of 4 and a maximum of 0.5 come back as 0.5 and 4.
    return std::minmax(low, high);
}

}  // namespace

RtResetDecision rtx_decide_history_reset(const RtTemporalSettings& settings, bool pending,
                                         const RtTemporalFrame& current, const RtTemporalFrame* previous) {
    // The starting figures mean no movement, the same direction and no elapsed time, and they are
    // what is returned when there is no earlier frame.
    RtResetDecision decision{pending, 0.0f, 1.0f, 0};
    if (!previous) {
        decision.reset = true;
        return decision;
    }
    // Both checks run so that the report always carries their figures.
    decision.reset |= CameraJumped(settings, current.camera, previous->camera, &decision);
    // With this validation off the scene is not compared and the time difference stays 0.
    if (settings.camera_mode_validate) decision.reset |= SceneChanged(current, *previous, &decision);
    return decision;
}

// A sun intensity of 100 gives a luminance of 0.35 + 0.2 = 0.55 and a target of about 0.327. From
// an exposure of 1.0 at speed 0.1, the next value is about 0.933.
float rtx_next_exposure(const RtTemporalSettings& settings, const float* previous_exposure) {
    const auto [low, high] = ExposureBounds(settings);
    const float manual = std::clamp(settings.exposure, kMinExposure, kMaxExposure);
    float exposure = manual;
    if (settings.auto_exposure) {
        const float speed = std::clamp(settings.exposure_speed, 0.0f, 1.0f);
        const float luminance = AtLeastZero(settings.sun_intensity) * kSunLuminanceWeight + kBaseLuminance;
        const float target = kMidGrey / std::max(kLuminanceFloor, luminance);
        exposure = previous_exposure ? *previous_exposure : manual;
        // The speed is a fraction per call, not per second, so adaptation is quicker at higher
        // frame rates; 0 holds the exposure and 1 jumps to the target.
        exposure += (target - exposure) * speed;
    }
    // The bounds apply to the manual exposure too, not just to the automatic one.
    return std::clamp(exposure, low, high);
}

RtTemporalParamsBuffer rtx_temporal_params(const RtTemporalSettings& settings, const RtCamera& previous,
                                           uint32_t trace_width, uint32_t trace_height, Vec3 dynamic_motion,
                                           float exposure, RtHistoryState history) {
    RtTemporalParamsBuffer params{};
    // The fourth component of each vector carries an unrelated scalar, so a reordering here must
    // be matched by the shaders that read the record.
    Put(params.prevCameraOriginTanHalfFovX, previous.origin, previous.tan_half_fov_x);
    Put(params.prevCameraForwardTanHalfFovY, previous.forward, previous.tan_half_fov_y);
    Put(params.prevCameraRightWidth, previous.right, float(trace_width));
    Put(params.prevCameraUpHeight, previous.up, float(trace_height));
    Put(params.dynamicMotionAndExposure, dynamic_motion, exposure);
    Put(params.temporalParams0, std::clamp(settings.alpha, 0.0f, kMaxAlpha), AtLeastZero(settings.clamp),
        AtLeastZero(settings.depth_reject), AtLeastZero(settings.motion_reject));
    Put(params.denoiseParams, AtLeastZero(settings.sigma_depth), AtLeastZero(settings.sigma_normal),
        AtLeastZero(settings.firefly_threshold), std::clamp(settings.firefly_strength, 0.0f, 1.0f));

    const auto [low, high] = ExposureBounds(settings);
    Put(params.exposureParams, low, high, std::clamp(settings.exposure_speed, 0.0f, 1.0f),
        std::clamp(settings.motion_dynamic_scale, 0.0f, kMaxMotionScale));

    // The intensity setting counts only with legacy colour on, where 6 is held to 4; otherwise the
    // brightness is exactly 1.
    const float brightness =
        settings.legacy_color_compat ? std::clamp(settings.intensity, kMinIntensity, kMaxIntensity) : 1.0f;
    Put(params.legacyColorParams, settings.raster_reference ? 1.0f : 0.0f, brightness, kLegacyShadowStrength, 0.0f);
    Put(params.readabilityParams, std::clamp(settings.readability_lift, kMinLift, kMaxLift),
        std::clamp(settings.readability_contrast, kMinContrast, kMaxContrast),
        std::clamp(settings.readability_saturation, 0.0f, kMaxSaturation),
        std::clamp(settings.readability_shadow_floor, 0.0f, kMaxShadowFloor));

    // Reset wins over valid, so the two flags are never set together; both stay clear when the
    // history is invalid but no reset is due.
    uint32_t flags = history.reset ? kRtTemporalHistoryReset : history.valid ? kRtTemporalHistoryValid : 0;
    if (settings.auto_exposure) flags |= kRtTemporalAutoExposure;
    if (settings.particle_volume) flags |= kRtTemporalParticleVolume;
    if (settings.raster_reference) flags |= kRtTemporalRasterReference;
    if (history.hdr_scene) flags |= kRtTemporalHdrScene;
    params.modes[0] = settings.temporal_enable ? 1 : 0;
    params.modes[1] = settings.spatial_denoise ? 1 : 0;
    // Clamped while still signed, because a negative mode would turn into a huge unsigned number.
    params.modes[2] = uint32_t(std::clamp(settings.tonemap_mode, 0, kMaxTonemapMode));
    params.modes[3] = flags;
    return params;
}
