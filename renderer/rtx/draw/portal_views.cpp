/*
 * Saves the scene colour that portal and mirror views drew earlier in a frame, and draws it back
 * over the portal surfaces of a traced view. rtx_begin_view runs at the start of each view: it
 * notes portal views by frame number and, for a traced view in such a frame, makes the image if
 * needed and records the copy. rtx_restore_portal_views then runs before a batch's stages and acts
 * only while copyKept is set. One image, its descriptor set and two flags are shared by all of
 * this, and rtx_destroy_portal_view_copy frees them and permits a new attempt after a failure.
 */
#include "renderer/rtx/draw/portal_views.h"

#include <algorithm>
#include <array>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/resources/device_memory.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/post/post_passes.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/image_info.h"
#include "renderer/vulkan/resources/memory.h"
#include "renderer/vulkan/resources/textures.h"

namespace {

// The image is the target of vkCmdCopyImage and is then sampled by the restore draw, so it needs
// both uses and no attachment use.
constexpr VkImageUsageFlags kCopyUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
constexpr VkImageSubresourceLayers kColorLayers = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
/// The copy is read pixel for pixel: nearest, clamped, at the base level.
constexpr vk_sampler_key kCopySampler = {VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, vk_mag_filter::kNearest,
                                         vk_min_mode::kNearest, 1, 1};
constexpr int kNoFrame = -1;

/// The scene colour as the views through portals left it, the size and format of the scene colour image.
struct PortalViewCopy {
    VkImage image;
    VkDeviceMemory memory;
    VkImageView view;
    VkDescriptorPool pool;
    // Made last, so a non-null set means the whole copy is complete; CopyReady relies on that. It
    // is freed with its pool, not by itself.
    VkDescriptorSet set;
    // The size and format the image was made with, compared in CopyReady with those the scene has
    // now.
    uint32_t width;
    uint32_t height;
    VkFormat format;
};

PortalViewCopy copy;
/// The frame in which a view through a portal or a mirror was last drawn.
int portalViewFrame = kNoFrame;
/// The traced view being drawn holds in the copy the portal views of its frame.
bool copyKept = false;
/// Making the copy failed: it is not tried again until the device's objects are made again.
bool copyUnavailable = false;

// Also takes down a half-made copy, since each handle is tested first. The view goes before its
// image and the image before its memory. The GPU must have finished with these objects, so callers
// wait before they come here with a copy that has been used.
void ReleaseCopy() {
    if (copy.pool) vkDestroyDescriptorPool(vk.device, copy.pool, nullptr);
    if (copy.view) vkDestroyImageView(vk.device, copy.view, nullptr);
    if (copy.image) vkDestroyImage(vk.device, copy.image, nullptr);
    if (copy.memory) vkFreeMemory(vk.device, copy.memory, nullptr);
    copy = {};
    // Without this a later portal batch would bind a descriptor set that no longer exists.
    copyKept = false;
}

// Returns false in every case, so a creation step can warn, undo the earlier steps and report
// failure in one return statement. The flag set here also keeps the warning from being repeated
// for each traced view.
bool Failed(const char* what, VkResult result) {
    R_Warn("RTX RT: %s for the portal view copy failed: %s; mirrors and portals show the trace\n", what,
           vk_result_name(result));
    ReleaseCopy();
    copyUnavailable = true;
    return false;
}

// Reads the size and format that CopyReady has already stored in the copy.
bool CreateImage() {
    const VkImageCreateInfo desc =
        vk_image_2d_info({.format = copy.format, .width = copy.width, .height = copy.height, .usage = kCopyUsage});
    VkResult result = vkCreateImage(vk.device, &desc, nullptr, &copy.image);
    if (result != VK_SUCCESS) return Failed("vkCreateImage", result);

    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(vk.device, copy.image, &requirements);
    result = rtx_try_allocate_memory(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, nullptr, &copy.memory);
    if (result != VK_SUCCESS) return Failed("vkAllocateMemory", result);
    result = vkBindImageMemory(vk.device, copy.image, copy.memory, 0);
    if (result != VK_SUCCESS) return Failed("vkBindImageMemory", result);

    // The view comes after the bind, because Vulkan wants memory behind an image before a view of
    // it is made.
    const VkImageViewCreateInfo view = vk_image_view_2d_info(copy.image, copy.format);
    result = vkCreateImageView(vk.device, &view, nullptr, &copy.view);
    if (result != VK_SUCCESS) return Failed("vkCreateImageView", result);
    vk_name(VK_OBJECT_TYPE_IMAGE, copy.image, "portal view copy");
    return true;
}

/// A pool of its own: the shared pool is reset with the textures, and the copy outlives them.
bool CreateDescriptor() {
    const VkDescriptorPoolSize size = {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
    VkDescriptorPoolCreateInfo pool = {VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pool.maxSets = 1;
    pool.poolSizeCount = 1;
    pool.pPoolSizes = &size;
    VkResult result = vkCreateDescriptorPool(vk.device, &pool, nullptr, &copy.pool);
    if (result != VK_SUCCESS) return Failed("vkCreateDescriptorPool", result);

    VkDescriptorSetAllocateInfo allocation = {VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    allocation.descriptorPool = copy.pool;
    allocation.descriptorSetCount = 1;
    // The same layout as for ordinary sampled textures, so the set can be bound to a texture slot
    // in the restore.
    allocation.pSetLayouts = &vk.set_layout_sampler;
    result = vkAllocateDescriptorSets(vk.device, &allocation, &copy.set);
    if (result != VK_SUCCESS) return Failed("vkAllocateDescriptorSets", result);

    // Needs the view from CreateImage, which is why CopyReady runs that first.
    vk_write_image_descriptor(copy.set, copy.view, vk_find_sampler(kCopySampler));
    return true;
}

// Clamped before the cast: a width of 0 would be an invalid image extent, and -1 would turn into
// 4294967295. Both give 1.
uint32_t SceneWidth() { return uint32_t(std::max(display.config.videoWidth, 1)); }
uint32_t SceneHeight() { return uint32_t(std::max(display.config.videoHeight, 1)); }

/// The copy matches the scene colour image, made again after the swapchain changed that.
bool CopyReady() {
    if (copyUnavailable) return false;
    // A copy made at 1920 by 1080 is used again from frame to frame until the display's size or
    // the colour format differs.
    if (copy.set && copy.width == SceneWidth() && copy.height == SceneHeight() && copy.format == vk.color_format)
        return true;
    // Frames already submitted may still read the old image. If the wait fails the old copy stays
    // as it is and only this view goes without; copyUnavailable is not set, so the next view tries
    // again.
    if (copy.image && !vk_rt_wait_gpu("portal view copy resize")) return false;
    ReleaseCopy();
    // Set after ReleaseCopy, which zeroes the whole struct, and before CreateImage, which reads
    // them.
    copy.width = SceneWidth();
    copy.height = SceneHeight();
    copy.format = vk.color_format;
    return CreateImage() && CreateDescriptor();
}

// Both images change layout in one call, the scene colour and the copy, on each side of the
// transfer.
void Barrier(VkPipelineStageFlags from, VkPipelineStageFlags to, const std::array<VkImageMemoryBarrier, 2>& barriers) {
    vkCmdPipelineBarrier(vk.cmd->command_buffer, from, to, 0, 0, nullptr, 0, nullptr, uint32_t(barriers.size()),
                         barriers.data());
}

// The scene colour is written as an attachment and sampled in fragment shaders, and the copy is
// sampled there too, so this mask serves both images before and after the transfer.
constexpr VkPipelineStageFlags kSceneStages =
    VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
constexpr VkAccessFlags kSceneAccess =
    VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;

/// Copies the scene colour, between two halves of the scene pass.
void KeepSceneColor() {
    // Vulkan does not allow an image copy inside a render pass, so the pass is ended here and
    // resumed once both images can be sampled again.
    vk_end_render_pass();
    // The copy starts from the undefined layout because its old contents are overwritten in full,
    // which also suits an image never used before. An earlier restore may still be sampling it;
    // the fragment stage in kSceneStages makes the transfer wait for that.
    const std::array<VkImageMemoryBarrier, 2> before = {
        vk_color_image_barrier(vk.color.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                               VK_ACCESS_TRANSFER_READ_BIT),
        vk_color_image_barrier(copy.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                               VK_ACCESS_TRANSFER_WRITE_BIT)};
    Barrier(kSceneStages, VK_PIPELINE_STAGE_TRANSFER_BIT, before);
    const VkImageCopy region = {kColorLayers, {}, kColorLayers, {}, {copy.width, copy.height, 1}};
    vkCmdCopyImage(vk.cmd->command_buffer, vk.color.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, copy.image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // The scene colour was only read by the transfer, so it has no writes to make available and
    // its source access is 0; the copy was written, so its source access names the transfer write.
    const std::array<VkImageMemoryBarrier, 2> after = {
        vk_color_image_barrier(vk.color.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                               VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, kSceneAccess),
        vk_color_image_barrier(copy.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                               VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                               VK_ACCESS_SHADER_READ_BIT)};
    Barrier(VK_PIPELINE_STAGE_TRANSFER_BIT, kSceneStages, after);
    vk_resume_main_render_pass();
    vk_forget_scene_draw_state();
}

/// The restore may be the first draw of the resumed pass, before any stage has pushed a uniform block.
void PushNeutralUniforms() {
    UBO block{};
    block.texFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    vk_push_stage_uniforms(block);
}

/// Looked up at each use: a definition registered after the start-up set is dropped with the map's.
vk_pipeline_index RestorePipeline(CullType culling) {
    // The culling is that of the portal surface's own shader, so the restore covers the same faces
    // as the stages drawn after it.
    vk_pipeline_def def{};
    def.shader_type = kShaderPortalRestore;
    def.face_culling = vk_face_culling(culling);
    return alloc_pipeline(0, def, false);
}

// Shadow, light and 2D batches are turned away before the sort is looked at. A true result also
// means that tess.shader is not null, which the restore relies on.
bool IsPortalBatch() {
    if (tess.casterPass || tess.lightPass || backEnd.projection2D || (backEnd.view.flags & kViewShadowMap))
        return false;
    return tess.shader && tess.shader->sort <= kSortPortal;
}

}  // namespace

void rtx_begin_view(bool traced) {
    copyKept = false;
    // Noted before the traced test, so a portal view drawn by raster counts as well. With a mirror
    // view in frame 120, the traced view after it finds 120 and copies; in frame 121 without a
    // mirror the numbers differ and no copy is made.
    if (backEnd.view.IsThroughPortal()) portalViewFrame = renderer.frameCount;
    if (!traced || portalViewFrame != renderer.frameCount || !CopyReady()) return;
    // Must come before the view draws anything, or its own pixels would be kept along with those
    // of the portal views.
    KeepSceneColor();
    copyKept = true;
}

void rtx_restore_portal_views() {
    if (!copyKept || !IsPortalBatch()) return;
    PushNeutralUniforms();
    vk_set_descriptor_slot(kSlotTexture0, copy.set);
    vk_set_pipeline(RestorePipeline(tess.shader->cullType));
    vk_upload_tess_indexes();
    // Positions are enough: the restore takes no texture coordinates from the surface.
    vk_upload_tess_geometry(GEOM_POSITION);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

void rtx_destroy_portal_view_copy() {
    ReleaseCopy();
    // The one place where a failed creation is forgiven, so new device objects get a fresh
    // attempt.
    copyUnavailable = false;
}
