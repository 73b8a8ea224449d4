/*
 * Brings the Vulkan renderer up and reports on its state. R_Init resets the front and back end,
 * opens the window if no video size is set yet, and makes sure a device is active before it builds
 * images, pipelines, shaders and models. vk_initialize does the device part: it reads the limits
 * into the shared vk state, derives sizes and sample counts from them, then creates pools,
 * layouts, buffers, swapchain, render passes and framebuffers. The steps pass results on through
 * vk, display.config and the cvars rather than through return values, so their order matters.
 */
#include "renderer/vulkan/module/life_cycle.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/text/format.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/entry_points.h"
#include "renderer/common/engine/render_size.h"
#include "renderer/common/engine/reports.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/fonts/fonts.h"
#include "renderer/common/images/image.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/physical_device.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/module/diagnostics.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/resources/kept_meshes.h"
#include "renderer/vulkan/resources/pipeline_layouts.h"

namespace {

/// The offset alignment of the tessellator's positions, which the geometry upload copies as they are.
constexpr uintptr_t kPositionAlignment = 16;
constexpr size_t kMegabyte = 1024 * 1024;
constexpr VkDeviceSize kSmallStagingBufferSize = 2 * kMegabyte;
constexpr VkDeviceSize kLargeStagingBufferSize = 24 * kMegabyte;
/// The largest power of two not above the square root of a quarter of an image chunk.
constexpr int kMaxTextureSize = 2048;
constexpr uint32_t kMaxTextureUnits = 8;
/// The scene depth is sampled from its own descriptor set, the third of a draw.
constexpr uint32_t kSetsForDepthTexture = 3;
/// The screen map is multisampled at most so.
constexpr VkSampleCountFlagBits kScreenMapMostSamples = VK_SAMPLE_COUNT_4_BIT;
constexpr int kScreenMapDivisor = 16;
// Keeps the screen map at 4 pixels or more a side, since a small video mode divided by 16 could
// otherwise reach zero, which is no valid image extent.
constexpr int kScreenMapSmallest = 4;

// Vendors by their PCI number.
constexpr uint32_t kVendorAmd = 0x1002;
constexpr uint32_t kVendorApple = 0x106B;
constexpr uint32_t kVendorNvidia = 0x10DE;
constexpr uint32_t kVendorBroadcom = 0x14E4;
constexpr uint32_t kVendorGoogle = 0x1AE0;
constexpr uint32_t kVendorIntel = 0x8086;
// Lies above 0xFFFF, so it is no PCI number but one from Vulkan's own vendor list.
constexpr uint32_t kVendorMesa = 0x10005;
struct VendorName {
    uint32_t vendor;
    const char* name;
};
constexpr VendorName kVendorNames[] = {
    {kVendorAmd, "Advanced Micro Devices, Inc."},
    {kVendorApple, "Apple Inc."},
    {kVendorNvidia, "NVIDIA"},
    {kVendorBroadcom, "Broadcom Inc."},
    {kVendorGoogle, "Google Inc."},
    {kVendorIntel, "Intel Corporation"},
    {kVendorMesa, "MESA"},
};

/// The driver versions of one vendor's that crash under Vulkan.
constexpr uint32_t kBadIntelMajor = 101;
constexpr uint32_t kBadIntelFirstMinor = 5333;
constexpr uint32_t kBadIntelLastMinor = 6737;

/// r_renderScale's modes, less one: bit 0 keeps the aspect, bit 1 filters linearly.
constexpr int kScaleKeepsAspect = 0x1;
constexpr int kScaleLinear = 0x2;

/// R_Init has run to its end since the module last shut down.
bool initialised;

// Copies the limits that later steps size their buffers by. It reads vk.timestamp_valid_bits, so
// that must be filled in beforehand.
void ReadDeviceLimits(const VkPhysicalDeviceProperties& properties) {
    const VkPhysicalDeviceLimits& limits = properties.limits;
    vk.cmd = &vk.tess[0];
    vk.uniform_alignment = uint32_t(limits.minUniformBufferOffsetAlignment);
    // Rounds the uniform block up to the next multiple of the alignment, because a dynamic uniform
    // offset must be such a multiple. With an alignment of 64, a block of 200 bytes would take
    // (200 + 63) / 64 = 4 steps, or 256 bytes.
    vk.uniform_item_size = (kUboSize + vk.uniform_alignment - 1) / vk.uniform_alignment * vk.uniform_alignment;
    vk.timestamp_period = limits.timestampPeriod;
    // Timestamps need the hook's consent, a queue that writes valid bits and a period above zero
    // to turn ticks into time.
    vk.timestamps = vk_hooks().gpu_timestamps && vk.timestamp_valid_bits != 0 && vk.timestamp_period > 0;
    // Raises the alignment to 4 bytes where the device reports less, so offsets built from it stay
    // on whole 32-bit words.
    vk.storage_alignment = std::max<uint32_t>(uint32_t(limits.minStorageBufferOffsetAlignment), 4);
    vk.max_sampler_anisotropy = limits.maxSamplerAnisotropy;
}

}  // namespace

