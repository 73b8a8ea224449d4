#pragma once

#include <cstdint>

// The controller that scales the ray tracer's per-frame budgets, and the trace resolution, to keep the frame near
// a target time; the quality presets that set its targets and bounds; and the trace size that follows from it.

/// The controller's settings as read this frame; each member starts at the value used when its setting is missing.
struct RtBudgetSettings {
    /// 0 lets the individual settings below apply; 1 to 4 are low, medium, high and ultra.
    int quality_preset = 0;
    float target_frame_ms = 12.0f;
    float budget_min_scale = 0.45f, budget_max_scale = 1.25f;
    float resolution_min_scale = 0.6f, resolution_max_scale = 1.0f;
    /// Fraction of the relative frame-time error the budget scale moves by in one frame.
    float budget_response = 0.18f;
    /// Fraction of the distance to its target the resolution scale moves by in one frame.
    float resolution_rate = 0.08f;
    bool adaptive_budget = false, dynamic_resolution = false;
    /// Megabytes of acceleration-structure builds a frame; below 1 unlimited.
    int build_budget_mb = 0;
};

/// A lower and an upper bound, the lower never above the upper.
struct RtScaleBounds {
    float low, high;
};

/// Target frame time in milliseconds.
float rtx_target_frame_ms(const RtBudgetSettings& settings);
/// vk_rt_budget_min_scale and vk_rt_budget_max_scale, in increasing order.
RtScaleBounds rtx_budget_bounds(const RtBudgetSettings& settings);
/// vk_rt_resolution_min_scale and vk_rt_resolution_max_scale, in increasing order.
RtScaleBounds rtx_resolution_bounds(const RtBudgetSettings& settings);

/// What the controller carries from frame to frame.
struct RtBudgetState {
    float adaptive_scale = 1.0f;
    float resolution_target = 1.0f, resolution_current = 1.0f;
};

/// The frame time the controller reacts to: the previous frame's GPU time when it is measured, else the CPU time of
/// the last dispatch.
float rtx_measured_frame_ms(int perf_timing_mode, float gpu_frame_ms, float cpu_frame_ms);
/// One step of the controller towards the target, from the frame time `frame_ms` (0 when nothing was measured).
void rtx_update_adaptive_scale(const RtBudgetSettings& settings, float frame_ms, RtBudgetState* state);

/// Bytes of acceleration-structure builds allowed this frame; 0 is unlimited.
uint64_t rtx_build_budget_bytes(const RtBudgetSettings& settings, float adaptive_scale);

/// The traced image's size for a video size, and the resolution scale it really has.
struct RtTraceSize {
    uint32_t width, height;
    float scale;
};
RtTraceSize rtx_trace_size(const RtBudgetSettings& settings, float current_scale, uint32_t video_width,
                           uint32_t video_height);

/// vk_rt_elapsed_ms: milliseconds between two microsecond clock readings, 0 unless `end` is later.
double vk_rt_elapsed_ms(uint64_t start_us, uint64_t end_us);

/// Which periodic lines a dispatch prints.
struct RtStatsDue {
    bool perf, stream;
};
/// `perf_timing_mode` 2 prints every frame, 1 every `interval` frames; the streaming line follows the same rhythm.
RtStatsDue rtx_stats_due(int perf_timing_mode, int interval, bool stream_stats, uint64_t frame);
