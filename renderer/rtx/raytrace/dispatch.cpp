/*
 * Runs the ray tracer for one view of the frame: it decides whether the view qualifies, builds the
 * scene, records the trace into the frame's command buffer and puts the result over the raster
 * colour image. Last frame's timings steer the budget scale before the new work starts. Steps that
 * may give up come before the recording; after that the scene pass has been ended and must be
 * resumed. The state shared with the builds, the descriptors and the temporal pass is set up on
 * first use and emptied by vk_rt_state_reset. Views that are declined are counted and, at a high
 * enough debug level, explained.
 */
#include "renderer/rtx/raytrace/dispatch.h"

#include <algorithm>
#include <cmath>

#include "base/math/scalar.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/raytrace/builds.h"
#include "renderer/rtx/raytrace/dispatch_state.h"
#include "renderer/rtx/raytrace/frame_inputs.h"
#include "renderer/rtx/raytrace/pipeline.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/settings_read.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/scene/extraction.h"
#include "renderer/rtx/scene/world_lights.h"
#include "renderer/rtx/settings/rt_setting.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/upload_stream.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/resources/memory.h"

namespace {

constexpr uint32_t kTimestampsPerFrame = 4;
// The pool has two halves of four queries: even frames write 0 to 3, odd frames 4 to 7, and one
// half can be read while the other is written.
constexpr uint32_t kTimingQueries = 2 * kTimestampsPerFrame;
/// Timestamps of a frame: before the trace, after it, after the composition, at the end of the pass.
enum TimingPoint : uint32_t { kBeforeTrace, kAfterTrace, kAfterCopy, kPassEnd };
constexpr double kNanosecondsToMs = 1e-6;
constexpr int64_t kSkipPrintInterval = 128;
constexpr int kSkipPrintLevel = 2;
constexpr int kStatsLineLevel = 1;
constexpr float kDegreesToHalfRadians = kRadiansPerDegree / 2;
/// Frames between two perf lines of timing mode 1, and the longest interval allowed.
constexpr int kDefaultPerfInterval = 120;
constexpr int kMostPerfInterval = 4096;

struct BuildTiming {
    uint64_t start_us;
    bool on;
};

// Values outside the range act as the nearest mode: 5 works like 2, and -1 like 0.
int vk_rt_perf_timing_mode() { return std::clamp(rtx_setting_int("rtx_rt_perf_timing", 0), 0, 2); }

// The controller needs frame times even when no perf line is printed, so either of its two
// switches turns the processor timing on.
bool TimingWanted() {
    const RtBudgetSettings settings = vk_rt_budget_settings();
    return vk_rt_perf_timing_mode() > 0 || settings.adaptive_budget || settings.dynamic_resolution;
}

int DebugLevel() { return rtx_setting_int("rtx_rt_debug_as_stats", 0); }

// The constant false lets a dispatch count the frame and give up in one statement. ViewDeclined
// negates it to answer true.
bool Skip() {
    ++vk_rt_dispatch_state.skipped;
    return false;
}

/// Counts a skipped frame and prints its message when it is due.
template <typename... Args>
bool SkipWith(RtSkipMessage message, const char* format, Args... args) {
    // Each message has its own last-print frame, so one frequent reason does not silence another.
    if (vk_rt_diag_due(&vk_rt_dispatch_state.last_skip_print[message])) R_DeveloperPrint(format, args...);
    return Skip();
}

bool IsMainScenePass() { return vk_current_render_pass() == vk.render_pass.main || vk.pass_kind == kPassMain; }

// The match has to be exact: at a render size of 1920x1080, a 640x480 view in the corner is not
// the primary one.
bool PrimaryViewport() {
    const PixelRect& viewport = backEnd.view.viewport;
    return viewport.x == 0 && viewport.y == 0 && uint32_t(viewport.width) == vk.render_width &&
           uint32_t(viewport.height) == vk.render_height;
}

bool PortalView() { return backEnd.view.IsThroughPortal() || backEnd.view.IsMirrored(); }

// Both parts are needed: the flag says that a dispatch has happened since the reset, the number
// that it was in this frame. A second view of the same frame is thereby refused.
bool NotYetDispatched() {
    return !(vk_rt_dispatch_state.dispatched && vk_rt_dispatch_state.dispatched_frame == renderer.frameCount);
}

bool StereoOff() { return backEnd.scene.stereoFrame == kStereoCenter && !display.config.stereo; }

// The tangents belong to half the view angles: a field of view of 90 degrees gives tan(45 degrees)
// = 1. The temporal parameters and the push constants both take the camera from here, so they
// agree within a frame.
RtCamera CurrentCamera() {
    const ViewSetup& view = backEnd.view;
    return {view.origin,
            view.axis[0],
            -view.axis[1],
            view.axis[2],
            std::tan(view.fovX * kDegreesToHalfRadians),
            std::tan(view.fovY * kDegreesToHalfRadians)};
}

// One query fills the three structs, which are linked through their pNext pointers. At least one
// of the two entry points must exist, which Initialize checks first.
void ReadInitialProperties() {
    VkPhysicalDeviceAccelerationStructurePropertiesKHR structures = {
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_PROPERTIES_KHR};
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR tracing = {
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR, &structures};
    VkPhysicalDeviceProperties2 properties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &tracing};
    if (vkGetPhysicalDeviceProperties2)
        vkGetPhysicalDeviceProperties2(vk.physical_device, &properties);
    else
        vkGetPhysicalDeviceProperties2KHR(vk.physical_device, &properties);
    const float period = properties.properties.limits.timestampPeriod;
    // A period of 0 would turn each measured interval into 0 ms, so one nanosecond per tick is
    // used then.
    vk_rt_dispatch_state.timestamp_period = period > 0 ? period : 1.0f;
    vk_rt_dispatch_state.scratch_alignment = structures.minAccelerationStructureScratchOffsetAlignment;
}

