#pragma once

#include <cstdint>
#include <optional>

#include "renderer/vulkan/api/vulkan.h"

struct MeshSurface;

// What no pose of a model changes, its surfaces' indexes and texture coordinates, copied once into a buffer of the
// module's own. A batch that holds one such surface alone binds them there in place of copying them every frame.

/// Where a surface's arrays lie in the kept buffer.
struct vk_kept_mesh {
    /// 32-bit indexes, counted from the surface's first vertex.
    uint32_t index_offset;
    uint32_t coord_offset;
};

/// The surface's kept arrays, copied in on its first use; none when the buffer has no room for them.
std::optional<vk_kept_mesh> vk_keep_mesh(const MeshSurface& surface);
/// The buffer that holds them; null before the first surface is kept.
VkBuffer vk_kept_mesh_buffer();
/// The models are about to be released: what is kept of them is forgotten once the device no longer reads it.
void vk_forget_kept_meshes();
/// Before the device goes.
void vk_destroy_kept_meshes();
