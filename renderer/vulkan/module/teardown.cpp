/*
 * Takes the renderer down in layers: commands, then what belongs to the level and front end, then
 * the device with its objects, and last the instance. RE_Shutdown chooses how deep to go and
 * leaves the device part to vk_shutdown. All of it works on the shared `vk` state, whose device
 * and function pointers must outlive the objects made with them, so they are cleared only at the
 * end. Handles are set to null as they are destroyed, which lets the same function meet an object
 * that was never made or is already gone.
 */
#include <cstring>

#include "renderer/common/capture/screenshot.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/fonts/fonts.h"
#include "renderer/common/images/image.h"
#include "renderer/common/images/scratch_images.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/registration.h"
#include "renderer/common/shadows/shadow_passes.h"
#include "renderer/common/world/ad_cells.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/life_cycle.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/resources/kept_meshes.h"

namespace {

/// The commands that only this module adds, beside those of the front end.
constexpr const char* kModuleCommands[] = {"shaderstate", "vkinfo"};

/// r_device's changes when the device was made: another GPU needs the instance made anew.
int deviceChoiceAtStart = -1;

// Takes the handle by reference so that the caller's own copy becomes null; a second call then
// does nothing. Any other copy of the handle must be cleared by its holder. vk.device must still
// be alive.
template <typename Handle, typename Destroy>
void DestroyHandle(Handle& handle, Destroy destroy) {
    if (handle) destroy(vk.device, handle, nullptr);
    handle = VK_NULL_HANDLE;
}

void DestroyFramebuffer(VkFramebuffer& framebuffer) { DestroyHandle(framebuffer, vkDestroyFramebuffer); }

void DestroyCommandPools() {
    for (vk_upload_context& context : vk.upload_contexts) {
        DestroyHandle(context.command_pool, vkDestroyCommandPool);
        // A command buffer is freed together with its pool, so its handle is only cleared here.
        context.command_buffer = VK_NULL_HANDLE;
    }
    for (vk_frame& frame : vk.tess) {
        DestroyHandle(frame.command_pool, vkDestroyCommandPool);
        frame.command_buffer = VK_NULL_HANDLE;
    }
    DestroyHandle(vk.command_pool, vkDestroyCommandPool);
}

void DestroyDescriptorObjects() {
    // Destroying the pool frees the descriptor sets allocated from it, so they are not freed one
    // by one.
    DestroyHandle(vk.descriptor_pool, vkDestroyDescriptorPool);
    for (VkDescriptorSetLayout* layout : {&vk.set_layout_sampler, &vk.set_layout_uniform, &vk.set_layout_storage}) {
        DestroyHandle(*layout, vkDestroyDescriptorSetLayout);
    }
    for (VkPipelineLayout* layout : {&vk.pipeline_layout, &vk.pipeline_layout_storage, &vk.pipeline_layout_post_process,
                                     &vk.pipeline_layout_blend}) {
        DestroyHandle(*layout, vkDestroyPipelineLayout);
    }
}

void DestroyDeviceObjects() {
    // Vulkan forbids destroying objects that submitted work still uses, so this wait has to come
    // before all the rest.
    vk_wait_device_idle();
    vk_hooks().destroy_module_objects();
    vk_release_unused_objects(true);
    vk_destroy_cubemap_capture();
    vk_destroy_framebuffers();
    vk_release_pipelines(true);
    vk_destroy_render_passes();
    vk_destroy_attachments();
    vk_destroy_swapchain();
    vk_save_and_destroy_pipeline_cache();
    // Must precede DestroyCommandPools, because a pool may not be destroyed while one of its
    // command buffers is pending.
    vk_wait_upload_contexts("vk_shutdown");
    DestroyCommandPools();
    DestroyDescriptorObjects();
    vk_destroy_vbo();
    vk_destroy_kept_meshes();
    vk_destroy_staging_buffer();
    vk_release_geometry_buffers();
    vk_destroy_samplers();
    vk_destroy_sync_primitives();
    vk_destroy_storage_buffer();
    vk_hooks().note_objects(vk_object_group::kStorageBuffer, vk_object_event::kDestroy, "vk_destroy_storage_buffer");
    vk_destroy_shader_modules();
}

/// What belongs to the level and the front end, released before the device; `device_stays` when the device does
/// not follow.
void ReleaseLevel(bool device_stays) {
    // Runs while the device is still there, as the images and module resources need it to be
    // released. The module's begin and end hooks bracket vk_release_resources and are skipped when
    // no device was made, for example after a start that failed early.
    R_ReleaseAdCellQueries();
    R_ClearScreenshotRequests();
    R_ForgetScratchImages();
    R_ForgetCachedShadows();
    R_ForgetWorld();
    R_DestroyAllImages();
    const vk_level_release& module = vk_hooks().level_release;
    if (vk.device) module.begin(device_stays);
    vk_release_resources();
    if (vk.device) module.end(device_stays);
    R_ShutdownFonts();
}

}  // namespace

