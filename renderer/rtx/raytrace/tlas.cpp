/*
 * Builds the top-level acceleration structure that puts the world and dynamic bottom levels into
 * one scene. vk_rt_build_tlas turns the built levels into instance records, returns early while
 * the current structure still matches, and otherwise charges the build budget, uploads the
 * records, replaces the old structure and records a device build. The helpers work on the shared
 * vk_rt_scene, so order matters: the records are uploaded before the build description is final,
 * and the scratch buffer is ready before the build is recorded.
 */
#include <array>

#include "renderer/rtx/raytrace/builds.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/structure_rules.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/settings/rt_setting.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"

// The top level over the built bottom levels: rebuilt only when one of them changed or their number did.

namespace {

// The build reads the records through a device address, so the buffer needs both usages.
constexpr VkBufferUsageFlags kInstanceUsage =
    VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
constexpr VkMemoryPropertyFlags kHostMemory =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkBuildAccelerationStructureFlagsKHR kFastTrace = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
/// The instance buffer starts with room for this many records.
constexpr uint32_t kInitialInstanceCapacity = 4;
// One record for the world level and one for the dynamic level.
constexpr uint32_t kMaxInstances = 2;

bool Reporting() { return rtx_setting_int("rtx_rt_debug_as_stats", 0) > 0; }

// Fills the build description and asks the driver what sizes it needs. `build` keeps a pointer to
// `geometry`, so the caller must keep both alive until the build is recorded.
VkAccelerationStructureBuildSizesInfoKHR TopLevelSizes(VkAccelerationStructureGeometryKHR& geometry,
                                                       VkAccelerationStructureBuildGeometryInfoKHR& build,
                                                       uint32_t instances) {
    geometry = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR};
    geometry.geometry.instances.data.deviceAddress = vk_rt_scene.instances.device_address;
    build = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    build.flags = kFastTrace;
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.geometryCount = 1;
    build.pGeometries = &geometry;
    VkAccelerationStructureBuildSizesInfoKHR sizes = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    vkGetAccelerationStructureBuildSizesKHR(vk.device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &build,
                                            &instances, &sizes);
    return sizes;
}

bool UploadInstances(std::span<const VkAccelerationStructureInstanceKHR> records) {
    vk_rt_scene_record& s = vk_rt_scene;
    const VkDeviceSize needed = records.size_bytes();
    // The initial request of four 64-byte records, 256 bytes, already covers the largest upload of
    // two records, 128 bytes.
    if (!s.instances.buffer || s.instances.size < needed) {
        if (!vk_rt_ensure_buffer(&s.instances, kInitialInstanceCapacity * sizeof(VkAccelerationStructureInstanceKHR),
                                 kInstanceUsage, kHostMemory, true, "rt tlas instances"))
            return false;
        s.instance_capacity = uint32_t(s.instances.size / sizeof(VkAccelerationStructureInstanceKHR));
    }
    if (!vk_rt_upload(&s.instances, records.data(), size_t(needed))) return false;
    s.instance_count = uint32_t(records.size());
    return true;
}

// Needs the scratch buffer sized and the new structure allocated, because it puts both into
// `build`, which TopLevelSizes leaves without them.
bool RecordTopLevelBuild(VkAccelerationStructureBuildGeometryInfoKHR& build, uint32_t instances) {
    VkDeviceAddress scratch = 0;
    if (!vk_rt_scratch_address(&scratch)) return false;
    build.dstAccelerationStructure = vk_rt_scene.tlas.handle;
    build.scratchData.deviceAddress = scratch;
    // For instance geometry the primitive count is the number of instances.
    const VkAccelerationStructureBuildRangeInfoKHR range = {instances, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    VkCommandBuffer commands = vk_begin_one_time_commands();
    vkCmdBuildAccelerationStructuresKHR(commands, 1, &build, &ranges);
    return vk_submit_one_time_commands(commands, "vk_rt_build_tlas", false);
}

}  // namespace

bool vk_rt_build_tlas(uint64_t* used, uint64_t budget) {
    vk_rt_scene_record& s = vk_rt_scene;
    std::array<VkAccelerationStructureInstanceKHR, kMaxInstances> records{};
    // A level that is not built is passed on as address 0.
    const uint64_t world = s.world.blas.built ? s.world.blas.device_address : 0;
    const uint64_t dynamic = s.dynamic.blas.built ? s.dynamic.blas.device_address : 0;
    const uint32_t count = rtx_tlas_instances(world, dynamic, records);
    if (!count) return false;
    // The count is compared besides the dirty flag, so going from one instance to two rebuilds
    // even when nothing was marked dirty. Reuse costs no budget.
    if (s.tlas.handle && s.tlas_valid && !s.tlas_dirty && count == s.instance_count) return true;

    VkAccelerationStructureGeometryKHR geometry;
    VkAccelerationStructureBuildGeometryInfoKHR build;
    VkAccelerationStructureBuildSizesInfoKHR sizes = TopLevelSizes(geometry, build, count);
    // Charged before anything is replaced, so a refused budget leaves the current structure in
    // place.
    if (!vk_rt_charge_build_budget(sizes.accelerationStructureSize + sizes.buildScratchSize, used, budget, Reporting()))
        return false;
    if (!UploadInstances(std::span(records).first(count))) return false;
    // The upload may have created the instance buffer, so the description is filled again to pick
    // up its present address.
    sizes = TopLevelSizes(geometry, build, count);

    // Frames in flight may still trace against the old structure, so a failed wait keeps it.
    if (s.tlas.handle) {
        if (!vk_rt_wait_gpu("TLAS rebuild")) return false;
        vk_rt_destroy_as(&s.tlas);
    }
    // Cleared until the new build has been submitted, so that after a failure below the next call
    // cannot take the early return.
    s.tlas_valid = false;
    if (!vk_rt_alloc_accel_struct(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, sizes.accelerationStructureSize,
                                  "rt tlas", &s.tlas))
        return false;
    if (!vk_rt_ensure_scratch(sizes.buildScratchSize) || !RecordTopLevelBuild(build, count)) {
        vk_rt_destroy_as(&s.tlas);
        return false;
    }
    const VkAccelerationStructureDeviceAddressInfoKHR info = {
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR, nullptr, s.tlas.handle};
    s.tlas.device_address = vkGetAccelerationStructureDeviceAddressKHR(vk.device, &info);
    s.tlas.built = true;
    s.stats.tlas_bytes += vk_rt_scratch.allocation_size + s.tlas.size;
    s.tlas_valid = true;
    // The new structure has a new handle, so descriptors written for the old one no longer serve.
    s.descriptors_written = false;
    s.tlas_dirty = false;
    return true;
}
