/*
 * Builds the table of hooks by which the Vulkan back end calls into the ray-traced module, and
 * owns the frame graph, the lifetime ledger and the resize deferral that those hooks report to.
 * Back-end events arrive through NoteObjects, NoteLife and the pass hooks, while the module's own
 * code uses the free functions at the end; both reach the same three objects. Enumerators are
 * passed across by plain casts, which the static assertions keep valid. rtx_backend_hooks builds
 * the table at its first call and returns that same table afterwards.
 */
#include "renderer/rtx/module/spine_checks.h"

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/draw/depth_fade.h"
#include "renderer/rtx/draw/portal_views.h"
#include "renderer/rtx/draw/traced_view.h"
#include "renderer/rtx/module/level_release.h"
#include "renderer/rtx/post/post_rules.h"
#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/rtx/raytrace/pipeline.h"
#include "renderer/rtx/resources/depth_targets.h"
#include "renderer/rtx/resources/staging.h"
#include "renderer/rtx/settings/reports.h"
#include "renderer/rtx/settings/settings.h"
#include "renderer/rtx/settings/settings_rows.h"
#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/formats.h"
#include "renderer/rtx/spine/frame_graph.h"
#include "renderer/rtx/spine/frame_rules.h"
#include "renderer/rtx/spine/image_acquisition.h"
#include "renderer/rtx/spine/multisampling.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/rtx/spine/pass_markers.h"
#include "renderer/rtx/spine/submission_chain.h"
#include "renderer/rtx/spine/upload_stream.h"
#include "renderer/vulkan/core/vk.h"