bool Initialize() {
    if (vk_rt_dispatch_state.initialized) return true;
    // The reset has to come before the properties are read, since it would wipe the timestamp
    // period and the scratch alignment. If the entry points are absent, initialized stays false
    // and the next frame tries again.
    vk_rt_state_reset();
    if (!vkGetPhysicalDeviceProperties2 && !vkGetPhysicalDeviceProperties2KHR) {
        services.Print(kPrintError, "RTX RT: vkGetPhysicalDeviceProperties2/core-or-KHR is unavailable\n");
        return false;
    }
    ReadInitialProperties();
    vk_rt_scene.tlas_dirty = true;
    vk_rt_dispatch_state.initialized = true;
    return true;
}

/// Tracing is on, the device and the frame's commands exist, and the tracer's state is set up.
bool TracerReady() {
    // A frame that stops here is not counted as skipped.
    if (rtx_device.active_mode != kRtModePipeline || !vk.active || !vk.cmd || !vk.cmd->command_buffer) return false;
    return Initialize();
}

/// The declined views, each with its own message.
bool ViewDeclined() {
    // The order decides which reason is reported; a missing world is counted without a message.
    if (!world) return !Skip();
    if (!vk.fbo) return !SkipWith(kRtSkipNoFbo, "RTX RT: skipping dispatch because r_fbo is disabled\n");
    // With rtx_rt_ui_passthrough off such a view is still declined, by vk_rt_view_wants_trace
    // below, and gets the general message.
    if ((backEnd.scene.flags & RDF_NOWORLDMODEL) && rtx_setting_on("rtx_rt_ui_passthrough"))
        return !SkipWith(kRtSkipUiView, "RTX RT: skipping dispatch for RDF_NOWORLDMODEL UI/console composition view\n");
    if (backEnd.scene.flags & kSceneHyperspace)
        return !SkipWith(kRtSkipHyperspace, "RTX RT: skipping dispatch for RDF_HYPERSPACE view\n");
    if (vk_rt_view_wants_trace()) return false;
    const PixelRect& viewport = backEnd.view.viewport;
    return !SkipWith(kRtSkipOtherView,
                     "RTX RT: skipping non-primary/duplicate view (renderPass=%d portalView=%d stereo=%d "
                     "viewport=%d,%d %dx%d)\n",
                     int(vk.pass_kind), PortalView() ? 1 : 0, int(backEnd.scene.stereoFrame), viewport.x, viewport.y,
                     viewport.width, viewport.height);
}

