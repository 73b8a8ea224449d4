/*
 * Turns the front end's images into Vulkan images that shaders can sample, with memory, a view, a
 * descriptor set and a cached sampler. A first level fixes the format and creates the image; its
 * levels then gather in one shared pending upload, and the last one sends them to the device in a
 * single copy. Replacing pixels in place takes the same path, or a shorter streamed one when a
 * single level can be copied unchanged. A filter change destroys the samplers that depend on it
 * and rewrites sets image by image. Textures are to be destroyed before the chunks that hold them
 * are released.
 */
#include "renderer/vulkan/resources/textures.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/text/format.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"
#include "renderer/vulkan/resources/anisotropy_check.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/image_info.h"
#include "renderer/vulkan/resources/texture_rules.h"

namespace {

// Bytes of one texel as the front end delivers it, whatever format the image keeps.
constexpr uint32_t kRgbaBytes = 4;
/// Copy regions of one upload: a level each.
constexpr uint32_t kMaxUploadRegions = 16;

// Indexed by the image's index. A null handle means that no Vulkan image exists yet, which is how
// a first creation is told from a remake.
std::array<vk_texture, MAX_DRAWIMAGES> textures;

/// The levels of an image, gathered as the front end hands them over, until the last one arrives.
struct PendingUpload {
    // Null while nothing is being gathered; levels of an image other than this one are dropped.
    const Image* image;
    uint32_t levels;
    // The area of level 0; the areas of the smaller levels are derived from it again when the copy
    // regions are built.
    PixelRect area;
    // True when the image already has pixels that must survive outside the area.
    bool update;
    // RGBA texels of the levels received so far, back to back with no padding, level 0 first.
    std::vector<uint8_t> bytes;
};
// There is one for all images, so the levels of an image must arrive without another image's level
// 0 in between, which would discard what was gathered.
PendingUpload pending;
/// Packed copies of uploads; both only grow.
std::vector<uint8_t> packed;

/// The texture filter whose samplers exist; none until one was applied.
std::optional<vk_texture_filter> appliedFilter;

bool SameFilter(const vk_texture_filter& a, const vk_texture_filter& b) {
    return a.min_mode == b.min_mode && a.mag_filter == b.mag_filter;
}

// The key the image's set should have under the current filter. Comparing it with the key stored
// at the last write tells whether the set is out of date.
vk_sampler_key KeyOf(const Image& image) {
    const vk_texture& texture = vk_texture_of(image);
    return vk_texture_sampler_key(texture.address_mode, image.flags & kImageMipmapped, vk_current_texture_filter());
}

// Points the set at the view and sampler, and remembers the key for later comparison. No submitted
// frame may still be using the set, since Vulkan forbids updating it then.
void WriteImageDescriptor(vk_texture& texture, const vk_sampler_key& key) {
    vk_write_image_descriptor(texture.descriptor, texture.view, vk_find_sampler(key));
    ++vk.stats.descriptor_writes;
    texture.sampler = key;
}

// Only obtains a set. A recycled one still refers to the view of a retired image, so it has to be
// written before a draw binds it.
void AllocateImageDescriptor(vk_texture& texture) {
    if (!vk.spare_image_descriptors.empty()) {
        texture.descriptor = vk.spare_image_descriptors.back();
        vk.spare_image_descriptors.pop_back();
        return;
    }
    const VkDescriptorSetAllocateInfo desc = {.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO,
                                              .descriptorPool = vk.descriptor_pool,
                                              .descriptorSetCount = 1,
                                              .pSetLayouts = &vk.set_layout_sampler};
    vk_check(vkAllocateDescriptorSets(vk.device, &desc, &texture.descriptor),
             "vkAllocateDescriptorSets( vk.device, &desc, &image->descriptor )");
}

/// Binds an image into the first chunk of its memory type with room, or a new chunk.
void PlaceInChunk(VkImage image, const VkMemoryRequirements& requirements, uint32_t type) {
    // The span covers only the chunks in use, so a returned index equal to the count means that
    // none had room.
    const std::span<const vk_image_chunk> chunks(vk.image_chunks.data(), vk.image_chunk_count);
    const vk_chunk_place place = vk_hooks().place_image(chunks, type, requirements, vk.image_chunk_size);
    if (place.chunk == vk.image_chunk_count) {
        // Checked before the array is indexed, as the count is also the slot of the new chunk.
        if (vk.image_chunk_count >= kMaxImageChunks) R_Fatal("Vulkan: image chunk limit has been reached");
        vk_image_chunk& chunk = vk.image_chunks[vk.image_chunk_count];
        vk_allocate_memory(chunk.allocation, vk_new_chunk_size(requirements, vk.image_chunk_size), type,
                           vk_memory_category::kImages,
                           B_FormatTemp("%s %i", vk_hooks().image_chunk_name, int(vk.image_chunk_count)), nullptr);
        chunk.used = 0;
        ++vk.image_chunk_count;
    }
    vk_image_chunk& chunk = vk.image_chunks[place.chunk];
    // Usage is the end of the last image, so alignment gaps count as used: an image of 4096 bytes
    // placed at offset 1024 leaves it at 5120.
    chunk.used = place.offset + requirements.size;
    vk_check(vkBindImageMemory(vk.device, image, chunk.allocation.memory, place.offset),
             vk_hooks().device_memory_calls.image_bind);
}

/// An image made again at another size has memory of its own, freed with it, so that resizing one (a cinematic,
/// say) does not use up the chunks.
void GiveOwnMemory(vk_texture& texture, const VkMemoryRequirements& requirements, uint32_t type, const char* name) {
    vk_allocate_memory(texture.own_memory, requirements.size, type, vk_memory_category::kImages, name, nullptr);
    vk_check(vkBindImageMemory(vk.device, texture.handle, texture.own_memory.memory, 0),
             vk_hooks().device_memory_calls.image_bind);
}

/// What the image had, for a frame in flight to finish with; its set too, which must not change under that frame.
void RetireImage(vk_texture& texture) {
    // If the image lay in a chunk, its own memory is empty here and its bytes in the chunk stay
    // taken. Clearing the fields afterwards makes the caller build new objects and take another
    // set.
    vk_destroy_when_unused(texture.handle, texture.view, &texture.own_memory, texture.descriptor);
    texture.handle = VK_NULL_HANDLE;
    texture.view = VK_NULL_HANDLE;
    texture.own_memory = {};
    texture.descriptor = VK_NULL_HANDLE;
}

// Size of one level in the front end's layout, not the image's: 256 by 128 texels give 131072
// bytes even if the image stores 16 bits per texel.
uint32_t LevelBytes(const PixelRect& area) { return uint32_t(area.width) * uint32_t(area.height) * kRgbaBytes; }

/// Whether the image keeps its texels in another layout than the front end's RGBA bytes.
bool NeedsPacking(VkFormat format) {
    // The size alone does not decide it: BGRA texels also take 4 bytes, but with red and blue
    // exchanged.
    return vk_packed_pixel_size(format) != kRgbaBytes || format == VK_FORMAT_B8G8R8A8_UNORM;
}

/// New pixels for part of an image of one level, as the front end hands them over: they can go straight into a
/// streamed upload.
bool CanStream(const vk_texture& texture, const PixelRect& area) {
    // With an upload stream installed, uploads must go through its record call instead, so
    // streaming is ruled out. More than one level would have to wait for the others to arrive.
    return texture.handle && !vk_hooks().upload_stream && !NeedsPacking(texture.format) &&
           vk_update_level_count(area.width, area.height, texture.levels) == 1;
}

/// Replaces part of the image with one copy of the pixels, and leaves the device to move them into the image while
/// the frame goes on: frames that replace a large image every time (the web page, cinematics) do not wait for it.
/// The barriers order the copy after the frames that still draw the old pixels and before those that draw the new.
void StreamUpdate(const vk_texture& texture, const PixelRect& area, const ByteColor* pixels) {
    // Expects the image in the shader-read layout, where the previous upload left it, and returns
    // it to that layout. The caller has checked with CanStream that the bytes need no packing.
    const uint32_t bytes = LevelBytes(area);
    const vk_streamed_upload upload = vk_begin_streamed_upload(bytes);
    std::memcpy(upload.mapped, pixels, bytes);
    // The row length is left at 0, which tells Vulkan that the rows are tightly packed.
    const VkBufferImageCopy region = {.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
                                      .imageOffset = {area.x, area.y, 0},
                                      .imageExtent = {uint32_t(area.width), uint32_t(area.height), 1}};
    vk_change_image_layout(upload.command_buffer, texture.handle, VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0);
    vkCmdCopyBufferToImage(upload.command_buffer, upload.source, texture.handle, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           1, &region);
    vk_change_image_layout(upload.command_buffer, texture.handle, VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0);
    vk_send_streamed_upload(upload, "vk_stream_image_update");
}

// The same area one level down. Sizes stop at 1 while offsets may reach 0: an area at 8,4 of size
// 5x1 becomes one at 4,2 of size 2x1.
PixelRect HalvedArea(const PixelRect& area) {
    return {area.x >> 1, area.y >> 1, std::max(area.width >> 1, 1), std::max(area.height >> 1, 1)};
}

// Drops whatever was gathered before, complete or not. Clearing the bytes keeps their capacity for
// the next image.
void StartPending(const Image& image, const PixelRect& area, uint32_t levels, bool update) {
    pending.image = &image;
    pending.levels = levels;
    pending.area = area;
    pending.update = update;
    pending.bytes.clear();
}

// Without pixels the level is filled with zeros, so the later copy has defined data and the
// offsets of the following levels still hold.
void AppendLevel(const PixelRect& area, const ByteColor* pixels) {
    const size_t at = pending.bytes.size();
    pending.bytes.resize(at + LevelBytes(area));
    if (pixels) {
        std::memcpy(pending.bytes.data() + at, pixels, LevelBytes(area));
    } else {
        std::fill(pending.bytes.begin() + long(at), pending.bytes.end(), uint8_t{0});
    }
}

/// Destroys the samplers made for a texture filter; the cache keeps the others in their order.
void DestroyFilterSamplers() {
    // Compacts keys and samplers together, since a shared index pairs them. With three entries of
    // which the second follows the filter, the third moves to slot 1, slot 2 is cleared and the
    // count becomes 2.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < vk.samplers_count; ++i) {
        if (vk_sampler_follows_filter(vk.sampler_keys[i])) {
            vkDestroySampler(vk.device, vk.samplers[i], nullptr);
            continue;
        }
        vk.sampler_keys[kept] = vk.sampler_keys[i];
        vk.samplers[kept] = vk.samplers[i];
        ++kept;
    }
    for (uint32_t i = kept; i < vk.samplers_count; ++i) {
        vk.sampler_keys[i] = {};
        vk.samplers[i] = VK_NULL_HANDLE;
    }
    vk.samplers_count = kept;
}

