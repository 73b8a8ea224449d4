#pragma once

#include <cstdint>

#include "renderer/rtx/raytrace/budget_rules.h"
#include "renderer/vulkan/api/vulkan.h"

// The dispatch's own record: whether it traced, how often it skipped, how long each step took, the controller's
// scales, and the periodic lines it prints about them.

/// Milliseconds of each step on the processor, taken only while timing, the budget or dynamic resolution ask.
struct vk_rt_cpu_timings {
    float dynamic, world, tlas, temporal, dispatch, copy, frame;
};
/// Milliseconds on the device, read one frame late.
struct vk_rt_gpu_timings {
    float trace, copy, frame;
};

/// The rate-limited skip messages, each printed at most once every 128 frames.
enum RtSkipMessage { kRtSkipNoFbo, kRtSkipUiView, kRtSkipHyperspace, kRtSkipOtherView, kRtSkipMessageCount };

struct vk_rt_dispatch_record {
    /// Set by the first dispatch after a start or a restart.
    bool initialized;
    float timestamp_period;
    /// The device's minimum scratch alignment, as the structure builds use it.
    uint64_t scratch_alignment;
    bool dispatched;
    int64_t dispatched_frame;
    uint64_t dispatches, skipped;
    /// The missing composition path is reported once until this is cleared.
    bool composition_warned;
    /// The validation lines were printed since the last invalidation.
    bool validation_printed;
    /// 8 timestamps: 4 for each frame parity.
    VkQueryPool timing_pool;
    int64_t last_skip_print[kRtSkipMessageCount];
    vk_rt_cpu_timings cpu;
    vk_rt_gpu_timings gpu;
    RtBudgetState budget;
    uint32_t trace_width, trace_height;
};
extern vk_rt_dispatch_record vk_rt_dispatch_state;

/// The performance line, at the rhythm `rtx_stats_due` sets.
void vk_rt_print_perf(uint64_t frame, int perf_timing_mode, int interval);
/// The structure statistics line: every 128th frame while rtx_rt_debug_as_stats is above 1.
void vk_rt_print_as_stats(uint64_t frame, int debug_level);
