#include <algorithm>
#include <vector>

#include "renderer/rtx/raytrace/structures.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/scene/geometry.h"

namespace {

constexpr VkMemoryPropertyFlags kHostMemory =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

/// The converted records, kept between uploads so that a frame does not allocate once the table has grown.
std::vector<RtGpuMaterial>& Records() {
    static std::vector<RtGpuMaterial> records;
    return records;
}

}  // namespace

bool vk_rt_upload_materials(const vk_rt_material* materials, uint32_t count, vk_rt_buffer* buffer, uint32_t* uploaded,
                            const char* name) {
    const float ior = vk_rt_refractive_ior();
    std::vector<RtGpuMaterial>& records = Records();
    records.clear();
    if (!count || !materials) {
        records.push_back(vk_rt_default_gpu_material(ior));
    } else {
        for (uint32_t i = 0; i < count; ++i) records.push_back(vk_rt_gpu_material(materials[i], ior));
    }
    const VkDeviceSize bytes = records.size() * sizeof(RtGpuMaterial);
    if (!vk_rt_ensure_buffer(buffer, bytes, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false, name)) return false;
    if (!vk_rt_upload(buffer, records.data(), size_t(bytes))) return false;
    *uploaded = uint32_t(records.size());
    return true;
}
