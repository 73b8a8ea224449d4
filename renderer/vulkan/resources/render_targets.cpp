/*
 * Picks the formats of the render targets, creates their images and gives them memory, all through
 * the global `vk`. The formats must be chosen first, since every image here is created from them.
 * vk_alloc_attachments then drives the rest: the Create functions make images without memory and
 * list them in `vk.attachments`, the allocation code groups the listed images into memory blocks,
 * binds them and writes their views, and a one-shot command buffer moves them to their resting
 * layouts. The list is scratch space, emptied once the targets are finished. The remaining
 * functions answer whether the depth copy and the shadow atlases are wanted or usable, and swap
 * the scene pass for an atlas pass during a frame.
 */
#include "renderer/vulkan/resources/render_targets.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/atlas_layout.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/image_info.h"
#include "renderer/vulkan/resources/memory_rules.h"
#include "renderer/vulkan/resources/target_rules.h"

namespace {

// Vulkan lets a transient attachment be used only as a colour, depth-stencil or input attachment,
// so any of these bits rules the transient bit out in vk_create_color_attachment.
constexpr VkImageUsageFlags kNoTransientUsage =
    VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
constexpr VkImageUsageFlags kSampledColor = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
constexpr VkImageLayout kShaderRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageLayout kColorAttachment = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
constexpr VkImageLayout kDepthAttachment = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
// Lazily allocated memory may be committed only as the GPU needs it, which can save the whole cost
// of a target that never leaves tile memory. Vulkan allows only images with the transient usage
// bit to be bound to it.
constexpr VkMemoryPropertyFlags kLazyLocal =
    VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT;
constexpr VkMemoryPropertyFlags kLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;

/// What a shadow atlas takes when its setting is missing.
constexpr int kDefaultShadowTile = 256;
constexpr int kDefaultCascadeCount = 4;
constexpr int kDefaultCascadeSize = 1024;

/// The memory passes of the render targets, in the order they run.
enum class MemoryPass { kLazyTransient, kTransient, kResident };
// BelongsTo puts each target in exactly one of these kinds, so the order decides only the sequence
// of the memory chunks, not which kind a target falls into.
constexpr MemoryPass kMemoryPasses[] = {MemoryPass::kLazyTransient, MemoryPass::kTransient, MemoryPass::kResident};

bool Stencil() { return display.config.stencilBits > 0; }
// Reads the usage recorded in the list, so vk_add_attachment must be given the same flags that the
// image was created with.
bool Transient(const vk_attachment& attachment) { return attachment.usage & VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT; }

uint32_t VideoWidth() { return uint32_t(display.config.videoWidth); }
uint32_t VideoHeight() { return uint32_t(display.config.videoHeight); }
// This pair gives the capture size, not `vk.render_width` and `vk.render_height`. Bloom level 0
// and the capture image use it, while the scene colour and depth use the video size.
uint32_t RenderWidth() { return uint32_t(display.captureWidth); }
uint32_t RenderHeight() { return uint32_t(display.captureHeight); }

// True only when every bit of `features` is offered for the chosen tiling; one missing bit gives
// false.
bool FormatHas(VkFormat format, VkFormatFeatureFlags features, bool linear) {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(vk.physical_device, format, &properties);
    const VkFormatFeatureFlags offered = linear ? properties.linearTilingFeatures : properties.optimalTilingFeatures;
    return (offered & features) == features;
}

// The image comes back without memory. Vulkan needs it bound before a view of it can be made,
// which is why views are created later, in BindAndView.
VkImage CreateImage(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkFormat format,
                    VkImageUsageFlags usage) {
    const VkImageCreateInfo create_desc =
        vk_image_2d_info({.format = format, .width = width, .height = height, .usage = usage, .samples = samples});
    VkImage image = VK_NULL_HANDLE;
    vk_check(vkCreateImage(vk.device, &create_desc, nullptr, &image),
             "vkCreateImage( vk.device, &create_desc, NULL, image )");
    return image;
}

/// Names the target that was listed last.
void NameLast(const char* name, const char* view_name = nullptr) {
    // Must directly follow the call that listed the target, and the list must not be empty. A null
    // `name` leaves the name blank, and NameTargets then skips the target; a null `view_name`
    // gives the view the image's name.
    vk_attachment& attachment = vk.attachments[vk.attachment_count - 1];
    if (name) B_Format(attachment.name, "%s", name);
    B_Format(attachment.view_name, "%s", view_name ? view_name : attachment.name);
}

// On return only `target.image` is set. The address of `target.view` is kept in the list and
// written when memory is bound, so `target` has to stay at the same address until then.
void CreateColor(vk_image_target& target, uint32_t width, uint32_t height, VkFormat format, VkImageUsageFlags usage,
                 const char* name, VkImageLayout final_layout = kShaderRead,
                 VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT, bool transient = false) {
    vk_create_color_attachment(width, height, samples, format, usage, &target.image, &target.view, final_layout,
                               transient);
    NameLast(name);
}

void CreateBloomChain() {
    const VkFormat format = vk.bloom_format;
    CreateColor(vk.bloom[0], RenderWidth(), RenderHeight(), format, kSampledColor, "bloom attachment 0");
    for (int i = 1; i < kBloomImageCount; ++i) {
        // Two images at each level: the blur runs between them.
        const int level = (i + 1) / 2;
        // Images 1 and 2 are both level 1, images 3 and 4 both level 2: for i = 3, (3 + 1) / 2 =
        // 2, and for i = 4, 5 / 2 = 2 in integer division. Image 0 stands alone at full capture
        // size.
        CreateColor(vk.bloom[size_t(i)], vk_shrunk_side(RenderWidth(), level), vk_shrunk_side(RenderHeight(), level),
                    format, kSampledColor, B_FormatTemp("bloom attachment %i", i));
    }
}

void CreateMenuSoftFocus() {
    // With no valid plan nothing is created, and the stored level sizes stay at the zero that
    // vk_alloc_attachments gave them.
    const vk_menu_blur_plan plan = vk_plan_menu_blur(VideoWidth(), VideoHeight());
    if (!plan.valid) return;
    for (int i = 0; i < kMenuBlurLevels; ++i) {
        vk.menu_blur_width[size_t(i)] = plan.width[size_t(i)];
        vk.menu_blur_height[size_t(i)] = plan.height[size_t(i)];
        CreateColor(vk.menu_blur[size_t(i)], plan.width[size_t(i)], plan.height[size_t(i)], vk.color_format,
                    kSampledColor, B_FormatTemp("menu soft focus attachment %i", i));
    }
}

void CreateScreenMap() {
    auto& map = vk.screenMap;
    const uint32_t width = vk.screenmap_width, height = vk.screenmap_height;
    // The multisampled image is only a colour attachment, so it may be transient. The
    // single-sample image below is made in either case, as it is the one with sampled usage.
    if (vk.screenmap_samples > VK_SAMPLE_COUNT_1_BIT) {
        CreateColor(map.msaa_color, width, height, vk.color_format, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, nullptr,
                    kColorAttachment, vk.screenmap_samples, true);
    }
    CreateColor(map.color, width, height, vk.color_format, kSampledColor, nullptr);
    // The depth image takes the sample count of the colour image it is drawn with. It isn't the
    // scene depth, so vk_create_depth_attachment gives it the transient bit.
    vk_create_depth_attachment(width, height, vk.screenmap_samples, &map.depth.image, &map.depth.view, true);
    NameLast(nullptr);
}

/// The targets of the off-screen chain, in the order their memory is laid out.
void CreateOffScreenTargets() {
    // Each call below appends to the list, and memory offsets are handed out in list order, so
    // reordering the calls changes the memory layout.
    const bool bloom = r_bloom->integer, motionBlur = r_motionBlur->integer, liquid = r_liquid->integer;
    const uint32_t width = VideoWidth(), height = VideoHeight();
    if (bloom) CreateBloomChain();
    // A traced image is copied into the scene colour, so it can be a transfer destination too.
    CreateColor(vk.color, width, height, vk.color_format,
                kSampledColor | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, "color attachment");
    if (motionBlur) {
        CreateColor(vk.motion_blur, width, height, vk.color_format, kSampledColor, "motion blur scratch attachment");
    }
    if (r_underwater->integer) CreateColor(vk.underwater, width, height, vk.color_format, kSampledColor, nullptr);
    CreateMenuSoftFocus();
    // The snapshot size can be zero, and Vulkan doesn't allow an image with a zero side, so the
    // setting alone isn't enough.
    if (liquid && vk.liquid_width && vk.liquid_height) {
        CreateColor(vk.liquidSnapshot.color, vk.liquid_width, vk.liquid_height, vk.color_format, kSampledColor,
                    "liquid snapshot attachment");
    }
    CreateScreenMap();
    if (vk.msaa) {
        // What a resumed scene pass loads must have been stored.
        const bool keep = bloom || motionBlur || liquid || vk_scene_resumable();
        // This function runs only with `vk.fbo` set, which already makes vk_scene_resumable()
        // true. `keep` is therefore true here, and the image is created without the transient bit
        // so that its contents can be stored and loaded again.
        CreateColor(vk.msaa_color, width, height, vk.color_format, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, nullptr,
                    kColorAttachment, vk_raster_samples, !keep);
    }
    // Created without CreateColor because the image and its view get different names. It rests in
    // the transfer source layout, since it is copied or blitted from rather than sampled.
    vk_create_color_attachment(RenderWidth(), RenderHeight(), VK_SAMPLE_COUNT_1_BIT, vk.capture_format,
                               VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, &vk.capture.image,
                               &vk.capture.view, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false);
    NameLast("capture image", "capture image view");
}

const vk_scene_depth_rules& DepthRules() { return vk_hooks().scene_depth; }
/// The module reads the depth attachment in place through a view of its own.
bool SplitDepthReaders() { return DepthRules().view_wanted != nullptr; }

/// The copy of the scene depth that shaders sample.
bool DepthCopyWanted() { return SplitDepthReaders() ? DepthRules().copy_wanted() : vk_depth_texture_supported(); }

/// What the scene depth is used for besides the scene: copied from, or sampled in place.
VkImageUsageFlags SceneDepthReads() {
    // Zero means that no module reads the depth through its own view, and
    // vk_create_depth_attachment then decides by the depth copy instead. A nonzero result also
    // keeps the transient bit off the scene depth.
    if (!SplitDepthReaders()) return 0;
    VkImageUsageFlags usage = 0;
    if (DepthRules().copy_wanted()) usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (DepthRules().view_wanted()) usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    return usage;
}

void CreateSceneDepth() {
    // The last argument allows a transient image only when nothing needs the depth after the pass.
    // With `vk.fbo` set, for example, the scene can be resumed, so the depth counts as kept and
    // the argument is false.
    vk_create_depth_attachment(VideoWidth(), VideoHeight(), vk_raster_samples, &vk.depth.image, &vk.depth.view,
                               !vk_scene_depth_kept(r_liquid->integer != 0));
    NameLast("depth attachment");
    if (!DepthCopyWanted()) return;
    VkImageUsageFlags usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // With multisampling the render pass resolves depth straight into this image, which makes it
    // an attachment of the pass as well as a copy destination.
    if (vk.msaa && vk.depth_resolve) usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    const VkImage image = CreateImage(VideoWidth(), VideoHeight(), VK_SAMPLE_COUNT_1_BIT, vk.depth_format, usage);
    vk.depth_sample.image = image;
    VkMemoryRequirements requirements{};
    vk_get_image_memory_requirements(image, &requirements);
    // The view covers depth alone even when the format also has stencil, because a view that a
    // shader samples may select only one of the two.
    vk_add_attachment(image, &vk.depth_sample.view, usage, &requirements, vk.depth_format, VK_IMAGE_ASPECT_DEPTH_BIT,
                      kShaderRead);
    NameLast(DepthRules().copy_name);
}

/// The depth-only view through which the overlays read the scene depth in place.
void CreateDepthReadView() {
    // Runs after the scene depth has its memory, as a view can't be made earlier. This view isn't
    // in the attachment list, so it is named here rather than in NameTargets.
    if (!SplitDepthReaders() || !DepthRules().view_wanted() || !vk.depth.image) return;
    const VkImageViewCreateInfo view =
        vk_image_view_2d_info(vk.depth.image, vk.depth_format, VK_IMAGE_ASPECT_DEPTH_BIT);
    vk_check(vkCreateImageView(vk.device, &view, nullptr, &vk.depth_read_view),
             "vkCreateImageView( vk.device, &view, NULL, &vk.depth_sample_image_view )");
    vk_name(VK_OBJECT_TYPE_IMAGE_VIEW, vk.depth_read_view, "global fog depth sample view");
}

/// Makes an atlas of a plan that fits; nothing when none does.
bool CreateAtlas(vk_shadow_atlas& atlas, const ShadowAtlasLayout& layout, const char* name) {
    // An empty layout leaves the atlas as vk_alloc_attachments reset it, with no image, and the
    // false result keeps the caller from reporting a size.
    if (!layout) return false;
    vk_create_sampled_depth_image(uint32_t(layout.width), uint32_t(layout.height), &atlas.image, &atlas.view);
    NameLast(name);
    atlas.width = uint32_t(layout.width);
    atlas.height = uint32_t(layout.height);
    atlas.tile_size = uint32_t(layout.tileSize);
    atlas.count = uint32_t(layout.lightCount);
    atlas.columns = uint32_t(layout.columns);
    atlas.rows = uint32_t(layout.rows);
    // The generation moves on with each creation and skips zero: when adding one would wrap to 0,
    // it becomes 1 instead.
    atlas.generation = atlas.generation + 1 ? atlas.generation + 1 : 1;
    return true;
}

// r_shadowCorrectness asks for this atlas even when the dynamic-light shadow settings are off, and
// at the same time turns off the spot and sun atlases below. r_dlightMode has to be set in either
// case.
bool DlightAtlasWanted() {
    const bool lights = r_dlightShadows->integer && r_dlightShadowMaxLights->integer > 0;
    return (r_shadowCorrectness->integer || lights) && r_dlightMode->integer;
}
bool SpotAtlasWanted() {
    return !r_shadowCorrectness->integer && r_spotShadows->integer && r_spotShadowMaxLights->integer > 0;
}
bool CsmAtlasWanted() { return !r_shadowCorrectness->integer && r_csmShadows->integer; }

void CreateShadowAtlases() {
    // Atlases are drawn as depth and then sampled, so a depth format that can't be sampled rules
    // out all three.
    if (!vk_depth_format_sampleable()) return;
    const int largest = display.config.maxTextureSize;
    const bool harness = r_shadowCorrectness->integer;
    if (DlightAtlasWanted()) {
        // With r_shadowCorrectness on, the atlas is laid out for one light whatever the setting
        // says: a limit of 8 still gives 1.
        const int lights = harness ? 1 : r_dlightShadowMaxLights->integer;
        const ShadowAtlasLayout layout =
            R_DlightShadowAtlasLayout(lights, R_CvarIntegerOr(r_dlightShadowResolution, kDefaultShadowTile), largest);
        if (CreateAtlas(vk.dlight, layout, "dlight shadow atlas")) {
            R_Print("...dynamic-light shadow atlas %ix%i (%i px faces, %i lights)\n", layout.width, layout.height,
                    layout.tileSize, layout.lightCount);
        }
    }
    if (SpotAtlasWanted()) {
        const ShadowAtlasLayout layout = R_SpotShadowAtlasLayout(
            r_spotShadowMaxLights->integer, R_CvarIntegerOr(r_spotShadowResolution, kDefaultShadowTile), largest);
        if (CreateAtlas(vk.spot, layout, "spot shadow atlas")) {
            R_Print("...spotlight shadow atlas %ix%i (%i px tiles, %i lights)\n", layout.width, layout.height,
                    layout.tileSize, layout.lightCount);
        }
    }
    if (CsmAtlasWanted()) {
        const ShadowAtlasLayout layout =
            R_SunShadowAtlasLayout(R_CvarIntegerOr(r_csmCascadeCount, kDefaultCascadeCount),
                                   R_CvarIntegerOr(r_csmResolution, kDefaultCascadeSize), largest);
        if (CreateAtlas(vk.csm, layout, "csm shadow atlas")) {
            R_Print("...sky-sun shadow atlas %ix%i (%i px cascades, %i cascades)\n", layout.width, layout.height,
                    layout.tileSize, layout.lightCount);
        }
    }
}

// Targets that are transient but have no lazy memory type use the same plain device-local memory
// as resident ones; they are only kept in separate chunks.
VkMemoryPropertyFlags PassProperties(MemoryPass pass) {
    return pass == MemoryPass::kLazyTransient ? kLazyLocal : kLocal;
}

// A target without the transient bit is resident. A transient one is lazy if at least one memory
// type it allows is both device-local and lazily allocated, and otherwise plain transient. On a
// device without such a type the lazy pass finds no members and the next pass takes them.
bool BelongsTo(const vk_attachment& attachment, MemoryPass pass) {
    if (pass == MemoryPass::kResident) return !Transient(attachment);
    if (!Transient(attachment)) return false;
    const bool lazy = vk_try_find_memory_type(attachment.requirements.memoryTypeBits, kLazyLocal, nullptr) >= 0;
    return lazy == (pass == MemoryPass::kLazyTransient);
}

// The caller must have set `memory_offset` for this chunk. Binding comes before the view because
// Vulkan requires memory behind an image before a view is made. The `bound` flag removes the
// target from later searches, which is what lets the chunk loop end.
void BindAndView(vk_attachment& attachment, const vk_allocation& chunk) {
    vk_check(vkBindImageMemory(vk.device, attachment.image, chunk.memory, attachment.memory_offset),
             vk_hooks().device_memory_calls.attachment_bind);
    attachment.bound = true;
    const VkImageViewCreateInfo view_desc =
        vk_image_view_2d_info(attachment.image, attachment.format, attachment.aspect);
    vk_check(vkCreateImageView(vk.device, &view_desc, nullptr, attachment.view_out),
             "vkCreateImageView( vk.device, &view_desc, NULL, attachments[ i ].image_view )");
}

/// One memory block for the targets laid out in it: of `type`, or of the first device-local type they allow when it
/// is negative.
void AllocateBlock(std::span<vk_attachment* const> members, VkDeviceSize size, uint32_t type_bits, int type) {
    // Checked before the count is used as an index into `vk.image_memory`.
    if (vk.image_memory_count >= kMaxAttachmentChunks) R_Drop("vk.image_memory_count == %i", kMaxAttachmentChunks);
    if (type < 0) type = int(vk_find_memory_type(type_bits, kLocal));
    // Reads the first member, so `members` must not be empty; both callers return early when they
    // found none.
    const VkMemoryDedicatedAllocateInfoKHR dedicated = {.sType = VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO_KHR,
                                                        .image = members[0]->image};
    // Dedicated memory may hold only the one image it was made for, at offset 0. A block with a
    // single member meets this, as its offset is worked out from a size of 0.
    const bool useDedicated = members.size() == 1 && vk.dedicated_allocation;
    const uint32_t index = vk.image_memory_count;
    vk_allocation& chunk = vk.image_memory[index];
    vk_allocate_memory(chunk, size, uint32_t(type), vk_memory_category::kAttachments,
                       B_FormatTemp("framebuffer memory chunk %i", index), useDedicated ? &dedicated : nullptr,
                       vk_hooks().device_memory_calls.attachment_allocate);
    // One resident member makes the whole block resident, so a mixed block from AllocateOneBlock
    // adds nothing to the transient total.
    chunk.transient = std::ranges::all_of(members, [](const vk_attachment* member) { return Transient(*member); });
    ++vk.image_memory_count;
    // The size includes the alignment gaps between the members. The lazy total goes by the
    // properties the memory really has, not by the kind that was asked for.
    if (chunk.transient) vk.stats.attachment_transient_bytes += size;
    if (chunk.properties & VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT) vk.stats.attachment_lazy_bytes += size;
    for (vk_attachment* member : members) BindAndView(*member, chunk);
}

/// One chunk of the pass's kind; false when no unbound target of that kind is left.
bool vk_alloc_attachment_chunk(MemoryPass pass) {
    vk_attachment* members[kMaxAttachments];
    uint32_t count = 0, typeBits = 0;
    VkDeviceSize size = 0;
    for (uint32_t i = 0; i < vk.attachment_count; ++i) {
        vk_attachment& attachment = vk.attachments[i];
        if (attachment.bound || !BelongsTo(attachment, pass)) continue;
        // The first member brings its own type bits and each later one narrows them. Bits 0110 and
        // 0011 share 0010, so from then on the chunk can only use type 1.
        const uint32_t shared =
            count ? typeBits & attachment.requirements.memoryTypeBits : attachment.requirements.memoryTypeBits;
        // A target that would leave the chunk without a usable memory type is passed over. It
        // stays unbound, so the next call picks it up for another chunk.
        if (count && vk_try_find_memory_type(shared, PassProperties(pass), nullptr) < 0) continue;
        typeBits = shared;
        // Vulkan needs each offset to be a multiple of the image's alignment. With 1000 bytes used
        // and an alignment of 256, the target starts at 1024; if it needs 500 bytes, the chunk
        // grows to 1524.
        attachment.memory_offset = vk_align_up(size, attachment.requirements.alignment);
        size = attachment.memory_offset + attachment.requirements.size;
        members[count++] = &attachment;
    }
    if (!count) return false;
    int type = -1;
    // The lazy type has to be picked here, because the fallback in AllocateBlock asks only for
    // device-local memory. For the other kinds -1 selects that fallback.
    if (pass == MemoryPass::kLazyTransient) type = vk_try_find_memory_type(typeBits, kLazyLocal, nullptr);
    AllocateBlock({members, count}, size, typeBits, type);
    return true;
}

/// Every target not yet bound goes into one block, of a memory type they all allow; only a lone transient target
/// gets lazily allocated memory.
void AllocateOneBlock() {
    vk_attachment* members[kMaxAttachments];
    uint32_t count = 0, typeBits = ~0u;
    VkDeviceSize size = 0;
    for (uint32_t i = 0; i < vk.attachment_count; ++i) {
        vk_attachment& attachment = vk.attachments[i];
        if (attachment.bound) continue;
        // Starts from all ones, so the first target sets the mask and each further one can only
        // remove types. Unlike the chunked path, no target is passed over here.
        typeBits &= attachment.requirements.memoryTypeBits;
        attachment.memory_offset = vk_align_up(size, attachment.requirements.alignment);
        size = attachment.memory_offset + attachment.requirements.size;
        members[count++] = &attachment;
    }
    if (!count) return;
    const bool lone_transient = count == 1 && Transient(*members[0]);
    // If the lone transient target allows no lazy type, the search gives a negative result and
    // AllocateBlock falls back to device-local memory.
    const int type = lone_transient ? vk_try_find_memory_type(typeBits, kLazyLocal, nullptr) : -1;
    AllocateBlock({members, count}, size, typeBits, type);
}

// Puts each listed image into the layout recorded for it, in a single submission. Starting from
// UNDEFINED drops the contents, which is fine for images that have just been created.
void MoveToFinalLayouts() {
    const VkCommandBuffer command_buffer = vk_begin_one_shot_commands();
    for (uint32_t i = 0; i < vk.attachment_count; ++i) {
        const vk_attachment& attachment = vk.attachments[i];
        vk_change_image_layout(command_buffer, attachment.image, attachment.aspect, VK_IMAGE_LAYOUT_UNDEFINED,
                               attachment.final_layout, 0);
    }
    vk_submit_one_shot_commands(command_buffer, "vk_alloc_attachments");
}

// Reads the views through `view_out`, so it has to run after BindAndView has written them and
// before the list is emptied.
void NameTargets() {
    for (uint32_t i = 0; i < vk.image_memory_count; ++i) {
        vk_name(VK_OBJECT_TYPE_DEVICE_MEMORY, vk.image_memory[i].memory,
                B_FormatTemp("framebuffer memory chunk %i", i));
    }
    for (uint32_t i = 0; i < vk.attachment_count; ++i) {
        const vk_attachment& attachment = vk.attachments[i];
        if (!attachment.name[0]) continue;
        vk_name(VK_OBJECT_TYPE_IMAGE, attachment.image, attachment.name);
        vk_name(VK_OBJECT_TYPE_IMAGE_VIEW, *attachment.view_out, attachment.view_name);
    }
}

/// Begins the depth-only pass of an atlas in place of the scene pass.
bool BeginAtlasPass(vk_shadow_atlas& atlas, VkFramebuffer framebuffer, vk_pass_kind kind, bool ready) {
    // Cleared before the checks, so a refused pass doesn't leave the atlas marked as rendered from
    // earlier.
    atlas.rendered = false;
    // An atlas pass can start only from the main scene pass. On false nothing has been ended or
    // begun, and the scene pass goes on as it was.
    if (!ready || !vk.render_pass.dlight_shadow || !framebuffer || vk.pass_kind != kPassMain) return false;
    // Vulkan render passes can't nest, so the scene pass is ended first. After a true result the
    // caller is inside the atlas pass, with the render size set to the atlas and a scale of 1.
    vk_end_render_pass();
    vk.pass_kind = kind;
    vk.render_width = atlas.width;
    vk.render_height = atlas.height;
    vk.render_scale_x = vk.render_scale_y = 1.0f;
    vk_begin_render_pass(vk.render_pass.dlight_shadow, framebuffer, false, atlas.width, atlas.height);
    return true;
}

// The image alone isn't enough: an atlas also needs its view, its descriptor and a nonzero tile
// size before a pass may draw into it.
bool AtlasExists(const vk_shadow_atlas& atlas) {
    return atlas.image && atlas.view && atlas.descriptor && atlas.tile_size;
}

}  // namespace

