/*
 * Holds the arithmetic and decisions behind the acceleration structures, working on plain values
 * so that no device is touched. Sizes and addresses are checked against 64-bit overflow before
 * they are used. For the dynamic scene, the settings become a policy, the entities become a
 * signature and centroid, and both are compared with the last build to choose an action. The
 * policy's quantum is meant for the signature, so the two have to come from the same settings for
 * the comparison to hold.
 */
#include "renderer/rtx/raytrace/structure_rules.h"

#include <algorithm>
#include <cmath>

#include "base/math/scalar.h"
#include "renderer/rtx/raytrace/binding_table_rules.h"

namespace {

/// Rebuild interval and preparation stride of the low, medium, high and ultra presets.
struct DynamicPreset {
    int rebuild_interval, prep_frame_stride;
};
constexpr int kMaxPreset = 4;
// Indexed by preset minus one, because preset 0 selects the individual settings instead.
constexpr std::array<DynamicPreset, kMaxPreset> kDynamicPresets = {{{3, 3}, {2, 2}, {1, 1}, {1, 1}}};
constexpr int kMaxRebuildInterval = 16, kMaxPrepStride = 8;
constexpr float kMaxDirtyThreshold = 4096.0f;
/// The signature's positions are quantised at a quarter of the dirty threshold.
constexpr float kQuantumPerThreshold = 0.25f;

constexpr uint32_t kFnvOffsetBasis = 0x811c9dc5u, kFnvPrime = 16777619u;
/// Steps the model pose is quantised at.
constexpr float kBackLerpStep = 0.01f, kAxisStep = 0.02f;
constexpr int kModelKind = 0, kFirstEffectKind = 2, kFirstSpanEffectKind = 3, kLastEffectKind = 6;

/// 32-bit FNV-1a over whole words.
struct Fnv1a {
    uint32_t hash = kFnvOffsetBasis;
    void Add(uint32_t value) { hash = (hash ^ value) * kFnvPrime; }
    void AddInt(int value) { Add(uint32_t(value)); }
    /// The nearest multiple of `step`, halves away from zero.
    void AddQuantised(float value, float step) { Add(uint32_t(B_FloatToInt(std::round(double(value) / step)))); }
};

// Only models have a pose to hash. Quantising hides tiny changes: a back lerp of 0.254 and one of
// 0.251 both hash as step 25.
void AddPose(const RtSignatureEntity& entity, Fnv1a* hash) {
    hash->AddInt(entity.frame);
    hash->AddInt(entity.old_frame);
    hash->AddQuantised(entity.back_lerp, kBackLerpStep);
    for (const Vec3& axis : entity.axis)
        for (size_t i = 0; i < 3; ++i) hash->AddQuantised(axis[i], kAxisStep);
}

/// The identity transform, as the instance record lays it out: three rows of four.
constexpr VkTransformMatrixKHR kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
// All bits set, so an instance is visible to every ray whose cull mask is not zero.
constexpr uint32_t kInstanceMask = 0xff;
// Triangles are hit from both sides, and the flip swaps which side is reported as the front.
constexpr VkGeometryInstanceFlagsKHR kInstanceFlags =
    VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR | VK_GEOMETRY_INSTANCE_TRIANGLE_FLIP_FACING_BIT_KHR;
/// The custom index tells the hit shaders which geometry buffers a hit belongs to.
constexpr uint32_t kWorldInstanceIndex = 0, kDynamicInstanceIndex = 1;

}  // namespace

bool rtx_charge_build_budget(uint64_t needed, uint64_t* used, uint64_t budget) {
    if (!budget) return true;
    // Testing `needed` first keeps the subtraction from wrapping. With a budget of 100, a first
    // build of 150 passes because nothing is used yet; a following build of 10 then fails, as 150
    // is more than 90.
    const bool fits = needed <= budget && *used <= budget - needed;
    if (!fits && *used) return false;
    *used += needed;
    return true;
}

// Doubling keeps repeated small requests from recreating the buffer each time: an old size of 1000
// turns a request of 1200 into 2000, while a request of 3000 stays 3000. The doubling saturates
// instead of wrapping.
uint64_t rtx_grown_buffer_size(uint64_t size, uint64_t old_size) {
    const uint64_t doubled = old_size > UINT64_MAX / 2 ? UINT64_MAX : old_size * 2;
    return std::max({size, doubled, uint64_t(1)});
}

uint64_t rtx_scratch_alignment(uint64_t device_alignment) { return std::max(device_alignment, kRtMinScratchAlignment); }

bool rtx_scratch_aligned_address(uint64_t address, uint64_t allocation_size, uint64_t alignment, uint64_t* aligned) {
    if (!address || !vk_rt_align_up64(address, alignment, aligned)) return false;
    // An address 16 bytes past a 256-byte boundary loses 240 bytes to rounding, so an allocation
    // of 240 bytes fails here and one of 241 passes.
    return *aligned - address < allocation_size;
}

bool rtx_scratch_holds(uint64_t address, uint64_t allocation_size, uint64_t alignment, uint64_t request) {
    uint64_t aligned = 0;
    if (!rtx_scratch_aligned_address(address, allocation_size, alignment, &aligned)) return false;
    // The check above guarantees that the rounding loss is smaller than the allocation, so this
    // cannot wrap.
    return allocation_size - (aligned - address) >= request;
}

