/*
 * Copies pixels the GPU has drawn into caller memory as RGB rows, for whole frames and for
 * cube-map faces. A frame read waits for the current frame's fence, picks the image that holds the
 * picture, copies a rectangle of it into a temporary linear image, converts the mapped rows and
 * puts the source layout back. A cube-map face takes a shorter path: its bytes already lie in the
 * mapped buffer of `vk.cubemap_capture`, so they are invalidated where needed and converted. Both
 * paths end in `vk_convert_read_back`, and `vk_destroy_cubemap_capture` releases the cube-map
 * record.
 */
#include "renderer/vulkan/resources/read_back.h"

#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/image_info.h"
#include "renderer/vulkan/resources/read_back_rules.h"

namespace {

// 10^12 nanoseconds, or 1000 seconds.
constexpr uint64_t kFrameFenceTimeoutNs = 1'000'000'000'000;
constexpr const char* kReadPixels = "vk_read_pixels";

/// The image a frame read-back copies from, its size and the layout it waits in.
struct ReadBackSource {
    VkImage image;
    uint32_t width, height;
    VkImageLayout layout;
};

// Tried in order: the capture image, then the scene colour, then the swapchain image of the
// current frame. The layout returned must be the one the image really rests in between passes,
// because `RecordCopy` uses it as the old layout of its barrier and `vk_read_pixels` returns the
// image to it.
ReadBackSource ChooseSource() {
    // The capture pass ends with this image in the transfer-source layout, so no barrier is needed
    // before or after the copy.
    if (vk.fbo && vk.capture.image) {
        return {vk.capture.image, uint32_t(display.captureWidth), uint32_t(display.captureHeight),
                VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
    }
    if (vk.fbo) {
        return {vk.color.image, uint32_t(display.config.videoWidth), uint32_t(display.config.videoHeight),
                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    }
    return {vk.swapchain_images[vk.cmd->swapchain_image_index], uint32_t(display.windowWidth),
            uint32_t(display.windowHeight), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR};
}

/// The host-visible memory types to read from, best first.
constexpr VkMemoryPropertyFlags kReadBackMemory[] = {
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT,
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT,
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
};

/// A linear image that the copy lands in, with its memory.
struct ReadBackImage {
    VkImage image;
    vk_allocation memory;
    bool coherent;
};

// Makes an image the CPU can read: linear tiling gives rows at a pitch that can be queried, and
// the memory comes from the first entry of `kReadBackMemory` that the image accepts. The caller
// owns both the image and its memory.
ReadBackImage CreateReadBackImage(uint32_t width, uint32_t height) {
    ReadBackImage target{};
    const VkImageCreateInfo desc = vk_image_2d_info({.format = vk.capture_format,
                                                     .width = width,
                                                     .height = height,
                                                     .usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                                     .tiling = VK_IMAGE_TILING_LINEAR});
    VkImage dstImage = VK_NULL_HANDLE;
    const vk_host_buffer_calls& calls = vk_hooks().readback_image_calls;
    vk_check(vkCreateImage(vk.device, &desc, nullptr, &dstImage), calls.create);
    target.image = dstImage;
    VkMemoryRequirements requirements{};
    vkGetImageMemoryRequirements(vk.device, dstImage, &requirements);
    int type = -1;
    VkMemoryPropertyFlags flags = 0;
    // Cached memory is tried first because CPU reads from uncached memory are slow; the last entry
    // accepts it uncached.
    for (VkMemoryPropertyFlags wanted : kReadBackMemory) {
        type = vk_try_find_memory_type(requirements.memoryTypeBits, wanted, &flags);
        if (type >= 0) break;
    }
    if (type < 0) R_Fatal("%s(): failed to find matching memory type for image capture", kReadPixels);
    target.coherent = flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    vk_allocate_memory(target.memory, requirements.size, uint32_t(type), vk_memory_category::kReadback,
                       "readback image memory", nullptr, calls.allocate);
    vk_check(vkBindImageMemory(vk.device, dstImage, target.memory.memory, 0), calls.bind);
    return target;
}

// Converts the bottom-based rectangle to image rows and records the copy: with a source 1080 rows
// high, y = 0 and height = 100, `top` is 980. The caller must have checked the rectangle, or the
// unsigned subtraction would wrap.
void RecordCopy(VkCommandBuffer command_buffer, const ReadBackSource& source, VkImage target, uint32_t x, uint32_t y,
                uint32_t width, uint32_t height) {
    if (source.layout != VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL) {
        vk_change_image_layout(command_buffer, source.image, VK_IMAGE_ASPECT_COLOR_BIT, source.layout,
                               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, 0);
    }
    // The old contents do not matter, since the copy overwrites the whole target, so the
    // transition can start from undefined.
    vk_change_image_layout(command_buffer, target, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0);
    // The rectangle's y counts from the bottom; the image's rows from the top.
    const int32_t top = int32_t(source.height - height - y);
    const VkImageSubresourceLayers layers = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // A blit converts between the source's format and `vk.capture_format`; both rectangles have
    // the same size, so nothing is scaled.
    if (vk.blit_enabled) {
        const VkImageBlit blit = {.srcSubresource = layers,
                                  .srcOffsets = {{int32_t(x), top, 0}, {int32_t(x + width), top + int32_t(height), 1}},
                                  .dstSubresource = layers,
                                  .dstOffsets = {{0, 0, 0}, {int32_t(width), int32_t(height), 1}}};
        vkCmdBlitImage(command_buffer, source.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_NEAREST);
        return;
    }
    // A plain copy moves raw texels without conversion, so the two formats must have the same
    // texel size.
    const VkImageCopy copy = {.srcSubresource = layers,
                              .srcOffset = {int32_t(x), top, 0},
                              .dstSubresource = layers,
                              .dstOffset = {0, 0, 0},
                              .extent = {width, height, 1}};
    vkCmdCopyImage(command_buffer, source.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
}

void ConvertReadBack(const ReadBackImage& target, uint8_t* buffer, uint32_t width, uint32_t height) {
    const VkImageSubresource subresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
    VkSubresourceLayout layout{};
    // The driver may pad the rows of a linear image, so offset and pitch come from it and not from
    // width times pixel size.
    vkGetImageSubresourceLayout(vk.device, target.image, &subresource, &layout);
    const vk_allocation& memory = target.memory;
    uint8_t* data = nullptr;
    vk_check(vkMapMemory(vk.device, memory.memory, 0, VK_WHOLE_SIZE, 0, reinterpret_cast<void**>(&data)),
             vk_hooks().readback_image_calls.map);
    // Non-coherent memory shows the GPU's writes to the CPU only after an invalidate.
    if (!target.coherent) {
        const VkMappedMemoryRange range = {
            .sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, .memory = memory.memory, .size = VK_WHOLE_SIZE};
        VK_CHECK(vkInvalidateMappedMemoryRanges(vk.device, 1, &range));
    }
    vk_convert_read_back(data + layout.offset, layout.rowPitch, width, height, vk.capture_format, buffer);
    vkUnmapMemory(vk.device, memory.memory);
}

// Waits until the GPU has finished the current frame, so the copy does not read an image still
// being drawn. The fence is not reset here.
void WaitForFrame() {
    vk_frame& frame = *vk.cmd;
    // A fence that was never submitted would never signal.
    if (!frame.fence_submitted) return;
    vk_check(vkWaitForFences(vk.device, 1, &frame.rendering_finished_fence, VK_FALSE, kFrameFenceTimeoutNs),
             "vkWaitForFences( vk.device, 1, &vk.cmd->rendering_finished_fence, VK_FALSE, 1e12 )");
}

template <typename Handle, typename Destroy>
void DestroyHandle(Handle& handle, Destroy destroy) {
    if (handle) destroy(vk.device, handle, nullptr);
    handle = VK_NULL_HANDLE;
}

}  // namespace

void vk_read_pixels(uint8_t* buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    WaitForFrame();
    const ReadBackSource source = ChooseSource();
    // Runs before anything is allocated, so a refused rectangle leaves no image to release.
    if (!vk_rect_within(x, y, width, height, source.width, source.height)) {
        R_Drop("%s(): capture rectangle %u,%u %ux%u exceeds %ux%u source", kReadPixels, x, y, width, height,
               source.width, source.height);
    }
    ReadBackImage target = CreateReadBackImage(width, height);
    VkCommandBuffer command_buffer = vk_begin_one_shot_commands();
    RecordCopy(command_buffer, source, target.image, x, y, width, height);
    vk_submit_one_shot_commands(command_buffer, kReadPixels);
    ConvertReadBack(target, buffer, width, height);
    vkDestroyImage(vk.device, target.image, nullptr);
    vk_free_allocation(&target.memory);

    // The other two sources were moved out of their resting layout by `RecordCopy`; later passes
    // and presentation expect them back in it.
    if (source.layout == VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL) return;
    command_buffer = vk_begin_one_shot_commands();
    vk_change_image_layout(command_buffer, source.image, VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, source.layout, 0);
    vk_submit_one_shot_commands(command_buffer, "restore layout");
}

int vk_read_cubemap_face(uint8_t* buffer, int face, uint32_t face_size) {
    vk_cubemap_capture& capture = vk.cubemap_capture;
    if (!buffer || face < 0 || face >= kCubemapFaces || face_size != capture.face_size) return 0;
    if (!(capture.ready_mask & (1u << face)) || !capture.readback_ptr) return 0;
    // One invalidate covers the whole allocation, so the remaining faces skip it until the flag is
    // set again.
    if (capture.invalidate_pending) {
        const VkMappedMemoryRange range = {.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE,
                                           .memory = capture.readback_allocation.memory,
                                           .size = VK_WHOLE_SIZE};
        vk_check(vkInvalidateMappedMemoryRanges(vk.device, 1, &range),
                 "vkInvalidateMappedMemoryRanges( vk.device, 1, &range )");
        capture.invalidate_pending = false;
    }
    // Faces lie `face_stride` bytes apart and the rows within a face are tightly packed: at 4
    // bytes a pixel, a 256-pixel face has a row pitch of 1024.
    const uint8_t* source = capture.readback_ptr + VkDeviceSize(face) * capture.face_stride;
    const VkDeviceSize rowPitch = VkDeviceSize(face_size) * vk_format_pixel_size(vk.capture_format);
    vk_convert_read_back(source, rowPitch, face_size, face_size, vk.capture_format, buffer);
    return 1;
}

void vk_destroy_cubemap_capture() {
    vk_cubemap_capture& capture = vk.cubemap_capture;
    // Without a device there is nothing to destroy the handles with, so the record is simply
    // zeroed.
    if (!vk.device) {
        capture = {};
        return;
    }
    // Unmapped while the memory still exists; below, the view goes before its image, and the
    // allocations are freed after the image and buffer bound to them.
    if (capture.readback_ptr) {
        if (capture.readback_allocation.memory) vkUnmapMemory(vk.device, capture.readback_allocation.memory);
        capture.readback_ptr = nullptr;
    }
    DestroyHandle(capture.framebuffer, vkDestroyFramebuffer);
    DestroyHandle(capture.pipeline, vkDestroyPipeline);
    DestroyHandle(capture.image_view, vkDestroyImageView);
    DestroyHandle(capture.image, vkDestroyImage);
    DestroyHandle(capture.readback_buffer, vkDestroyBuffer);
    vk_free_allocation(&capture.image_allocation);
    vk_free_allocation(&capture.readback_allocation);
    capture.face_stride = 0;
    capture.face_size = 0;
    capture.ready_mask = 0;
    capture.non_coherent = false;
    capture.invalidate_pending = false;
}

void Backend_ReadPixels(const PixelRect& area, std::span<uint8_t> pixels) {
    constexpr size_t kRgbBytes = 3;
    // Negative sides count as 0 here, so they pass this size test; cast to unsigned later they
    // become huge and `vk_rect_within` refuses them. A 640x480 area needs 921600 bytes.
    const size_t wanted = size_t(std::max(area.width, 0)) * size_t(std::max(area.height, 0)) * kRgbBytes;
    if (pixels.size() < wanted) {
        R_Drop("%s(): %zu bytes given for a %dx%d capture", kReadPixels, pixels.size(), area.width, area.height);
    }
    vk_read_pixels(pixels.data(), uint32_t(area.x), uint32_t(area.y), uint32_t(area.width), uint32_t(area.height));
}
