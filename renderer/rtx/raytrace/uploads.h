#pragma once

#include <cstddef>

#include "renderer/rtx/raytrace/rt_buffer.h"

// Copying into the ray tracer's host-visible buffers, and waiting for the frames in flight before anything they may
// still read is destroyed.

/// Copies `length` bytes to the start of the buffer; fails, changing nothing, when they do not fit.
bool vk_rt_upload(vk_rt_buffer* buffer, const void* data, size_t length);

/// Waits for both frames in flight; a failure is reported with the reason and must stop the caller's destruction.
bool vk_rt_wait_gpu(const char* reason);

struct vk_rt_material;

/// Converts the materials to the shaders' records (an empty table becomes one default record) and uploads them,
/// growing the buffer as needed; `uploaded` receives the record count.
bool vk_rt_upload_materials(const vk_rt_material* materials, uint32_t count, vk_rt_buffer* buffer, uint32_t* uploaded,
                            const char* name);