/// The previous frame's device times, from the other half of the pool.
void ReadGpuTimings() {
    const VkQueryPool pool = vk_rt_dispatch_state.timing_pool;
    if (vk_rt_perf_timing_mode() <= 0 || !pool) return;
    // In frame 7 this is 4 * (8 & 1) = 0, the queries frame 6 wrote, while frame 7 itself writes 4
    // to 7.
    const uint32_t first = kTimestampsPerFrame * ((uint32_t(renderer.frameCount) + 1) & 1);
    // Each query returns a pair: the tick count and whether it is available.
    uint64_t results[kTimestampsPerFrame][2] = {};
    const VkResult read =
        vkGetQueryPoolResults(vk.device, pool, first, kTimestampsPerFrame, sizeof(results), results, sizeof(results[0]),
                              VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
    // Without the wait flag the call may answer that results are not ready. The processor does not
    // stall for them; the older timings simply stay.
    if (read != VK_SUCCESS && read != VK_NOT_READY) return;
    for (const auto& result : results)
        if (!result[1]) return;
    // The period is in nanoseconds per tick, so 2,000,000 ticks at a period of 1 become 2 ms.
    const double period = vk_rt_dispatch_state.timestamp_period * kNanosecondsToMs;
    const auto interval = [&](TimingPoint from, TimingPoint to, float* out) {
        // The ticks are unsigned, so a later point with a smaller value would wrap to a huge
        // interval; the old figure is kept instead.
        if (results[to][0] >= results[from][0]) *out = float(double(results[to][0] - results[from][0]) * period);
    };
    vk_rt_gpu_timings& gpu = vk_rt_dispatch_state.gpu;
    interval(kBeforeTrace, kAfterTrace, &gpu.trace);
    interval(kAfterTrace, kAfterCopy, &gpu.copy);
    interval(kBeforeTrace, kPassEnd, &gpu.frame);
}

// This must run before the dispatch clears the processor timings, because without device timing
// the controller reacts to the frame time stored by the last dispatch.
void vk_rt_update_adaptive_scale() {
    const RtBudgetSettings settings = vk_rt_budget_settings();
    const vk_rt_dispatch_record& d = vk_rt_dispatch_state;
    const float frame_ms = rtx_measured_frame_ms(vk_rt_perf_timing_mode(), d.gpu.frame, d.cpu.frame);
    rtx_update_adaptive_scale(settings, frame_ms, &vk_rt_dispatch_state.budget);
}

// The controller's scale is held within the bounds of the current settings, which may have changed
// since it was computed: with bounds of 0.45 and 1.25, a scale of 1.4 counts as 1.25.
float BudgetScale() {
    const RtBudgetSettings settings = vk_rt_budget_settings();
    const RtScaleBounds bounds = rtx_budget_bounds(settings);
    return std::clamp(vk_rt_dispatch_state.budget.adaptive_scale, bounds.low, bounds.high);
}

bool FormatSupports(VkFormat format, VkFormatFeatureFlags features) {
    VkFormatProperties properties;
    vkGetPhysicalDeviceFormatProperties(vk.physical_device, format, &properties);
    // All the requested features have to be present, not just one of them.
    return (properties.optimalTilingFeatures & features) == features;
}

// A plain image copy neither scales nor converts, so both sizes and the format must agree;
// otherwise the result needs a blit.
bool SameSizeAndFormat() {
    return vk_rt_output.width == vk.render_width && vk_rt_output.height == vk.render_height &&
           kRtOutputFormat == vk.color_format;
}

// This is asked before the scene is built, so no build or trace is spent on an image that could
// not be shown. The warning comes once until the state is reset.
bool CompositionPossible() {
    if (SameSizeAndFormat() || vk_rt_output_blit_supported()) return true;
    if (!vk_rt_dispatch_state.composition_warned) {
        R_Warn("RTX RT: no valid output composition path for %s -> %s; preserving the complete raster frame\n",
               vk_format_name(kRtOutputFormat), vk_format_name(vk.color_format));
        vk_rt_dispatch_state.composition_warned = true;
    }
    return false;
}

vk_rt_dynamic_scene DynamicScene() {
    vk_rt_dynamic_scene scene{};
    scene.entities = backEnd.scene.entities;
    scene.polygons = backEnd.scene.polygons;
    scene.hasPolygonList = !backEnd.scene.polygons.empty();
    scene.view = {backEnd.view.origin, backEnd.view.axis};
    scene.portalOrMirror = PortalView();
    scene.sceneFlags = backEnd.scene.flags;
    return scene;
}

/// Runs one build step, timed into `timing` when timing is on.
template <typename Step>
bool Timed(const BuildTiming& timing, float* timing_ms, Step step) {
    // With timing off the clock is not read and the caller's figure stays untouched; with it on, a
    // step that fails is timed too.
    const uint64_t start = timing.on ? vk_rt_clock_us() : 0;
    const bool ok = step();
    if (timing.on) *timing_ms = float(vk_rt_elapsed_ms(start, vk_rt_clock_us()));
    return ok;
}

bool vk_rt_update_temporal_params() {
    RtTemporalInputs inputs{};
    inputs.current = {CurrentCamera(), backEnd.scene.flags, backEnd.scene.time, int(backEnd.scene.stereoFrame)};
    // The traced size is used, not the render size, so the output image must have been prepared
    // before.
    inputs.trace_width = vk_rt_output.width;
    inputs.trace_height = vk_rt_output.height;
    // The difference is right only after the dynamic build has set this frame's centre and before
    // FinishDispatch makes it the previous one.
    inputs.dynamic_motion = vk_rt_scene.dynamic_centroid - vk_rt_scene.previous_dynamic_centroid;
    inputs.hdr_scene = vk_hdr_scene_active();
    inputs.settings_changed = vk_rt_history_settings_changed();
    inputs.debug_level = DebugLevel();
    return vk_rt_write_temporal_params(vk_rt_temporal_settings(), inputs, vk.frame_index);
}

// The three builds draw on the same count of used bytes, and the dynamic scene is charged first.
// The top level follows both bottom levels because it refers to them, and the temporal parameters
// need the centre that the dynamic build leaves. The first failure ends the chain.
bool BuildScene(const BuildTiming& timing, uint64_t budget) {
    uint64_t used = 0;
    vk_rt_cpu_timings& cpu = vk_rt_dispatch_state.cpu;
    const float scale = BudgetScale();
    const vk_rt_dynamic_scene scene = DynamicScene();
    if (!Timed(timing, &cpu.dynamic,
               [&] { return vk_rt_update_dynamic_blas(scene, renderer.frameCount, scale, &used, budget); }))
        return false;
    if (!Timed(timing, &cpu.world, [&] { return vk_rt_build_world_blas(&used, budget); })) return false;
    if (!Timed(timing, &cpu.tlas, [&] { return vk_rt_build_tlas(&used, budget); })) return false;
    return Timed(timing, &cpu.temporal, vk_rt_update_temporal_params);
}

void Barrier(VkCommandBuffer commands, VkPipelineStageFlags from, VkPipelineStageFlags to,
             std::span<const VkImageMemoryBarrier> barriers) {
    vkCmdPipelineBarrier(commands, from, to, 0, 0, nullptr, 0, nullptr, uint32_t(barriers.size()), barriers.data());
}

constexpr VkPipelineStageFlags kTraceStage = VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
constexpr VkAccessFlags kStorageAccess = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;

/// Keeps the timing pool as the setting asks; with one, resets this frame's queries.
void PrepareTiming(VkCommandBuffer commands) {
    VkQueryPool& pool = vk_rt_dispatch_state.timing_pool;
    if (vk_rt_perf_timing_mode() > 0 && !pool) {
        VkQueryPoolCreateInfo desc = {VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
        desc.queryType = VK_QUERY_TYPE_TIMESTAMP;
        desc.queryCount = kTimingQueries;
        const VkResult result = vkCreateQueryPool(vk.device, &desc, nullptr, &pool);
        if (result != VK_SUCCESS) {
            R_Warn("RTX RT: failed to create timing query pool: %s\n", vk_result_name(result));
            // Without a pool the timestamps below do nothing and the trace goes on; the next frame
            // tries to create it again.
            pool = VK_NULL_HANDLE;
        }
    } else if (vk_rt_perf_timing_mode() == 0 && pool && vk_rt_wait_gpu("RT timing query disable")) {
        // Earlier frames may still write to the queries, so the pool goes only after a successful
        // wait; otherwise it is kept and used for this frame as well.
        vkDestroyQueryPool(vk.device, pool, nullptr);
        pool = VK_NULL_HANDLE;
    }
    // Queries must be reset before they are written again. Only this frame's half is reset, and
    // this is recorded outside a render pass, as Vulkan requires.
    if (pool)
        vkCmdResetQueryPool(commands, pool, kTimestampsPerFrame * (uint32_t(renderer.frameCount) & 1),
                            kTimestampsPerFrame);
}

// The point is an offset into the frame's half: kAfterCopy, which is 2, lands on query 6 in an odd
// frame.
void Timestamp(VkCommandBuffer commands, VkPipelineStageFlagBits stage, TimingPoint point) {
    const VkQueryPool pool = vk_rt_dispatch_state.timing_pool;
    if (pool)
        vkCmdWriteTimestamp(commands, stage, pool, kTimestampsPerFrame * (uint32_t(renderer.frameCount) & 1) + point);
}

void RecordTrace(VkCommandBuffer commands) {
    // Rays cannot be traced inside a render pass, so the scene pass ends here and is resumed after
    // the composition.
    vk_end_render_pass();
    // The shaders sample the raster colour, so its attachment writes have to be finished and
    // visible before the first ray.
    const VkMemoryBarrier color = {VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                   VK_ACCESS_SHADER_READ_BIT};
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, kTraceStage, 0, 1, &color, 0, nullptr,
                         0, nullptr);
    PrepareTiming(commands);
    Timestamp(commands, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR, kBeforeTrace);

    // This must be the index the descriptors were written with; it changes in FinishDispatch,
    // after both uses.
    const uint32_t history = vk_rt_temporal.history_index & 1;
    // The images stay in the general layout. The barriers make this trace wait for the writes of
    // the one before and, for the traced colour, for the copy that read it.
    const std::array<VkImageMemoryBarrier, kRtOutputImageCount> storage = {
        vk_color_image_barrier(vk_rt_output.image[kRtTracedColorImage], VK_IMAGE_LAYOUT_GENERAL,
                               VK_IMAGE_LAYOUT_GENERAL, kStorageAccess | VK_ACCESS_TRANSFER_READ_BIT, kStorageAccess),
        vk_color_image_barrier(vk_rt_output.image[1 + history], VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_GENERAL,
                               kStorageAccess, kStorageAccess),
        vk_color_image_barrier(vk_rt_output.image[1 + (history ^ 1)], VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_GENERAL,
                               kStorageAccess, kStorageAccess)};
    Barrier(commands, kTraceStage | VK_PIPELINE_STAGE_TRANSFER_BIT, kTraceStage, storage);

    // The descriptor update wrote the set of this same slot just before.
    const uint32_t slot = vk.frame_index & 1;
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, vk_rt_pipeline.pipeline);
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, vk_rt_pipeline.pipeline_layout, 0, 1,
                            &vk_rt_pipeline.sets[slot], 0, nullptr);
    const vk_rt_scene_record& s = vk_rt_scene;
    Vec3 sun_direction, sun_color;
    vk_rt_sun(sun_direction, sun_color, nullptr);
    const RtFrameCounts counts = {uint32_t(renderer.frameCount), s.instance_count, s.light_count,
                                  s.world.material_count, s.dynamic.material_count};
    const RtPushConstants block = rtx_push_constants(vk_rt_shading_settings(), CurrentCamera(), vk_rt_output.width,
                                                     vk_rt_output.height, sun_direction, sun_color, counts);
    vkCmdPushConstants(commands, vk_rt_pipeline.pipeline_layout, kRtPushConstantStages, 0, sizeof(block), &block);
    // The ray generation shader runs once per pixel of the traced image, which may be smaller than
    // the render size.
    vkCmdTraceRaysKHR(commands, &vk_rt_pipeline.raygen_region, &vk_rt_pipeline.miss_region, &vk_rt_pipeline.hit_region,
                      &vk_rt_pipeline.callable_region, vk_rt_output.width, vk_rt_output.height, 1);
    Timestamp(commands, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR, kAfterTrace);
}