/// Destroys the samplers of the old filter. Only mipmapped images used them, and each is written again as the filter
/// reaches it; the sets that other code wrote once keep samplers that are still there.
void ApplyFilterChange(const vk_texture_filter& filter) {
    // The wait comes first because submitted frames may still sample through the samplers about to
    // be destroyed.
    vk_wait_device_idle();
    DestroyFilterSamplers();
    appliedFilter = filter;
    vk_update_attachment_descriptors();
}

constexpr float kNoAnisotropy = 1.0f;

// The setting limited to what the device offers, and never below 1: a setting of 16 on a device
// with 8 gives 8, and a setting of 0 gives 1. The inner maximum keeps the upper bound from falling
// under the lower one, which std::clamp requires.
float AllowedAnisotropy() {
    if (!vk.sampler_anisotropy || !r_ext_texture_filter_anisotropic->integer) return kNoAnisotropy;
    return std::clamp(r_ext_max_anisotropy->value, 1.0f, std::max(vk.max_sampler_anisotropy, 1.0f));
}

}  // namespace

// The index must be below MAX_DRAWIMAGES. The reference stays valid because the array never moves,
// but the record behind it is cleared when textures are deleted.
vk_texture& vk_texture_of(const Image& image) { return textures[size_t(image.index)]; }

