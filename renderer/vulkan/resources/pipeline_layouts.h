#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/api/vulkan.h"

// The pipeline layouts, kept in a small registry addressed by number and built from the three descriptor-set
// layouts, also addressed by number. Every draw path names its layout by that number's member of `vk`.

/// The descriptor-set layouts: one descriptor at binding 0 each.
enum vk_set_layout_id : int {
    /// A combined image sampler, fragment stage.
    kSetLayoutSampler,
    /// A dynamic uniform buffer, vertex and fragment stages.
    kSetLayoutUniform,
    /// A dynamic storage buffer, vertex and fragment stages.
    kSetLayoutStorage,
    kSetLayoutCount,
};

enum vk_pipeline_layout_id : int {
    /// The uniform block and the images of a draw.
    kPipelineLayoutMain,
    /// The storage buffer of the debug points.
    kPipelineLayoutStorage,
    /// Two images and the post-processing parameters.
    kPipelineLayoutPostProcess,
    /// The four images the bloom blend adds up.
    kPipelineLayoutBlend,
    kPipelineLayoutCount,
};

/// A pipeline layout takes at most this many set layouts.
constexpr uint32_t kMaxLayoutSets = 8;

/// The set layout of a number; an unknown number ends the renderer.
VkDescriptorSetLayout& vk_set_layout(int id);

/// Creates pipeline layout `layout` over the set layouts numbered in `sets`, with one push-constant range of
/// `push_size` bytes at offset 0 when `push_stages` is not 0, and names it. More than kMaxLayoutSets sets, or an
/// unknown layout or set layout number, ends the renderer.
void vk_create_pipeline_layout(int layout, std::span<const int> sets, VkShaderStageFlags push_stages,
                               uint32_t push_size, const char* name);

/// Creates the four layouts; the main one has a fifth set where the device can bind more than four.
/// `storage_name` names the storage layout, or leaves it unnamed when null.
void vk_create_pipeline_layouts(const char* storage_name);
