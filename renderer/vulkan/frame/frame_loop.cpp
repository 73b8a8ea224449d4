/*
 * Runs a frame from its first command to its submission, along with the render passes in between
 * and the delayed destruction of objects the GPU may still read. vk_begin_frame waits for the
 * slot's fence, recycles the slot, gets a swapchain image and opens the first pass; vk_end_frame
 * closes the passes and submits, or throws the recording away when the geometry buffers must grow.
 * vk_abandon_frame discards a frame that an error cut short. Passes begin and end in pairs through
 * currentPass, and vk.pass_kind must be set before a pass begins. Everything records into vk.cmd,
 * the slot chosen by vk_begin_frame.
 */
#include "renderer/vulkan/frame/frame_loop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "base/text/format.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_rules.h"
#include "renderer/vulkan/module/hooks.h"

namespace {

// Ten seconds for a frame's fence and one second for an image, in nanoseconds. Running out of the
// first is fatal in WaitForFrameFence, since a timeout is neither success nor a lost device.
constexpr uint64_t kFenceTimeoutNs = 10'000'000'000;
constexpr uint64_t kAcquireTimeoutNs = 1'000'000'000;
/// r_speeds 7 prints the GPU's time between timestamps.
constexpr int kSpeedsGpuTimings = 7;
// A line of the report spans two neighbouring timestamps, so a single one has nothing to show.
constexpr int kTimestampsForAReport = 2;
/// Without a scene time the post-processing clock runs at this many frames a second.
constexpr float kFramesPerSecond = 60;

constexpr vk_label_color kFrameLabel = {0.1f, 0.8f, 0.35f, 1.0f};
constexpr vk_label_color kPassLabel = {0.25f, 0.55f, 0.95f, 1.0f};
constexpr const char* kFrameName = "frame";
constexpr const char* kBeginPhase = "begin";
constexpr const char* kEndPhase = "end";
// How the fatal errors of the frame's command buffer and fence name the failing call.
constexpr const char* kResetFrameFenceCall = "vkResetFences( vk.device, 1, &vk.cmd->rendering_finished_fence )";
constexpr const char* kBeginFrameCall = "vkBeginCommandBuffer( vk.cmd->command_buffer, &begin_info )";
constexpr const char* kEndFrameCall = "vkEndCommandBuffer( vk.cmd->command_buffer )";
constexpr const char* kOtherPassName = "render pass";

/// The pass being recorded, and its name (one of the fixed names of vk_render_pass_name).
VkRenderPass currentPass;
// Timestamp labels take this name and are printed when the slot comes round again, so it has to
// outlive the pass and the frame.
const char* currentPassName = "";

// Set by vk_note_back_end_start; vk_end_frame subtracts it from the time after submission, and
// vk_take_back_end_milliseconds hands the difference out once.
int backEndStart;
int backEndMilliseconds;

/// Frames begun since the device started.
uint64_t framesBegun;
/// Once two more frames have begun, both fences of the frames that might have used an object were waited for.
constexpr uint64_t kFramesUntilUnused = 2;

/// An image and its view that a frame in flight may still read.
struct RetiredImage {
    VkImage image;
    VkImageView view;
    // The value of framesBegun when the entry was added. An image retired at 10 is kept at 11 and
    // destroyed once the count reaches 12.
    uint64_t retired_at;
    /// Its own memory, or none.
    vk_allocation memory;
    /// The set that sampled it, or none; the pool cannot free it, so it goes back to the textures for reuse.
    VkDescriptorSet descriptor;
};
// Owns its entries' handles and memory until vk_release_unused_objects destroys them.
std::vector<RetiredImage> retired;

struct PassName {
    VkRenderPass vk_render_passes::*pass;
    const char* name;
};
// The shared shadow pass and the array of blur passes are not here; vk_render_pass_name tests for
// them after this table.
const PassName kPassNames[] = {
    {&vk_render_passes::main, "main render pass"},
    {&vk_render_passes::main_load, "main load render pass"},
    {&vk_render_passes::menu_blur, "menu soft focus render pass"},
    {&vk_render_passes::screenmap, "screenmap render pass"},
    {&vk_render_passes::liquid_snapshot, "liquid snapshot render pass"},
    {&vk_render_passes::gamma, "gamma render pass"},
    {&vk_render_passes::capture, "capture render pass"},
    {&vk_render_passes::motion_blur, "motion blur render pass"},
    {&vk_render_passes::bloom_extract, "bloom extract render pass"},
    {&vk_render_passes::post_bloom, "post-bloom render pass"},
};

// Only records the size and scale for later drawing; the area of the Vulkan pass itself comes from
// the arguments of vk_begin_render_pass.
void SetRenderArea(uint32_t width, uint32_t height, float scale_x, float scale_y) {
    vk.render_width = width;
    vk.render_height = height;
    vk.render_scale_x = scale_x;
    vk.render_scale_y = scale_y;
}

void VideoRenderArea() {
    SetRenderArea(uint32_t(display.config.videoWidth), uint32_t(display.config.videoHeight), 1, 1);
}

/// The framebuffer of the acquired image; with r_fbo every entry is the same off-screen one.
template <size_t slots>
VkFramebuffer ForAcquiredImage(const std::array<VkFramebuffer, slots>& framebuffers) {
    // Without r_fbo the entries differ by image, so the image has to be acquired before the first
    // pass picks its framebuffer.
    return framebuffers[vk.cmd->swapchain_image_index];
}

void WaitForFrameFence(vk_frame& frame) {
    // A slot whose last frame was dropped never submitted its fence, and waiting for it would run
    // into the timeout.
    if (!frame.fence_submitted) return;
    frame.fence_submitted = false;
    // A lost device gives only a warning here and the frame goes on, while any other failure, a
    // timeout included, is fatal.
    const VkResult result = vkWaitForFences(vk.device, 1, &frame.rendering_finished_fence, VK_FALSE, kFenceTimeoutNs);
    if (result == VK_ERROR_DEVICE_LOST) {
        R_Warn("Vulkan: %s returned %s\n", "vkWaitForFences", vk_result_name(result));
    } else if (result != VK_SUCCESS) {
        R_Fatal("Vulkan: %s returned %s", "vkWaitForFences", vk_result_name(result));
    }
    // A fence must be unsignalled when it is handed to vkQueueSubmit again.
    vk_check(vkResetFences(vk.device, 1, &frame.rendering_finished_fence), kResetFrameFenceCall);
}

/// Whether the frame being recorded has room for another timestamp; its label is made only then.
bool TimestampsRecorded() {
    // Once the limit is reached, further timestamps are left out without a message, and the report
    // ends at the last one that fitted.
    const vk_frame& frame = *vk.cmd;
    return vk.timestamps && frame.timestamp_query_pool && frame.timestamp_count < kMaxFrameTimestamps;
}

/// A label as the report prints it, cut to its fixed size.
std::array<char, kTimestampLabelSize> LabelText(const vk_timestamp_label& label) {
    std::array<char, kTimestampLabelSize> text;
    B_Format(text, "%s %s", label.what, label.phase);
    return text;
}

// Must run after the slot's fence was waited for and before BeginCommandBuffer sets the count to
// zero and resets the queries. Timestamps 0, 1 and 2 give two lines, 0 to 1 and 1 to 2.
void ReportGpuTimings(vk_frame& frame) {
    if (!vk.timestamps || !frame.timestamp_query_pool || !frame.timestamps_written) return;
    // Cleared even when nothing is printed, so one frame's queries are read at most once.
    frame.timestamps_written = false;
    if (r_speeds->integer != kSpeedsGpuTimings || frame.timestamp_count < kTimestampsForAReport) return;
    std::array<uint64_t, kMaxFrameTimestamps> ticks{};
    // The wait bit makes the call block until each query has a result, so the count must cover
    // only queries that were really submitted. Dropped frames set it to zero for this reason.
    const VkResult result =
        vkGetQueryPoolResults(vk.device, frame.timestamp_query_pool, 0, frame.timestamp_count, sizeof(ticks),
                              ticks.data(), sizeof(uint64_t), VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT);
    if (result != VK_SUCCESS) {
        R_Warn("Vulkan: timestamp query read failed with %s\n", vk_result_name(result));
        return;
    }
    R_Print("Vulkan GPU timings:\n");
    for (uint32_t n = 1; n < frame.timestamp_count; ++n) {
        R_Print("  %s -> %s: %.3f ms\n", LabelText(frame.timestamp_labels[n - 1]).data(),
                LabelText(frame.timestamp_labels[n]).data(),
                vk_timestamp_interval_ms(ticks[n - 1], ticks[n], vk.timestamp_valid_bits, vk.timestamp_period));
    }
}

}  // namespace