VkDescriptorSet vk_image_descriptor(const Image& image) { return vk_texture_of(image).descriptor; }

// Relies on the order of vk_min_mode, which pairs nearest and linear for each kind of mipmapping:
// levels 1 with linear gives 3, kLinearMipNearest, and levels 2 without it gives 4,
// kNearestMipLinear.
vk_texture_filter vk_current_texture_filter() {
    const TextureFilter filter = R_TextureFilter();
    const auto levels = uint32_t(filter.levels);
    return {vk_min_mode(levels * 2 + (filter.linear ? 1 : 0)),
            filter.linear ? vk_mag_filter::kLinear : vk_mag_filter::kNearest};
}

// An empty value never matches, so the next image found with an outdated key goes through
// ApplyFilterChange.
void vk_forget_texture_filter() { appliedFilter.reset(); }

// Builds the image without pixels: its layout is undefined until an upload that is not an update
// has run. Memory is bound before the view is made, as Vulkan requires, and the set is written
// last because it needs the view.
void vk_create_texture_image(Image& image, int width, int height, int levels) {
    vk_texture& texture = vk_texture_of(image);
    // Read before RetireImage clears the handle; it decides below between chunk memory and memory
    // of its own.
    const bool remade = texture.handle != VK_NULL_HANDLE;
    if (remade) RetireImage(texture);
    // A zero format is VK_FORMAT_UNDEFINED, meaning that no one chose a format before the call.
    if (!texture.format) texture.format = VK_FORMAT_R8G8B8A8_UNORM;

    const VkImageCreateInfo desc =
        vk_image_2d_info({.format = texture.format,
                          .width = uint32_t(width),
                          .height = uint32_t(height),
                          .usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                          .levels = uint32_t(levels)});
    vk_check(vkCreateImage(vk.device, &desc, nullptr, &texture.handle),
             "vkCreateImage( vk.device, &desc, NULL, &image->handle )");
    texture.levels = uint32_t(levels);
    VkMemoryRequirements requirements{};
    vkGetImageMemoryRequirements(vk.device, texture.handle, &requirements);
    const uint32_t type = vk_find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (remade) {
        GiveOwnMemory(texture, requirements, type, image.name);
    } else {
        PlaceInChunk(texture.handle, requirements, type);
    }

    const VkImageViewCreateInfo view_desc =
        vk_image_view_2d_info(texture.handle, texture.format, VK_IMAGE_ASPECT_COLOR_BIT, uint32_t(levels));
    vk_check(vkCreateImageView(vk.device, &view_desc, nullptr, &texture.view),
             "vkCreateImageView( vk.device, &desc, NULL, &image->view )");
    // Empty both for a first image and after RetireImage, so a set that a frame may still be
    // drawing with is not rewritten here.
    if (!texture.descriptor) AllocateImageDescriptor(texture);
    vk_update_image_descriptor(image, image.flags & kImageMipmapped);
    vk_name(VK_OBJECT_TYPE_IMAGE, texture.handle, image.name);
    vk_name(VK_OBJECT_TYPE_IMAGE_VIEW, texture.view, image.name);
}