// The flag is shared with CompositionPossible, so the two print one warning between them.
void WarnNoBlit() {
    if (vk_rt_dispatch_state.composition_warned) return;
    const bool resized = vk_rt_output.width != vk.render_width || vk_rt_output.height != vk.render_height;
    R_Warn("RTX RT: output blit path unavailable for output/color formats (%s -> %s)%s%s; preserving the complete "
           "raster frame\n",
           vk_format_name(kRtOutputFormat), vk_format_name(vk.color_format),
           resized ? ", reconstruction requested" : "",
           kRtOutputFormat != vk.color_format ? ", format conversion required" : "");
    vk_rt_dispatch_state.composition_warned = true;
}

/// Copies or blits the traced image onto the scene colour; false when neither could be recorded.
bool RecordComposition(VkCommandBuffer commands) {
    const VkImage output = vk_rt_output.image[kRtTracedColorImage];
    // The traced image becomes the transfer source and the scene colour its destination. The scene
    // colour is expected in the shader-read layout, where the ended pass and the trace had it.
    const std::array<VkImageMemoryBarrier, 2> before = {
        vk_color_image_barrier(output, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                               VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT),
        vk_color_image_barrier(vk.color.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                               VK_ACCESS_TRANSFER_WRITE_BIT)};
    Barrier(commands, kTraceStage, VK_PIPELINE_STAGE_TRANSFER_BIT, before);

    bool composed = true;
    const VkImageSubresourceLayers layers = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    if (SameSizeAndFormat()) {
        const VkImageCopy region = {layers, {}, layers, {}, {vk_rt_output.width, vk_rt_output.height, 1}};
        vkCmdCopyImage(commands, output, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vk.color.image,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    } else if (vk_rt_output_blit_supported()) {
        // The first corners stay at zero and the second ones lie just past the last pixel. A
        // 1280x720 trace is thus stretched over the whole of a 1920x1080 render size with linear
        // filtering.
        VkImageBlit region = {layers, {}, layers, {}};
        region.srcOffsets[1] = {int32_t(vk_rt_output.width), int32_t(vk_rt_output.height), 1};
        region.dstOffsets[1] = {int32_t(vk.render_width), int32_t(vk.render_height), 1};
        vkCmdBlitImage(commands, output, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vk.color.image,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region, VK_FILTER_LINEAR);
    } else {
        WarnNoBlit();
        composed = false;
    }
    // These run even when nothing was composed, since the layouts have already been changed. The
    // next trace expects the traced image in the general layout, and the resumed pass and later
    // shaders expect the scene colour as it was.
    const std::array<VkImageMemoryBarrier, 2> after = {
        vk_color_image_barrier(output, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                               VK_ACCESS_TRANSFER_READ_BIT, kStorageAccess),
        vk_color_image_barrier(
            vk.color.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT,
            VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT)};
    Barrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
            kTraceStage | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, after);
    return composed;
}

