#pragma once

#include <array>
#include <cstdint>

#include "renderer/rtx/raytrace/rt_buffer.h"
#include "renderer/rtx/raytrace/temporal_rules.h"
#include "renderer/vulkan/frame/frame_record.h"

// The accumulated history of the trace: whether it may be used, when it must start over, and the record that tells
// the shaders about the previous frame, uploaded once a dispatch into the buffer of the frame in flight.

struct vk_rt_temporal_record {
    /// A reset was asked for; the next parameter update applies it.
    bool reset_pending;
    /// The history images hold accumulated frames of the current view.
    bool history_valid;
    /// `previous` holds the last dispatch's view.
    bool has_previous;
    /// Which history image is read this dispatch (the other is written); flips every dispatch.
    uint32_t history_index;
    uint64_t reset_count;
    RtTemporalFrame previous;
    float exposure;
    /// One per frame in flight.
    std::array<vk_rt_buffer, kFramesInFlight> params;
};
extern vk_rt_temporal_record vk_rt_temporal;

/// Drops the history at the next dispatch; `report` prints the reason as a developer line.
void vk_rt_reset_history(const char* reason, bool report);

/// What one dispatch hands the temporal update besides the settings.
struct RtTemporalInputs {
    RtTemporalFrame current;
    uint32_t trace_width, trace_height;
    /// The dynamic geometry's centroid movement since the previous dispatch.
    Vec3 dynamic_motion;
    bool hdr_scene;
    /// A setting of the temporal filter changed: the history starts over.
    bool settings_changed;
    /// rtx_rt_debug_as_stats: above 0 the applied resets are reported.
    int debug_level;
};
/// Decides the reset, moves the exposure, and uploads the record for frame slot `frame_index`; false (nothing
/// applied) when the buffer cannot be made or written.
bool vk_rt_write_temporal_params(const RtTemporalSettings& settings, const RtTemporalInputs& inputs,
                                 uint32_t frame_index);

/// Destroys both parameter buffers.
void vk_rt_destroy_temporal_buffers();