// Stores -1 while r_device is not registered. RE_Shutdown compares this count with the current
// one: noted at 3 and now 4 means that the setting was changed since.
void vk_note_device_choice() { deviceChoiceAtStart = r_device ? r_device->modificationCount : -1; }

void vk_shutdown(int code) {
    vk_hooks().note_life(vk_life_event::kShutdownBegin, "vk_shutdown");
    // The entry point is itself a pointer that is null until the device functions are loaded, so
    // it is tested before anything is destroyed through it.
    if (vkDestroyDevice) {
        if (vk.device) DestroyDeviceObjects();
        if (vk.device) vkDestroyDevice(vk.device, nullptr);
    }
    vk_clear_function_table();
    vk_hooks().clear_device_functions();
    // Resets all the state at once, vk.active included. It must follow vkDestroyDevice, which
    // reads vk.device, and the next vk_initialize starts from these defaults.
    vk = {};
    vk_forget_render_pass();
    if (code != kVkShutdownDevice) {
        // Comes before the instance functions are cleared, as destroying the instance needs them.
        vk_destroy_instance();
        vk_clear_instance_functions();
        vk_hooks().forget_instance();
    }
    vk_hooks().note_life(vk_life_event::kShutdownEnd, "vk_shutdown");
}

void RE_Shutdown(RendererShutdown depth) {
    R_Print("RE_Shutdown( %i )\n", depth);
    R_RemoveCommands();
    for (const char* command : kModuleCommands) services.RemoveCommand(command);
    int code = depth;
    // A changed r_device overrides the depth asked for. Even a call with kShutdownKeepContext then
    // releases the level as if the device goes, destroys device and instance, and passes true to
    // ShutdownVulkan.
    if (r_device && r_device->modificationCount != deviceChoiceAtStart) code = kShutdownUnloadDriver;
    ReleaseLevel(code == kShutdownKeepContext);
    if (code != kShutdownKeepContext) {
        vk_shutdown(code);
        // The engine's side is told only when the window is not to be kept, and only if it
        // supplied this service.
        if (code != kShutdownKeepWindow && services.ShutdownVulkan) {
            services.ShutdownVulkan(code == kShutdownUnloadDriver);
        }
        // Zeroes display.config.videoWidth too, which makes the next Backend_RegisterSettings
        // register the start-up rows again.
        display = {};
    }
    services.FreeRendererAllocations();
    renderer.registered = false;
    vk_forget_start();
}

void vk_destroy_framebuffers() {
    vk_framebuffer_set& set = vk.framebuffers;
    // With r_fbo the scene's framebuffers are one, shared by every swapchain image.
    const uint32_t ownEntries = vk.fbo ? 1 : kSwapchainImageSlots;
    // With r_fbo only slot 0 owns main and main_load; the other slots hold the same handles and
    // are merely cleared, since destroying them too would destroy one framebuffer several times.
    // Without it each slot owns its pair. The gamma framebuffers are per slot in both cases.
    // vk.fbo must still have the value it had when they were made.
    for (uint32_t i = 0; i < kSwapchainImageSlots; ++i) {
        if (i < ownEntries) {
            DestroyFramebuffer(set.main[i]);
            DestroyFramebuffer(set.main_load[i]);
        }
        set.main[i] = set.main_load[i] = VK_NULL_HANDLE;
        DestroyFramebuffer(set.gamma[i]);
    }
    for (VkFramebuffer& framebuffer : set.blur) DestroyFramebuffer(framebuffer);
    for (VkFramebuffer& framebuffer : set.menu_blur) DestroyFramebuffer(framebuffer);
    for (VkFramebuffer* framebuffer :
         {&set.screenmap, &set.liquid_snapshot, &set.capture, &set.bloom_extract, &set.motion_blur, &set.underwater,
          &set.dlight_shadow, &set.spot_shadow, &set.csm_shadow, &set.global_fog}) {
        DestroyFramebuffer(*framebuffer);
    }
    vk_hooks().note_objects(vk_object_group::kFramebuffers, vk_object_event::kDestroy, "vk_destroy_framebuffers");
}