/// The rest of the view, the bloom, the HUD and the menus are drawn over the composed image, in the scene pass
/// resumed with the depth the raster pass left.
void ResumeScenePass() { vk_resume_main_render_pass(); }

void PrintValidation() {
    if (!rtx_setting_on("rtx_rt_post_validate") || vk_rt_dispatch_state.validation_printed) return;
    R_Print("RTX RT post stack validation: trace->copy->post_bloom->gamma ordering active (HUD/UI/cinematics remain "
            "in post-bloom/main composition path)\n");
    R_Print("RTX RT primary dispatch validation: vkCmdTraceRaysKHR output copied to scene color; shading=%s; "
            "raster_role=depth_fallback_overlay\n",
            rtx_setting_on("rtx_rt_raster_reference") ? "raster_reference_compat" : "native_rt");
    vk_rt_dispatch_state.validation_printed = true;
}

/// The perf and texture-streaming lines, on the frames their settings ask for.
void vk_rt_print_stats() {
    // The lower limit turns a setting of 0 into 1, so the interval is at least one frame; 10000
    // becomes 4096.
    const int interval =
        std::clamp(rtx_setting_int("rtx_rt_perf_interval", kDefaultPerfInterval), 1, kMostPerfInterval);
    const uint64_t frame = uint64_t(renderer.frameCount);
    vk_rt_print_perf(frame, vk_rt_perf_timing_mode(), interval);
    rtx_print_stream_stats(frame, vk_rt_perf_timing_mode(), interval);
}

