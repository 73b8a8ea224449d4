#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/module/hooks.h"

// Texture uploads gathered in the staging buffer and recorded into one staging command buffer. The frame begin
// submits them ahead of the frame, on the second queue when the device has one for it; an upload that does not fit,
// or that would take the frame past the texture stream budget, first submits and waits for what was gathered.

/// What the streaming has done, for the statistics.
struct rtx_upload_counters {
    /// Bytes gathered in the renderer frame `frame`.
    int frame;
    uint64_t frame_bytes;
    uint64_t total_bytes;
    /// Staging submissions, and those of them that went to the second queue.
    uint64_t submits;
    uint64_t async_submits;
};
extern rtx_upload_counters rtx_uploads;

/// The streaming line, when rtx_rt_texture_stream_stats is on, at the rhythm of the performance line: what was
/// streamed since the line before.
void rtx_print_stream_stats(uint64_t frame, int perf_timing_mode, int interval);

/// The table the Vulkan back end records its texture uploads through.
const vk_upload_stream& rtx_upload_stream();

/// The staging command buffer, from the module's command pool: made after the pool, freed before it.
void rtx_create_staging_commands();
void rtx_destroy_staging_commands();
/// Waits for a staging submission in flight, then drops what was recorded and resets the staging command buffer.
void rtx_reset_staging_commands();

void vk_record_image_upload(VkImage image, std::span<const uint8_t> data, std::span<VkBufferImageCopy> regions,
                            bool update);
/// `deferred` leaves the submission running, signalling the upload semaphore for the next frame submission.
void vk_submit_staging_buffer(bool deferred);
/// Waits for a deferred staging submission, so that the staging memory can be written again.
void vk_wait_staging_buffer();
/// Makes room for `size` more bytes in the staging buffer, submitting or replacing it as needed.
void vk_ensure_staging_buffer(VkDeviceSize size);
