// The resources of a cube-map capture: a buffer that holds the six faces for reading, and with off-screen rendering
// the image each face is drawn into.

#include <algorithm>

#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/post/post_pipelines.h"
#include "renderer/vulkan/resources/image_info.h"

namespace {

// A device may report an atom size as small as 1, so face strides are aligned to at least this
// much.
constexpr VkDeviceSize kMinAtomSize = 4;

// The result sizes the readback buffer, so a new capture format that is not four bytes wide needs
// a case here.
uint32_t BytesPerPixel(VkFormat format) {
    switch (format) {
        case VK_FORMAT_B4G4R4A4_UNORM_PACK16: return 2;
        case VK_FORMAT_R16G16B16A16_UNORM:
        case VK_FORMAT_R16G16B16A16_SFLOAT: return 8;
        default: return 4;
    }
}

/// The host-visible memory types to read faces from, best first.
constexpr VkMemoryPropertyFlags kReadbackPreferences[] = {
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT,
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT,
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
};

// Fails only when no suitable memory type exists, and then leaves the buffer behind for the caller
// to destroy. `capture` has to be vk.cubemap_capture itself, as the handles are written through
// the global and read through the reference.
bool CreateReadbackBuffer(vk_cubemap_capture& capture, VkDeviceSize size) {
    const VkBufferCreateInfo bufferDesc = {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                           .size = size,
                                           .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                           .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
    vk_check(vkCreateBuffer(vk.device, &bufferDesc, nullptr, &vk.cubemap_capture.readback_buffer),
             "vkCreateBuffer( vk.device, &bufferDesc, NULL, &vk.cubemap_capture.readback_buffer )");
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, capture.readback_buffer, &requirements);
    int type = -1;
    VkMemoryPropertyFlags flags = 0;
    // Cached memory comes first because the CPU reads from it; uncached coherent memory is the
    // last resort.
    for (const VkMemoryPropertyFlags wanted : kReadbackPreferences) {
        type = vk_try_find_memory_type(requirements.memoryTypeBits, wanted, &flags);
        if (type >= 0) break;
    }
    if (type < 0) {
        R_Warn("WARNING: no host-visible Vulkan memory is available for cubemap capture.\n");
        return false;
    }
    // Set when the second preference was the one found. Vulkan then requires the mapped range to
    // be invalidated before the CPU reads what the device wrote.
    capture.non_coherent = !(flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    // The size comes from the requirements, which may be larger than the buffer asked for.
    vk_allocate_memory(capture.readback_allocation, requirements.size, uint32_t(type), vk_memory_category::kReadback,
                       "cubemap readback buffer memory", nullptr);
    vk_check(vkBindBufferMemory(vk.device, vk.cubemap_capture.readback_buffer,
                                vk.cubemap_capture.readback_allocation.memory, 0),
             "vkBindBufferMemory( vk.device, vk.cubemap_capture.readback_buffer, "
             "vk.cubemap_capture.readback_allocation.memory, 0 )");
    // The whole allocation is mapped once here and stays mapped, so faces are read through
    // readback_ptr.
    vk_check(vkMapMemory(vk.device, vk.cubemap_capture.readback_allocation.memory, 0, VK_WHOLE_SIZE, 0,
                         reinterpret_cast<void**>(&vk.cubemap_capture.readback_ptr)),
             "vkMapMemory( vk.device, vk.cubemap_capture.readback_allocation.memory, 0, VK_WHOLE_SIZE, 0, (void "
             "**)&vk.cubemap_capture.readback_ptr )");
    vk_name(VK_OBJECT_TYPE_BUFFER, capture.readback_buffer, "cubemap readback buffer");
    return true;
}

void CreateCaptureTarget(vk_cubemap_capture& capture, uint32_t face_size) {
    // Drawing needs the attachment usage and copying out needs the transfer usage. There is one
    // image for all the faces, so a face has to be copied before the next is drawn.
    const VkImageCreateInfo imageDesc =
        vk_image_2d_info({.format = vk.capture_format,
                          .width = face_size,
                          .height = face_size,
                          .usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT});
    vk_check(vkCreateImage(vk.device, &imageDesc, nullptr, &vk.cubemap_capture.image),
             "vkCreateImage( vk.device, &imageDesc, NULL, &vk.cubemap_capture.image )");
    VkMemoryRequirements requirements{};
    vkGetImageMemoryRequirements(vk.device, capture.image, &requirements);
    vk_allocate_memory(capture.image_allocation, requirements.size,
                       vk_find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT),
                       vk_memory_category::kAttachments, "cubemap capture image memory", nullptr);
    // Vulkan wants memory bound before a view is made, and the framebuffer needs that view, so
    // these steps cannot be reordered.
    vk_check(vkBindImageMemory(vk.device, vk.cubemap_capture.image, vk.cubemap_capture.image_allocation.memory, 0),
             "vkBindImageMemory( vk.device, vk.cubemap_capture.image, vk.cubemap_capture.image_allocation.memory, 0 )");
    const VkImageViewCreateInfo viewDesc = vk_image_view_2d_info(capture.image, vk.capture_format);
    vk_check(vkCreateImageView(vk.device, &viewDesc, nullptr, &vk.cubemap_capture.image_view),
             "vkCreateImageView( vk.device, &viewDesc, NULL, &vk.cubemap_capture.image_view )");
    const VkFramebufferCreateInfo framebufferDesc = {.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO,
                                                     .renderPass = vk.render_pass.capture,
                                                     .attachmentCount = 1,
                                                     .pAttachments = &capture.image_view,
                                                     .width = face_size,
                                                     .height = face_size,
                                                     .layers = 1};
    vk_check(vkCreateFramebuffer(vk.device, &framebufferDesc, nullptr, &vk.cubemap_capture.framebuffer),
             "vkCreateFramebuffer( vk.device, &framebufferDesc, NULL, &vk.cubemap_capture.framebuffer )");
    // The pipeline is made for this face size, and with off-screen rendering Ready looks for it
    // beside the image.
    vk_create_post_pipeline(vk_post_kind::kCubemapCapture, face_size, face_size);
    vk_name(VK_OBJECT_TYPE_IMAGE, capture.image, "cubemap capture image");
    vk_name(VK_OBJECT_TYPE_IMAGE_VIEW, capture.image_view, "cubemap capture image view");
    vk_name(VK_OBJECT_TYPE_FRAMEBUFFER, capture.framebuffer, "cubemap capture framebuffer");
}

bool Ready(const vk_cubemap_capture& capture, uint32_t face_size) {
    if (capture.face_size != face_size || !capture.readback_buffer) return false;
    // If off-screen rendering was off when the buffer was made and is on now, the image is missing
    // and everything is built again.
    return !vk.fbo || (capture.image && capture.pipeline);
}

}  // namespace