// This is reached once the trace is recorded, even if its image could not be composed, so the view
// is not traced again in the same frame. Dispatches that gave up earlier leave the history as it
// was.
void FinishDispatch(uint64_t start_us, bool timing_on) {
    vk_rt_dispatch_record& d = vk_rt_dispatch_state;
    ++d.dispatches;
    // The history image just written becomes the one the next dispatch reads.
    vk_rt_temporal.history_index ^= 1;
    vk_rt_scene.previous_dynamic_centroid = vk_rt_scene.dynamic_centroid;
    d.dispatched = true;
    d.dispatched_frame = renderer.frameCount;
    vk_rt_temporal.history_valid = true;
    if (timing_on) d.cpu.frame = float(vk_rt_elapsed_ms(start_us, vk_rt_clock_us()));
    vk_rt_print_stats();
}

}  // namespace

// It counts and prints nothing itself. After a dispatch it answers false for the rest of that
// frame.
bool vk_rt_view_wants_trace() {
    if (rtx_device.active_mode != kRtModePipeline || !vk.fbo) return false;
    if (backEnd.scene.flags & (RDF_NOWORLDMODEL | kSceneHyperspace)) return false;
    return IsMainScenePass() && !PortalView() && StereoOff() && PrimaryViewport() && NotYetDispatched();
}

