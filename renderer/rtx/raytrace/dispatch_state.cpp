/*
 * Holds the single dispatch record and prints two periodic lines from it. The performance line
 * reads that record alone, while the statistics line also draws on the scene and temporal records.
 * Both printers only read this shared state, so the values must be stored before they are called.
 */
#include "renderer/rtx/raytrace/dispatch_state.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/temporal.h"

// Frame numbers start at -1 so that frame 0 is not mistaken for one already dispatched or printed.
// The list has one entry per RtSkipMessage; a message added without an entry here would start at
// 0. Members not named start at zero.
vk_rt_dispatch_record vk_rt_dispatch_state = {.dispatched_frame = -1, .last_skip_print = {-1, -1, -1, -1}};

namespace {

/// The statistics line is printed every this many frames.
constexpr uint64_t kAsStatsInterval = 128;
constexpr int kAsStatsLevel = 2;

using Ull = unsigned long long;

}  // namespace

void vk_rt_print_perf(uint64_t frame, int perf_timing_mode, int interval) {
    if (!rtx_stats_due(perf_timing_mode, interval, false, frame).perf) return;
    const vk_rt_dispatch_record& d = vk_rt_dispatch_state;
    // The gpu figures are read a frame late, so they describe an earlier frame than the cpu
    // figures beside them.
    services.Print(kPrintPlain,
                   "RTX RT perf: cpu(ms) dyn=%.3f world=%.3f tlas=%.3f temporal=%.3f dispatch=%.3f copy=%.3f "
                   "frame=%.3f | gpu(ms) trace=%.3f copy=%.3f frame=%.3f | scale budget=%.3f dynres=%.3f (%ux%u)\n",
                   d.cpu.dynamic, d.cpu.world, d.cpu.tlas, d.cpu.temporal, d.cpu.dispatch, d.cpu.copy, d.cpu.frame,
                   d.gpu.trace, d.gpu.copy, d.gpu.frame, d.budget.adaptive_scale, d.budget.resolution_current,
                   d.trace_width, d.trace_height);
}

void vk_rt_print_as_stats(uint64_t frame, int debug_level) {
    // At level 2 or higher, frames 0, 128 and 256 print and frame 100 does not.
    if (debug_level < kAsStatsLevel || frame % kAsStatsInterval) return;
    const vk_rt_scene_record& s = vk_rt_scene;
    // The casts make 64-bit counters match %llu on platforms where uint64_t is unsigned long.
    services.Print(kPrintDeveloper,
                   "RTX RT stats: world=%lluB dynamic=%lluB tlas=%lluB compact_saved=%lluB dispatch=%llu "
                   "skipped=%llu throttled=%llu historyResets=%llu tris(world=%llu dynamic=%llu masked=%llu) "
                   "mats(world=%u dynamic=%u) dyn(entities=%u effects=%u) lights=%llu\n",
                   Ull(s.stats.world_bytes), Ull(s.stats.dynamic_bytes), Ull(s.stats.tlas_bytes),
                   Ull(s.stats.compaction_saved), Ull(vk_rt_dispatch_state.dispatches),
                   Ull(vk_rt_dispatch_state.skipped), Ull(s.stats.throttled), Ull(vk_rt_temporal.reset_count),
                   Ull(s.stats.world_triangles), Ull(s.stats.dynamic_triangles), Ull(s.stats.masked_triangles),
                   s.world.material_count, s.dynamic.material_count, s.dynamic_entities, s.dynamic_effects,
                   Ull(s.light_count));
}
