/*
 * Keeps the plain Vulkan module's table of functions, flags and call names, and the pointer to
 * whichever table is in use. Code that wants replaceable behaviour asks vk_hooks for the table and
 * calls or reads the member it needs. The pointer begins at the plain table, so the Vulkan module
 * itself has nothing to install. Another module passes its own table to vk_set_hooks before
 * R_Init, so that start-up already runs with its choices.
 */
#include "renderer/vulkan/module/hooks.h"

#include "renderer/common/engine/reports.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/physical_device.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/diagnostics.h"
#include "renderer/vulkan/module/life_cycle.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/post/post_passes.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/memory_rules.h"
#include "renderer/vulkan/resources/render_targets.h"
#include "renderer/vulkan/resources/textures.h"
#include "renderer/vulkan/shaders/spirv_modules.h"

namespace {

// The initialisers must follow the declaration order in hooks.h, and a member not named here, such
// as stores_srgb_textures, is null. Notifications with nothing to do are empty lambdas, so they
// can be called without a check; null is kept for members where it selects a rule, such as
// upload_stream, or where the call does not apply: reset_command_buffer goes with
// single_command_pool being false. The chunk size rule keeps the current size after a level that
// used 0 or 1 chunks and gives kLargeImageChunkSize after one that used 2 or more.
constexpr vk_backend_hooks kPlainHooks = {
    .module_name = "vk",
    .create_instance = vk_create_instance,
    .try_device = vk_try_device,
    .global_entry_points = vk_global_entry_points,
    .instance_entry_points = vk_instance_entry_points,
    .device_entry_points = vk_device_entry_points,
    .load_optional_device_functions = vk_load_optional_device_functions,
    .choose_formats = get_depth_format,
    .choose_multisampling = vk_choose_multisampling,
    .remake_lost_surface = false,
    .format_gates_restart = false,
    .gpu_timestamps = true,
    .clear_depth_every_view = false,
    .pipeline_cache_file = true,
    .liquid_waves_by_pass_strength = true,
    .single_command_pool = false,
    .reset_command_buffer = nullptr,
    .memory_profile = true,
    .warm_pipelines_after_restart = true,
    .swapchain_report_names_format = true,
    .descriptor_pool = {kDescriptorPoolSets, kDescriptorPoolSamplers, kDescriptorPoolUniformBuffers,
                        kDescriptorPoolStorageBuffers},
    .create_sync_objects = [] {},
    .destroy_sync_objects = [] {},
    .acquire_image = vk_acquire_frame_image,
    .link_frame_submission = [](const vk_frame&, bool, vk_submission_links&) {},
    .upload_stream = nullptr,
    .one_time_commands = nullptr,
    .staging_buffer_size = vk_staging_buffer_size_for,
    .staging_buffer_calls = {"vkCreateBuffer(vk.device, &buffer_desc, NULL, &vk.staging_buffer.handle)",
                             kAllocateMemoryCall,
                             "vkBindBufferMemory(vk.device, vk.staging_buffer.handle, "
                             "vk.staging_buffer.allocation.memory, 0)",
                             "vkMapMemory(vk.device, vk.staging_buffer.allocation.memory, 0, VK_WHOLE_SIZE, 0, &data)"},
    .geometry_buffer_calls =
        {kGeometryBufferCreateCall, kAllocateMemoryCall, kGeometryBufferBindCall,
         "vkMapMemory( vk.device, vk.geometry_buffer_allocation.memory, 0, VK_WHOLE_SIZE, 0, &data )"},
    .device_memory_calls = {.vbo_allocate = kAllocateMemoryCall,
                            .image_bind = "vkBindImageMemory(vk.device, image, chunk->allocation.memory, offset)",
                            .attachment_allocate = kAllocateMemoryCall,
                            .attachment_bind = "vkBindImageMemory( vk.device, attachments[i].descriptor, "
                                               "allocation.memory, attachments[i].memory_offset )"},
    .readback_image_calls = {kReadBackCreateCall, kAllocateMemoryCall,
                             "vkBindImageMemory(vk.device, dstImage, memory.memory, 0)",
                             "vkMapMemory( vk.device, memory.memory, 0, VK_WHOLE_SIZE, 0, (void**)&data )"},
    // A level that needed more than one chunk gets larger ones from then on.
    .next_image_chunk_size = [](uint32_t chunks_used, VkDeviceSize,
                                VkDeviceSize current) { return chunks_used > 1 ? kLargeImageChunkSize : current; },
    .place_image = [](std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                      const VkMemoryRequirements& requirements,
                      VkDeviceSize) { return vk_place_image(chunks, memory_type, requirements); },
    .image_chunk_name = "world image memory chunk",
    .attachments_in_one_block = false,
    .direct_descriptor_slots = false,
    .rebind_uniform_each_push = false,
    .setup_depth_fade = RB_SetupDepthFade,
    .main_load_variant = true,
    .vbo_own_staging = false,
    .storage_layout_name = nullptr,
    .note_render_pass = [](VkRenderPass, bool) {},
    .note_restart_deferred = [](const char*, VkResult, const char*) {},
    .restart_in_progress = [] { return false; },
    .note_objects = [](vk_object_group, vk_object_event, const char*) {},
    .note_life = [](vk_life_event, const char*) {},
    .note_pass = [](vk_command_pass) {},
    .note_passes_end = [](bool) {},
    .register_settings = [] {},
    .changed_settings = vk_changed_rows,
    .offers_test_lights = true,
    .vk_info = R_VkInfo_f,
    .create_module_objects = [] {},
    .destroy_module_objects = [] {},
    .level_release = {.begin = [](bool) {}, .end = [](bool) {}},
    .clear_device_functions = [] {},
    .forget_instance = [] {},
    .view_is_traced = [] { return false; },
    .surface_is_traced = [](const DrawSurface&) { return false; },
    .trace_view = [] {},
    .begin_view = [](bool) {},
    .before_batch_stages = [] {},
    .scene_depth = {.copy_wanted = nullptr,
                    .view_wanted = nullptr,
                    .fog_pass_wanted = nullptr,
                    .copy_name = "depth fade attachment",
                    .copy_descriptor_name = "depth fade descriptor",
                    .compositor_name = "Vulkan",
                    .draw_global_fog = vk_draw_global_fog,
                    .copy_for_primary_view_only = false},
    .gfx_info = R_VkGfxInfo,
    .gamma_info = R_PrintGammaInfo,
    .spirv_modules = vk_spirv_modules,
    .post_modules_required = false,
    .analytic_fog = nullptr,
};

// The only state in this code that changes. Its initial value is a constant address, so it is set
// before any constructor of a static object runs and vk_hooks never meets a null pointer at
// start-up.
const vk_backend_hooks* current = &kPlainHooks;

}  // namespace

// Gives the plain table whatever was installed since, so a module can copy it, change the members
// it cares about and install the copy.
const vk_backend_hooks& vk_default_hooks() { return kPlainHooks; }
// Looks the pointer up at each call. A reference kept from before vk_set_hooks goes on naming the
// earlier table, so callers should ask again rather than hold on to it.
const vk_backend_hooks& vk_hooks() { return *current; }
// Stores the address and copies nothing, so a temporary must not be passed: it would be gone at
// the end of the statement. The new table replaces the old one whole, and a member left null in it
// does not fall back to the plain table's.
void vk_set_hooks(const vk_backend_hooks& hooks) { current = &hooks; }
