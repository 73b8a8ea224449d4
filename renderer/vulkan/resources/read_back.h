#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/memory.h"

// Copies of the finished frame for captures, and the faces of a cube-map capture.

constexpr int kCubemapFaces = 6;

/// The resources of a cube-map capture, kept between its faces.
struct vk_cubemap_capture {
    VkImage image;
    VkImageView image_view;
    /// Used only with off-screen rendering.
    vk_allocation image_allocation;
    VkFramebuffer framebuffer;
    VkPipeline pipeline;
    VkBuffer readback_buffer;
    vk_allocation readback_allocation;
    uint8_t* readback_ptr;
    /// Bytes between faces in the buffer.
    VkDeviceSize face_stride;
    /// Pixels of a face's side.
    uint32_t face_size;
    /// Bit n: face n was copied.
    uint32_t ready_mask;
    /// The buffer's memory is not host coherent, and a copy happened since it was last invalidated.
    bool non_coherent;
    bool invalidate_pending;
};

/// The piece of `vk` that owns it.
struct vk_read_back_record {
    vk_cubemap_capture cubemap_capture;
};

/// RGB rows of the finished frame, bottom row first.
void vk_read_pixels(uint8_t* buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
/// 1 when the face was copied and converted.
int vk_read_cubemap_face(uint8_t* buffer, int face, uint32_t face_size);
void vk_destroy_cubemap_capture();