// Decides how the rendered picture is placed in the window, from the window size against the video
// size. Both must be set before it runs, and both heights must be above zero since the aspect
// ratios divide by them.
void vk_choose_scaled_output() {
    // Starts from nothing, so offsets and filtering from an earlier start don't survive a change
    // of size or cvar.
    vk.scaled_output = {};
    const float windowWidth = float(display.windowWidth), windowHeight = float(display.windowHeight);
    const float videoWidth = float(display.config.videoWidth), videoHeight = float(display.config.videoHeight);
    if (windowWidth != videoWidth || windowHeight != videoHeight) {
        if (r_renderScale->integer > 0) {
            const int mode = r_renderScale->integer - 1;
            if (mode & kScaleKeepsAspect) {
                if (windowWidth / windowHeight > videoWidth / videoHeight) {
                    // The window is wider than the picture, so bars go left and right. A 1024x768
                    // picture in a 1920x1080 window scales to 1440 across, which leaves (1920 -
                    // 1440) / 2 = 240 pixels on each side.
                    vk.scaled_output.x_offset = int((windowWidth - windowHeight / videoHeight * videoWidth) * 0.5f);
                } else {
                    // The window is as wide or narrower in shape, so bars go above and below. A
                    // 1280x720 picture in a 1280x1024 window leaves (1024 - 720) / 2 = 152 pixels.
                    vk.scaled_output.y_offset = int((windowHeight - windowWidth / videoWidth * videoHeight) * 0.5f);
                }
            }
            if (mode & kScaleLinear) vk.scaled_output.linear_filter = true;
        }
        // Differing sizes need the scaling even with r_renderScale at 0; the offsets then stay
        // zero and the picture fills the window.
        vk.scaled_output.active = true;
    }
    // Supersampling asks for linear filtering even when both sizes match, but a nonzero
    // r_renderScale has the last word through its own mode bit.
    if (r_fbo->integer && r_ext_supersample->integer && !r_renderScale->integer) vk.scaled_output.linear_filter = true;
}

// Sets vk.fbo, vk.msaa and the raster sample count from the cvars and the device. Without the
// framebuffer chain or with multisampling off, it leaves one sample and msaa false.
void vk_choose_multisampling(const VkPhysicalDeviceLimits& limits) {
    vk.fbo = r_fbo->integer != 0;
    // Keeps just the counts that colour and depth both support, as the two attachments are
    // rendered together. Colour counts 1, 2, 4, 8 (0xF) and depth counts 1, 2, 4 (0x7) leave 0x7.
    vk_supported_samples = limits.framebufferColorSampleCounts & limits.framebufferDepthSampleCounts;
    vk_raster_samples = VK_SAMPLE_COUNT_1_BIT;
    vk.msaa = false;
    if (!r_fbo->integer || r_ext_multisample->integer <= 0) return;
    // A setting of 1 still means multisampling is on, so it is raised to 2, the smallest count
    // that does anything.
    const int requested = std::max(r_ext_multisample->integer, 2);
    const VkSampleCountFlagBits chosen = vk_choose_sample_count(requested, vk_supported_samples);
    vk.msaa = chosen > VK_SAMPLE_COUNT_1_BIT;
    if (!vk.msaa) {
        R_Print("...MSAA is not available for the selected Vulkan color/depth framebuffer formats\n");
    } else if (int(chosen) == requested) {
        R_Print("...using %ix MSAA\n", int(chosen));
    } else {
        R_Print("...using %ix MSAA (requested %ix)\n", int(chosen), requested);
    }
    if (vk.msaa && vk_depth_texture_wanted()) {
        R_Warn("...Vulkan depth fade requested; disabling MSAA so depth fade can use the single-sample depth copy "
               "path\n");
        // vk_raster_samples still holds one sample here, so returning now keeps it in step with
        // msaa being false.
        vk.msaa = false;
        return;
    }
    if (vk.msaa) vk_raster_samples = chosen;
}