RtDynamicPolicy rtx_dynamic_policy(const RtDynamicPolicySettings& settings) {
    // Clamped before it indexes the table: 9 acts as 4, and a negative preset acts as 0.
    const int preset = std::clamp(settings.quality_preset, 0, kMaxPreset);
    RtDynamicPolicy policy{};
    if (preset) {
        policy.rebuild_interval = kDynamicPresets[preset - 1].rebuild_interval;
        policy.prep_frame_stride = kDynamicPresets[preset - 1].prep_frame_stride;
    } else {
        policy.rebuild_interval = std::clamp(settings.rebuild_interval, 1, kMaxRebuildInterval);
        policy.prep_frame_stride = std::clamp(settings.prep_frame_stride, 1, kMaxPrepStride);
    }
    policy.dirty_threshold = std::clamp(settings.dirty_threshold, 0.0f, kMaxDirtyThreshold);
    // A threshold of 6 gives a quantum of 1.5; a threshold of 2 would give 0.5 and is raised to 1.
    policy.signature_quantum = std::max(1.0f, policy.dirty_threshold * kQuantumPerThreshold);
    return policy;
}

RtDynamicAction rtx_dynamic_action(const RtDynamicPolicy& policy, const RtDynamicHistory& history,
                                   const RtDynamicFrame& frame) {
    if (!history.exists) return frame.has_content ? RtDynamicAction::kBuild : RtDynamicAction::kStayEmpty;
    // Content that vanished is acted on at once, ahead of the stride and the interval, so the old
    // structure does not linger.
    if (!frame.has_content) return RtDynamicAction::kBuild;
    if (policy.prep_frame_stride > 1 && frame.frame % policy.prep_frame_stride) return RtDynamicAction::kStrideSkip;
    // With no earlier build the interval counts as already served. With an interval of 3 and a
    // last build at frame 10, frames 11 and 12 are skipped and 13 may build.
    const int64_t since =
        history.last_build_frame < 0 ? policy.rebuild_interval : frame.frame - history.last_build_frame;
    // The centroid test catches movement against the last build even when the hashes agree. A
    // threshold of 0 makes this false for every distance, so the interval alone then decides.
    const bool unchanged = frame.signature == history.last_signature &&
                           Distance(frame.centroid, history.last_centroid) < policy.dirty_threshold;
    if (since < policy.rebuild_interval || unchanged) return RtDynamicAction::kRebuildSkip;
    return RtDynamicAction::kBuild;
}

// The hash depends on the order of the entities, so the same scene listed in another order gives
// another signature.
RtDynamicSignature rtx_dynamic_signature(std::span<const RtSignatureEntity> entities, uint32_t scene_polygons,
                                         float quantum, Vec3 previous_centroid) {
    // Also keeps the quantisation below from dividing by zero.
    const float step = std::max(quantum, 1.0f);
    Fnv1a hash;
    RtDynamicSignature signature{0, {0, 0, 0}, 0, 0};
    Vec3 sum{0, 0, 0};
    for (const RtSignatureEntity& entity : entities) {
        // Entities that are neither a model with a positive index nor an effect leave hash, counts
        // and centroid untouched.
        const bool model = entity.kind == kModelKind && entity.model > 0;
        const bool effect = entity.kind >= kFirstEffectKind && entity.kind <= kLastEffectKind;
        if (!model && !effect) continue;
        Vec3 position = entity.origin;
        if (model) {
            ++signature.entities;
            AddPose(entity, &hash);
        } else {
            ++signature.effects;
            // An effect stretched between two origins is placed at its middle: ends at 0 and 10
            // count as 5.
            if (entity.kind >= kFirstSpanEffectKind) position = (entity.origin + entity.old_origin) * 0.5f;
        }
        hash.AddInt(entity.kind);
        hash.AddInt(model ? entity.model : 0);
        hash.AddInt(entity.render_bits);
        for (size_t i = 0; i < 3; ++i) hash.AddQuantised(position[i], step);
        sum += position;
    }
    const uint32_t counted = signature.entities + signature.effects;
    // Avoids dividing by zero, and reusing the old centroid means an uncounted scene shows no
    // movement.
    signature.centroid = counted ? sum * (1.0f / float(counted)) : previous_centroid;
    // Added outside the loop, so a change in the polygon count alters the signature even when no
    // entity counts.
    hash.Add(scene_polygons);
    signature.hash = hash.hash;
    return signature;
}

uint32_t rtx_tlas_instances(uint64_t world_address, uint64_t dynamic_address,
                            std::span<VkAccelerationStructureInstanceKHR, 2> instances) {
    uint32_t count = 0;
    const auto add = [&](uint64_t address, uint32_t custom_index) {
        if (!address) return;
        // Instances are packed without gaps: a lone dynamic structure lands in slot 0 but keeps
        // custom index 1. Slots from the returned count on are not written.
        VkAccelerationStructureInstanceKHR& instance = instances[count++];
        instance = {};
        instance.transform = kIdentity;
        instance.instanceCustomIndex = custom_index;
        instance.mask = kInstanceMask;
        instance.instanceShaderBindingTableRecordOffset = 0;
        instance.flags = kInstanceFlags;
        instance.accelerationStructureReference = address;
    };
    add(world_address, kWorldInstanceIndex);
    add(dynamic_address, kDynamicInstanceIndex);
    return count;
}
