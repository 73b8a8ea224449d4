/*
 * Allocates the renderer's long-lived descriptor sets, writes what they point at, and tracks the
 * sets that the current frame has bound. Render targets are driven by one table of pointers into
 * `vk`: allocation fills the set handles, vk_update_attachment_descriptors writes the rows that
 * have both a set and a view, and vk_forget_descriptor_sets nulls the handles again. Buffers and
 * views must exist before vk_alloc_descriptor_sets, which reads them to decide what to allocate
 * and write. The slot functions record no Vulkan commands; they change the bindings in `*vk.cmd`
 * and widen its dirty range.
 */
#include "renderer/vulkan/resources/descriptors.h"

#include <algorithm>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/textures.h"

namespace {

/// The storage buffer's set sees one word at each dynamic offset.
constexpr VkDeviceSize kStorageDescriptorRange = 4;

/// How the render targets are sampled.
enum class TargetSampler { kScene, kLinear, kDepth };

/// One long-lived set of a render target: the set, the view it shows, and its sampler.
struct TargetDescriptor {
    // Set and view are pointers into `vk`, read each time the table is walked, so a recreated view
    // or a new set is picked up without touching the table.
    VkDescriptorSet* set;
    const VkImageView* view;
    TargetSampler sampler;
    /// The layout the image is in whenever the set is read.
    VkImageLayout layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
};

/// In the order they are written.
std::span<const TargetDescriptor> TargetDescriptors() {
    using enum TargetSampler;
    // One view may serve several rows: the scene colour has a set with the kScene sampler and
    // another with the linear one for the liquid snapshot. A row whose target does not exist stays
    // in the table and is skipped when sets are written.
    static const TargetDescriptor kRows[] = {
        {&vk.color_descriptor, &vk.color.view, kScene},
        {&vk.motion_blur_descriptor, &vk.motion_blur.view, kScene},
        {&vk.underwater_descriptor, &vk.underwater.view, kScene},
        {&vk.liquidSnapshot.source_descriptor, &vk.color.view, kLinear},
        {&vk.screenMap.color_descriptor, &vk.screenMap.color.view, kLinear},
        {&vk.liquidSnapshot.color_descriptor, &vk.liquidSnapshot.color.view, kLinear},
        {&vk.bloom_image_descriptor[0], &vk.bloom[0].view, kLinear},
        {&vk.bloom_image_descriptor[1], &vk.bloom[1].view, kLinear},
        {&vk.bloom_image_descriptor[2], &vk.bloom[2].view, kLinear},
        {&vk.bloom_image_descriptor[3], &vk.bloom[3].view, kLinear},
        {&vk.bloom_image_descriptor[4], &vk.bloom[4].view, kLinear},
        {&vk.bloom_image_descriptor[5], &vk.bloom[5].view, kLinear},
        {&vk.bloom_image_descriptor[6], &vk.bloom[6].view, kLinear},
        {&vk.bloom_image_descriptor[7], &vk.bloom[7].view, kLinear},
        {&vk.bloom_image_descriptor[8], &vk.bloom[8].view, kLinear},
        {&vk.menu_blur_descriptor[0], &vk.menu_blur[0].view, kLinear},
        {&vk.menu_blur_descriptor[1], &vk.menu_blur[1].view, kLinear},
        {&vk.menu_blur_descriptor[2], &vk.menu_blur[2].view, kLinear},
        {&vk.depth_fade_descriptor, &vk.depth_sample.view, kDepth},
        // The scene depth read in place stays a depth target, which overlays read but do not write.
        {&vk.depth_read_descriptor, &vk.depth_read_view, kDepth, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
        {&vk.dlight.descriptor, &vk.dlight.view, kDepth},
        {&vk.spot.descriptor, &vk.spot.view, kDepth},
        {&vk.csm.descriptor, &vk.csm.view, kDepth},
    };
    // Catches a bloom image count that changes without its rows: nine bloom rows and 14 others
    // make 23.
    static_assert(std::size(kRows) == 14 + kBloomImageCount);
    return kRows;
}

// The kScene key depends on vk.scaled_output.linear_filter at the time of the call. A set written
// earlier keeps its old sampler until vk_update_attachment_descriptors runs again.
vk_sampler_key KeyOf(TargetSampler sampler) {
    constexpr VkSamplerAddressMode kEdge = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    switch (sampler) {
        case TargetSampler::kScene: {
            const bool linear = vk.scaled_output.linear_filter;
            return {kEdge, linear ? vk_mag_filter::kLinear : vk_mag_filter::kNearest,
                    linear ? vk_min_mode::kLinear : vk_min_mode::kNearest, 1, 1};
        }
        case TargetSampler::kLinear: return {kEdge, vk_mag_filter::kLinear, vk_min_mode::kLinear, 0, 1};
        // Depth leaves the switch for the nearest-filter key below, so a lookup returns one stored
        // depth and not a blend of neighbours.
        case TargetSampler::kDepth: break;
    }
    return {kEdge, vk_mag_filter::kNearest, vk_min_mode::kNearest, 1, 1};
}

// Takes one set from the shared pool and stores its handle through `set`. `call` is the text
// handed to vk_check with the result; a null `name` leaves the set without a debug name.
VkDescriptorSet Allocate(VkDescriptorSetLayout layout, VkDescriptorSet* set, const char* call, const char* name) {
    const VkDescriptorSetAllocateInfo alloc = {.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO,
                                               .descriptorPool = vk.descriptor_pool,
                                               .descriptorSetCount = 1,
                                               .pSetLayouts = &layout};
    vk_check(vkAllocateDescriptorSets(vk.device, &alloc, set), call);
    if (name) vk_name(VK_OBJECT_TYPE_DESCRIPTOR_SET, *set, name);
    return *set;
}

void AllocateSampler(VkDescriptorSet& set, const char* call, const char* name = nullptr) {
    Allocate(vk.set_layout_sampler, &set, call, name);
}

/// Each set of this module holds one descriptor, at binding 0: an image or a buffer.
void WriteSingleDescriptor(VkDescriptorSet set, VkDescriptorType type, const VkDescriptorImageInfo* image,
                           const VkDescriptorBufferInfo* buffer) {
    // The caller passes one info pointer and null for the other, as Vulkan reads only the one that
    // matches the type. The infos may be locals of the caller, because vkUpdateDescriptorSets
    // consumes them before it returns.
    const VkWriteDescriptorSet write = {.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                        .dstSet = set,
                                        .dstBinding = 0,
                                        .descriptorCount = 1,
                                        .descriptorType = type,
                                        .pImageInfo = image,
                                        .pBufferInfo = buffer};
    vkUpdateDescriptorSets(vk.device, 1, &write, 0, nullptr);
}

// The descriptor starts at offset 0 and covers 4 bytes; the dynamic offset given at bind time
// moves that window. With an offset of 192, a shader sees bytes 192 to 195. vk.storage.buffer has
// to be created first.
void WriteStorage() {
    const VkDescriptorBufferInfo buffer = {vk.storage.buffer, 0, kStorageDescriptorRange};
    WriteSingleDescriptor(vk.storage.descriptor, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, nullptr, &buffer);
    ++vk.stats.descriptor_writes;
}

void AllocateOffScreenSets() {
    AllocateSampler(vk.color_descriptor, "vkAllocateDescriptorSets( vk.device, &alloc, &vk.color_descriptor )");
    if (vk.motion_blur.view) {
        AllocateSampler(vk.motion_blur_descriptor,
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.motion_blur_descriptor )",
                        "motion blur scratch descriptor");
    }
    if (vk.underwater.view) {
        AllocateSampler(vk.underwater_descriptor,
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.underwater_descriptor )",
                        "underwater view scratch descriptor");
    }
    // This depends on the setting and not on the views. A bloom set whose view is null is still
    // allocated, but the attachment update passes over it.
    if (r_bloom->integer) {
        for (VkDescriptorSet& set : vk.bloom_image_descriptor) {
            AllocateSampler(set, "vkAllocateDescriptorSets( vk.device, &alloc, &vk.bloom_image_descriptor[i] )");
        }
    }
    for (int i = 0; i < kMenuBlurLevels; ++i) {
        if (!vk.menu_blur[size_t(i)].view) continue;
        AllocateSampler(vk.menu_blur_descriptor[size_t(i)],
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.menu_blur_descriptor[i] )",
                        B_FormatTemp("menu soft focus descriptor %i", i));
    }
    AllocateSampler(vk.screenMap.color_descriptor,
                    "vkAllocateDescriptorSets( vk.device, &alloc, &vk.screenMap.color_descriptor )");
    // Both sets hang on the snapshot's own view, even though the source set shows the scene
    // colour: without a snapshot image there is nothing to copy into.
    if (vk.liquidSnapshot.color.view) {
        AllocateSampler(vk.liquidSnapshot.source_descriptor,
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.liquidSnapshot.source_descriptor )",
                        "liquid snapshot source descriptor");
        AllocateSampler(vk.liquidSnapshot.color_descriptor,
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.liquidSnapshot.color_descriptor )",
                        "liquid snapshot descriptor");
    }
}