// No fence is passed: success does not mean the image is ready yet, only that image_acquired will
// be signalled when it is. Submit makes the GPU wait for that.
VkResult vk_acquire_next_image(vk_frame& frame) {
    return vkAcquireNextImageKHR(vk.device, vk.swapchain, kAcquireTimeoutNs, frame.image_acquired, VK_NULL_HANDLE,
                                 &frame.swapchain_image_index);
}

namespace {

/// The frame's tries at the swapchain's next image.
class SwapchainImages final : public vk_image_source {
public:
    explicit SwapchainImages(vk_frame& frame) : frame_(frame) {}
    // Results cross the interface as plain integers and are cast back to VkResult where they are
    // used.
    int32_t acquire() override { return vk_acquire_next_image(frame_); }
    bool restart(int32_t result) override { return vk_restart_swapchain("vk_begin_frame", VkResult(result)); }

private:
    vk_frame& frame_;
};

}  // namespace

// Leaves the frame without an image when the window is minimized, the swapchain cannot be
// restarted or none came in time. Such a frame is still recorded and submitted, but without the
// presentation semaphores.
void vk_acquire_frame_image(vk_frame& frame) {
    // A dropped frame keeps its image. Acquiring again would signal a semaphore that still has its
    // wait due.
    if (services.WindowIsMinimized() || frame.image_acquired_valid) return;
    // A pending rebuild comes first, so that the image is taken from the new swapchain.
    if (vk.swapchain_rebuild_pending && !vk_restart_swapchain("vk_begin_frame", vk.swapchain_rebuild_reason)) return;
    SwapchainImages images(frame);
    // A frame drawn straight into the swapchain has no other target: it tries once more when no image came.
    const vk_acquisition acquisition = vk_acquire_within_bound(images, vk.fbo);
    if (acquisition.outcome == vk_acquire_outcome::kNoImage) return;
    if (acquisition.outcome != vk_acquire_outcome::kAcquired) {
        R_Fatal("vkAcquireNextImageKHR returned %s", vk_result_name(VkResult(acquisition.result)));
    }
    // The two flags live differently: the first says that the image index can be used, the second
    // that the semaphore still needs its one wait, and Submit clears only the second.
    frame.image_acquired_valid = true;
    frame.acquire_wait_pending = true;
    vk_hooks().note_objects(vk_object_group::kSwapchain, vk_object_event::kUse, "vkAcquireNextImageKHR");
}

