#pragma once

#include <span>

#include "renderer/vulkan/api/entry_points.h"

struct CvarRow;
struct DrawSurface;
struct ShaderPass;
struct SpirvModule;
struct UBO;
struct vk_frame;
struct vk_material_descriptors;
#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/memory.h"
#include "renderer/vulkan/resources/texture_rules.h"

// What a renderer module built on this back end changes in it. The Vulkan module runs with the plain table; a
// module that adds to the spine (a ledger of objects, a frame graph, another device gate) gives its own table
// before R_Init, and every routine of this back end calls through it.

/// The groups of objects whose creation and destruction are reported.
enum class vk_object_group {
    kSyncPrimitives,
    kSwapchain,
    kAttachments,
    kRenderPasses,
    kFramebuffers,
    kGeometryBuffers,
    kStorageBuffer,
};

enum class vk_object_event { kCreate, kDestroy, kUse };

/// The steps of the device's life that are reported.
enum class vk_life_event {
    kInitializeBegin,
    kInitializeEnd,
    kRestartBegin,
    kRestartEnd,
    kShutdownBegin,
    kShutdownEnd,
    kFrameBegin,
    kFrameEnd,
    /// The frame was given up to grow the geometry buffers: nothing was submitted.
    kFrameDropped,
};

/// What each render command that draws is doing in the frame, in the order a frame normally meets them.
enum class vk_command_pass {
    kDrawBuffer,
    kClearColor,
    kClearDepth,
    kDrawSurfaces,
    kTrace,
    kInterface2D,
    kFinishBloom,
    kSwapBuffers,
};

/// How many descriptor sets the pool holds, and of each kind of descriptor.
struct vk_descriptor_pool_sizes {
    uint32_t sets;
    uint32_t image_samplers;
    uint32_t uniform_buffers;
    uint32_t storage_buffers;
};

/// Where a module keeps the scene depth for its readers its own way: a single-sample copy for some, and a depth-only
/// view of the depth attachment itself for the overlays that read it in a pass of their own. Null members keep the
/// back end's own rules: one copy serves every reader.
struct vk_scene_depth_rules {
    /// The copy is made, for depth fade, the world outline and the liquids; decides vk_depth_texture_wanted.
    bool (*copy_wanted)();
    /// The depth-only view of the depth attachment is made, for the fog overlay and the underwater view.
    bool (*view_wanted)();
    /// The fog overlay has a pass of its own that reads the depth through that view.
    bool (*fog_pass_wanted)();
    /// Debug names of the copy and of its descriptor set.
    const char* copy_name;
    const char* copy_descriptor_name;
    /// How the underwater view's report line names its compositor.
    const char* compositor_name;
    /// Draws the fog overlay after the view's surfaces.
    void (*draw_global_fog)();
    /// Only the frame's primary full-size view fills the copy; otherwise each view fills it for its own readers.
    bool copy_for_primary_view_only;
};

/// The semaphores a frame submission waits on and signals beyond the acquired image's own.
struct vk_submission_links {
    static constexpr uint32_t kMaxWaits = 2;
    VkSemaphore waits[kMaxWaits];
    VkPipelineStageFlags wait_stages[kMaxWaits];
    uint32_t wait_count;
    /// Signalled as well, or null.
    VkSemaphore signal;
};

/// Texture uploads gathered into one staging submission, which the next frame submission waits on. Without it each
/// upload is submitted at once and waited for.
struct vk_upload_stream {
    /// Records the upload of `data` into the image's regions, whose buffer offsets count from the data's start.
    /// `update` when the image already holds pixels that shaders read.
    void (*record)(VkImage image, std::span<const uint8_t> data, std::span<VkBufferImageCopy> regions, bool update);
    /// Submits what was recorded. `deferred` leaves it running for the next frame submission to wait on;
    /// otherwise it is waited for, and the staging buffer is free again.
    void (*submit)(bool deferred);
    /// Waits for what was submitted and drops what was recorded but not submitted: its images are going away.
    void (*forget)();
};

/// Commands recorded and run to completion at once, outside the upload contexts.
struct vk_one_time_commands {
    /// A primary command buffer, begun for one submission.
    VkCommandBuffer (*begin)();
    /// Ends, submits and waits for it, then frees it; a failure ends the renderer. `site` names the caller.
    void (*submit)(VkCommandBuffer command_buffer, const char* site);
};

/// What a module adds to the release of a level's resources, while the device exists. `device_stays` when the
/// window and the device outlive the level; otherwise the device is shut down next.
struct vk_level_release {
    /// Before the level's memory, pipelines and descriptor sets are released.
    void (*begin)(bool device_stays);
    /// Once they are.
    void (*end)(bool device_stays);
};

