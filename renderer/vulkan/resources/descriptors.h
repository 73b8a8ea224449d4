#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

struct Image;

// The descriptor sets of a draw: the uniform block, three textures and the fog image, each in its own slot. The
// pipeline layouts that hold them are created with the device (module/life_cycle.cpp).

enum vk_descriptor_slot : int {
    /// The stage's UBO, with a dynamic offset into the frame's geometry buffer.
    kSlotUniform = 0,
    /// The images of texture bundles 0..2.
    kSlotTexture0 = 1,
    kSlotTexture1 = 2,
    kSlotTexture2 = 3,
    kSlotFog = 4,
    kDescriptorSlotCount = 5,
};

/// The image slots that a stage's material fills.
struct vk_material_descriptors {
    /// Indexed by slot; 0 is unused.
    std::array<VkDescriptorSet, kDescriptorSlotCount> sets;
    /// Bit 1 << slot for each slot set.
    uint32_t mask;
};

/// Sets the descriptor pool holds; image samplers, uniform and storage buffers among them.
constexpr uint32_t kDescriptorPoolSets = 2073;
constexpr uint32_t kDescriptorPoolSamplers = 2070;
constexpr uint32_t kDescriptorPoolUniformBuffers = 2;
constexpr uint32_t kDescriptorPoolStorageBuffers = 1;

/// Push constants: the vertex stage's transform, and the post-processing parameters.
constexpr uint32_t kTransformPushSize = 64;
constexpr uint32_t kPostPushSize = 128;

/// The piece of `vk` that owns the pool, the set layouts and the pipeline layouts.
struct vk_descriptor_record {
    VkDescriptorPool descriptor_pool;
    /// One combined image sampler, fragment stage.
    VkDescriptorSetLayout set_layout_sampler;
    /// One dynamic uniform buffer, vertex and fragment stages.
    VkDescriptorSetLayout set_layout_uniform;
    /// One dynamic storage buffer, vertex and fragment stages.
    VkDescriptorSetLayout set_layout_storage;
    VkPipelineLayout pipeline_layout;
    VkPipelineLayout pipeline_layout_storage;
    VkPipelineLayout pipeline_layout_post_process;
    VkPipelineLayout pipeline_layout_blend;
};

/// Allocates the long-lived sets at start-up, after the render targets.
void vk_alloc_descriptor_sets();
/// The pool was reset: every set it gave out is gone, and so is what the frames had bound.
void vk_forget_descriptor_sets();
/// Writes the sets of the render targets, again after each restart and texture filter change.
void vk_update_attachment_descriptors();
void vk_update_image_descriptor(Image& image, bool use_global_filter);
void vk_write_uniform_descriptor(VkDescriptorSet set, VkBuffer buffer);
/// Points binding 0 of a one-image set at an image and its sampler. Frame statistics are the caller's to count.
void vk_write_image_descriptor(VkDescriptorSet set, VkImageView view, VkSampler sampler,
                               VkImageLayout layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);

void vk_set_descriptor_slot(int slot, VkDescriptorSet set);
void vk_set_dynamic_offset(int slot, uint32_t offset);
void vk_clear_descriptor_slot(int slot);
/// Widens the frame's dirty range; fatal for a range outside 0..4.
void vk_mark_descriptors_dirty(int first, int last);
void vk_set_material_descriptor(vk_material_descriptors& record, int slot, VkDescriptorSet set);
/// Zero-fills a material record.
inline void vk_clear_material_record(vk_material_descriptors& record) { record = {}; }