// Takes RGBA levels back to back, with x, y, width and height describing level 0. They are packed
// if the format asks for it, described by one copy region each, and then either recorded by the
// upload stream or copied through the staging buffer.
void vk_upload_image_data(Image& image, int x, int y, int width, int height, int levels, const uint8_t* pixels,
                          int byte_count, bool update) {
    vk_texture& texture = vk_texture_of(image);
    const uint32_t pixelBytes = vk_packed_pixel_size(texture.format);
    const std::span<const uint8_t> rgba(pixels, size_t(byte_count));
    const uint8_t* data = pixels;
    // The size after packing: 64 bytes of RGBA are 16 texels, which take 32 bytes in a format of 2
    // bytes per pixel.
    VkDeviceSize total = VkDeviceSize(byte_count) / kRgbaBytes * pixelBytes;
    if (NeedsPacking(texture.format)) {
        packed.resize(size_t(total));
        if (vk_pack_texture_pixels(texture.format, rgba, packed.data())) data = packed.data();
    }

    std::array<VkBufferImageCopy, kMaxUploadRegions> regions{};
    uint32_t count = 0;
    PixelRect area = {x, y, width, height};
    VkDeviceSize offset = 0;
    // Regions follow the packing of the data. A 4x2 image with three levels of 4 bytes per texel
    // gets 4x2 at offset 0, 2x1 at 32 and 1x1 at 40, ending at 44. The walk stops after 1x1 even
    // if more levels were asked for.
    for (int level = 0; level < levels && count < kMaxUploadRegions; ++level) {
        if (level > 0) {
            if (area.width == 1 && area.height == 1) break;
            area = HalvedArea(area);
        }
        regions[count++] = {.bufferOffset = offset,
                            .imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, uint32_t(level), 0, 1},
                            .imageOffset = {area.x, area.y, 0},
                            .imageExtent = {uint32_t(area.width), uint32_t(area.height), 1}};
        offset += VkDeviceSize(area.width) * VkDeviceSize(area.height) * pixelBytes;
    }
    // Bytes past the last region are not needed by the copy and are left out.
    total = std::min(total, offset);
    if (const vk_upload_stream* stream = vk_hooks().upload_stream) {
        // The regions live in this function's frame and packed data is overwritten by the next
        // packed upload, so both spans are good only for the duration of this call.
        stream->record(texture.handle, {data, size_t(total)}, {regions.data(), count}, update);
        return;
    }

    if (vk.staging_buffer.size < total || !vk.staging_buffer.handle) vk_create_staging_buffer(total);
    std::memcpy(vk.staging_buffer.mapped, data, size_t(total));
    const VkCommandBuffer command_buffer = vk_begin_upload_command_buffer();
    // An update starts from the real layout, so the texels outside the area survive. A new image
    // starts from the undefined layout, which allows its contents to be discarded.
    if (update) {
        vk_change_image_layout(command_buffer, texture.handle, VK_IMAGE_ASPECT_COLOR_BIT,
                               VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0);
    } else {
        vk_change_image_layout(command_buffer, texture.handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_HOST_BIT);
    }
    vkCmdCopyBufferToImage(command_buffer, vk.staging_buffer.handle, texture.handle,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, count, regions.data());
    // Every upload ends in the shader-read layout; later updates name it as their starting layout.
    vk_change_image_layout(command_buffer, texture.handle, VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0);
    vk_submit_upload_command_buffer(command_buffer, "vk_upload_image_data");
}