// Takes the first candidate that can be a depth attachment with optimal tiling, so the order of
// the candidate list is the order of preference. VK_FORMAT_UNDEFINED is zero, which lets the test
// after the loop detect that none fitted.
void vk_choose_depth_format(VkPhysicalDevice physical_device) {
    const vk_depth_candidates candidates = vk_depth_format_candidates(Stencil(), display.config.depthBits);
    vk.depth_format = VK_FORMAT_UNDEFINED;
    for (VkFormat candidate : candidates.formats) {
        VkFormatProperties properties{};
        vkGetPhysicalDeviceFormatProperties(physical_device, candidate, &properties);
        if (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) {
            vk.depth_format = candidate;
            break;
        }
    }
    if (!vk.depth_format) R_Fatal("get_depth_format: failed to find depth attachment format");
}

// Sets the colour, bloom and capture formats as well as the depth format. `vk.base_format` and
// `vk.hdr_active` must be set before this runs, since the colour choice reads them.
void get_depth_format(VkPhysicalDevice physical_device) {
    vk_choose_depth_format(physical_device);

    vk.color_format = vk_choose_color_format(vk.base_format.format, r_fbo->integer != 0, vk.hdr_active,
                                             r_hdrPrecision->integer, r_hdr->integer);
    // Bloom keeps the base format even when HDR or the precision setting gives the scene colour a
    // different one.
    vk.bloom_format = vk.base_format.format;
    const auto offers = [physical_device](VkFormat format, VkFormatFeatureFlags feature, bool linear) {
        VkFormatProperties properties{};
        vkGetPhysicalDeviceFormatProperties(physical_device, format, &properties);
        return (linear ? properties.linearTilingFeatures : properties.optimalTilingFeatures) & feature;
    };
    // Both halves of the blit must work: reading the scene colour format with optimal tiling, and
    // writing RGBA8 with linear tiling. If either is missing, the capture image keeps the scene
    // colour format, so no conversion is needed.
    vk.blit_enabled = offers(vk.color_format, VK_FORMAT_FEATURE_BLIT_SRC_BIT, false) &&
                      offers(VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_FEATURE_BLIT_DST_BIT, true);
    vk.capture_format = vk.blit_enabled ? VK_FORMAT_R8G8B8A8_UNORM : vk.color_format;
}

