#include "renderer/rtx/raytrace/budget_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

/// What a quality preset fixes.
struct QualityPreset {
    float target_frame_ms;
    RtScaleBounds budget, resolution;
    int build_budget_mb;
};
constexpr int kMaxPreset = 4;
/// Low, medium, high and ultra.
constexpr std::array<QualityPreset, kMaxPreset> kPresets = {{
    {16.6f, {0.4f, 1.0f}, {0.55f, 0.85f}, 48},
    {13.8f, {0.45f, 1.1f}, {0.65f, 0.95f}, 96},
    {11.1f, {0.5f, 1.25f}, {0.75f, 1.0f}, 160},
    {8.3f, {0.6f, 1.4f}, {0.85f, 1.0f}, 256},
}};

constexpr float kMinTargetMs = 4.0f, kMaxTargetMs = 50.0f;
constexpr RtScaleBounds kBudgetMinRange = {0.1f, 1.0f}, kBudgetMaxRange = {1.0f, 2.0f};
constexpr RtScaleBounds kResolutionMinRange = {0.25f, 1.0f}, kResolutionMaxRange = {0.25f, 1.5f};
constexpr RtScaleBounds kRateRange = {0.01f, 1.0f};
constexpr int kMaxBuildBudgetMb = 4096;
constexpr uint64_t kMebibyte = 1024 * 1024;
constexpr double kMsPerUs = 0.001;
constexpr int kMaxPerfMode = 2, kMaxInterval = 4096;

const QualityPreset* PresetOf(const RtBudgetSettings& settings) {
    const int preset = std::clamp(settings.quality_preset, 0, kMaxPreset);
    return preset ? &kPresets[preset - 1] : nullptr;
}

float Clamp(float value, RtScaleBounds range) { return std::clamp(value, range.low, range.high); }

RtScaleBounds Ordered(float a, float b) { return a <= b ? RtScaleBounds{a, b} : RtScaleBounds{b, a}; }

}  // namespace

float rtx_target_frame_ms(const RtBudgetSettings& settings) {
    const QualityPreset* preset = PresetOf(settings);
    return preset ? preset->target_frame_ms : std::clamp(settings.target_frame_ms, kMinTargetMs, kMaxTargetMs);
}

RtScaleBounds rtx_budget_bounds(const RtBudgetSettings& settings) {
    if (const QualityPreset* preset = PresetOf(settings)) return preset->budget;
    return Ordered(Clamp(settings.budget_min_scale, kBudgetMinRange),
                   Clamp(settings.budget_max_scale, kBudgetMaxRange));
}

RtScaleBounds rtx_resolution_bounds(const RtBudgetSettings& settings) {
    if (const QualityPreset* preset = PresetOf(settings)) return preset->resolution;
    return Ordered(Clamp(settings.resolution_min_scale, kResolutionMinRange),
                   Clamp(settings.resolution_max_scale, kResolutionMaxRange));
}

float rtx_measured_frame_ms(int perf_timing_mode, float gpu_frame_ms, float cpu_frame_ms) {
    return perf_timing_mode > 0 && gpu_frame_ms > 0 ? gpu_frame_ms : cpu_frame_ms;
}

void rtx_update_adaptive_scale(const RtBudgetSettings& settings, float frame_ms, RtBudgetState* state) {
    const float target = rtx_target_frame_ms(settings);
    const float step = (target - frame_ms) / target * Clamp(settings.budget_response, kRateRange);
    const bool measured = frame_ms > 0;

    if (settings.adaptive_budget) {
        if (measured) state->adaptive_scale += step;
        state->adaptive_scale = Clamp(state->adaptive_scale, rtx_budget_bounds(settings));
    } else {
        state->adaptive_scale = 1.0f;
    }

    if (!settings.dynamic_resolution) {
        state->resolution_target = state->resolution_current = 1.0f;
        return;
    }
    const RtScaleBounds bounds = rtx_resolution_bounds(settings);
    const float rate = Clamp(settings.resolution_rate, kRateRange);
    state->resolution_target = Clamp(measured ? state->resolution_target + step : bounds.high, bounds);
    state->resolution_current =
        Clamp(state->resolution_current + (state->resolution_target - state->resolution_current) * rate, bounds);
}

uint64_t rtx_build_budget_bytes(const RtBudgetSettings& settings, float adaptive_scale) {
    const QualityPreset* preset = PresetOf(settings);
    const int megabytes = preset ? preset->build_budget_mb : settings.build_budget_mb;
    if (megabytes < 1) return 0;
    double scaled = megabytes;
    if (settings.adaptive_budget) scaled *= Clamp(adaptive_scale, rtx_budget_bounds(settings));
    return uint64_t(std::clamp(int(scaled), 1, kMaxBuildBudgetMb)) * kMebibyte;
}

RtTraceSize rtx_trace_size(const RtBudgetSettings& settings, float current_scale, uint32_t video_width,
                           uint32_t video_height) {
    const uint32_t width = std::max(video_width, 1u), height = std::max(video_height, 1u);
    float scale = 1.0f;
    if (settings.dynamic_resolution) scale = Clamp(current_scale, rtx_resolution_bounds(settings));
    const auto scaled = [scale](uint32_t size) {
        return std::max(uint32_t(std::floor(double(size) * scale + 0.5)), 1u);
    };
    RtTraceSize trace{scaled(width), scaled(height), 0.0f};
    trace.scale = std::min(float(trace.width) / float(width), float(trace.height) / float(height));
    return trace;
}

double vk_rt_elapsed_ms(uint64_t start_us, uint64_t end_us) {
    return end_us > start_us ? double(end_us - start_us) * kMsPerUs : 0.0;
}

RtStatsDue rtx_stats_due(int perf_timing_mode, int interval, bool stream_stats, uint64_t frame) {
    const int mode = std::clamp(perf_timing_mode, 0, kMaxPerfMode);
    const uint64_t every = uint64_t(std::clamp(interval, 1, kMaxInterval));
    if (!mode && !stream_stats) return {false, false};
    if (mode < kMaxPerfMode && frame % every) return {false, false};
    return {mode > 0, stream_stats};
}