// Searches the cache in order and creates on a miss. The cache owns the sampler, so callers must
// not destroy it, and one made for the texture filter is gone after the next filter change.
VkSampler vk_find_sampler(const vk_sampler_key& key) {
    for (uint32_t i = 0; i < vk.samplers_count; ++i) {
        if (vk.sampler_keys[i] == key) return vk.samplers[i];
    }
    if (vk.samplers_count >= MAX_VK_SAMPLERS) R_Drop("vk_find_sampler: MAX_VK_SAMPLERS hit\n");
    vk_sampler_choice choice = vk_describe_sampler(key, AllowedAnisotropy());
    // If the anisotropic filter fails the check, the sampler is described again without it, but is
    // still cached under the requested key, so the check is not repeated while that entry lives.
    if (choice.info.anisotropyEnable && !vk_anisotropic_filter_sound(choice.info)) {
        choice = vk_describe_sampler(key, kNoAnisotropy);
    }
    if (!choice.valid_mag) R_Fatal("vk_find_sampler: invalid gl_mag_filter");
    if (!choice.valid_min) R_Fatal("vk_find_sampler: invalid gl_min_filter");
    VkSampler sampler = VK_NULL_HANDLE;
    vk_check(vkCreateSampler(vk.device, &choice.info, nullptr, &sampler),
             "vkCreateSampler( vk.device, &desc, NULL, &sampler )");
    vk_name(VK_OBJECT_TYPE_SAMPLER, sampler, B_FormatTemp("image sampler %i", int(vk.samplers_count)));
    // The anisotropy level is not part of the key: a cached sampler keeps the level it was made
    // with until it is destroyed.
    vk.sampler_keys[vk.samplers_count] = key;
    vk.samplers[vk.samplers_count] = sampler;
    ++vk.samplers_count;
    return sampler;
}