namespace {

void BeginCommandBuffer(vk_frame& frame) {
    const VkCommandBufferBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                            .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    vk_check(vkBeginCommandBuffer(frame.command_buffer, &begin), kBeginFrameCall);
    vk_begin_label(frame.command_buffer, "frame", kFrameLabel);
    // Queries must be reset before they are written, and the reset is not allowed inside a render
    // pass, so it stands ahead of the frame's first timestamp.
    if (vk.timestamps && frame.timestamp_query_pool) {
        frame.timestamp_count = 0;
        frame.timestamps_written = false;
        vkCmdResetQueryPool(frame.command_buffer, frame.timestamp_query_pool, 0, kMaxFrameTimestamps);
    }
    vk_write_timestamp(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, kFrameName, kBeginPhase);
}

// Has to run before ResetDrawState, because the maxima are taken from the offset and push size
// left by earlier recording, which that function sets to zero.
void NoteFrameStatistics(vk_frame& frame) {
    R_VboResetStatistics();
    vk.stats.max_vertex_usage = std::max<VkDeviceSize>(vk.stats.max_vertex_usage, frame.vertex_buffer_offset);
    vk.stats.max_push_size = std::max(vk.stats.max_push_size, vk.stats.push_size);
    frame.bound_pipeline = VK_NULL_HANDLE;
    vk.screenMap.available = false;
    vk.liquidSnapshot.available = false;
}

void BeginScreenMapPass() {
    vk.pass_kind = kPassScreenMap;
    // The scale is the target's share of the video size: a map 960 wide under a video width of
    // 1920 gives 0.5.
    SetRenderArea(vk.screenmap_width, vk.screenmap_height, float(vk.screenmap_width) / float(display.config.videoWidth),
                  float(vk.screenmap_height) / float(display.config.videoHeight));
    vk_begin_render_pass(vk.render_pass.screenmap, vk.framebuffers.screenmap, true, vk.screenmap_width,
                         vk.screenmap_height);
}

// A new command buffer starts with nothing bound, so the remembered bindings and offsets are
// cleared with it; a stale entry would describe state that no longer exists.
void ResetDrawState(vk_frame& frame) {
    frame.vertex_buffer_offset = 0;
    frame.uniform_offset = 0;
    frame.uniform_block_kept = false;
    frame.attribute_offsets = {};
    frame.static_offsets = {};
    frame.bound_index_buffer = {};
    // A first of -1 with a last of 0 marks an empty range.
    frame.dirty_first = -1;
    frame.dirty_last = 0;
    frame.descriptor_set = {};
    frame.dynamic_offset = 0;
    frame.index_count = 0;
    frame.scissor = {};
    vk.stats.push_size = 0;
}

/// A submission's semaphores: the acquired image's and the module's further ones.
struct SubmissionSemaphores {
    // One place for the acquired image and the rest for the module's links.
    std::array<VkSemaphore, 1 + vk_submission_links::kMaxWaits> waits{};
    std::array<VkPipelineStageFlags, 1 + vk_submission_links::kMaxWaits> stages{};
    uint32_t wait_count = 0;
    // Room for the image's presentation semaphore and one link.
    std::array<VkSemaphore, 2> signals{};
    uint32_t signal_count = 0;