// The source must also support linear filtering, because the blit in RecordComposition asks for
// it; the destination only has to accept a blit.
bool vk_rt_output_blit_supported() {
    return FormatSupports(kRtOutputFormat,
                          VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) &&
           FormatSupports(vk.color_format, VK_FORMAT_FEATURE_BLIT_DST_BIT);
}

// The setting alone is not enough: the scene colour must really have the 16-bit float format, and
// it may not have it although r_hdr is on.
bool vk_hdr_scene_active() {
    return vk.fbo && rtx_setting_int("r_hdr", 0) > 0 && vk.color_format == VK_FORMAT_R16G16B16A16_SFLOAT;
}

bool rtx_stores_srgb_textures() { return rtx_setting_int("r_srgbTextures", 0) != 0 && vk_hdr_scene_active(); }

// Without a microsecond clock the milliseconds are scaled, so 16 ms reads as 16000 and differences
// come in steps of 1000. With neither clock the result stays 0 and so do the measured times.
uint64_t vk_rt_clock_us() {
    if (services.MicrosecondClock) return uint64_t(services.MicrosecondClock());
    return uint64_t(services.MillisecondClock ? services.MillisecondClock() : 0) * 1000;
}

bool vk_rt_diag_due(int64_t* last_print_frame) {
    if (DebugLevel() < kSkipPrintLevel) return false;
    const int64_t now = renderer.frameCount;
    const int64_t last = *last_print_frame;
    // A negative frame means that nothing was printed yet, and one later than now that the frame
    // count went back; both print at once. After a print in frame 100 the next is due in frame
    // 228.
    if (last >= 0 && last <= now && now - last < kSkipPrintInterval) return false;
    *last_print_frame = now;
    return true;
}

void vk_rt_note_declined_view() {
    if (TracerReady()) ViewDeclined();
}

// The result is true when the traced image was put on the scene colour. Up to the descriptor
// update a failure leaves the frame's raster image as it is; from RecordTrace on there is no early
// return, because the scene pass has been ended and has to be resumed.
bool vk_rt_dispatch(std::span<const vk_rt_proxy_light> proxies) {
    if (!TracerReady() || ViewDeclined()) return false;

    ReadGpuTimings();
    vk_rt_update_adaptive_scale();
    vk_rt_check_setting_changes();
    const BuildTiming timing = {0, TimingWanted()};
    const uint64_t start_us = timing.on ? vk_rt_clock_us() : 0;
    // The controller has read the old figures by now. Clearing them keeps a step that is not
    // reached from showing the time of an earlier dispatch.
    if (timing.on) vk_rt_dispatch_state.cpu = {};
    const uint64_t budget = rtx_build_budget_bytes(vk_rt_budget_settings(), vk_rt_dispatch_state.budget.adaptive_scale);

    // The pipeline holds the descriptor sets and the output images are bound in them, so both must
    // exist before the descriptors are written.
    if (!vk_rt_create_pipeline() || !vk_rt_ensure_output_image()) return Skip();
    if (!CompositionPossible()) return Skip();
    if (!BuildScene(timing, budget)) return Skip();
    const vk_rt_light_frame lights = {backEnd.view.origin, backEnd.scene.lights, proxies, BudgetScale()};
    if (!vk_rt_update_descriptors(vk.frame_index, lights) || !vk_rt_pipeline.sbt_valid) return Skip();

    const VkCommandBuffer commands = vk.cmd->command_buffer;
    const uint64_t trace_start = timing.on ? vk_rt_clock_us() : 0;
    RecordTrace(commands);
    if (timing.on) vk_rt_dispatch_state.cpu.dispatch = float(vk_rt_elapsed_ms(trace_start, vk_rt_clock_us()));
    const uint64_t copy_start = timing.on ? vk_rt_clock_us() : 0;
    const bool composed = RecordComposition(commands);
    if (timing.on) vk_rt_dispatch_state.cpu.copy = float(vk_rt_elapsed_ms(copy_start, vk_rt_clock_us()));
    // The stage follows the last work recorded: the copy when there was one, else the trace.
    Timestamp(commands, composed ? VK_PIPELINE_STAGE_TRANSFER_BIT : VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR,
              kAfterCopy);
    Timestamp(commands, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, kPassEnd);
    ResumeScenePass();

    FinishDispatch(start_us, timing.on);
    if (composed) PrintValidation();
    vk_rt_print_as_stats(uint64_t(renderer.frameCount), DebugLevel());
    // A trace that could not be composed is counted both as a dispatch and as skipped.
    if (!composed) ++vk_rt_dispatch_state.skipped;
    return composed;
}