void vk_get_image_memory_requirements(VkImage image, VkMemoryRequirements* out) {
    // The extension's function pointer is tested too, as it is null when the entry point wasn't
    // loaded. Both paths fill `out` with the same plain requirements.
    if (vk.dedicated_allocation && vkGetImageMemoryRequirements2KHR) {
        const VkImageMemoryRequirementsInfo2KHR info = {.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_REQUIREMENTS_INFO_2_KHR,
                                                        .image = image};
        VkMemoryRequirements2KHR requirements = {.sType = VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2_KHR};
        vkGetImageMemoryRequirements2KHR(vk.device, &info, &requirements);
        *out = requirements.memoryRequirements;
        return;
    }
    vkGetImageMemoryRequirements(vk.device, image, out);
}

// Lists an image for allocation. The requirements are copied, but `view_out` is kept as a pointer
// and written later, so it must stay valid until vk_alloc_attachments has finished.
void vk_add_attachment(VkImage image, VkImageView* view_out, VkImageUsageFlags usage,
                       const VkMemoryRequirements* requirements, VkFormat format, VkImageAspectFlags aspect,
                       VkImageLayout final_layout) {
    if (vk.attachment_count >= kMaxAttachments) R_Fatal("Attachments array overflow");
    vk_attachment& attachment = vk.attachments[vk.attachment_count++];
    // Assigning the whole entry also puts the fields not named here back to their defaults.
    // Entries are reused each time the targets are recreated, and a `bound` flag left from before
    // would keep the new image from getting memory.
    attachment = {.image = image,
                  .view_out = view_out,
                  .usage = usage,
                  .requirements = *requirements,
                  .aspect = aspect,
                  .final_layout = final_layout,
                  .format = format};
}

