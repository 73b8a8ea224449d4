/*
 * Keeps the state that links one dispatch to the next and uploads it for the shaders. A reset
 * request only marks the shared record; the next parameter update combines that mark with the
 * camera and scene checks, computes the exposure, and writes the buffer of the frame's slot. The
 * record moves on only after the upload has succeeded.
 */
#include "renderer/rtx/raytrace/temporal.h"

#include <algorithm>
#include <cstdio>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/uploads.h"

vk_rt_temporal_record vk_rt_temporal;

namespace {

constexpr VkMemoryPropertyFlags kParamsMemory =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr size_t kParamsNameSize = 40;

// Each slot's buffer is made on first use and then kept, as its size never changes.
bool EnsureParamsBuffer(uint32_t slot) {
    vk_rt_buffer& buffer = vk_rt_temporal.params[slot];
    if (buffer.buffer) return true;
    char name[kParamsNameSize];
    std::snprintf(name, sizeof(name), "rt temporal params frame %u", slot);
    return vk_rt_create_buffer(sizeof(RtTemporalParamsBuffer), VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kParamsMemory, false,
                               name, &buffer);
}

void ReportReset(const RtResetDecision& decision, float cutoff, int previous_flags, int flags) {
    services.Print(kPrintDeveloper,
                   "RTX RT: temporal reset applied (cameraMove=%.2f cameraDot=%.3f cutoff=%.2f rdflags=0x%x->0x%x "
                   "timeDelta=%d)\n",
                   decision.camera_move, decision.camera_dot, cutoff, unsigned(previous_flags), unsigned(flags),
                   decision.time_delta_ms);
}

}  // namespace

void vk_rt_reset_history(const char* reason, bool report) {
    if (report)
        services.Print(kPrintDeveloper, "RTX RT: temporal history reset (%s)\n",
                       reason && *reason ? reason : "unspecified");
    ++vk_rt_temporal.reset_count;
    vk_rt_temporal.history_valid = false;
    vk_rt_temporal.reset_pending = true;
}

bool vk_rt_write_temporal_params(const RtTemporalSettings& settings, const RtTemporalInputs& inputs,
                                 uint32_t frame_index) {
    vk_rt_temporal_record& temporal = vk_rt_temporal;
    // Null before the first successful update, which forces a reset and starts the exposure from
    // the manual value.
    const RtTemporalFrame* previous = temporal.has_previous ? &temporal.previous : nullptr;
    const RtResetDecision decision =
        rtx_decide_history_reset(settings, temporal.reset_pending || inputs.settings_changed, inputs.current, previous);
    const float exposure = rtx_next_exposure(settings, previous ? &temporal.exposure : nullptr);

    // Without an earlier view the current camera stands in, so the shaders see no camera movement.
    const RtCamera& before = previous ? previous->camera : inputs.current.camera;
    // The validity is taken as it was before this dispatch's reset; the reset flag takes
    // precedence over it.
    const RtHistoryState history = {decision.reset, temporal.history_valid, inputs.hdr_scene};
    const RtTemporalParamsBuffer params = rtx_temporal_params(settings, before, inputs.trace_width, inputs.trace_height,
                                                              inputs.dynamic_motion, exposure, history);
    const uint32_t slot = frame_index % kFramesInFlight;
    // Returning before any state changes keeps a pending reset pending, so the next dispatch tries
    // it again.
    if (!EnsureParamsBuffer(slot) || !vk_rt_upload(&temporal.params[slot], &params, sizeof(params))) return false;

    temporal.exposure = exposure;
    if (decision.reset) {
        temporal.history_valid = false;
        temporal.reset_pending = false;
        // Counts applied resets as well, including those that the camera or scene triggers without
        // a request.
        ++temporal.reset_count;
        if (inputs.debug_level > 0)
            ReportReset(decision, std::max(settings.camera_cut, 0.0f),
                        previous ? previous->scene_flags : inputs.current.scene_flags, inputs.current.scene_flags);
    }
    // `previous` points at this record, so it is overwritten only after the report has read the
    // old flags.
    temporal.previous = inputs.current;
    temporal.has_previous = true;
    return true;
}

void vk_rt_destroy_temporal_buffers() {
    for (vk_rt_buffer& buffer : vk_rt_temporal.params) vk_rt_destroy_buffer(&buffer);
}
