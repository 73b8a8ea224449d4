#pragma once

#include <cstdint>

// How much of a host-visible buffer an upload maps and flushes, and how the material buffers grow.

enum class RtUploadCheck {
    kOk,
    /// The upload is larger than the buffer that was asked for.
    kExceedsBuffer,
    /// The memory behind the buffer is smaller than the upload.
    kAllocationTooSmall,
};
/// The range to map and flush for `length` bytes: whole non-coherent atoms (`atom` 0 is taken as 1), never past
/// the allocation.
RtUploadCheck rtx_upload_range(uint64_t length, uint64_t buffer_size, uint64_t allocation_size, uint64_t atom,
                               uint64_t* range);

/// The size to make a material buffer of `current_size` bytes (0 when there is none) that must hold `bytes`:
/// `current_size` when it already does, else at least twice the old size.
uint64_t rtx_material_buffer_size(uint64_t bytes, uint64_t current_size);