void vk_create_color_attachment(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkFormat format,
                                VkImageUsageFlags usage, VkImage* image, VkImageView* view, VkImageLayout final_layout,
                                bool transient_allowed) {
    // Being allowed isn't enough: an image used only as a colour attachment gets the bit, while
    // the same request with a sampled or transfer usage is created as an ordinary image.
    if (transient_allowed && !(usage & kNoTransientUsage)) usage |= VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT;
    *image = CreateImage(width, height, samples, format, usage);
    VkMemoryRequirements requirements{};
    vk_get_image_memory_requirements(*image, &requirements);
    vk_add_attachment(*image, view, usage, &requirements, format, VK_IMAGE_ASPECT_COLOR_BIT, final_layout);
}

void vk_create_depth_attachment(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkImage* image,
                                VkImageView* view, bool transient_allowed) {
    VkImageUsageFlags usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // The scene depth is recognised by the address passed in, so it must be created through
    // `&vk.depth.image` itself. Any other depth image goes to the last branch, where only
    // `transient_allowed` counts.
    if (image == &vk.depth.image && SplitDepthReaders()) {
        const VkImageUsageFlags reads = SceneDepthReads();
        usage |= reads;
        if (transient_allowed && !reads) usage |= VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT;
    } else if (image == &vk.depth.image && vk_depth_texture_supported()) {
        // The scene depth reaches the depth-sample image by the pass's resolve, or else by a copy.
        if (!(vk.msaa && vk.depth_resolve)) usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    } else if (transient_allowed) {
        usage |= VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT;
    }
    *image = CreateImage(width, height, samples, vk.depth_format, usage);
    VkMemoryRequirements requirements{};
    vk_get_image_memory_requirements(*image, &requirements);
    // The attachment view covers stencil as well when the display has it, unlike the depth-only
    // views made for sampling.
    const VkImageAspectFlags aspect =
        Stencil() ? VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT : VK_IMAGE_ASPECT_DEPTH_BIT;
    vk_add_attachment(*image, view, usage, &requirements, vk.depth_format, aspect, kDepthAttachment);
}