struct vk_backend_hooks {
    /// The module's short name, as cl_renderer chooses it.
    const char* module_name;
    /// Creates vk_instance.
    void (*create_instance)();
    /// 1 when the logical device was created on the physical device.
    int (*try_device)(VkPhysicalDevice physical_device, int index);
    /// The entry points to look up before and after the instance, and those of the device.
    std::span<const vk_entry_point> (*global_entry_points)();
    std::span<const vk_entry_point> (*instance_entry_points)();
    std::span<const vk_entry_point> (*device_entry_points)();
    /// Looks up the device's optional entry points and drops the capabilities whose entry points are missing.
    void (*load_optional_device_functions)();
    /// Chooses the depth and scene formats, at device creation and at every swapchain restart.
    void (*choose_formats)(VkPhysicalDevice physical_device);
    /// Chooses the off-screen chain and the raster sample count once the device exists.
    void (*choose_multisampling)(const VkPhysicalDeviceLimits& limits);
    /// A lost surface is made again and the swapchain rebuilt on it, instead of ending the renderer.
    bool remake_lost_surface;
    /// A swapchain restart asks for the surface format before it tears anything down, and waits for a later frame
    /// when the surface reports none; otherwise the format is chosen again while the swapchain is rebuilt.
    bool format_gates_restart;
    /// The frames write GPU timestamps around their passes, where the device can.
    bool gpu_timestamps;
    /// Each view begins on cleared depth and stencil where the pass has written depth, whether it asks or not.
    bool clear_depth_every_view;
    /// The pipeline cache starts from a file named for the device and is saved to it at shutdown; otherwise it
    /// starts empty and is never saved.
    bool pipeline_cache_file;
    /// A liquid's warp and ripples grow with the refraction or reflection setting of the pass; otherwise only its
    /// blend does.
    bool liquid_waves_by_pass_strength;
    /// Every command buffer comes from one pool and is reset by itself; otherwise each frame and each upload
    /// context has a pool of its own, reset whole.
    bool single_command_pool;
    /// Resets one command buffer of the shared pool; the back end's own entry points have no such call.
    VkResult (*reset_command_buffer)(VkCommandBuffer command_buffer);
    /// Devices with plenty of host-visible device memory get larger geometry and staging buffers from the start;
    /// otherwise the geometry buffers start small and the staging buffer is made at the first upload.
    bool memory_profile;
    /// A rebuilt swapchain builds at once the pipelines the frames will need; otherwise each is built at first use.
    bool warm_pipelines_after_restart;
    /// The swapchain's start-up line names its format and colour space as well as its mode, count and extent.
    bool swapchain_report_names_format;
    vk_descriptor_pool_sizes descriptor_pool;
    /// The module's own semaphores and fences beside the frames': made after them, destroyed before them.
    void (*create_sync_objects)();
    void (*destroy_sync_objects)();
    /// Takes the frame's swapchain image as its begin, or rebuilds or defers the swapchain as the result asks.
    void (*acquire_image)(vk_frame& frame);
    /// The further semaphores of a frame submission; `presenting` when it waits on an acquired image.
    void (*link_frame_submission)(const vk_frame& frame, bool presenting, vk_submission_links& links);
    /// Null where each upload is submitted by itself.
    const vk_upload_stream* upload_stream;
    /// Where the one-shot work is recorded and run (the render targets' and swapchain images' first layouts, the
    /// static world buffer's copy, the frame read-back); null for the upload contexts.
    const vk_one_time_commands* one_time_commands;
    /// The staging buffer's size for an upload of `requested` bytes.
    VkDeviceSize (*staging_buffer_size)(VkDeviceSize requested);
    /// How the staging buffer's fatal errors name the calls that make it.
    vk_host_buffer_calls staging_buffer_calls;
    /// How the geometry buffers' fatal errors name the calls that make them.
    vk_host_buffer_calls geometry_buffer_calls;
    /// How the fatal errors of the static world buffer, the texture images and the render targets name the calls
    /// that give them memory.
    vk_device_memory_calls device_memory_calls;
    /// How the frame read-back's fatal errors name the calls that make its image.
    vk_host_buffer_calls readback_image_calls;
    /// The image memory chunks' size for the next level, from how many the released one used and how full the
    /// first was.
    VkDeviceSize (*next_image_chunk_size)(uint32_t chunks_used, VkDeviceSize first_chunk_used, VkDeviceSize current);
    /// Where a texture image of `memory_type` goes among the image memory chunks of `chunk_size`: a chunk's index,
    /// or the chunk count for a new one. An image the module cannot place ends the renderer.
    vk_chunk_place (*place_image)(std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                                  const VkMemoryRequirements& requirements, VkDeviceSize chunk_size);
    /// The debug name of the image memory chunks, before their number.
    const char* image_chunk_name;
    /// Every render target of one creation shares one memory block; otherwise they are grouped into blocks by the
    /// memory they can live in.
    bool attachments_in_one_block;
    /// Stage images, the fog image and the scene depth go straight into their descriptor slots, where they stay
    /// until written again; otherwise a stage's material record sets them together before its draw.
    bool direct_descriptor_slots;
    /// Every uniform push binds slot 0 again at the next draw, changed or not.
    bool rebind_uniform_each_push;
    /// Fills the stage block's depth-fade members and slot 2 for a stage; false when the stage leaves them alone.
    bool (*setup_depth_fade)(UBO& block, const ShaderPass* stage, vk_material_descriptors& material);
    /// A main-pass pipeline is built for the resumed scene pass while that pass is open; otherwise the main-pass
    /// pipeline serves both.
    bool main_load_variant;
    /// The static world buffer is filled in one copy from a staging buffer of its own; otherwise in pieces through
    /// the shared one.
    bool vbo_own_staging;
    /// The debug name of the storage pipeline layout; null for none.
    const char* storage_layout_name;
    /// A render pass was begun in the frame's command buffer, or is about to end.
    void (*note_render_pass)(VkRenderPass render_pass, bool begin);
    /// The swapchain's rebuild waits for the next frame, for this result; `detail` says why.
    void (*note_restart_deferred)(const char* caller, VkResult result, const char* detail);
    /// A swapchain rebuild has begun and not yet ended: another asked for meanwhile waits for the next frame.
    bool (*restart_in_progress)();
    /// A group of objects was created, destroyed or used at this site (the routine's name).
    void (*note_objects)(vk_object_group group, vk_object_event event, const char* site);
    void (*note_life)(vk_life_event event, const char* reason);
    /// A render command is about to draw.
    void (*note_pass)(vk_command_pass pass);
    /// The frame's passes end: at the swap (`swapped`) or at the end of a command list without one.
    void (*note_passes_end)(bool swapped);
    /// Registers the module's own settings, after those of this back end.
    void (*register_settings)();
    /// The shared settings that the module registers with rows of its own, or does not offer.
    std::span<const CvarRow> (*changed_settings)();
    /// Whether the command "r_dlightTest" is offered.
    bool offers_test_lights;
    /// The command "vkinfo".
    void (*vk_info)();
    /// The module's own device objects: made after the shader modules, destroyed once the device is idle.
    void (*create_module_objects)();
    void (*destroy_module_objects)();
    vk_level_release level_release;
    /// Zeroes the module's own device-level entry points once the device is gone, and forgets what it chose for
    /// the instance once that is gone.
    void (*clear_device_functions)();
    void (*forget_instance)();
    /// Whether the module traces the view being drawn. A traced view draws the surfaces the trace shades, then the
    /// trace, then the other surfaces.
    bool (*view_is_traced)();
    bool (*surface_is_traced)(const DrawSurface& surface);
    void (*trace_view)();
    /// A view begins, its depth cleared and before any of its surfaces; `traced` when the module traces it.
    void (*begin_view)(bool traced);
    /// A batch's stages are about to be drawn: the module may first draw what it keeps for the batch's surfaces.
    void (*before_batch_stages)();
    vk_scene_depth_rules scene_depth;
    /// The two halves of the command "gfxinfo", also printed at start-up.
    void (*gfx_info)();
    void (*gamma_info)();
    /// The shader modules the device is given, by name: the module's own builds of some programs stand in for the
    /// back end's.
    std::span<const SpirvModule> (*spirv_modules)();
    /// The global fog module is made whatever r_globalFog says, and it and the underwater view module fail like
    /// every other module; otherwise each is made only for its feature, and a refusal drops the feature.
    bool post_modules_required;
    /// Null, or whether the fog programs compute the fog amount from its coordinates instead of reading the fog
    /// image.
    bool (*analytic_fog)();
    /// Null, or whether authored colour images are stored as sRGB and sampled as linear light.
    bool (*stores_srgb_textures)();
    /// Null, or whether the scene may be colour graded beyond what linear light asks: r_colorGrade then counts only
    /// where it holds.
    bool (*scene_gradable)();
};

/// Looks up the optional device entry points of the enabled capabilities, and turns off those that lack one.
void vk_load_optional_device_functions();

/// The plain table of the Vulkan module.
const vk_backend_hooks& vk_default_hooks();
/// The table in use; the plain one unless another was given.
const vk_backend_hooks& vk_hooks();
/// Given before R_Init; it must outlive the module.
void vk_set_hooks(const vk_backend_hooks& hooks);