void AllocateAtlasSets() {
    struct AtlasSet {
        vk_shadow_atlas* atlas;
        const char* call;
        const char* name;
    };
    const AtlasSet sets[] = {
        {&vk.dlight, "vkAllocateDescriptorSets( vk.device, &alloc, &vk.dlight_shadow_descriptor )",
         "dlight shadow atlas descriptor"},
        {&vk.spot, "vkAllocateDescriptorSets( vk.device, &alloc, &vk.spot_shadow_descriptor )",
         "spot shadow atlas descriptor"},
        {&vk.csm, "vkAllocateDescriptorSets( vk.device, &alloc, &vk.csm_shadow_descriptor )",
         "csm shadow atlas descriptor"},
    };
    for (const AtlasSet& set : sets) {
        // An atlas without a view gets no set, and its null handle keeps the attachment update
        // from writing it.
        if (!set.atlas->view) continue;
        AllocateSampler(set.atlas->descriptor, set.call, set.name);
        vk_update_attachment_descriptors();
    }
}

// Does not return, so the callers' index checks need no exit path of their own. A single bad slot
// is reported as a range of one, such as 7..7.
[[noreturn]] void InvalidRange(int first, int last) { R_Fatal("Vulkan: invalid descriptor range %i..%i", first, last); }

}  // namespace

