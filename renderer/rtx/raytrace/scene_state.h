#pragma once

#include <array>
#include <cstdint>

#include "base/math/vec3.h"
#include "renderer/rtx/raytrace/structures.h"
#include "renderer/vulkan/frame/frame_record.h"

// What the ray tracer has built of the scene: the world and dynamic geometry with their bottom-level structures,
// the top-level structure over them, the per-frame light buffers, and the counters the statistics line prints.

struct vk_rt_geometry_buffers {
    vk_rt_buffer vertices, indices, materials;
    vk_rt_as blas;
    uint32_t vertex_count, index_count, material_count;
};

/// Bytes built and saved, and builds held back, since the ray tracer started.
struct vk_rt_build_statistics {
    uint64_t world_bytes, dynamic_bytes, tlas_bytes, compaction_saved;
    uint64_t throttled, rebuild_skips, stride_skips;
    uint64_t world_triangles, dynamic_triangles, masked_triangles;
};

struct vk_rt_scene_record {
    vk_rt_geometry_buffers world, dynamic;
    bool world_built;
    uint32_t dynamic_entities, dynamic_effects;
    vk_rt_as tlas;
    vk_rt_buffer instances;
    uint32_t instance_count, instance_capacity;
    bool tlas_valid;
    /// A bottom-level structure was built, compacted or destroyed since the top level was built.
    bool tlas_dirty;
    /// The frame's descriptor set must be written again.
    bool descriptors_written;
    bool dispatched;
    std::array<vk_rt_buffer, kFramesInFlight> lights;
    uint32_t light_count;
    /// The dynamic rebuild policy's memory; the frame is -1 when nothing was built.
    uint32_t dynamic_signature;
    int64_t last_dynamic_build_frame;
    Vec3 last_dynamic_centroid, dynamic_centroid, previous_dynamic_centroid;
    uint64_t invalidation_count;
    vk_rt_build_statistics stats;
};
extern vk_rt_scene_record vk_rt_scene;

/// Charges a build to this dispatch's budget; a refusal is counted, and reported when `report` is set.
bool vk_rt_charge_build_budget(uint64_t needed, uint64_t* used, uint64_t budget, bool report);

/// Throws away every structure and geometry buffer, to be rebuilt by the next dispatch, and resets the history.
/// Nothing is destroyed when the wait for the GPU fails. The scratch, the temporal buffers, the pipeline and the
/// output images stay.
void vk_rt_invalidate_state(const char* reason, bool report);
