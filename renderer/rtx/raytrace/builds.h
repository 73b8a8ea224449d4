#pragma once

#include <cstdint>

#include "renderer/rtx/raytrace/structures.h"

// The builds of the acceleration structures: the world's bottom level once per map, compacted when asked; the
// dynamic scene's bottom level when it changed enough; and the top level over both. Each build is recorded into a
// command buffer of its own and waited for, so nothing overlaps the frame. All three share one dispatch's build
// budget: `used` starts at 0 every dispatch, and a budget of 0 is unlimited.

struct vk_rt_dynamic_scene;

/// Bytes a bottom-level structure over `index_count` indexes takes with its build scratch.
uint64_t vk_rt_estimate_blas_bytes(uint32_t vertex_count, uint32_t index_count, bool opaque,
                                   VkBuildAccelerationStructureFlagsKHR build_flags);

/// Builds a triangle structure into `as` (replacing one built before) from 32-bit indexes into vertices of
/// `stride` bytes that start with their position; `allow_compaction` copies it into a structure of the compacted
/// size when that is smaller.
bool vk_rt_build_triangles_blas(vk_rt_as* as, const vk_rt_buffer& vertices, uint32_t vertex_count, uint32_t stride,
                                const vk_rt_buffer& indices, uint32_t index_count, bool opaque, bool allow_compaction,
                                const char* name);

/// Builds the world's structure unless it is built for this map.
bool vk_rt_build_world_blas(uint64_t* used, uint64_t budget);
/// Rebuilds the dynamic structure when the rebuild policy asks; `scene` is the view being traced.
bool vk_rt_update_dynamic_blas(const vk_rt_dynamic_scene& scene, int64_t frame, float budget_scale, uint64_t* used,
                               uint64_t budget);
/// Extracts and builds the dynamic scene, or frees the dynamic structure when the scene has too little geometry.
bool vk_rt_build_dynamic_blas(const vk_rt_dynamic_scene& scene, float budget_scale, uint64_t* used, uint64_t budget);
/// Rebuilds the top level when a bottom level changed or the instance count did; fails with no bottom level.
bool vk_rt_build_tlas(uint64_t* used, uint64_t budget);