namespace {

// The text goes through "%s" here and in Developer, so a percent sign in a message is printed and
// not taken for a format.
void Warn(const char* text) { R_Warn("%s", text); }
void Developer(const char* text) { R_DeveloperPrint("%s", text); }

// The level is given as a function that reads the setting, not as a value, so the sink can be a
// compile-time constant though settings are known only at run time.
constexpr rtx_diagnostics kFrameGraphSink = {[] { return rtx_setting("rtx_debug_framegraph"); }, Warn, Developer};
constexpr rtx_diagnostics kLedgerSink = {[] { return rtx_setting("rtx_debug_resource_lifetime"); }, Warn, Developer};

/// A resize deferral is reported once for each result, or every time at the ledger's tracing level.
constexpr rtx_diagnostics kDeferralSink = {[] { return rtx_setting("rtx_debug_resource_lifetime"); }, Warn, Developer};

/// The back end's one-shot work (first layouts, the static world buffer, the read-back) runs as the module's other
/// one-time work does.
constexpr vk_one_time_commands kOneTimeCommands = {
    .begin = vk_begin_one_time_commands,
    .submit = [](VkCommandBuffer command_buffer,
                 const char* site) { vk_submit_one_time_commands(command_buffer, site, true); },
};

/// One more set and image sampler than the Vulkan module's pool.
constexpr vk_descriptor_pool_sizes kDescriptorPool = {
    .sets = 2074, .image_samplers = 2071, .uniform_buffers = 2, .storage_buffers = 1};

// These three objects live as long as the module. The hooks below can therefore be lambdas without
// captures, which reach them by name.
rtx_frame_graph frameGraph(kFrameGraphSink);
vk_lifetime_ledger ledger(kLedgerSink);
rtx_resize_deferral deferral(kDeferralSink);

// The cast is valid because the assertions further down tie each object group to the ledger class
// of the same number. The number that vk_lifetime_create returns is not needed here and is
// dropped.
void NoteObjects(vk_object_group group, vk_object_event event, const char* site) {
    const int object_class = static_cast<int>(group);
    switch (event) {
        case vk_object_event::kCreate: vk_lifetime_create(object_class, site); break;
        case vk_object_event::kDestroy: vk_lifetime_destroy(object_class, site); break;
        case vk_object_event::kUse: vk_lifetime_use(object_class, site); break;
    }
}

void NoteLife(vk_life_event event, const char* reason) {
    switch (event) {
        case vk_life_event::kInitializeBegin:
            ledger.InitializeBegin();
            // Cleared when initialisation begins and again when shutdown begins, so a deferral
            // noted in one life of the renderer is not carried into the next.
            deferral.Clear();
            break;
        case vk_life_event::kInitializeEnd: ledger.InitializeEnd(); break;
        case vk_life_event::kRestartBegin:
            // The deferral opens before the ledger's resize and closes after it, so the ledger's
            // whole resize falls inside the restart that restart_in_progress asks about. Keep the
            // two cases mirrored.
            deferral.BeginRestart();
            ledger.ResizeBegin(reason);
            break;
        case vk_life_event::kRestartEnd:
            ledger.ResizeEnd(reason);
            deferral.EndRestart();
            break;
        case vk_life_event::kShutdownBegin:
            ledger.ShutdownBegin();
            deferral.Clear();
            break;
        case vk_life_event::kShutdownEnd: ledger.ShutdownEnd(); break;
        case vk_life_event::kFrameBegin: ledger.FrameBegin(); break;
        case vk_life_event::kFrameEnd: ledger.FrameEnd(); break;
        case vk_life_event::kFrameDropped: ledger.FrameDropped(); break;
    }
}

vk_backend_hooks ModuleHooks() {
    // Starts from the back end's defaults, so a hook not assigned below keeps its default
    // behaviour.
    vk_backend_hooks hooks = vk_default_hooks();
    hooks.module_name = "rtx";
    hooks.create_instance = rtx_create_instance;
    hooks.try_device = rtx_try_device;
    hooks.global_entry_points = rtx_global_entry_points;
    hooks.device_entry_points = rtx_device_entry_points;
    // Once the logical device exists: its second queue, then the entry points of what it was made with.
    hooks.load_optional_device_functions = [] {
        rtx_take_async_queue();
        rtx_load_optional_device_functions();
    };
    hooks.choose_formats = rtx_choose_formats;
    hooks.choose_multisampling = rtx_choose_multisampling;
    hooks.remake_lost_surface = true;
    hooks.format_gates_restart = true;
    hooks.gpu_timestamps = false;
    hooks.clear_depth_every_view = true;
    hooks.pipeline_cache_file = false;
    hooks.liquid_waves_by_pass_strength = false;
    hooks.single_command_pool = true;
    // With no flags the command buffer is reset but may keep its memory for the next recording.
    hooks.reset_command_buffer = [](VkCommandBuffer command_buffer) { return vkResetCommandBuffer(command_buffer, 0); };
    hooks.memory_profile = false;
    hooks.warm_pipelines_after_restart = false;
    hooks.swapchain_report_names_format = false;
    hooks.descriptor_pool = kDescriptorPool;
    hooks.staging_buffer_size = rtx_staging_buffer_size;
    // The entries have no names, so their order carries the meaning: create, allocate, bind, map.
    // The geometry and read-back tables below follow the same order, and swapping two lines would
    // put a call's text in another call's place.
    hooks.staging_buffer_calls = {
        "vkCreateBuffer(vk.device, &buffer_desc, NULL, &vk_world.staging_buffer)",
        "vkAllocateMemory(vk.device, &alloc_info, NULL, &vk_world.staging_buffer_memory)",
        "vkBindBufferMemory(vk.device, vk_world.staging_buffer, vk_world.staging_buffer_memory, 0)",
        "vkMapMemory(vk.device, vk_world.staging_buffer_memory, 0, VK_WHOLE_SIZE, 0, &data)",
    };
    hooks.geometry_buffer_calls = {
        kGeometryBufferCreateCall,
        "vkAllocateMemory( vk.device, &alloc_info, NULL, &vk.geometry_buffer_memory )",
        kGeometryBufferBindCall,
        "vkMapMemory( vk.device, vk.geometry_buffer_memory, 0, VK_WHOLE_SIZE, 0, &data )",
    };
    // Here the entries are named, since they belong to different objects and do not form one
    // sequence.
    hooks.device_memory_calls = {
        .vbo_allocate = "vkAllocateMemory( vk.device, &alloc_info, NULL, &vk.vbo.buffer_memory )",
        .image_bind = "vkBindImageMemory(vk.device, image, chunk->memory, chunk->used - memory_requirements.size)",
        .attachment_allocate = "vkAllocateMemory( vk.device, &alloc_info, NULL, &memory )",
        .attachment_bind =
            "vkBindImageMemory( vk.device, attachments[i].descriptor, memory, attachments[i].memory_offset )",
    };
    hooks.readback_image_calls = {
        kReadBackCreateCall,
        "vkAllocateMemory(vk.device, &alloc_info, NULL, &memory)",
        "vkBindImageMemory(vk.device, dstImage, memory, 0)",
        "vkMapMemory( vk.device, memory, 0, VK_WHOLE_SIZE, 0, (void**)&data )",
    };
    hooks.next_image_chunk_size = rtx_next_image_chunk_size;
    hooks.place_image = rtx_place_image_in_chunks;
    hooks.image_chunk_name = "image memory chunk";
    hooks.attachments_in_one_block = true;
    hooks.direct_descriptor_slots = true;
    hooks.rebind_uniform_each_push = true;
    hooks.setup_depth_fade = rtx_setup_depth_fade;
    hooks.main_load_variant = false;
    hooks.vbo_own_staging = true;
    hooks.storage_layout_name = "pipeline layout - storage";
    hooks.note_render_pass = rtx_note_render_pass;
    // Passes the caller, the result and the detail on to the deferral, which reports through
    // kDeferralSink.
    hooks.note_restart_deferred = [](const char* caller, VkResult result, const char* detail) {
        deferral.Defer(caller, result, detail);
    };
    hooks.restart_in_progress = [] { return deferral.RestartInProgress(); };
    hooks.note_objects = NoteObjects;
    hooks.note_life = NoteLife;
    // Pass numbers cross by a cast as object groups do, under the second group of assertions
    // below. The module's trace pass does not come this way: rtx_trace_view calls
    // RB_FrameGraphPass itself.
    hooks.note_pass = [](vk_command_pass pass) { RB_FrameGraphPass(static_cast<int>(pass)); };
    hooks.note_passes_end = RB_FrameGraphEnd;
    hooks.register_settings = rtx_register_settings;
    hooks.changed_settings = rtx_changed_rows;
    hooks.offers_test_lights = false;
    hooks.vk_info = rtx_vk_info;
    hooks.gfx_info = rtx_gfx_info;
    hooks.gamma_info = rtx_gamma_info;
    // Called now, with its result stored, unlike the function hooks around it; the rules are thus
    // fixed when the table is built.
    hooks.scene_depth = rtx_scene_depth_rules();
    hooks.create_sync_objects = rtx_create_sync_objects;
    // A staging submission still counted as running would wait on the new fence, which nothing signals.
    hooks.destroy_sync_objects = [] {
        vk_wait_staging_buffer();
        rtx_destroy_sync_objects();
    };
    hooks.acquire_image = rtx_acquire_frame_image;
    hooks.link_frame_submission = rtx_link_frame_submission;
    // The table keeps only the address, so the stream must outlive every use of the hooks.
    hooks.upload_stream = &rtx_upload_stream();
    hooks.one_time_commands = &kOneTimeCommands;
    hooks.create_module_objects = [] {
        // Staging commands first, then shader modules; destroy_module_objects takes these two down
        // in the opposite order.
        rtx_create_staging_commands();
        vk_rt_create_shader_modules();
    };
    hooks.destroy_module_objects = [] {
        // The portal view copy has no counterpart in create_module_objects, because it is made
        // when a traced view first needs it. Destroying it is harmless when none was made: its
        // handles are null and are skipped.
        rtx_destroy_portal_view_copy();
        vk_rt_shutdown();
        vk_rt_destroy_shader_modules();
        rtx_destroy_staging_commands();
    };
    // A level release also shuts the tracer down and frees the portal view copy, but does not
    // itself destroy the shader modules, which go with the module's objects.
    hooks.level_release = {.begin = rtx_begin_level_release, .end = rtx_end_level_release};
    hooks.clear_device_functions = rtx_clear_device_functions;
    hooks.forget_instance = rtx_forget_instance_version;
    // This hook, surface_is_traced, trace_view, begin_view and before_batch_stages work as a set.
    // The first decides whether the view is traced, the second which surfaces the trace shades in
    // place of raster, and the last two keep and restore the portal pixels that the trace would
    // cover. Replacing one alone can leave surfaces drawn twice or not at all.
    hooks.view_is_traced = rtx_view_is_traced;
    hooks.stores_srgb_textures = rtx_stores_srgb_textures;
    // Evaluated at each call, so it follows the colour format in use at that time. A missing r_fbo
    // counts as off, so the lambda can be called before that setting is registered.
    hooks.scene_gradable = [] { return rtx_scene_gradable(r_fbo && r_fbo->integer, vk.color_format); };
    hooks.surface_is_traced = rtx_surface_is_traced;
    hooks.trace_view = rtx_trace_view;
    hooks.begin_view = rtx_begin_view;
    hooks.before_batch_stages = rtx_restore_portal_views;
    hooks.spirv_modules = rtx_spirv_modules;
    hooks.post_modules_required = true;
    // A missing setting means no analytic fog; otherwise any value but 0 turns it on.
    hooks.analytic_fog = [] { return r_fogMode && r_fogMode->integer != 0; };
    return hooks;
}

}  // namespace