void vk_destroy_render_passes() {
    vk_render_passes& passes = vk.render_pass;
    for (VkRenderPass* pass :
         {&passes.main, &passes.main_load, &passes.bloom_extract, &passes.menu_blur, &passes.post_bloom,
          &passes.screenmap, &passes.liquid_snapshot, &passes.gamma, &passes.capture, &passes.motion_blur,
          &passes.underwater, &passes.dlight_shadow, &passes.global_fog}) {
        DestroyHandle(*pass, vkDestroyRenderPass);
    }
    for (VkRenderPass& pass : passes.blur) DestroyHandle(pass, vkDestroyRenderPass);
    vk_hooks().note_objects(vk_object_group::kRenderPasses, vk_object_event::kDestroy, "vk_destroy_render_passes");
}

void vk_destroy_image_and_view(VkImage& image, VkImageView& view) {
    DestroyHandle(image, vkDestroyImage);
    DestroyHandle(view, vkDestroyImageView);
}

// Empties the atlas but keeps its descriptor set, which belongs to the descriptor pool and not to
// the image. The generation moves on by one and skips 0 when it wraps: 7 becomes 8, and 4294967295
// becomes 1.
void vk_reset_shadow_atlas(vk_shadow_atlas& atlas) {
    vk_destroy_image_and_view(atlas.image, atlas.view);
    const VkDescriptorSet descriptor = atlas.descriptor;
    const uint32_t generation = atlas.generation + 1;
    atlas = {};
    atlas.descriptor = descriptor;
    atlas.generation = generation ? generation : 1;
}

void vk_destroy_attachments() {
    vk_render_targets& targets = vk;
    const auto destroy = [](vk_image_target& target) { vk_destroy_image_and_view(target.image, target.view); };
    // The second view of the scene depth goes before the image it shows.
    DestroyHandle(targets.depth_read_view, vkDestroyImageView);
    for (vk_image_target* target :
         {&targets.color, &targets.msaa_color, &targets.depth, &targets.depth_sample, &targets.capture,
          &targets.motion_blur, &targets.underwater, &targets.screenMap.color, &targets.screenMap.msaa_color,
          &targets.screenMap.depth, &targets.liquidSnapshot.color}) {
        destroy(*target);
    }
    for (vk_image_target& target : targets.bloom) destroy(target);
    for (vk_image_target& target : targets.menu_blur) destroy(target);
    for (vk_shadow_atlas* atlas : {&targets.dlight, &targets.spot, &targets.csm}) vk_reset_shadow_atlas(*atlas);
    // The memory goes after the images and views above, so that no image is left bound to memory
    // already freed.
    for (uint32_t i = 0; i < vk.image_memory_count; ++i) vk_free_allocation(&vk.image_memory[i]);
    vk.image_memory_count = 0;
    vk.attachment_count = 0;
    vk_hooks().note_objects(vk_object_group::kAttachments, vk_object_event::kDestroy, "vk_destroy_attachments");
}

void vk_destroy_samplers() {
    for (uint32_t i = 0; i < vk.samplers_count; ++i) {
        DestroyHandle(vk.samplers[i], vkDestroySampler);
        // The key goes with its sampler, so that no key is left describing a destroyed one.
        vk.sampler_keys[i] = {};
    }
    vk.samplers_count = 0;
}

void vk_destroy_host_buffer(vk_staging_buffer& buffer) {
    // An empty buffer has nothing to free, so unused stream buffers may be passed.
    if (!buffer.handle) return;
    DestroyHandle(buffer.handle, vkDestroyBuffer);
    vk_free_allocation(&buffer.allocation);
    // The pointer led into the memory just given back, so it must not be used again.
    buffer.mapped = nullptr;
    buffer.size = 0;
}

void vk_destroy_staging_buffer() {
    vk_destroy_host_buffer(vk.staging_buffer);
    for (vk_staging_buffer& buffer : vk.stream_buffers) vk_destroy_host_buffer(buffer);
}

void vk_destroy_vbo() {
    DestroyHandle(vk.vbo.vertex_buffer, vkDestroyBuffer);
    vk_free_allocation(&vk.vbo.allocation);
}

void vk_destroy_storage_buffer() {
    DestroyHandle(vk.storage.buffer, vkDestroyBuffer);
    vk_free_allocation(&vk.storage.allocation);
    vk.storage.buffer_ptr = nullptr;
}