namespace {

// Sizes the screen map and the liquid snapshot. It reads vk_supported_samples, so the
// multisampling choice has to come first.
void ChooseSmallTargetSizes() {
    vk.screenmap_samples = VK_SAMPLE_COUNT_1_BIT;
    // Tries 4 samples, then 2, by shifting the flag bit right; if neither is supported, the single
    // sample set above stands.
    for (VkSampleCountFlagBits count = kScreenMapMostSamples; count > VK_SAMPLE_COUNT_1_BIT;
         count = VkSampleCountFlagBits(count >> 1)) {
        if (vk_supported_samples & count) {
            vk.screenmap_samples = count;
            break;
        }
    }
    // A 1920x1080 video mode gives 1920 / 16 = 120 by 1080 / 16 = 67, the fraction being dropped.
    vk.screenmap_width = uint32_t(std::max(kScreenMapSmallest, display.config.videoWidth / kScreenMapDivisor));
    vk.screenmap_height = uint32_t(std::max(kScreenMapSmallest, display.config.videoHeight / kScreenMapDivisor));
    // Zero sizes stand for no liquid snapshot when r_liquid is off.
    vk.liquid_width = vk.liquid_height = 0;
    if (!r_liquid->integer) return;
    const float share = R_CvarValueOr(r_liquidResolution, 1.0f);
    const PixelSize size = R_LiquidSnapshotSize({display.config.videoWidth, display.config.videoHeight}, share);
    vk.liquid_width = uint32_t(size.width);
    vk.liquid_height = uint32_t(size.height);
}

/// Devices with plenty of host-visible device memory get larger geometry and staging buffers.
void ChooseMemoryProfile() {
    // The small sizes are the fallback, kept when the hook declines the profile or the memory
    // found is below the threshold.
    vk.geometry_buffer_initial_size = kSmallGeometryBufferSize;
    vk.staging_buffer_size = kSmallStagingBufferSize;
    if (!vk_hooks().memory_profile) return;
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(vk.physical_device, &memory);
    constexpr VkMemoryPropertyFlags kLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    constexpr VkMemoryPropertyFlags kVisibleLocal = kLocal | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    VkDeviceSize localSize = 0, visibleLocalSize = 0;
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        const VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
        const VkDeviceSize heap = memory.memoryHeaps[memory.memoryTypes[i].heapIndex].size;
        // A type that is device-local and nothing else replaces what was found before; a type with
        // further flags counts only if its heap is larger or none has been found yet.
        if (flags == kLocal) {
            localSize = heap;
        } else if ((flags & kLocal) && (heap > localSize || !localSize)) {
            localSize = heap;
        }
        if (flags == kVisibleLocal) {
            visibleLocalSize = heap;
        } else if ((flags & kVisibleLocal) == kVisibleLocal && !visibleLocalSize) {
            visibleLocalSize = heap;
        }
    }
    if (localSize) R_Print("...device memory size: %iMB\n", int((localSize + kMegabyte - 1) / kMegabyte));
    if (visibleLocalSize >= kLargeProfileHostVisibleMemory) {
        vk.geometry_buffer_initial_size = kLargeGeometryBufferSize;
        vk.staging_buffer_size = kLargeStagingBufferSize;
    }
}

void ChooseTextureLimits(const VkPhysicalDeviceLimits& limits) {
    GlConfig& config = display.config;
    config.maxTextureSize = std::min(int(limits.maxImageDimension2D), kMaxTextureSize);
    vk.image_chunk_size = kImageChunkSize;
    // One more than the exponent of the largest texture size, which is the length of its full mip
    // chain: 2048 has a bit width of 12, so the result is 1 + 11 = 12.
    vk.max_lod = 1.0f + float(std::bit_width(uint32_t(config.maxTextureSize)) - 1);
    // A device may report no sampler limit as UINT32_MAX. The number of bindable sets then bounds
    // the units instead, as each sampler layout holds a single texture.
    const uint32_t units = limits.maxPerStageDescriptorSamplers == UINT32_MAX ? limits.maxBoundDescriptorSets
                                                                              : limits.maxPerStageDescriptorSamplers;
    config.textureUnitCount = int(std::min(units, kMaxTextureUnits));
    vk.max_bound_descriptor_sets = limits.maxBoundDescriptorSets;
    if (vk_depth_texture_wanted() && vk.max_bound_descriptor_sets < kSetsForDepthTexture) {
        R_Warn("...Vulkan depth fade disabled: device exposes %u bound descriptor sets, %u required\n",
               vk.max_bound_descriptor_sets, kSetsForDepthTexture);
    }
}

