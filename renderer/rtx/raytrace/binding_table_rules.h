#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// The fixed layout of the ray tracer: its descriptor bindings, its shader groups and the shader binding table's
// regions, and the checked 64-bit arithmetic the table is laid out with.

/// a x b into `out`; false, with `out` untouched, when the product does not fit in 64 bits.
bool vk_rt_mul_u64(uint64_t a, uint64_t b, uint64_t* out);
/// `value` raised to the next multiple of `alignment` (0 leaves it) into `out`; false when that overflows.
bool vk_rt_align_up64(uint64_t value, uint64_t alignment, uint64_t* out);

/// Binding numbers of the ray tracer's one descriptor set, named as the shaders name them.
enum RtBinding : uint32_t {
    kRtBindingTlas,
    kRtBindingOutput,
    kRtBindingWorldVertices,
    kRtBindingWorldIndices,
    kRtBindingWorldMaterials,
    kRtBindingDynamicVertices,
    kRtBindingDynamicIndices,
    kRtBindingDynamicMaterials,
    kRtBindingLights,
    kRtBindingHistoryIn,
    kRtBindingHistoryOut,
    kRtBindingTemporal,
    kRtBindingSceneColor,
    kRtBindingSceneTextures,
    kRtBindingCount
};

/// The renderer images the hit shaders can sample; a material's texture index points into this array.
constexpr uint32_t kRtSceneTextureCount = 2048;
/// Sets of the layout: one per frame in flight.
constexpr uint32_t kRtDescriptorSets = 2;

constexpr VkShaderStageFlags kRtStageRaygen = VK_SHADER_STAGE_RAYGEN_BIT_KHR;
constexpr VkShaderStageFlags kRtStageHits = VK_SHADER_STAGE_ANY_HIT_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;

struct RtBindingDesc {
    VkDescriptorType type;
    uint32_t count;
    VkShaderStageFlags stages;
};
/// The set layout, by binding number.
constexpr std::array<RtBindingDesc, kRtBindingCount> kRtBindings = {{
    {VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1, kRtStageRaygen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRtStageRaygen},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageHits},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageHits},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageHits},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageHits},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageHits},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageHits},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageRaygen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRtStageRaygen},
    {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRtStageRaygen},
    {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRtStageRaygen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, kRtStageRaygen},
    {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kRtSceneTextureCount, kRtStageHits},
}};

/// The descriptor kinds the set layout uses, in the order the pool lists them.
constexpr std::array<VkDescriptorType, 4> kRtPoolTypes = {
    VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER};
/// The pool's sizes: exactly the descriptors of one set for each frame in flight.
std::array<VkDescriptorPoolSize, kRtPoolTypes.size()> rtx_descriptor_pool_sizes();

/// Bytes of the push-constant block every tracing stage sees.
constexpr uint32_t kRtPushConstantBytes = 156;
constexpr VkShaderStageFlags kRtPushConstantStages = kRtStageRaygen | kRtStageHits | VK_SHADER_STAGE_MISS_BIT_KHR;
/// Radiance rays and shadow rays, each traced by one shader of the other: two levels.
constexpr uint32_t kRtMaxRecursionDepth = 2;

/// The pipeline's shader stages, in stage-index order.
enum RtStage : uint32_t {
    kRtStageRayGen,
    kRtStageRadianceMiss,
    kRtStageShadowMiss,
    kRtStageClosestHit,
    kRtStageAnyHit
};
constexpr uint32_t kRtStageCount = 5;
/// The shader groups: ray generation, the two misses, and the one triangles hit group.
enum RtGroup : uint32_t { kRtGroupRayGen, kRtGroupRadianceMiss, kRtGroupShadowMiss, kRtGroupHit, kRtGroupCount };

struct RtGroupDesc {
    VkRayTracingShaderGroupTypeKHR type;
    uint32_t general, closest_hit, any_hit;
};
constexpr std::array<RtGroupDesc, kRtGroupCount> kRtGroups = {{
    {VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, kRtStageRayGen, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR},
    {VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, kRtStageRadianceMiss, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR},
    {VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, kRtStageShadowMiss, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR},
    {VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR, VK_SHADER_UNUSED_KHR, kRtStageClosestHit,
     kRtStageAnyHit},
}};

/// One region of the binding table, relative to the table's start.
struct RtSbtRegion {
    uint64_t offset, stride, size;
};
/// Where everything lies in the binding table.
struct RtSbtLayout {
    RtSbtRegion raygen, miss, hit;
    /// Where each group's handle is copied, by group.
    std::array<uint64_t, kRtGroupCount> handle_offsets;
    /// Bytes of the whole table, and of the handles the device hands out for all groups.
    uint64_t buffer_size, handle_bytes;
};

enum class RtSbtCheck {
    kOk,
    /// A zero handle size or base alignment, or a handle alignment that is 0 or not a power of two.
    kInvalidHandleLayout,
    /// The rest of the layout would overflow, or break the device's own limits.
    kUnsafe,
};
/// Lays out the table for handles of `handle_size` bytes aligned to `handle_alignment`, regions aligned to
/// `base_alignment`, and records no longer than `max_stride`.
RtSbtCheck rtx_sbt_layout(uint32_t handle_size, uint32_t handle_alignment, uint32_t base_alignment, uint32_t max_stride,
                          RtSbtLayout* layout);