// Does nothing before the image has both a set and a view. Otherwise it rewrites the set at once,
// so for a set that frames may be using the caller must wait for the device first.
void vk_update_image_descriptor(Image& image, bool use_global_filter) {
    vk_texture& texture = vk_texture_of(image);
    if (!texture.descriptor || !texture.view) return;
    WriteImageDescriptor(texture,
                         vk_texture_sampler_key(texture.address_mode, use_global_filter, vk_current_texture_filter()));
}

// Destroys the images, views and own memory of all textures. Chunks and descriptor sets are left
// alone; vk_release_resources frees the chunks and resets the pool.
void vk_delete_textures() {
    const bool any = std::ranges::any_of(textures, [](const vk_texture& texture) { return texture.handle; });
    // The wait is skipped when no image exists, as there is then nothing a frame could be drawing
    // with.
    if (any && vk.device) vk_wait_device_idle();
    for (vk_texture& texture : textures) {
        if (texture.view) vkDestroyImageView(vk.device, texture.view, nullptr);
        if (texture.handle) vkDestroyImage(vk.device, texture.handle, nullptr);
        vk_free_allocation(&texture.own_memory);
        texture = {};
    }
    // The pending upload refers to an image whose texture is now gone, so its remaining levels
    // must not complete it.
    pending = {};
}

// Returns the device side to an empty level while keeping the device and the sampler cache. Images
// in the chunks must not be used afterwards, since their memory is freed here.
void vk_release_resources() {
    if (!vk.device) return;
    vk_check(vkDeviceWaitIdle(vk.device), "vkDeviceWaitIdle( vk.device )");
    // Uploads recorded for the level's images are not run now that the images go.
    if (const vk_upload_stream* stream = vk_hooks().upload_stream) stream->forget();
    // Nothing is in flight, and the sets of images made again must be handed back before the pool takes them all.
    vk_release_unused_objects(true);
    for (uint32_t i = 0; i < vk.image_chunk_count; ++i) vk_free_allocation(&vk.image_chunks[i].allocation);
    vk_destroy_staging_buffer();
    vk_release_world_pipelines();
    if (vk.descriptor_pool) {
        vk_check(vkResetDescriptorPool(vk.device, vk.descriptor_pool, 0),
                 "vkResetDescriptorPool( vk.device, vk.descriptor_pool, 0 )");
    }
    vk_forget_descriptor_sets();
    // The reset has returned these sets to the pool, so AllocateImageDescriptor must not hand them
    // out again.
    vk.spare_image_descriptors.clear();
    // Taken before the chunk records are cleared: the next chunk size is chosen from the number of
    // chunks used and how full the first one was.
    const VkDeviceSize firstChunkUsed = vk.image_chunk_count ? vk.image_chunks[0].used : 0;
    vk.image_chunk_size = vk_hooks().next_image_chunk_size(vk.image_chunk_count, firstChunkUsed, vk.image_chunk_size);
    vk.image_chunks = {};
    vk.image_chunk_count = 0;
    vk_reset_draw_transform();
    for (vk_frame& frame : vk.tess) {
        frame.vertex_buffer_offset = 0;
        frame.uniform_block_kept = false;
    }
    // A start-up that failed after making the device has no current frame yet.
    if (vk.cmd) vk.cmd->attribute_offsets = {};
    vk.stats = {};
}