// Fills in the texts that describe the driver and device, and the choices that hang on the vendor.
void DescribeDriver(const VkPhysicalDeviceProperties& properties) {
    GlConfig& config = display.config;
    config.textureCompression = kCompressionNone;
    config.textureEnvAdd = r_ext_texture_env_add->integer != 0;
    // The driver version is packed in the vendor's own way: four fields of 10, 8, 8 and 6 bits for
    // NVIDIA, 18 and 14 bits for Intel, and Vulkan's 10, 10 and 12 bits for the others.
    const uint32_t v = properties.driverVersion;
    char driver[64];
    if (properties.vendorID == kVendorNvidia) {
        B_Format(driver, "%i.%i.%i.%i", v >> 22, (v >> 14) & 0xFF, (v >> 6) & 0xFF, v & 0x3F);
    } else if (properties.vendorID == kVendorIntel) {
        B_Format(driver, "%i.%i", v >> 14, v & 0x3FFF);
    } else {
        B_Format(driver, "%i.%i.%i", v >> 22, (v >> 12) & 0x3FF, v & 0xFFF);
    }
    const uint32_t api = properties.apiVersion;
    B_Format(config.versionText, "API: %i.%i.%i, Driver: %s", api >> 22, (api >> 12) & 0x3FF, api & 0xFFF, driver);
    // Splits the number as in the Intel case above, so it means something only beside the vendor
    // test. 1660117 gives 101 and 5333, the first version of the bad range.
    const uint32_t major = v >> 14, minor = v & 0x3FFF;
    if (properties.vendorID == kVendorIntel && major == kBadIntelMajor && minor >= kBadIntelFirstMinor &&
        minor <= kBadIntelLastMinor) {
        B_Format(vk.driver_warning,
                 "^3\nWARNING: Intel driver %i.%i is known to cause Vulkan crashes.\nConsider updating to driver >= "
                 "101.6790 or downgrading to <= 101.5186.\n",
                 major, minor);
    }

    const auto known = std::ranges::find(kVendorNames, properties.vendorID, &VendorName::vendor);
    if (known != std::end(kVendorNames)) {
        B_Format(config.vendorText, "%s", known->name);
    } else {
        // A vendor not in the table is shown by number, so 0x13B5 reads "VendorID: 13b5".
        B_Format(config.vendorText, "VendorID: %04x", properties.vendorID);
    }
    vk.capture_while_minimized = properties.vendorID != kVendorNvidia;
    B_Format(config.rendererText, "%s", vk_device_type_name(properties));
    vk_name(VK_OBJECT_TYPE_DEVICE, vk.device, config.rendererText);
}

/// A pool for one command buffer, or none where every buffer comes from the shared pool.
VkCommandPool OwnCommandPool(const char* name) {
    return vk_hooks().single_command_pool ? VK_NULL_HANDLE : vk_create_command_pool(name);
}

// Gives each upload context and each frame in flight its command buffer, from its own pool or the
// shared one.
void CreateCommandPools() {
    if (vk_hooks().single_command_pool) {
        // The shared pool must exist before the loops allocate from it. Its reset flag lets one
        // command buffer be reset without the rest, which other frames may still be using.
        vk.command_pool = vk_create_command_pool("command pool", VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT);
    }
    for (int i = 0; i < kUploadContextCount; ++i) {
        vk_upload_context& context = vk.upload_contexts[i];
        context.command_pool = OwnCommandPool(B_FormatTemp("upload command pool %i", i));
        vk_allocate_command_buffer(context.command_pool ? context.command_pool : vk.command_pool,
                                   &context.command_buffer, B_FormatTemp("upload command buffer %i", i));
    }
    for (int i = 0; i < kFramesInFlight; ++i) {
        vk_frame& frame = vk.tess[i];
        frame.command_pool = OwnCommandPool(B_FormatTemp("frame command pool %i", i));
        vk_allocate_command_buffer(frame.command_pool ? frame.command_pool : vk.command_pool, &frame.command_buffer,
                                   B_FormatTemp("frame command buffer %i", i));
    }
}

constexpr VkShaderStageFlags kBothStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

/// The three descriptor-set layouts, by their registry number.
struct SetLayoutKind {
    vk_set_layout_id id;
    VkDescriptorType type;
    VkShaderStageFlags stages;
    const char* name;
};
constexpr SetLayoutKind kSetLayouts[] = {
    {kSetLayoutSampler, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT,
     "descriptor layout - sampler"},
    {kSetLayoutUniform, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kBothStages, "descriptor layout - uniform"},
    {kSetLayoutStorage, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, kBothStages, "descriptor layout - storage"},
};

