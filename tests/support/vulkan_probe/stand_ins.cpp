// What the probe stands in for: the render targets, render passes and uploads that the rest of the module makes, cut
// down to a depth image and the scene passes that draw straight into the swapchain, and the front end's releases.
#include <cstdio>

#include "renderer/common/engine/reports.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/diagnostics.h"
#include "renderer/vulkan/module/life_cycle.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/pipelines/pipeline_cache.h"
#include "renderer/vulkan/post/post_passes.h"
#include "renderer/vulkan/post/post_pipelines.h"
#include "renderer/vulkan/resources/kept_meshes.h"
#include "renderer/vulkan/resources/texture_rules.h"

// SetCvars points six of these at records. r_dither and r_hdrDisplayPaperWhite are not in its
// table and start out null.
CvarRecord *r_dither, *r_presentBits, *r_device, *r_hdrDisplay, *r_hdrDisplayPaperWhite, *r_hdrDisplayMaxLuminance,
    *r_hdrDisplayMaxCLL, *r_hdrDisplayMaxFALL;

namespace {

// Five seconds. The number does not fit in 32 bits, so the type has to stay 64 bits wide.
constexpr uint64_t kUploadTimeoutNs = 5'000'000'000;

/// The scene pass, cleared or loaded, drawing into a swapchain image and the depth image.
VkRenderPass MakePass(VkAttachmentLoadOp load) {
    VkAttachmentDescription attachments[2] = {};
    attachments[0].format = vk.present_format.format;
    attachments[0].samples = VK_SAMPLE_COUNT_1_BIT;
    attachments[0].loadOp = load;
    attachments[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachments[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachments[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // The image enters and leaves in the same layout, so a cleared pass can be followed by a
    // loaded one, or by presentation, with no barrier between. Probe_Start gives the same layout
    // as the one that swapchain images begin in.
    attachments[0].initialLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    attachments[0].finalLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    // The copy carries over the sample count, the load operation and the stencil operations, so
    // depth is cleared or loaded together with colour. Only what differs is set below.
    attachments[1] = attachments[0];
    attachments[1].format = vk.depth_format;
    attachments[1].storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // The pass does not move the depth image out of this layout, so the image must already be in
    // it; vk_alloc_attachments sees to that.
    attachments[1].initialLayout = attachments[1].finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    // The first number is an index into the attachments: 0 is colour and 1 is depth. The views in
    // vk_create_framebuffers have to keep this order.
    const VkAttachmentReference color = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference depth = {1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &color;
    subpass.pDepthStencilAttachment = &depth;
    // All framebuffers share the one depth image, so a pass must wait for the colour output and
    // depth tests of the work before it. Both test stages are named because depth can be read or
    // written in either.
    const VkSubpassDependency dependency = {
        VK_SUBPASS_EXTERNAL,
        0,
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
            VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
            VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
        VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
        VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
            VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
        0};
    VkRenderPassCreateInfo info = {VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.attachmentCount = 2;
    info.pAttachments = attachments;
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = 1;
    info.pDependencies = &dependency;
    VkRenderPass pass{};
    VK_CHECK(vkCreateRenderPass(vk.device, &info, nullptr, &pass));
    return pass;
}

}  // namespace

// Takes the first format that can be a depth attachment with optimal tiling. Vulkan requires
// support for at least one of these two, so the loop finds one. Neither has stencil bits, which is
// why the depth aspect alone is enough for the view and the layout change. It must run before the
// depth image and the render passes are made, as both read vk.depth_format.
void get_depth_format(VkPhysicalDevice physical_device) {
    for (VkFormat format : {VK_FORMAT_X8_D24_UNORM_PACK32, VK_FORMAT_D32_SFLOAT}) {
        VkFormatProperties properties{};
        vkGetPhysicalDeviceFormatProperties(physical_device, format, &properties);
        if (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) {
            vk.depth_format = format;
            return;
        }
    }
}
/// The probe registers no settings of the module's and prints no reports.
std::span<const CvarRow> vk_changed_rows() { return {}; }
void R_VkInfo_f() {}
void R_VkGfxInfo() {}
void R_PrintGammaInfo() {}
/// Nor does it draw the fog overlay, place texture images or fade stages with depth.
void vk_draw_global_fog() {}
// The index returned is one past the last chunk, so it names none of them: with three chunks it is
// 3, with none it is 0.
vk_chunk_place vk_place_image(std::span<const vk_image_chunk> chunks, uint32_t, const VkMemoryRequirements&) {
    return {uint32_t(chunks.size()), 0};
}
bool RB_SetupDepthFade(UBO&, const ShaderPass*, vk_material_descriptors&) { return false; }
/// Nor does it draw models, whose arrays it would keep.
void vk_destroy_kept_meshes() {}
/// The probe draws straight into the swapchain, one sample a pixel.
void vk_choose_multisampling(const VkPhysicalDeviceLimits&) { vk.msaa = false; }
void vk_choose_scaled_output() {}
// The text is the format's number, such as "#44" for format 44. The longest, a sign and ten
// digits, takes 13 bytes with the mark and the terminator. The buffer is shared between calls, so
// a name must be used or copied before the next one is asked for.
const char* vk_format_name(VkFormat format) {
    static char text[16];
    std::snprintf(text, sizeof(text), "#%i", int(format));
    return text;
}
// Allocates exactly one buffer, as the caller's pointer has room for one handle. The buffer
// belongs to the pool and goes when the pool is destroyed.
void vk_allocate_command_buffer(VkCommandPool pool, VkCommandBuffer* command_buffer, const char*) {
    const VkCommandBufferAllocateInfo info = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, pool,
                                              VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    VK_CHECK(vkAllocateCommandBuffers(vk.device, &info, command_buffer));
}
// Every upload uses the first context. Resetting its pool is allowed because the submission below
// waits for the device, so no earlier upload is still running. A begin must be followed by its
// submit before the next begin, or the reset throws away what was recorded.
VkCommandBuffer vk_begin_upload_command_buffer() {
    vk_upload_context& context = vk.upload_contexts[0];
    VK_CHECK(vkResetCommandPool(vk.device, context.command_pool, 0));
    const VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                            VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    VK_CHECK(vkBeginCommandBuffer(context.command_buffer, &begin));
    return context.command_buffer;
}
void vk_submit_upload_command_buffer(VkCommandBuffer command_buffer, const char*) {
    vk_upload_context& context = vk.upload_contexts[0];
    VK_CHECK(vkEndCommandBuffer(command_buffer));
    VkSubmitInfo submit = {VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &command_buffer;
    // Vulkan takes only an unsignalled fence here, which the reset at the end of the previous
    // upload provides.
    VK_CHECK(vkQueueSubmit(vk.queue, 1, &submit, context.fence));
    // Waiting here makes each upload complete on return, so callers may use the result or free its
    // source at once. It is also what lets the next upload reset the same pool.
    VK_CHECK(vkWaitForFences(vk.device, 1, &context.fence, VK_TRUE, kUploadTimeoutNs));
    VK_CHECK(vkResetFences(vk.device, 1, &context.fence));
}
// Each submission has already waited for its own fence, so no upload is left to wait for.
void vk_wait_upload_contexts(const char*) {}
// One-shot commands borrow the upload context, so the two kinds cannot be recorded at the same
// time.
VkCommandBuffer vk_begin_one_shot_commands() { return vk_begin_upload_command_buffer(); }
void vk_submit_one_shot_commands(VkCommandBuffer command_buffer, const char* site) {
    vk_submit_upload_command_buffer(command_buffer, site);
}
// Resetting the pool resets all its command buffers, so the buffer passed in needs no reset of its
// own. None of them may still be running on the device. The counter is left as it is.
void vk_reset_commands(VkCommandPool own_pool, VkCommandBuffer, uint32_t&) {
    VK_CHECK(vkResetCommandPool(vk.device, own_pool, 0));
}
VkDeviceSize vk_staging_buffer_size_for(VkDeviceSize requested) { return requested; }
// Waits for no earlier work and carries no earlier writes over, so whoever used the image before
// must already be done with it. For a depth attachment the first depth tests wait for the change.
// For any other layout the transfer stage waits, and no access is named. All mip levels and layers
// change together.
void vk_change_image_layout(VkCommandBuffer command_buffer, VkImage image, VkImageAspectFlags aspect,
                            VkImageLayout old_layout, VkImageLayout new_layout, VkPipelineStageFlags) {
    VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = 0;
    barrier.dstAccessMask = new_layout == VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL
                                ? VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT
                                : 0;
    barrier.oldLayout = old_layout;
    barrier.newLayout = new_layout;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
    const VkPipelineStageFlags destination = new_layout == VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL
                                                 ? VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT
                                                 : VK_PIPELINE_STAGE_TRANSFER_BIT;
    vkCmdPipelineBarrier(command_buffer, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, destination, 0, 0, nullptr, 0, nullptr, 1,
                         &barrier);
}
// Accepts null and an allocation without memory. Clearing the record afterwards makes a second
// call on it harmless instead of freeing the same memory twice.
void vk_free_allocation(vk_allocation* allocation) {
    if (allocation && allocation->memory) vkFreeMemory(vk.device, allocation->memory, nullptr);
    if (allocation) *allocation = {};
}
// Makes the depth image at the video size, gives it memory, then makes its view and puts it into
// the layout that the render passes expect. The memory must be bound before the view is made. The
// final submission waits, so the image is ready for a frame on return.
void vk_alloc_attachments() {
    const VkImageCreateInfo image = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                     nullptr,
                                     0,
                                     VK_IMAGE_TYPE_2D,
                                     vk.depth_format,
                                     {uint32_t(display.config.videoWidth), uint32_t(display.config.videoHeight), 1},
                                     1,
                                     1,
                                     VK_SAMPLE_COUNT_1_BIT,
                                     VK_IMAGE_TILING_OPTIMAL,
                                     VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                                     VK_SHARING_MODE_EXCLUSIVE,
                                     0,
                                     nullptr,
                                     VK_IMAGE_LAYOUT_UNDEFINED};
    VK_CHECK(vkCreateImage(vk.device, &image, nullptr, &vk.depth.image));
    VkMemoryRequirements requirements{};
    vkGetImageMemoryRequirements(vk.device, vk.depth.image, &requirements);
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(vk.physical_device, &memory);
    // Finds the lowest memory type that the image accepts: bits 1100 in binary give type 2. Vulkan
    // sets at least one bit, so the search ends.
    uint32_t type = 0;
    while (!(requirements.memoryTypeBits & (1u << type))) ++type;
    const VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, requirements.size, type};
    // The image has this block to itself, bound at offset 0, and is entered as the one block in
    // use.
    VK_CHECK(vkAllocateMemory(vk.device, &allocate, nullptr, &vk.image_memory[0].memory));
    vk.image_memory_count = 1;
    VK_CHECK(vkBindImageMemory(vk.device, vk.depth.image, vk.image_memory[0].memory, 0));
    VkImageViewCreateInfo view = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = vk.depth.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = vk.depth_format;
    view.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    VK_CHECK(vkCreateImageView(vk.device, &view, nullptr, &vk.depth.view));
    // The old layout is undefined because a new image holds nothing worth keeping.
    const VkCommandBuffer command_buffer = vk_begin_upload_command_buffer();
    vk_change_image_layout(command_buffer, vk.depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                           VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0);
    vk_submit_upload_command_buffer(command_buffer, "attachments");
}
// The two passes differ only in how they load, which does not affect compatibility in Vulkan, so
// pipelines made for one can be used with the other.
void vk_create_render_passes() {
    vk.render_pass.main = MakePass(VK_ATTACHMENT_LOAD_OP_CLEAR);
    vk.render_pass.main_load = MakePass(VK_ATTACHMENT_LOAD_OP_LOAD);
}
// Makes two framebuffers for each swapchain image, one per pass, so three images give six. The
// depth view is the same in all of them. The size is the window's, and the depth image, made at
// the video size, must be at least as large.
void vk_create_framebuffers() {
    for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
        const VkImageView views[2] = {vk.swapchain_image_views[i], vk.depth.view};
        VkFramebufferCreateInfo info = {VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
        info.attachmentCount = 2;
        info.pAttachments = views;
        info.width = uint32_t(display.windowWidth);
        info.height = uint32_t(display.windowHeight);
        info.layers = 1;
        info.renderPass = vk.render_pass.main;
        VK_CHECK(vkCreateFramebuffer(vk.device, &info, nullptr, &vk.framebuffers.main[i]));
        info.renderPass = vk.render_pass.main_load;
        VK_CHECK(vkCreateFramebuffer(vk.device, &info, nullptr, &vk.framebuffers.main_load[i]));
    }
}
// Nothing of these exists in the probe, so there is nothing to make or release.

void vk_update_attachment_descriptors() {}
void vk_create_post_pipelines() {}
void vk_warm_pipelines(bool) {}
void vk_destroy_cubemap_capture() {}
void vk_release_pipelines(bool) {}
void vk_save_and_destroy_pipeline_cache() {}
void vk_release_geometry_buffers() {}
void vk_create_geometry_buffers(VkDeviceSize) {}
void vk_write_uniform_descriptor(VkDescriptorSet, VkBuffer) {}
void vk_destroy_shader_modules() {}
void vk_release_resources() {}
void R_VboResetStatistics() {}
void RB_Bloom() {}
// Reports a face of zero pixels; the capture below succeeds without doing anything.
uint32_t vk_cubemap_capture_face_size() { return 0; }
bool vk_capture_cubemap_face(int, uint32_t) { return true; }
void vk_cancel_cubemap_capture() {}
bool R_LevelshotPending() { return false; }
bool R_ScreenshotPending() { return false; }
void vk_bind_color_grade_lut() {}
// Writes through vk.cmd, which must therefore point at a frame, as it does once Probe_Start has
// set it.
void vk_forget_viewport_state() { vk.cmd->depth_range = vk_depth_range::kNone; }
void R_RemoveCommands() {}
void R_ReleaseAdCellQueries() {}
void R_ClearScreenshotRequests() {}
void R_ForgetScratchImages() {}
void R_ForgetWorld() {}
void R_DestroyAllImages() {}
void R_ShutdownFonts() {}
void vk_forget_start() {}
