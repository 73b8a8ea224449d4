#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/draw_area.h"

/// GPU timestamps a frame can write.
constexpr uint32_t kMaxFrameTimestamps = 64;
/// Characters of a timestamp's label as the timings report prints it, with its end.
constexpr int kTimestampLabelSize = 32;
/// Frames that the GPU may be working on at once.
constexpr int kFramesInFlight = 2;
/// Vertex bindings of a draw (draw/geometry.h gives what each holds).
constexpr int kVertexBindingCount = 8;
/// Descriptor sets a draw binds (resources/descriptors.h).
constexpr int kDrawDescriptorSets = 5;

/// What a timestamp marks: the beginning or the end ("begin", "end") of a frame or a pass. Both texts are fixed, and
/// joined only when the timings are reported.
struct vk_timestamp_label {
    const char* what;
    const char* phase;
};

/// The index buffer that is bound, so that binding it again can be skipped.
struct vk_index_binding {
    VkBuffer buffer;
    uint32_t offset;
};

/// The descriptor sets of a draw, and the range of slots that changed since they were bound.
struct vk_descriptor_bindings {
    /// The first slot to bind again, -1 when none has changed.
    int dirty_first;
    int dirty_last;
    std::array<VkDescriptorSet, kDrawDescriptorSets> descriptor_set;
    /// Of slot 0, the uniform block: the only slot with one.
    uint32_t dynamic_offset;
};

/// The draw state of one frame: what is bound, so that nothing is bound twice.
struct vk_frame_draw_state : vk_descriptor_bindings {
    /// Offsets of vertex bindings 0..7 in the frame's geometry buffer and in the static world buffer.
    std::array<VkDeviceSize, kVertexBindingCount> attribute_offsets;
    std::array<VkDeviceSize, kVertexBindingCount> static_offsets;
    vk_index_binding bound_index_buffer;
    /// Of the last draw; kNone after a render pass begins, so that the next draw sets viewport and scissor.
    vk_depth_range depth_range;
    VkPipeline bound_pipeline;
    uint32_t index_count;
    vk_rect scissor;
};

/// One frame in flight: its commands, its synchronisation and its geometry.
struct vk_frame : vk_frame_draw_state {
    /// Transient, reset whole when the frame begins.
    VkCommandPool command_pool;
    VkCommandBuffer command_buffer;

    VkQueryPool timestamp_query_pool;
    uint32_t timestamp_count;
    bool timestamps_written;
    /// Label n names query n.
    std::array<vk_timestamp_label, kMaxFrameTimestamps> timestamp_labels;

    VkSemaphore image_acquired;
    uint32_t swapchain_image_index;
    /// An image was acquired and is not yet presented.
    bool image_acquired_valid;
    /// image_acquired is signalled and no submission has waited on it yet.
    bool acquire_wait_pending;

    VkFence rendering_finished_fence;
    /// The fence was submitted and must be waited for before the frame is used again.
    bool fence_submitted;

    /// Vertex attributes, indexes and stage uniform blocks, filled front to back during the frame.
    VkBuffer vertex_buffer;
    uint8_t* geometry_ptr;
    /// Bytes of it used this frame.
    VkDeviceSize vertex_buffer_offset;
    /// Slot 0's set, over vertex_buffer.
    VkDescriptorSet uniform_descriptor;
    /// Of the last uniform block: a dynamic offset, so within 32 bits.
    uint32_t uniform_offset;
    /// The block at uniform_offset was copied this frame, and a stage that pushes the same block may draw with it.
    bool uniform_block_kept;
};

/// The piece of `vk` that the frame loop owns.
struct vk_frame_record {
    std::array<vk_frame, kFramesInFlight> tess;
    /// The frame being recorded: tess[frame_index].
    vk_frame* cmd;
    uint32_t frame_index;
    /// 1 between the frame's begin and its end; guards against a second begin.
    uint32_t frame_depth;
};