// Each layout has one descriptor at binding 0, so a shader reaches different resources by set
// number rather than by binding.
VkDescriptorSetLayout CreateSetLayout(const SetLayoutKind& kind) {
    const VkDescriptorSetLayoutBinding binding = {
        .binding = 0, .descriptorType = kind.type, .descriptorCount = 1, .stageFlags = kind.stages};
    const VkDescriptorSetLayoutCreateInfo description = {
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, .bindingCount = 1, .pBindings = &binding};
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    vk_check(vkCreateDescriptorSetLayout(vk.device, &description, nullptr, &layout),
             "vkCreateDescriptorSetLayout(vk.device, &desc, NULL, layout )");
    vk_name(VK_OBJECT_TYPE_DESCRIPTOR_SET_LAYOUT, layout, kind.name);
    return layout;
}

// Creates the pool and the set layouts, which must exist before vk_create_pipeline_layouts builds
// on them.
void CreateDescriptorObjects() {
    const vk_descriptor_pool_sizes& pool = vk_hooks().descriptor_pool;
    const VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, pool.image_samplers},
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, pool.uniform_buffers},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, pool.storage_buffers},
    };
    const VkDescriptorPoolCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO,
                                             .maxSets = pool.sets,
                                             .poolSizeCount = uint32_t(std::size(sizes)),
                                             .pPoolSizes = sizes};
    vk_check(vkCreateDescriptorPool(vk.device, &desc, nullptr, &vk.descriptor_pool),
             "vkCreateDescriptorPool( vk.device, &desc, NULL, &vk.descriptor_pool )");
    for (const SetLayoutKind& kind : kSetLayouts) vk_set_layout(kind.id) = CreateSetLayout(kind);
}

void CreateBuffersAndShaders(const VkPhysicalDeviceProperties& properties) {
    vk_create_geometry_buffers(vk.geometry_buffer_initial_size);
    vk.geometry_buffer_pending_size = 0;
    // One aligned step per slot lets every slot begin at a legal dynamic offset; with an alignment
    // of 64, slot 3 starts at byte 192.
    vk_create_storage_buffer(VkDeviceSize(vk.storage_alignment) * kStorageBufferSlots);
    vk_hooks().note_objects(vk_object_group::kStorageBuffer, vk_object_event::kCreate, "vk_create_storage_buffer");
    vk_create_shader_modules();
    vk_hooks().create_module_objects();
    // The device properties go along only if the hook wants a cache file; otherwise null is
    // passed.
    vk_load_pipeline_cache(vk_hooks().pipeline_cache_file ? &properties : nullptr);
}

/// Opens the window with the engine's Vulkan path, and sizes the frame for it.
void StartWindow() {
    GlConfig& config = display.config;
    if (!services.GLW_StartVulkan) R_Fatal("Vulkan interface is not initialized");
    services.GLW_StartVulkan(&config);
    // Records the window's own size before R_ChooseRenderSize runs, because
    // vk_choose_scaled_output later compares it with the video size.
    display.windowWidth = config.videoWidth;
    display.windowHeight = config.videoHeight;
    R_ChooseRenderSize(r_fbo->integer != 0);
    vk_initialize();
    // Hardware gamma starts as absent and InitDeviceGamma may report it; r_ignorehwgamma then
    // overrides that answer, so it has to be tested last.
    config.deviceGamma = 0;
    services.InitDeviceGamma(&config);
    if (r_ignorehwgamma->integer) config.deviceGamma = 0;
    vk_hooks().gfx_info();
}

void ResetBackEnd() {
    R_ResetFrontEnd();
    backEnd = {};
    // Clearing backEnd also cleared this pointer, so it must be set again afterwards.
    backEnd.entity = &backEnd.worldEntity;
    std::memset(static_cast<void*>(&tess), 0, sizeof(tess));
    if (reinterpret_cast<uintptr_t>(tess.xyz.data()) % kPositionAlignment) R_Warn("tess.xyz not 16 byte aligned\n");
}

}  // namespace

