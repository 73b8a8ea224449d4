#include "renderer/vulkan/resources/kept_meshes.h"

#include <algorithm>

#include "base/math/scalar.h"
#include "renderer/common/models/mesh.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"

namespace {

/// Room for the surfaces of some hundred models; what does not fit is copied every frame as before.
constexpr VkDeviceSize kKeptMeshBytes = 4 * 1024 * 1024;
/// Attributes are bound at multiples of this, as in the frame's geometry buffer.
constexpr unsigned kArrayAlignment = 32;
constexpr VkMemoryPropertyFlags kHostShared =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
/// The coordinate offset of a surface that found the buffer full.
constexpr uint32_t kNotKept = UINT32_MAX;

struct KeptMeshes {
    VkBuffer buffer = VK_NULL_HANDLE;
    vk_allocation allocation{};
    uint8_t* mapped = nullptr;
    /// Bytes written so far; the device may read all of them.
    VkDeviceSize used = 0;
    /// The surfaces' marks of another generation are of arrays that are gone.
    uint32_t generation = 1;
} kept;

void CreateBuffer() {
    const VkBufferCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                     .size = kKeptMeshBytes,
                                     .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
                                     .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
    vk_check(vkCreateBuffer(vk.device, &desc, nullptr, &kept.buffer),
             "vkCreateBuffer( vk.device, &desc, NULL, &kept_mesh_buffer )");
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, kept.buffer, &requirements);
    const uint32_t type = vk_find_memory_type(requirements.memoryTypeBits, kHostShared);
    vk_allocate_memory(kept.allocation, requirements.size, type, vk_memory_category::kGeometry, "kept mesh memory",
                       nullptr);
    VK_CHECK(vkBindBufferMemory(vk.device, kept.buffer, kept.allocation.memory, 0));
    void* data = nullptr;
    vk_check(vkMapMemory(vk.device, kept.allocation.memory, 0, VK_WHOLE_SIZE, 0, &data),
             "vkMapMemory( vk.device, kept_mesh_memory, 0, VK_WHOLE_SIZE, 0, &data )");
    kept.mapped = static_cast<uint8_t*>(data);
    vk_name(VK_OBJECT_TYPE_BUFFER, kept.buffer, "kept mesh buffer");
}

/// Room for so many bytes, aligned; none when the buffer is full.
bool Reserve(VkDeviceSize size, VkDeviceSize& offset) {
    offset = B_AlignUp(kept.used, kArrayAlignment);
    if (offset + size > kKeptMeshBytes) return false;
    kept.used = offset + size;
    return true;
}

KeptMeshArrays Copy(const MeshSurface& surface) {
    const VkDeviceSize before = kept.used;
    VkDeviceSize indexes = 0, coords = 0;
    if (!Reserve(surface.indexes.size() * sizeof(uint32_t), indexes) ||
        !Reserve(surface.texCoords.size_bytes(), coords)) {
        kept.used = before;
        return {kept.generation, 0, kNotKept};
    }
    std::copy(surface.indexes.begin(), surface.indexes.end(), reinterpret_cast<uint32_t*>(kept.mapped + indexes));
    std::copy(surface.texCoords.begin(), surface.texCoords.end(), reinterpret_cast<Vec2*>(kept.mapped + coords));
    return {kept.generation, uint32_t(indexes), uint32_t(coords)};
}

void StartGeneration() {
    kept.generation++;
    kept.used = 0;
}

}  // namespace

std::optional<vk_kept_mesh> vk_keep_mesh(const MeshSurface& surface) {
    if (surface.kept.generation != kept.generation) {
        if (!kept.buffer) CreateBuffer();
        surface.kept = Copy(surface);
    }
    if (surface.kept.coordOffset == kNotKept) return std::nullopt;
    return vk_kept_mesh{surface.kept.indexOffset, surface.kept.coordOffset};
}

VkBuffer vk_kept_mesh_buffer() { return kept.buffer; }

void vk_forget_kept_meshes() {
    // The frames in flight may still draw from what was kept.
    if (kept.used) vk_wait_device_idle();
    StartGeneration();
}

void vk_destroy_kept_meshes() {
    StartGeneration();
    kept.mapped = nullptr;
    if (kept.buffer) vkDestroyBuffer(vk.device, kept.buffer, nullptr);
    kept.buffer = VK_NULL_HANDLE;
    vk_free_allocation(&kept.allocation);
}