// The window is kUboSize bytes from the start of the buffer, and the dynamic offset slides it to
// the block of the current draw. The set names this one buffer, so a frame that gets a different
// buffer needs its set written again.
void vk_write_uniform_descriptor(VkDescriptorSet set, VkBuffer buffer) {
    const VkDescriptorBufferInfo info = {buffer, 0, kUboSize};
    WriteSingleDescriptor(set, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, nullptr, &info);
    ++vk.stats.descriptor_writes;
}

void vk_write_image_descriptor(VkDescriptorSet set, VkImageView view, VkSampler sampler, VkImageLayout layout) {
    const VkDescriptorImageInfo image = {sampler, view, layout};
    WriteSingleDescriptor(set, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &image, nullptr);
}

void vk_alloc_descriptor_sets() {
    Allocate(vk.set_layout_storage, &vk.storage.descriptor,
             "vkAllocateDescriptorSets( vk.device, &alloc, &vk.storage.descriptor )", nullptr);
    WriteStorage();
    vk_name(VK_OBJECT_TYPE_DESCRIPTOR_SET, vk.storage.descriptor, "storage buffer");
    // Each frame in flight has its own vertex buffer, which also holds its uniform blocks, and so
    // needs its own uniform set.
    for (int i = 0; i < kFramesInFlight; ++i) {
        vk_frame& frame = vk.tess[size_t(i)];
        Allocate(vk.set_layout_uniform, &frame.uniform_descriptor,
                 "vkAllocateDescriptorSets( vk.device, &alloc, &vk.tess[i].uniform_descriptor )",
                 B_FormatTemp("uniform descriptor %i", i));
        vk_write_uniform_descriptor(frame.uniform_descriptor, frame.vertex_buffer);
    }
    // Off-screen sets exist only when the scene is drawn to a colour image. The depth sets below
    // are tested apart from it, since either depth view can exist without that image.
    if (vk.color.view) {
        AllocateOffScreenSets();
        vk_update_attachment_descriptors();
    }
    if (vk.depth_read_view) {
        AllocateSampler(vk.depth_read_descriptor,
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.depth_sample_descriptor )",
                        "global fog depth descriptor");
    }
    if (vk.depth_sample.view) {
        AllocateSampler(vk.depth_fade_descriptor,
                        "vkAllocateDescriptorSets( vk.device, &alloc, &vk.depth_fade_descriptor )",
                        vk_hooks().scene_depth.copy_descriptor_name);
    }
    // The update above ran before these two sets were allocated and skipped their rows, so it has
    // to run once more.
    if (vk.depth_read_view || vk.depth_sample.view) vk_update_attachment_descriptors();
    AllocateAtlasSets();
}

