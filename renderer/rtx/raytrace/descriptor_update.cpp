/*
 * Gathers the frame's lights into a buffer and points the frame's descriptor set at what the trace
 * reads and writes. vk_rt_update_descriptors first checks that the structures, images and buffers
 * exist, then has vk_rt_build_light_buffer fill the slot's light buffer, and last writes all
 * bindings in one call. It therefore has to run after the scene builds and the temporal
 * parameters, and before the trace is recorded. Light buffers, parameter buffers and sets come in
 * pairs, chosen by the lowest bit of the frame index.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "renderer/common/images/image.h"
#include "renderer/rtx/raytrace/frame_inputs.h"
#include "renderer/rtx/raytrace/pipeline.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/scene/world_lights.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"

// The frame's light buffer and the writes of the frame's descriptor set.

namespace {

constexpr VkMemoryPropertyFlags kHostMemory =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr size_t kLightBufferNameSize = 32;
/// The scene colour and an image without its own sampler are read at their base level, linearly, clamped.
constexpr vk_sampler_key kBaseLevelSampler = {VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, vk_mag_filter::kLinear,
                                              vk_min_mode::kLinear, 0, 1};
/// The texture array's image of an image without the mipmap flag: linear, base level only, no anisotropy.
constexpr vk_min_mode kBaseLevelMinification = vk_min_mode::kLinear;

// Frames 6, 7 and 8 use slots 0, 1 and 0, so the processor does not write the buffer or the set
// that the frame just before uses.
uint32_t Slot(uint32_t frame_index) { return frame_index & 1; }

/// The frame's lights, kept between frames so that a traced frame does not allocate once they have grown.
std::vector<RtLight>& LightRecords() {
    static std::vector<RtLight> records;
    return records;
}

bool EnsureLightBuffer(uint32_t slot, VkDeviceSize bytes) {
    char name[kLightBufferNameSize];
    std::snprintf(name, sizeof(name), "rt lights frame %u", slot);
    return vk_rt_ensure_buffer(&vk_rt_scene.lights[slot], bytes, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false,
                               name);
}

VkDescriptorBufferInfo Whole(const vk_rt_buffer& buffer) { return {buffer.buffer, 0, VK_WHOLE_SIZE}; }

/// A dynamic buffer, or its world counterpart when the frame has no dynamic geometry.
const vk_rt_buffer& DynamicOr(const vk_rt_buffer& dynamic, const vk_rt_buffer& world) {
    return dynamic.buffer ? dynamic : world;
}

// An info with a null view means that there is nothing to show; FillTextures tests for that and
// puts the fallback in its place.
VkDescriptorImageInfo TextureOf(const Image* image) {
    if (!image) return {};
    const vk_texture& texture = vk_texture_of(*image);
    if (!texture.view) return {};
    vk_sampler_key key = {texture.address_mode, vk_mag_filter::kLinear, kBaseLevelMinification, 0, 1};
    if (image->flags & kImageMipmapped) {
        // Mipmapped images follow the filter in force now, so a change of filter reaches the
        // traced surfaces with the next descriptor update.
        const vk_texture_filter filter = vk_current_texture_filter();
        key = {texture.address_mode, filter.mag_filter, filter.min_mode, 0, 0};
    }
    return {vk_find_sampler(key), texture.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
}

/// The texture array: each renderer image by its index, the default image where one is missing, the scene colour
/// where even that has no view.
void FillTextures(std::span<VkDescriptorImageInfo> textures, const VkDescriptorImageInfo& scene_color) {
    const std::span<Image* const> images = R_Images();
    VkDescriptorImageInfo fallback = TextureOf(builtinImages.missing);
    if (!fallback.imageView) fallback = scene_color;
    // The whole array is written, also past the last image. With three usable images, elements 0
    // to 2 get their own views and element 3 onwards the fallback, so an index without an image
    // still reads a real texture.
    for (uint32_t i = 0; i < textures.size(); ++i) {
        const VkDescriptorImageInfo own = i < images.size() ? TextureOf(images[i]) : VkDescriptorImageInfo{};
        textures[i] = own.imageView ? own : fallback;
    }
}

// The dynamic buffers are not asked for, because the world's stand in for them. The light buffer
// is tested by the caller, as it is filled only after this check has passed.
bool InputsReady(uint32_t slot) {
    const vk_rt_scene_record& s = vk_rt_scene;
    return vk_rt_pipeline.sets[slot] && s.tlas.built && s.tlas.handle && vk_rt_output.view[kRtTracedColorImage] &&
           vk_rt_output.view[1] && vk_rt_output.view[2] && vk_rt_temporal.params[slot].buffer && vk.color.view &&
           s.world.vertices.buffer && s.world.indices.buffer && s.world.materials.buffer;
}

}  // namespace

bool vk_rt_build_light_buffer(uint32_t frame_index, const vk_rt_light_frame& frame) {
    // A lower budget scale can change how many lights the frame may hold; the list is sized to
    // that capacity before the lights are collected into it.
    const uint32_t capacity = vk_rt_light_capacity(frame.budget_scale);
    std::vector<RtLight>& records = LightRecords();
    // Assigning resets the records left from the frame before, so the first one is a default
    // record when no light is collected.
    records.assign(capacity, RtLight{});
    vk_rt_refresh_map_light_cache();
    const uint32_t count = vk_rt_collect_frame_lights(records, frame.view_origin, frame.scene_lights, frame.proxies);

    const uint32_t slot = Slot(frame_index);
    // A Vulkan buffer cannot have size 0. With no lights one default record is uploaded, while
    // light_count stays 0 and tells the shader to read none.
    const uint32_t uploaded = std::max(count, 1u);
    const VkDeviceSize bytes = VkDeviceSize(uploaded) * sizeof(RtLight);
    if (!EnsureLightBuffer(slot, bytes) || !vk_rt_upload(&vk_rt_scene.lights[slot], records.data(), size_t(bytes)))
        return false;
    vk_rt_scene.light_count = count;
    return true;
}

bool vk_rt_update_descriptors(uint32_t frame_index, const vk_rt_light_frame& frame) {
    const uint32_t slot = Slot(frame_index);
    if (!InputsReady(slot)) return false;
    if (!vk_rt_build_light_buffer(frame_index, frame) || !vk_rt_scene.lights[slot].buffer) return false;

    const vk_rt_scene_record& s = vk_rt_scene;
    const VkWriteDescriptorSetAccelerationStructureKHR tlas = {
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR, nullptr, 1, &s.tlas.handle};
    // The two history images swap roles: at index 0 the shader reads view 1 and writes view 2, at
    // index 1 the reverse. The trace's barriers use the same index, which changes only after the
    // dispatch.
    const uint32_t history = vk_rt_temporal.history_index & 1;
    const VkDescriptorImageInfo output = {VK_NULL_HANDLE, vk_rt_output.view[kRtTracedColorImage],
                                          VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorImageInfo history_in = {VK_NULL_HANDLE, vk_rt_output.view[1 + history], VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorImageInfo history_out = {VK_NULL_HANDLE, vk_rt_output.view[1 + (history ^ 1)],
                                               VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorImageInfo scene_color = {vk_find_sampler(kBaseLevelSampler), vk.color.view,
                                               VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    static std::array<VkDescriptorImageInfo, kRtSceneTextureCount> textures;
    FillTextures(textures, scene_color);

    // The place in this list is the binding number: 2 is the world's vertices, 8 the lights, 11
    // the temporal parameters. Empty places belong to images or the top-level structure, so a
    // change to the binding table has to be repeated here.
    const std::array<VkDescriptorBufferInfo, kRtBindingCount> buffers = {{
        {},
        {},
        Whole(s.world.vertices),
        Whole(s.world.indices),
        Whole(s.world.materials),
        Whole(DynamicOr(s.dynamic.vertices, s.world.vertices)),
        Whole(DynamicOr(s.dynamic.indices, s.world.indices)),
        Whole(DynamicOr(s.dynamic.materials, s.world.materials)),
        Whole(s.lights[slot]),
        {},
        {},
        Whole(vk_rt_temporal.params[slot]),
    }};
    std::array<VkWriteDescriptorSet, kRtBindingCount> writes{};
    for (uint32_t binding = 0; binding < kRtBindingCount; ++binding) {
        VkWriteDescriptorSet& write = writes[binding];
        write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = vk_rt_pipeline.sets[slot];
        write.dstBinding = binding;
        write.descriptorCount = kRtBindings[binding].count;
        write.descriptorType = kRtBindings[binding].type;
        if (write.descriptorType == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER) write.pBufferInfo = &buffers[binding];
    }
    // Vulkan takes a structure through the write's pNext chain and not through a buffer or image
    // info. The infos are read during the update call, so locals live long enough.
    writes[kRtBindingTlas].pNext = &tlas;
    writes[kRtBindingOutput].pImageInfo = &output;
    writes[kRtBindingHistoryIn].pImageInfo = &history_in;
    writes[kRtBindingHistoryOut].pImageInfo = &history_out;
    writes[kRtBindingSceneColor].pImageInfo = &scene_color;
    writes[kRtBindingSceneTextures].pImageInfo = textures.data();
    vkUpdateDescriptorSets(vk.device, uint32_t(writes.size()), writes.data(), 0, nullptr);
    vk_rt_scene.descriptors_written = true;
    return true;
}