// Builds everything that hangs on the device. The limits are read first, since the buffers, pools
// and attachments made below take their sizes from them.
void vk_initialize() {
    // A device left from an earlier start is shut down first, so its objects aren't overwritten
    // and lost.
    if (vk.device) vk_shutdown(kVkShutdownDevice);
    vk_hooks().note_life(vk_life_event::kInitializeBegin, "vk_initialize");
    vk_note_device_choice();
    vk_init_device();
    vkGetDeviceQueue(vk.device, vk.queue_family_index, 0, &vk.queue);
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vk.physical_device, &properties);

    ReadDeviceLimits(properties);
    vk_choose_scaled_output();
    vk_hooks().choose_multisampling(properties.limits);
    ChooseSmallTargetSizes();
    ChooseMemoryProfile();
    ChooseTextureLimits(properties.limits);
    DescribeDriver(properties);

    // The filter is applied afresh for the new device, and the modified flag is cleared because
    // the cvar's present value has now been used.
    vk_forget_texture_filter();
    R_ApplyTextureFilterMode(r_textureMode->text);
    r_textureMode->modified = false;

    vk_create_sync_primitives();
    CreateCommandPools();
    CreateDescriptorObjects();
    vk_create_pipeline_layouts(vk_hooks().storage_layout_name);
    CreateBuffersAndShaders(properties);

    vk.initial_swapchain_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    vk.pass_kind = kPassMain;
    create_swapchain(vk.physical_device, vk.device, vk_surface, vk.present_format.format, vk.present_format.color_space,
                     &vk.swapchain, true);
    // Framebuffers tie attachments to a render pass, so both must exist before they are created.
    vk_alloc_attachments();
    vk_create_render_passes();
    vk_create_framebuffers();
    // Only the large profile gets its staging buffer here, at start.
    if (vk.staging_buffer_size == kLargeStagingBufferSize) vk_create_staging_buffer(kLargeStagingBufferSize);
    vk_hooks().note_life(vk_life_event::kInitializeEnd, "vk_initialize");
    // Set last, so a start that broke off midway is not taken for a working device.
    vk.active = true;
}

void R_Init() {
    R_Print("----- R_Init -----\n");
    ResetBackEnd();
    initialised = false;
    R_InitFrontEndState();

    // A video width of zero means the window is not open yet. StartWindow also calls
    // vk_initialize, so the test below runs it again only when the window was kept but the device
    // was not active.
    if (!display.config.videoWidth) StartWindow();
    if (!vk.active) {
        vk_initialize();
        if (!vk.active) R_Fatal("Recursive error during Vulkan initialization");
    }
    vk_alloc_descriptor_sets();
    // Repeats the call for a start where the device was still active and vk_initialize did not
    // run.
    R_ApplyTextureFilterMode(r_textureMode->text);

    // Set before images, pipelines and shaders are made, so Backend_Traits already reports
    // contextReady during those steps.
    initialised = true;
    R_InitImageSystem();
    // The image system has set the gamma tables up, which the post-processing pipelines are built from.
    vk_create_post_pipelines();
    vk_hooks().gamma_info();
    vk_mark_world_pipeline_base();
    R_InitShaderSystem();
    vk_warm_pipelines(true);
    R_InitSkinTable();
    vk_forget_kept_meshes();
    R_InitModelTable();
    R_InitFreeType();
    R_Print("----- finished R_Init -----\n");
}

// Makes contextReady false until R_Init runs again.
void vk_forget_start() { initialised = false; }

void RE_WaitForDeviceIdle() {
    if (vk.device) vk_wait_device_idle();
}

bool RE_FramebufferChainActive() { return vk.active && vk.fbo; }

// Warms the pipelines again after loading, as the round in R_Init came before the map.
void vk_load_world_map(const char* path) {
    RE_LoadWorldMap(path);
    vk_warm_pipelines(true);
}

const char* Backend_Name() { return vk_hooks().module_name; }

BackendTraits Backend_Traits() {
    // Without an active device, every trait keeps its default value.
    if (!vk.active) return {};
    return {.contextReady = initialised,
            .multitexture = true,
            .borderClamp = true,
            .programs = true,
            .postChainActive = vk.fbo,
            .decodesSrgbTextures = vk_hooks().stores_srgb_textures && vk_hooks().stores_srgb_textures(),
            .bakesIntensity = false,
            .occlusionQueries = false,
            .reversedDepth = true,
            .sortsFaceTriangles = true,
            .refusesCapturesWhileMinimized = !R_CaptureAllowedWhileMinimized(),
            .capturesMinimizedWithoutChain = vk.capture_while_minimized,
            .clearsInRenderPasses = true,
            .drawsScreenMapView = true,
            .namesRawUploadsByEntry = true};
}
