#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/builds.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/scene/rt_records.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

// Triangle structures: the size query, the build, and the copy into a structure of the compacted size.

namespace {

constexpr uint32_t kIndicesPerTriangle = 3;

/// One triangle geometry over the two buffers, as both the size query and the build describe it.
struct TriangleInput {
    VkAccelerationStructureGeometryKHR geometry;
    VkAccelerationStructureBuildGeometryInfoKHR build;
    uint32_t primitives;
};

TriangleInput DescribeTriangles(VkDeviceAddress vertices, uint32_t vertex_count, uint32_t stride,
                                VkDeviceAddress indices, uint32_t index_count, bool opaque,
                                VkBuildAccelerationStructureFlagsKHR build_flags) {
    TriangleInput input{};
    VkAccelerationStructureGeometryTrianglesDataKHR& triangles = input.geometry.geometry.triangles;
    triangles.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
    triangles.vertexFormat = VK_FORMAT_R32G32B32_SFLOAT;
    triangles.vertexData.deviceAddress = vertices;
    triangles.vertexStride = stride;
    triangles.maxVertex = vertex_count ? vertex_count - 1 : 0;
    triangles.indexType = VK_INDEX_TYPE_UINT32;
    triangles.indexData.deviceAddress = indices;
    input.geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
    input.geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
    input.geometry.flags = opaque ? VK_GEOMETRY_OPAQUE_BIT_KHR : 0;
    input.build.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    input.build.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    input.build.flags = build_flags;
    input.build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    input.build.geometryCount = 1;
    input.primitives = index_count / kIndicesPerTriangle;
    return input;
}

VkAccelerationStructureBuildSizesInfoKHR QuerySizes(TriangleInput& input) {
    input.build.pGeometries = &input.geometry;
    VkAccelerationStructureBuildSizesInfoKHR sizes = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    vkGetAccelerationStructureBuildSizesKHR(vk.device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &input.build,
                                            &input.primitives, &sizes);
    return sizes;
}

VkDeviceAddress StructureAddress(VkAccelerationStructureKHR handle) {
    const VkAccelerationStructureDeviceAddressInfoKHR info = {
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR, nullptr, handle};
    return vkGetAccelerationStructureDeviceAddressKHR(vk.device, &info);
}

/// A pool of one compacted-size query; null (and a warning) when the driver refuses one.
VkQueryPool CreateCompactionQuery() {
    VkQueryPoolCreateInfo desc = {VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    desc.queryType = VK_QUERY_TYPE_ACCELERATION_STRUCTURE_COMPACTED_SIZE_KHR;
    desc.queryCount = 1;
    VkQueryPool pool = VK_NULL_HANDLE;
    const VkResult result = vkCreateQueryPool(vk.device, &desc, nullptr, &pool);
    if (result == VK_SUCCESS) return pool;
    R_Warn("RTX RT: failed to create compaction query pool: %s\n", vk_result_name(result));
    return VK_NULL_HANDLE;
}

/// The compacted size may be asked for only once the build has written the structure.
void WaitForBuild(VkCommandBuffer commands) {
    VkMemoryBarrier barrier = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    barrier.srcAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR;
    barrier.dstAccessMask = VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                         VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, 0, 1, &barrier, 0, nullptr, 0,
                         nullptr);
}

bool RecordBuild(TriangleInput& input, const vk_rt_as& as, VkDeviceAddress scratch, VkQueryPool query) {
    input.build.dstAccelerationStructure = as.handle;
    input.build.scratchData.deviceAddress = scratch;
    input.build.pGeometries = &input.geometry;
    const VkAccelerationStructureBuildRangeInfoKHR range = {input.primitives, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;

    VkCommandBuffer commands = vk_begin_one_time_commands();
    if (query) vkCmdResetQueryPool(commands, query, 0, 1);
    vkCmdBuildAccelerationStructuresKHR(commands, 1, &input.build, &ranges);
    if (query) {
        WaitForBuild(commands);
        vkCmdWriteAccelerationStructuresPropertiesKHR(
            commands, 1, &as.handle, VK_QUERY_TYPE_ACCELERATION_STRUCTURE_COMPACTED_SIZE_KHR, query, 0);
    }
    return vk_submit_one_time_commands(commands, "vk_rt_build_triangles_blas", false);
}

/// Replaces `as` by a copy of the compacted size when the query gives a smaller one; the original stays on any
/// failure.
void Compact(vk_rt_as* as, VkQueryPool query, const char* name) {
    uint64_t compacted = 0;
    const VkResult read = vkGetQueryPoolResults(vk.device, query, 0, 1, sizeof(compacted), &compacted,
                                                sizeof(compacted), VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT);
    if (read != VK_SUCCESS || !compacted || compacted >= as->size) return;

    vk_rt_as copy{};
    if (!vk_rt_alloc_accel_struct(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, compacted, name, &copy)) return;
    VkCommandBuffer commands = vk_begin_one_time_commands();
    VkCopyAccelerationStructureInfoKHR desc = {VK_STRUCTURE_TYPE_COPY_ACCELERATION_STRUCTURE_INFO_KHR};
    desc.src = as->handle;
    desc.dst = copy.handle;
    desc.mode = VK_COPY_ACCELERATION_STRUCTURE_MODE_COMPACT_KHR;
    vkCmdCopyAccelerationStructureKHR(commands, &desc);
    if (!vk_submit_one_time_commands(commands, "vk_rt_compact_as", false)) {
        vk_rt_destroy_as(&copy);
        return;
    }
    vk_rt_scene.stats.compaction_saved += as->size - copy.size;
    vk_rt_destroy_as(as);
    *as = copy;
    as->built = true;
    as->compacted = true;
}

}  // namespace

uint64_t vk_rt_estimate_blas_bytes(uint32_t vertex_count, uint32_t index_count, bool opaque,
                                   VkBuildAccelerationStructureFlagsKHR build_flags) {
    TriangleInput input =
        DescribeTriangles(0, vertex_count, sizeof(RtPackedVertex), 0, index_count, opaque, build_flags);
    const VkAccelerationStructureBuildSizesInfoKHR sizes = QuerySizes(input);
    return sizes.accelerationStructureSize + sizes.buildScratchSize;
}

bool vk_rt_build_triangles_blas(vk_rt_as* as, const vk_rt_buffer& vertices, uint32_t vertex_count, uint32_t stride,
                                const vk_rt_buffer& indices, uint32_t index_count, bool opaque, bool allow_compaction,
                                const char* name) {
    if (!vertices.device_address || !indices.device_address) {
        R_Warn("RTX RT: skipping BLAS build '%s' due to missing buffer device address (vtx=0x%llx idx=0x%llx)\n", name,
               static_cast<unsigned long long>(vertices.device_address),
               static_cast<unsigned long long>(indices.device_address));
        return false;
    }
    VkBuildAccelerationStructureFlagsKHR flags = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    if (allow_compaction) flags |= VK_BUILD_ACCELERATION_STRUCTURE_ALLOW_COMPACTION_BIT_KHR;
    TriangleInput input = DescribeTriangles(vertices.device_address, vertex_count, stride, indices.device_address,
                                            index_count, opaque, flags);
    const VkAccelerationStructureBuildSizesInfoKHR sizes = QuerySizes(input);

    if (as->built) {
        if (!vk_rt_wait_gpu(name && *name ? name : "BLAS rebuild")) return false;
    }
    vk_rt_destroy_as(as);
    if (!vk_rt_alloc_accel_struct(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, sizes.accelerationStructureSize,
                                  name, as))
        return false;
    VkDeviceAddress scratch = 0;
    if (!vk_rt_ensure_scratch(sizes.buildScratchSize) || !vk_rt_scratch_address(&scratch)) {
        vk_rt_destroy_as(as);
        return false;
    }

    const VkQueryPool query = allow_compaction ? CreateCompactionQuery() : VK_NULL_HANDLE;
    const bool built = RecordBuild(input, *as, scratch, query);
    if (!built) {
        R_Warn("RTX RT: BLAS build submission failed for '%s' (verts=%u indices=%u)\n", name, vertex_count,
               index_count);
        vk_rt_destroy_as(as);
    } else {
        as->built = true;
        as->compacted = false;
        if (query) Compact(as, query, name);
        as->device_address = StructureAddress(as->handle);
    }
    if (query) vkDestroyQueryPool(vk.device, query, nullptr);
    return built;
}