// The front end's texture hooks: an image gets its Vulkan image when its first level arrives, since its format
// depends on the pixels, and its pixels go up together once the last level has arrived.

void Backend_BeginImages() { pending = {}; }

// Starts a fresh record and creates nothing on the device. Handles from an earlier use are
// overwritten, not destroyed, so the textures must have been deleted before an index is used
// again.
void Backend_CreateTexture(Image& image) {
    vk_texture& texture = vk_texture_of(image);
    texture = {};
    texture.address_mode = vk_address_mode(image.flags & kImageClampToBorder, image.flags & kImageClampToEdge);
}

// Expects level 0 first and the others in order. A 4x4 mipmapped image has three levels: the calls
// for levels 0 and 1 only gather, and the one for level 2 uploads all 84 bytes.
void Backend_UploadTexture(Image& image, int level, const PixelRect& area, const ByteColor* pixels, bool replacePart) {
    vk_texture& texture = vk_texture_of(image);
    if (level == 0) {
        if (replacePart) {
            // There is nothing to replace before the image exists, and nothing to replace it with
            // when no pixels are given.
            if (!pixels || !texture.handle) return;
            if (CanStream(texture, area)) return StreamUpdate(texture, area, pixels);
            StartPending(image, area, vk_update_level_count(area.width, area.height, texture.levels), true);
        } else {
            const uint32_t levels = vk_texture_level_count(image.flags & kImageMipmapped, area.width, area.height);
            const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
            // Null pixels give an empty span, which the format choice accepts.
            const std::span<const uint8_t> rgba(bytes, pixels ? LevelBytes(area) : 0);
            // Set before the image is created, since image and view both take their format from
            // the record. An image with sRGB decoding keeps 32 bits whatever r_texturebits says.
            texture.format = image.srgbDecode
                                 ? VK_FORMAT_R8G8B8A8_SRGB
                                 : vk_choose_texture_format(r_texturebits->integer, image.flags & kImageLightmap, rgba);
            vk_create_texture_image(image, area.width, area.height, int(levels));
            StartPending(image, area, levels, false);
        }
    }
    // Drops levels beyond those the image has, and levels of an image whose upload was not started
    // or has already finished.
    if (pending.image != &image || uint32_t(level) >= pending.levels) return;
    AppendLevel(area, pixels);
    if (uint32_t(level) + 1 < pending.levels) return;
    const PixelRect first = pending.area;
    vk_upload_image_data(image, first.x, first.y, first.width, first.height, int(pending.levels), pending.bytes.data(),
                         int(pending.bytes.size()), pending.update);
    // Only the pointer is cleared, which is enough to refuse further levels; the byte buffer keeps
    // its capacity.
    pending.image = nullptr;
}

// Called per image after a filter change. The first image with an outdated key replaces the
// samplers for all, and later ones only rewrite their own set. An image without mipmaps has a key
// that ignores the filter, so it normally returns at once.
void Backend_SetTextureFilter(Image& image, TextureFilter) {
    const vk_texture& texture = vk_texture_of(image);
    if (!texture.descriptor || !texture.view || texture.sampler == KeyOf(image)) return;
    const vk_texture_filter filter = vk_current_texture_filter();
    if (!appliedFilter || !SameFilter(*appliedFilter, filter)) {
        ApplyFilterChange(filter);
    } else {
        // The samplers are already right, but the set may still belong to a submitted frame and
        // cannot be rewritten until the device is idle. The other branch has waited already.
        vk_wait_device_idle();
    }
    vk_update_image_descriptor(image, image.flags & kImageMipmapped);
}

// Deletes every texture, whichever images are passed.
void Backend_DestroyTextures(std::span<Image* const>) { vk_delete_textures(); }