    void Wait(VkSemaphore semaphore, VkPipelineStageFlags stage) {
        waits[wait_count] = semaphore;
        stages[wait_count++] = stage;
    }
    void Signal(VkSemaphore semaphore) { signals[signal_count++] = semaphore; }

    void AddLinks(const vk_frame& frame, bool presenting) {
        vk_submission_links links{};
        vk_hooks().link_frame_submission(frame, presenting, links);
        for (uint32_t i = 0; i < links.wait_count; ++i) Wait(links.waits[i], links.wait_stages[i]);
        if (links.signal) Signal(links.signal);
    }

    // The submit info points into this object's arrays, so the object must live until
    // vkQueueSubmit returns.
    void Apply(VkSubmitInfo& submit_info) const {
        submit_info.waitSemaphoreCount = wait_count;
        submit_info.pWaitSemaphores = waits.data();
        submit_info.pWaitDstStageMask = stages.data();
        submit_info.signalSemaphoreCount = signal_count;
        submit_info.pSignalSemaphores = signals.data();
    }
};

void Submit(vk_frame& frame) {
    // Read before the flag is cleared below; the module's links need to know whether this
    // submission goes on to presentation.
    const bool presents = frame.acquire_wait_pending;
    SubmissionSemaphores semaphores;
    if (presents) {
        // Only color output waits for the image, so vertex work and other earlier stages can start
        // before it is ready.
        semaphores.Wait(frame.image_acquired, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
        // Chosen by image and not by frame slot, since presentation may hold the semaphore until
        // that same image is acquired again.
        semaphores.Signal(vk.swapchain_rendering_finished[frame.swapchain_image_index]);
        frame.acquire_wait_pending = false;
    }
    semaphores.AddLinks(frame, presents);
    VkSubmitInfo submit_info = {
        .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &frame.command_buffer};
    semaphores.Apply(submit_info);
    vk_check(vkQueueSubmit(vk.queue, 1, &submit_info, vk.cmd->rendering_finished_fence),
             "vkQueueSubmit( vk.queue, 1, &submit_info, vk.cmd->rendering_finished_fence )");
    // Set only once the submission went through; it is what makes the slot's next
    // WaitForFrameFence wait.
    frame.fence_submitted = true;
}

/// A dropped frame submits no commands, yet what the module's semaphores hold for it is waited on, so that they
/// can be signalled again.
void SubmitDroppedFrameLinks(const vk_frame& frame) {
    SubmissionSemaphores semaphores;
    semaphores.AddLinks(frame, false);
    // With nothing to wait for, no semaphore has to be drained and no submission is made.
    if (!semaphores.wait_count) return;
    VkSubmitInfo submit_info = {.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO};
    semaphores.Apply(submit_info);
    VK_CHECK(vkQueueSubmit(vk.queue, 1, &submit_info, VK_NULL_HANDLE));
    // This submission has no fence, so the queue is drained to be sure the waits are over before
    // the semaphores are used again.
    vk_wait_queue_idle();
}

/// The frame was dropped to grow the geometry buffers: record nothing of it, and make them anew.
void GrowGeometryBuffers(vk_frame& frame) {
    vk_end_render_pass();
    vk_end_label(frame.command_buffer);
    // Cleared after the pass has ended, as ending it writes a timestamp too. These queries never
    // run, and ReportGpuTimings would block on them.
    frame.timestamp_count = 0;
    frame.timestamps_written = false;
    vk_check(vkEndCommandBuffer(frame.command_buffer), kEndFrameCall);
    vk_reset_commands(frame.command_pool, frame.command_buffer, vk.stats.command_pool_resets.frame);
    // The other slots' frames may still read their geometry buffers, so the device must be idle
    // before those are released.
    vk_wait_device_idle();
    SubmitDroppedFrameLinks(frame);
    vk_release_geometry_buffers();
    vk_create_geometry_buffers(vk.geometry_buffer_pending_size);
    // Left set, it would make the next vk_end_frame drop its frame as well.
    vk.geometry_buffer_pending_size = 0;
    // The uniform descriptors of all slots still name the released buffers and have to be pointed
    // at the new ones.
    for (vk_frame& each : vk.tess) vk_write_uniform_descriptor(each.uniform_descriptor, each.vertex_buffer);
    R_DeveloperPrint("...geometry buffer resized to %iK\n", int(vk.geometry_buffer_size / 1024));
}

void CaptureCubemapFrontFace() {
    const uint32_t face_size = vk_cubemap_capture_face_size();
    // A size of zero means that no capture is wanted. A failed capture is cancelled with a
    // warning, and the frame itself goes on.
    if (!face_size || vk_capture_cubemap_face(0, face_size)) return;
    R_Warn("WARNING: screenshot cubemap cancelled: Vulkan front-face capture failed.\n");
    vk_cancel_cubemap_capture();
}

/// Draws the scene into an off-screen target with the gamma pipeline, and the colour-grade table.
void DrawFullScreenPass(VkPipeline pipeline) {
    // Starts no pass of its own: the caller must have begun one that suits the pipeline.
    vkCmdBindPipeline(vk.cmd->command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vk_push_post_constants();
    vk_bind_color_grade_lut();
    vkCmdDraw(vk.cmd->command_buffer, 4, 1, 0, 0);
}

/// The off-screen frame goes through bloom, the capture copy and the gamma pass into the swapchain image.
void FinishOffScreenFrame() {
    // Called with a pass open, and leaves one open on every path: the gamma pass, or whichever
    // came before it when there is no image. vk_end_frame ends it.
    vk.cmd->bound_pipeline = VK_NULL_HANDLE;
    // Level shots and cube map captures are taken without bloom.
    if (r_bloom->integer && !R_LevelshotPending() && !cubeMapCapture.active) RB_Bloom();
    if (R_ScreenshotPending() && vk.capture.image && vk.post.capture_pipeline) {
        vk_end_render_pass();
        vk_begin_render_pass(vk.render_pass.capture, vk.framebuffers.capture, false, uint32_t(display.captureWidth),
                             uint32_t(display.captureHeight));
        DrawFullScreenPass(vk.post.capture_pipeline);
    }
    // Without an image there is nothing for the gamma pass to write.
    if (services.WindowIsMinimized() || !vk.cmd->image_acquired_valid) return;
    vk_end_render_pass();
    vk.pass_kind = kPassMain;
    // The gamma pass writes the swapchain image, so it covers the window's size, which may differ
    // from the video size of the scene.
    SetRenderArea(uint32_t(display.windowWidth), uint32_t(display.windowHeight), 1, 1);
    vk_begin_render_pass(vk.render_pass.gamma, ForAcquiredImage(vk.framebuffers.gamma), false, vk.render_width,
                         vk.render_height);
    DrawFullScreenPass(vk.post.gamma_pipeline);
}

}  // namespace

// Calls may nest: only the first begins a frame, and later ones just raise the depth. If the
// screen map is asked for but its pass or framebuffer does not exist, the frame starts with the
// main pass.
void vk_begin_frame(bool screen_map_first) {
    if (vk.frame_depth++) return;
    // The uploads gathered since the last frame run ahead of it.
    if (const vk_upload_stream* stream = vk_hooks().upload_stream) stream->submit(true);
    vk.cmd = &vk.tess[vk.frame_index];
    vk_frame& frame = *vk.cmd;
    // Comes before anything that touches the slot: its command pool, queries and buffers may be in
    // use by the GPU until this returns.
    WaitForFrameFence(frame);
    // Counted after the wait and before the release below, so that an object's age includes the
    // fence just waited for.
    ++framesBegun;
    vk_release_unused_objects(false);
    ReportGpuTimings(frame);
    vk_reset_commands(frame.command_pool, frame.command_buffer, vk.stats.command_pool_resets.frame);
    // Comes before the passes, which choose their framebuffer by the image index.
    vk_hooks().acquire_image(frame);
    vk_hooks().note_life(vk_life_event::kFrameBegin, "vk_begin_frame");

    BeginCommandBuffer(frame);
    NoteFrameStatistics(frame);
    if (screen_map_first && vk.render_pass.screenmap && vk.framebuffers.screenmap) {
        BeginScreenMapPass();
    } else {
        vk_begin_main_render_pass();
    }
    ResetDrawState(frame);
}

void vk_end_frame() {
    if (!vk.frame_depth) return;
    // Set to zero rather than lowered: one call ends the frame however many times it was begun.
    vk.frame_depth = 0;
    vk_frame& frame = *vk.cmd;
    // A draw found the geometry buffer too small, so the recording is incomplete. The frame is
    // dropped whole, and the next one has the larger buffers.
    if (vk.geometry_buffer_pending_size) {
        GrowGeometryBuffers(frame);
        vk_hooks().note_life(vk_life_event::kFrameDropped, "vk_end_frame");
        return;
    }
    CaptureCubemapFrontFace();
    if (vk.fbo) FinishOffScreenFrame();
    vk_end_render_pass();
    vk_write_timestamp(VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, kFrameName, kEndPhase);
    vk_end_label(frame.command_buffer);
    vk_check(vkEndCommandBuffer(frame.command_buffer), kEndFrameCall);
    Submit(frame);
    // Measured after the submission, so it includes the recording and the submit call. A dropped
    // frame returns earlier and leaves the last value as it was.
    backEndMilliseconds = R_NowMilliseconds() - backEndStart;
    vk.pass_kind = kPassMain;
    vk_hooks().note_life(vk_life_event::kFrameEnd, "vk_end_frame");
}

// Does nothing when no frame is open, so it can follow an error raised outside one.
void vk_abandon_frame() {
    if (!vk.frame_depth || !vk.cmd) return;
    vk.frame_depth = 0;
    vk_frame& frame = *vk.cmd;
    // No end command is recorded, as the pool reset discards the pass. The hooks are still told,
    // to match the begin they were given.
    if (currentPass) vk_hooks().note_render_pass(currentPass, false);
    vk_forget_render_pass();
    frame.timestamp_count = 0;
    frame.timestamps_written = false;
    // Nothing of it runs. An acquired image stays the frame's, for the next frame to draw into and present.
    vk_reset_commands(frame.command_pool, frame.command_buffer, vk.stats.command_pool_resets.frame);
    SubmitDroppedFrameLinks(frame);
    vk.pass_kind = kPassMain;
    vk_hooks().note_life(vk_life_event::kFrameDropped, "vk_end_frame");
}

void vk_begin_render_pass(VkRenderPass render_pass, VkFramebuffer framebuffer, bool clear, uint32_t width,
                          uint32_t height) {
    // The frame is given up as the error unwinds the command list (vk_abandon_frame).
    if (!render_pass || !framebuffer) R_Drop("vk_begin_render_pass: null render pass or framebuffer handle");
    // Entries left at zero clear color to black with zero alpha and depth to 0, which is the far
    // end when depth is reversed.
    std::array<VkClearValue, 3> clear_values{};
    uint32_t clear_count = 0;
    if (clear) {
        if (render_pass == vk.render_pass.dlight_shadow) {
            // The sun's cascades keep forward depth; the other atlases, like the scene, are reversed.
            clear_values[0].depthStencil.depth = vk.pass_kind == kPassCsmShadow ? 1.0f : 0.0f;
            clear_count = 1;
        } else if (render_pass == vk.render_pass.screenmap) {
            clear_count = vk.screenmap_samples > VK_SAMPLE_COUNT_1_BIT ? 3 : 2;
        } else {
            // Multisampling adds a third attachment to the two of a plain pass, and the count has
            // to reach the last one that is cleared.
            clear_count = vk.msaa ? 3 : 2;
        }
        vk_depth_written = false;
    }
    currentPass = render_pass;
    // The shadow atlases share one pass and are told apart by vk.pass_kind, which is why callers
    // set the kind first.
    currentPassName = vk_render_pass_name(render_pass);
    // The timestamp and label go before the pass begins, and their counterparts after it ends, so
    // both enclose the whole pass.
    vk_write_timestamp(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, currentPassName, kBeginPhase);
    vk_begin_label(vk.cmd->command_buffer, currentPassName, kPassLabel);

    const VkRenderPassBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO,
                                         .renderPass = render_pass,
                                         .framebuffer = framebuffer,
                                         .renderArea = {{0, 0}, {width, height}},
                                         .clearValueCount = clear_count,
                                         .pClearValues = clear_count ? clear_values.data() : nullptr};
    vkCmdBeginRenderPass(vk.cmd->command_buffer, &begin, VK_SUBPASS_CONTENTS_INLINE);
    vk_hooks().note_render_pass(render_pass, true);
    // Forgotten so that the first draw of the pass binds its pipeline and sets the viewport again.
    vk.cmd->bound_pipeline = VK_NULL_HANDLE;
    vk_forget_viewport_state();
}

void vk_end_render_pass() {
    vk_hooks().note_render_pass(currentPass, false);
    vkCmdEndRenderPass(vk.cmd->command_buffer);
    vk_write_timestamp(VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, currentPass ? currentPassName : kOtherPassName, kEndPhase);
    vk_end_label(vk.cmd->command_buffer);
    // The depth texture gets its content from the multisample resolve, so it counts as filled only
    // if that resolve and its target exist.
    const bool resolvedDepth = vk.msaa && vk.depth_resolve && vk.depth_sample.image && vk.depth_sample.view;
    if (currentPass == vk.render_pass.main && resolvedDepth) vk.depth_texture_filled = true;
    // Last, because the timestamp's name and the depth test above still need the current pass.
    vk_forget_render_pass();
}

void vk_begin_main_render_pass() {
    vk.pass_kind = kPassMain;
    // Nothing of this frame has filled the depth texture or the shadow atlases yet.
    // vk_resume_main_render_pass leaves these flags alone, as it continues the same scene.
    vk.depth_texture_filled = false;
    vk.dlight.rendered = vk.spot.rendered = vk.csm.rendered = false;
    VideoRenderArea();
    vk_begin_render_pass(vk.render_pass.main, ForAcquiredImage(vk.framebuffers.main), true, vk.render_width,
                         vk.render_height);
}

// Goes on with the scene after a detour into another pass: the load variant is begun without
// clearing, so what was drawn before stays.
void vk_resume_main_render_pass() {
    vk.pass_kind = kPassMain;
    VideoRenderArea();
    vk_begin_render_pass(vk.render_pass.main_load, ForAcquiredImage(vk.framebuffers.main_load), false, vk.render_width,
                         vk.render_height);
}

// Interrupts the main pass to draw the spot atlas. On false nothing has changed and the main pass
// is still open; on true vk_end_spot_shadow_pass must follow to get back to it.
bool vk_begin_spot_shadow_pass() {
    const vk_shadow_atlas& atlas = vk.spot;
    const bool exists = atlas.image && atlas.view && atlas.descriptor && atlas.count > 0;
    if (!exists || !vk.render_pass.dlight_shadow || !vk.framebuffers.spot_shadow || vk.pass_kind != kPassMain) {
        return false;
    }
    // Stays false until the atlas is finished, so a half-drawn one does not count as rendered.
    vk.spot.rendered = false;
    vk_end_render_pass();
    vk.pass_kind = kPassSpotShadow;
    SetRenderArea(atlas.width, atlas.height, 1, 1);
    vk_begin_render_pass(vk.render_pass.dlight_shadow, vk.framebuffers.spot_shadow, false, atlas.width, atlas.height);
    return true;
}

void vk_end_spot_shadow_pass() {
    // Makes the call harmless when the matching begin returned false.
    if (vk.pass_kind != kPassSpotShadow) return;
    vk_end_render_pass();
    vk_resume_main_render_pass();
    vk.spot.rendered = true;
}

void vk_write_timestamp(VkPipelineStageFlagBits stage, const char* what, const char* phase) {
    vk_frame& frame = *vk.cmd;
    if (!TimestampsRecorded()) return;
    // The label has the same index as the query, which is how the report pairs names with ticks.
    frame.timestamp_labels[frame.timestamp_count] = {what, phase};
    vkCmdWriteTimestamp(frame.command_buffer, stage, frame.timestamp_query_pool, frame.timestamp_count);
    ++frame.timestamp_count;
    frame.timestamps_written = true;
}

void vk_push_post_constants() {
    // At frame 90 without a scene time, the clock stands at 90 / 60 = 1.5 seconds.
    const float seconds =
        backEnd.scene.seconds > 0 ? float(backEnd.scene.seconds) : float(renderer.frameCount) / kFramesPerSecond;
    // A size of zero or less gives 1 instead of a division by zero.
    const auto reciprocal = [](int size) { return size > 0 ? 1.0f / float(size) : 1.0f; };
    const float constants[4] = {seconds, reciprocal(display.config.videoWidth), reciprocal(display.config.videoHeight),
                                0};
    vkCmdPushConstants(vk.cmd->command_buffer, vk.pipeline_layout_post_process, VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                       sizeof(constants), constants);
}

VkRenderPass vk_current_render_pass() { return currentPass; }

const char* vk_render_pass_name(VkRenderPass render_pass) {
    // Tested first, since a pass that was not created has a null handle in the table's fields and
    // would match a null argument.
    if (!render_pass) return kOtherPassName;
    for (const PassName& known : kPassNames) {
        if (vk.render_pass.*known.pass == render_pass) return known.name;
    }
    if (render_pass == vk.render_pass.dlight_shadow) {
        if (vk.pass_kind == kPassCsmShadow) return "csm shadow atlas render pass";
        if (vk.pass_kind == kPassSpotShadow) return "spot shadow atlas render pass";
        return "dlight shadow atlas render pass";
    }
    if (std::ranges::find(vk.render_pass.blur, render_pass) != vk.render_pass.blur.end()) {
        return "bloom blur render pass";
    }
    return kOtherPassName;
}

// Records no command: it only drops the bookkeeping, after the pass was ended or its command
// buffer is about to be reset.
void vk_forget_render_pass() {
    currentPass = VK_NULL_HANDLE;
    currentPassName = "";
}

void vk_note_back_end_start() { backEndStart = R_NowMilliseconds(); }

// Reading sets the value back to zero, so the same frame's time is not counted twice.
int vk_take_back_end_milliseconds() { return std::exchange(backEndMilliseconds, 0); }

// Takes over the handles and a copy of the allocation; the caller must not destroy or free them
// afterwards. A null memory means there is none to free.
void vk_destroy_when_unused(VkImage image, VkImageView view, const vk_allocation* memory, VkDescriptorSet descriptor) {
    if (!image && !view && !descriptor) return;
    retired.push_back({image, view, framesBegun, memory ? *memory : vk_allocation{}, descriptor});
}

// With all set, the age is ignored and everything goes at once, which requires that the GPU has
// finished with the objects.
void vk_release_unused_objects(bool all) {
    std::erase_if(retired, [all](const RetiredImage& entry) {
        if (!all && framesBegun < entry.retired_at + kFramesUntilUnused) return false;
        // The view goes before its image, and the memory after the image that is bound to it.
        if (entry.view) vkDestroyImageView(vk.device, entry.view, nullptr);
        if (entry.image) vkDestroyImage(vk.device, entry.image, nullptr);
        // The entry is const here, and freeing takes a pointer to an allocation it may change, so
        // it works on a copy.
        vk_allocation memory = entry.memory;
        vk_free_allocation(&memory);
        if (entry.descriptor) vk.spare_image_descriptors.push_back(entry.descriptor);
        return true;
    });
}