void vk_forget_descriptor_sets() {
    vk.storage.descriptor = VK_NULL_HANDLE;
    for (const TargetDescriptor& row : TargetDescriptors()) *row.set = VK_NULL_HANDLE;
    for (vk_frame& frame : vk.tess) {
        frame.uniform_descriptor = VK_NULL_HANDLE;
        // Assigns only the bindings part of the frame and leaves its buffers and command state
        // alone. The bound sets and the dynamic offset become zero, while -1 marks the dirty range
        // as empty; 0 would mean that slot 0 is dirty.
        static_cast<vk_descriptor_bindings&>(frame) = {.dirty_first = -1, .dirty_last = -1};
    }
}

// Rewrites each row that has both handles, so it can be called again as more sets appear. Vulkan
// does not let an ordinary set be updated while a pending command buffer uses it, so the device
// must be done with these sets.
void vk_update_attachment_descriptors() {
    std::array<VkSampler, 3> samplers{};
    for (const TargetDescriptor& row : TargetDescriptors()) {
        if (!*row.set || !*row.view) continue;
        // Each sampler kind is looked up at most once per call, on the first row that needs it.
        // The array is indexed by TargetSampler, so a fourth kind needs a fourth element.
        VkSampler& sampler = samplers[size_t(row.sampler)];
        if (!sampler) sampler = vk_find_sampler(KeyOf(row.sampler));
        vk_write_image_descriptor(*row.set, *row.view, sampler, row.layout);
        ++vk.stats.descriptor_writes;
    }
}

// Keeps one contiguous range, not a bit per slot: marking 1..1 and then 4..4 gives 1..4, which
// takes in slots 2 and 3 although they did not change.
void vk_mark_descriptors_dirty(int first, int last) {
    if (first < 0 || last < first || last >= kDescriptorSlotCount) InvalidRange(first, last);
    vk_descriptor_bindings& bindings = *vk.cmd;
    if (bindings.dirty_first < 0) {
        bindings.dirty_first = first;
        bindings.dirty_last = last;
        return;
    }
    bindings.dirty_first = std::min(bindings.dirty_first, first);
    bindings.dirty_last = std::max(bindings.dirty_last, last);
}

void vk_set_descriptor_slot(int slot, VkDescriptorSet set) {
    vk_descriptor_bindings& bindings = *vk.cmd;
    if (slot < 0 || slot >= kDescriptorSlotCount) InvalidRange(slot, slot);
    // The comparison has to come before the store. Setting the same set again leaves the range as
    // it was, so repeated binds cost nothing.
    if (bindings.descriptor_set[size_t(slot)] != set) vk_mark_descriptors_dirty(slot, slot);
    bindings.descriptor_set[size_t(slot)] = set;
}

// Only the uniform slot takes an offset. A new offset marks that slot dirty even when its set is
// unchanged, because Vulkan takes dynamic offsets as part of binding the set.
void vk_set_dynamic_offset(int slot, uint32_t offset) {
    if (slot != kSlotUniform) R_Fatal("Vulkan: descriptor set %i does not have a dynamic offset", slot);
    vk_descriptor_bindings& bindings = *vk.cmd;
    if (bindings.dynamic_offset != offset) vk_mark_descriptors_dirty(kSlotUniform, kSlotUniform);
    bindings.dynamic_offset = offset;
}

// Drops the handle without widening the dirty range. A later vk_set_descriptor_slot with a real
// set differs from null and marks the slot then.
void vk_clear_descriptor_slot(int slot) {
    if (slot < 0 || slot >= kDescriptorSlotCount) InvalidRange(slot, slot);
    vk.cmd->descriptor_set[size_t(slot)] = VK_NULL_HANDLE;
}

// Slot 0 is refused because it belongs to the uniform block. With direct_descriptor_slots the set
// goes straight into the frame's bindings and `record` stays untouched; otherwise it is only noted
// in the record.
void vk_set_material_descriptor(vk_material_descriptors& record, int slot, VkDescriptorSet set) {
    if (slot < kSlotTexture0 || slot >= kDescriptorSlotCount) {
        R_Fatal("Vulkan: invalid material descriptor index %i", slot);
    }
    if (vk_hooks().direct_descriptor_slots) return vk_set_descriptor_slot(slot, set);
    record.sets[size_t(slot)] = set;
    // Slot 3 sets bit 8, so a record with slots 1 and 3 filled has the mask 10.
    record.mask |= 1u << slot;
}
