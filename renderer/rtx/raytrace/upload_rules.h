#pragma once

#include <cstdint>

// How much of a host-visible buffer an upload maps and flushes.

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
