#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/math/vec3.h"
#include "renderer/vulkan/api/vulkan.h"

// Decisions about the acceleration structures that need no device: the per-dispatch build budget, how buffers and
// the build scratch grow, when the dynamic structure is rebuilt, the dynamic scene's signature and the top-level
// instances.

/// Charges a build of `needed` bytes to this dispatch's budget (0 is unlimited). A build larger than the whole budget
/// is let through when nothing was charged yet, or it could never be made.
bool rtx_charge_build_budget(uint64_t needed, uint64_t* used, uint64_t budget);

/// The size a growing buffer is re-created at: at least twice the old one (a request of 0 counts as 1).
uint64_t rtx_grown_buffer_size(uint64_t size, uint64_t old_size);

/// Scratch addresses are aligned to the device's minimum, and to at least this.
constexpr uint64_t kRtMinScratchAlignment = 256;
uint64_t rtx_scratch_alignment(uint64_t device_alignment);
/// The aligned address inside a scratch buffer at `address` of `allocation_size` bytes; false when rounding
/// overflows, there is no address, or the aligned address leaves the buffer.
bool rtx_scratch_aligned_address(uint64_t address, uint64_t allocation_size, uint64_t alignment, uint64_t* aligned);
/// Whether the buffer holds `request` bytes from its aligned address on.
bool rtx_scratch_holds(uint64_t address, uint64_t allocation_size, uint64_t alignment, uint64_t request);

/// The settings of the dynamic structure's rebuild policy; members start at their values when missing.
struct RtDynamicPolicySettings {
    int quality_preset = 0;
    /// Fewest frames between two rebuilds, 1..16.
    int rebuild_interval = 1;
    /// Only every this many frames is the dynamic scene prepared, 1..8.
    int prep_frame_stride = 1;
    /// Units the dynamic centroid must move before an unchanged scene is rebuilt, 0..4096.
    float dirty_threshold = 6.0f;
};
struct RtDynamicPolicy {
    int rebuild_interval, prep_frame_stride;
    float dirty_threshold;
    /// The position quantum of the scene signature.
    float signature_quantum;
};
RtDynamicPolicy rtx_dynamic_policy(const RtDynamicPolicySettings& settings);

/// What was built last time, and what the frame holds now.
struct RtDynamicHistory {
    bool exists;
    /// -1 when nothing was built yet.
    int64_t last_build_frame;
    uint32_t last_signature;
    Vec3 last_centroid;
};
struct RtDynamicFrame {
    int64_t frame;
    uint32_t signature;
    Vec3 centroid;
    /// Entities, effects or polygons in the frame.
    bool has_content;
};
enum class RtDynamicAction {
    kBuild,
    /// Not a preparation frame.
    kStrideSkip,
    /// Too soon after the last build, or nothing moved enough.
    kRebuildSkip,
    /// Nothing to build and nothing built: only the bookkeeping moves on.
    kStayEmpty,
};
RtDynamicAction rtx_dynamic_action(const RtDynamicPolicy& policy, const RtDynamicHistory& history,
                                   const RtDynamicFrame& frame);

/// A scene entity as the dynamic signature sees it, after the extraction's filter.
struct RtSignatureEntity {
    /// The front end's entity kind: 0 is a model, 2 to 6 are effects (3 to 6 are placed between two origins).
    int kind;
    int model;
    int frame, old_frame;
    float back_lerp;
    std::array<Vec3, 3> axis;
    Vec3 origin, old_origin;
    int render_bits;
};
struct RtDynamicSignature {
    uint32_t hash;
    Vec3 centroid;
    uint32_t entities, effects;
};
/// The signature of the frame's dynamic scene; `previous_centroid` stands in when nothing counts.
RtDynamicSignature rtx_dynamic_signature(std::span<const RtSignatureEntity> entities, uint32_t scene_polygons,
                                         float quantum, Vec3 previous_centroid);

/// The top-level instances over the built bottom-level structures, world first; 0 for one that is not built.
uint32_t rtx_tlas_instances(uint64_t world_address, uint64_t dynamic_address,
                            std::span<VkAccelerationStructureInstanceKHR, 2> instances);