bool vk_prepare_cubemap_capture(uint32_t face_size) {
    vk_cubemap_capture& capture = vk.cubemap_capture;
    // A zero size is refused before anything is touched, so an existing capture survives it.
    if (face_size == 0) return false;
    if (Ready(capture, face_size)) return true;
    // The old resources go before the new size is checked. A size above the device limit therefore
    // leaves no capture at all.
    vk_destroy_cubemap_capture();
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vk.physical_device, &properties);
    if (face_size > properties.limits.maxImageDimension2D) {
        R_Warn("WARNING: cubemap face size %u exceeds the Vulkan device limit.\n", face_size);
        return false;
    }
    const VkDeviceSize atom = std::max(properties.limits.nonCoherentAtomSize, kMinAtomSize);
    // Widening first keeps the product from wrapping: a 65536 by 65536 face already has more
    // pixels than 32 bits can count.
    const VkDeviceSize face_bytes = VkDeviceSize(face_size) * face_size * BytesPerPixel(vk.capture_format);
    // Rounds a face up to whole atoms, so each face can be invalidated alone in non-coherent
    // memory. A face of 5 by 5 pixels at 2 bytes is 50 bytes; with an atom of 64 the stride is 64
    // and six faces take 384.
    const VkDeviceSize stride = (face_bytes + atom - 1) / atom * atom;
    // Keeps the multiplication by the face count from overflowing.
    if (stride > UINT64_MAX / kCubemapFaces) return false;
    if (!CreateReadbackBuffer(capture, stride * kCubemapFaces)) {
        // Releases the buffer that the failed call had already created.
        vk_destroy_cubemap_capture();
        return false;
    }
    capture.face_stride = stride;
    if (vk.fbo) CreateCaptureTarget(capture, face_size);
    // Stored only after everything is built, since Ready compares it to decide whether the
    // resources can be kept.
    capture.face_size = face_size;
    // A new buffer starts with no faces marked, while the early return for an unchanged size
    // leaves the mask as it was.
    capture.ready_mask = 0;
    return true;
}