// The ledger's classes are the back end's object groups, in their order.
static_assert(static_cast<int>(vk_object_group::kSyncPrimitives) == kClassSyncPrimitives);
// An entry added to only one of the two lists shifts the numbers after it. These checks then stop
// the build, where the cast in NoteObjects would otherwise file objects under the wrong class.
static_assert(static_cast<int>(vk_object_group::kSwapchain) == kClassSwapchain);
static_assert(static_cast<int>(vk_object_group::kAttachments) == kClassAttachments);
static_assert(static_cast<int>(vk_object_group::kRenderPasses) == kClassRenderPasses);
static_assert(static_cast<int>(vk_object_group::kFramebuffers) == kClassFramebuffers);
static_assert(static_cast<int>(vk_object_group::kGeometryBuffers) == kClassGeometryBuffers);
static_assert(static_cast<int>(vk_object_group::kStorageBuffer) == kClassStorageBuffer);

// The frame graph's passes are the back end's command passes, in their order.
static_assert(static_cast<int>(vk_command_pass::kDrawBuffer) == kPassDrawBuffer);
// The same guard for the cast in the note_pass hook: a pass out of step would be reported to the
// frame graph as a different one.
static_assert(static_cast<int>(vk_command_pass::kClearColor) == kPassClearColor);
static_assert(static_cast<int>(vk_command_pass::kClearDepth) == kPassClearDepth);
static_assert(static_cast<int>(vk_command_pass::kDrawSurfaces) == kPassDrawSurfaces);
static_assert(static_cast<int>(vk_command_pass::kTrace) == kPassTrace);
static_assert(static_cast<int>(vk_command_pass::kInterface2D) == kPassInterface2D);
static_assert(static_cast<int>(vk_command_pass::kFinishBloom) == kPassFinishBloom);
static_assert(static_cast<int>(vk_command_pass::kSwapBuffers) == kPassSwapBuffers);

// Used both by the note_pass hook and directly by rtx_trace_view, so the graph sees the back end's
// passes and the trace in the one order in which they were begun.
void RB_FrameGraphPass(int pass) { frameGraph.Pass(pass); }
void RB_FrameGraphEnd(bool swapped) { frameGraph.End(swapped); }

// Returns what the ledger gives for the new object. NoteObjects comes through these three
// functions too, so back-end and module objects end up in one ledger.
uint32_t vk_lifetime_create(int object_class, const char* site) { return ledger.Create(object_class, site); }
void vk_lifetime_destroy(int object_class, const char* site) { ledger.Destroy(object_class, site); }
void vk_lifetime_use(int object_class, const char* site) { ledger.Use(object_class, site); }

const vk_backend_hooks& rtx_backend_hooks() {
    // Built at the first call and not while the module loads, so the functions that ModuleHooks
    // calls for their values run only when GetRefAPI asks for the table. Later calls return the
    // same object, and the reference stays valid for the life of the module.
    static const vk_backend_hooks hooks = ModuleHooks();
    return hooks;
}