// Always single-sample and never transient, since the depth drawn in one pass is sampled later and
// has to stay in memory.
void vk_create_sampled_depth_image(uint32_t width, uint32_t height, VkImage* image, VkImageView* view) {
    constexpr VkImageUsageFlags usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    *image = CreateImage(width, height, VK_SAMPLE_COUNT_1_BIT, vk.depth_format, usage);
    VkMemoryRequirements requirements{};
    vk_get_image_memory_requirements(*image, &requirements);
    vk_add_attachment(*image, view, usage, &requirements, vk.depth_format, VK_IMAGE_ASPECT_DEPTH_BIT, kShaderRead);
}

void vk_alloc_attachments() {
    // Starts a new list over the old entries. The old images and memory aren't released here.
    vk.attachment_count = 0;
    vk.stats.attachment_transient_bytes = vk.stats.attachment_lazy_bytes = 0;
    // Reset before anything is created, so an atlas that is no longer wanted doesn't keep its old
    // state.
    for (vk_shadow_atlas* atlas : {&vk.dlight, &vk.spot, &vk.csm}) vk_reset_shadow_atlas(*atlas);
    vk.menu_blur_width = vk.menu_blur_height = {};
    if (vk.fbo) CreateOffScreenTargets();
    CreateSceneDepth();
    CreateShadowAtlases();
    if (!vk.attachment_count) return;

    if (vk_hooks().attachments_in_one_block) {
        AllocateOneBlock();
    } else {
        // One kind can need several chunks when its targets share no memory type. Each successful
        // call binds at least one target, so the inner loop ends once none of that kind is left.
        for (MemoryPass pass : kMemoryPasses) {
            while (vk_alloc_attachment_chunk(pass)) {
            }
        }
    }
    // A target without memory has no view either, so this stops before the layout changes and
    // naming below use it.
    for (uint32_t i = 0; i < vk.attachment_count; ++i) {
        if (!vk.attachments[i].bound) R_Fatal("Vulkan: attachment memory allocation failed");
    }
    MoveToFinalLayouts();
    NameTargets();
    // The image handles and views now live in `vk` itself, so the list is no longer needed. The
    // three steps above all walk it and must come first.
    vk.attachment_count = 0;
    CreateDepthReadView();
    // Reported as the whole creation of the render targets, which the allocation above ends.
    vk_hooks().note_objects(vk_object_group::kAttachments, vk_object_event::kCreate, "vk_create_attachments");
}