void rtx_invalidate_scene(const char* reason) {
    // Before the first setup there is no built scene to drop.
    if (!vk_rt_dispatch_state.initialized) return;
    vk_rt_invalidate_state(reason, DebugLevel() > 0);
    // The lights read from the map go with the scene built of it.
    vk_rt_reset_map_light_cache();
}

void rtx_load_world_map(const char* path) {
    // The built scene is invalidated first, while the map it came from is still the loaded one.
    rtx_invalidate_scene("world_map_load");
    RE_LoadWorldMap(path);
}

void rtx_remap_shader(const char* old_name, const char* new_name, const char* time_offset) {
    // The built surfaces carry the materials of the shaders they had.
    if (R_RemapShader(old_name, new_name, time_offset)) rtx_invalidate_scene("shader remap");
}

// Handles are forgotten here and not destroyed, so they must be gone already, as after
// vk_rt_shutdown, or not exist yet, as in the first Initialize.
void vk_rt_state_reset() {
    vk_rt_scene = {};
    // The -1 here and below stands for never, since frame 0 is a real frame number.
    vk_rt_scene.last_dynamic_build_frame = -1;
    vk_rt_temporal = {};
    vk_rt_temporal.reset_pending = true;
    // The exposure starts from the setting, held between 0.01 and 32, so a setting of 100 starts
    // at 32.
    vk_rt_temporal.exposure = std::clamp(rtx_setting_float("rtx_rt_exposure", 1.0f), 0.01f, 32.0f);
    vk_rt_dispatch_state = {};
    vk_rt_dispatch_state.dispatched_frame = -1;
    std::ranges::fill(vk_rt_dispatch_state.last_skip_print, -1);
    vk_rt_dispatch_state.timestamp_period = 1.0f;
    vk_rt_dispatch_state.budget = {};
    vk_rt_output = {};
    vk_rt_reset_map_light_cache();
}

void vk_rt_shutdown() {
    if (!vk_rt_dispatch_state.initialized) return;
    vk_rt_destroy_output_images();
    vk_rt_scene_record& s = vk_rt_scene;
    // The top level goes before the bottom levels it refers to.
    vk_rt_destroy_as(&s.tlas);
    for (vk_rt_geometry_buffers* geometry : {&s.dynamic, &s.world}) {
        vk_rt_destroy_as(&geometry->blas);
        vk_rt_destroy_buffer(&geometry->vertices);
        vk_rt_destroy_buffer(&geometry->indices);
        vk_rt_destroy_buffer(&geometry->materials);
    }
    vk_rt_destroy_buffer(&s.instances);
    vk_rt_destroy_buffer(&vk_rt_scratch);
    for (vk_rt_buffer& lights : s.lights) vk_rt_destroy_buffer(&lights);
    vk_rt_destroy_temporal_buffers();
    vk_rt_destroy_pipeline_objects();
    if (vk_rt_dispatch_state.timing_pool) vkDestroyQueryPool(vk.device, vk_rt_dispatch_state.timing_pool, nullptr);
    // The reset comes last because it forgets the handles destroyed above. It also clears
    // initialized, so a second shutdown returns at once and a later dispatch sets everything up
    // anew.
    vk_rt_state_reset();
}