// Answers from the settings and the depth format alone. It can be true even though no atlas gets
// created, because the layout may not fit the largest texture size.
bool vk_shadow_atlases_wanted() {
    return vk_depth_format_sampleable() && (DlightAtlasWanted() || SpotAtlasWanted() || CsmAtlasWanted());
}

bool vk_scene_resumable() {
    // The shadow atlas passes interrupt the scene pass, and so does each step of the off-screen chain.
    const bool atlases = vk.dlight.view || vk.spot.view || vk.csm.view || vk_shadow_atlases_wanted();
    return vk.fbo || atlases;
}

// `liquid` comes from the caller, while the other reasons are read here. A true result stops
// CreateSceneDepth from allowing a transient depth image.
bool vk_scene_depth_kept(bool liquid) {
    return r_bloom->integer || r_motionBlur->integer || vk_depth_texture_supported() || liquid || vk_scene_resumable();
}

bool vk_depth_texture_wanted() {
    // A hook supplied by the module replaces the settings test below entirely.
    if (DepthRules().copy_wanted) return DepthRules().copy_wanted();
    // r_liquid counts only together with r_fbo; the other effects ask for the depth texture by
    // themselves.
    return r_depthFade->integer || r_celShadingWorld->integer || r_globalFog->integer || r_underwater->integer ||
           (r_fbo->integer && r_liquid->integer);
}

bool vk_depth_texture_supported() {
    // More than two descriptor sets must be bindable at once. A multisampled depth image can't be
    // copied into the single-sample one, so with multisampling the render pass has to be able to
    // resolve depth.
    return vk_depth_texture_wanted() && vk.max_bound_descriptor_sets > 2 && (!vk.msaa || vk.depth_resolve);
}

// Supported means that the settings and device allow the depth texture; ready adds that its image,
// view and descriptor exist. vk_depth_texture_available further needs `depth_texture_filled`, so
// it can still be false when the texture is ready.
bool vk_depth_texture_ready() {
    return vk_depth_texture_supported() && vk.depth_sample.image && vk.depth_sample.view && vk.depth_fade_descriptor;
}

bool vk_depth_texture_available() { return vk_depth_texture_ready() && vk.depth_texture_filled; }

bool vk_depth_format_sampleable() {
    // An unset depth format is zero and gives false, so the answer means something only after
    // vk_choose_depth_format has run.
    return vk.depth_format && FormatHas(vk.depth_format, VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT, false);
}

bool vk_begin_dlight_shadow_atlas() {
    return BeginAtlasPass(vk.dlight, vk.framebuffers.dlight_shadow, kPassDlightShadow, AtlasExists(vk.dlight));
}

bool vk_begin_csm_shadow_atlas() {
    // Asks for a nonzero cascade count on top of what the dynamic-light atlas needs. Both atlases
    // are drawn with the same render pass and differ in framebuffer and pass kind.
    return BeginAtlasPass(vk.csm, vk.framebuffers.csm_shadow, kPassCsmShadow, AtlasExists(vk.csm) && vk.csm.count);
}
