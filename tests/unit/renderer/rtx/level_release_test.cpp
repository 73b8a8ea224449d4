// The ray-traced module's release of a level, its guard on swapchain rebuilds and the one-shot work of the Vulkan back
// end's routines (first layouts, the static world buffer, the read-back) through its own one-time commands, over
// stand-ins for the driver's calls that keep the order in which they were made.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/module/spine_checks.h"
#include "renderer/rtx/raytrace/dispatch_state.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/upload_stream.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/sizes.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/life_cycle.h"
#include "renderer/vulkan/resources/buffers.h"
#include "renderer/vulkan/resources/read_back.h"
#include "renderer/vulkan/resources/render_targets.h"
#include "renderer/vulkan/resources/textures.h"
#include "tests/unit/renderer/rtx/recording_engine.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

/// The driver calls made, by name, in their order.
std::vector<std::string> calls;
uint64_t nextHandle;

template <typename Handle>
Handle NewHandle() {
    return reinterpret_cast<Handle>(++nextHandle);
}

/// Fills `slot` with a stand-in that logs `name` and succeeds.
#define ZARN_STAND_IN(slot, ...)     \
    slot = [](__VA_ARGS__) {         \
        calls.emplace_back(#slot);   \
        return VkResult(VK_SUCCESS); \
    }
#define ZARN_STAND_IN_VOID(slot, ...) slot = [](__VA_ARGS__) { calls.emplace_back(#slot); }

void FillDriver() {
    ZARN_STAND_IN(vkDeviceWaitIdle, VkDevice);
    ZARN_STAND_IN(vkResetCommandBuffer, VkCommandBuffer, VkCommandBufferResetFlags);
    ZARN_STAND_IN(vkResetDescriptorPool, VkDevice, VkDescriptorPool, VkDescriptorPoolResetFlags);
    ZARN_STAND_IN(vkWaitForFences, VkDevice, uint32_t, const VkFence*, VkBool32, uint64_t);
    ZARN_STAND_IN(vkResetFences, VkDevice, uint32_t, const VkFence*);
    ZARN_STAND_IN_VOID(vkDestroySemaphore, VkDevice, VkSemaphore, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkDestroyFence, VkDevice, VkFence, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkDestroySampler, VkDevice, VkSampler, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkDestroyQueryPool, VkDevice, VkQueryPool, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkFreeCommandBuffers, VkDevice, VkCommandPool, uint32_t, const VkCommandBuffer*);
    vkCreateSemaphore = [](VkDevice, const VkSemaphoreCreateInfo*, const VkAllocationCallbacks*, VkSemaphore* made) {
        calls.emplace_back("vkCreateSemaphore");
        *made = NewHandle<VkSemaphore>();
        return VK_SUCCESS;
    };
    vkCreateFence = [](VkDevice, const VkFenceCreateInfo*, const VkAllocationCallbacks*, VkFence* made) {
        calls.emplace_back("vkCreateFence");
        *made = NewHandle<VkFence>();
        return VK_SUCCESS;
    };
    vkAllocateCommandBuffers = [](VkDevice, const VkCommandBufferAllocateInfo*, VkCommandBuffer* made) {
        calls.emplace_back("vkAllocateCommandBuffers");
        *made = NewHandle<VkCommandBuffer>();
        return VK_SUCCESS;
    };
}

/// The stand-in surface: one size and mode, and a swapchain of two images.
constexpr uint32_t kImages = 2;
constexpr VkExtent2D kExtent = {64, 48};

void FillSwapchainDriver() {
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR = [](VkPhysicalDevice, VkSurfaceKHR,
                                                   VkSurfaceCapabilitiesKHR* capabilities) {
        *capabilities = {.minImageCount = kImages,
                         .currentExtent = kExtent,
                         .maxImageExtent = kExtent,
                         .supportedCompositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR};
        return VK_SUCCESS;
    };
    vkGetPhysicalDeviceSurfacePresentModesKHR = [](VkPhysicalDevice, VkSurfaceKHR, uint32_t* count,
                                                   VkPresentModeKHR* modes) {
        if (modes) *modes = VK_PRESENT_MODE_FIFO_KHR;
        *count = 1;
        return VK_SUCCESS;
    };
    vkCreateSwapchainKHR = [](VkDevice, const VkSwapchainCreateInfoKHR*, const VkAllocationCallbacks*,
                              VkSwapchainKHR* made) {
        *made = NewHandle<VkSwapchainKHR>();
        return VK_SUCCESS;
    };
    vkGetSwapchainImagesKHR = [](VkDevice, VkSwapchainKHR, uint32_t* count, VkImage* images) {
        for (uint32_t i = 0; images && i < kImages; ++i) images[i] = NewHandle<VkImage>();
        *count = kImages;
        return VK_SUCCESS;
    };
    vkCreateImageView = [](VkDevice, const VkImageViewCreateInfo*, const VkAllocationCallbacks*, VkImageView* made) {
        *made = NewHandle<VkImageView>();
        return VK_SUCCESS;
    };
    ZARN_STAND_IN(vkBeginCommandBuffer, VkCommandBuffer, const VkCommandBufferBeginInfo*);
    ZARN_STAND_IN(vkEndCommandBuffer, VkCommandBuffer);
    ZARN_STAND_IN(vkQueueSubmit, VkQueue, uint32_t, const VkSubmitInfo*, VkFence);
    ZARN_STAND_IN(vkQueueWaitIdle, VkQueue);
    ZARN_STAND_IN_VOID(vkCmdPipelineBarrier, VkCommandBuffer, VkPipelineStageFlags, VkPipelineStageFlags,
                       VkDependencyFlags, uint32_t, const VkMemoryBarrier*, uint32_t, const VkBufferMemoryBarrier*,
                       uint32_t, const VkImageMemoryBarrier*);
}

/// Every memory type is the one memory type there is: device-local and host-visible, coherent and cached.
constexpr VkMemoryPropertyFlags kAnyMemory = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                             VK_MEMORY_PROPERTY_HOST_COHERENT_BIT | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
constexpr VkDeviceSize kImageBytes = 256;
/// What a mapping of any memory gives: room for the largest image or buffer the tests make.
uint8_t mappedMemory[kImageBytes];

/// Images, buffers and memory for the render targets, the static world buffer and the read-back.
void FillResourceDriver() {
    FillSwapchainDriver();
    vkAllocateCommandBuffers = [](VkDevice, const VkCommandBufferAllocateInfo* info, VkCommandBuffer* made) {
        calls.emplace_back(info->commandPool == vk.command_pool ? "vkAllocateCommandBuffers"
                                                                : "vkAllocateCommandBuffers from another pool");
        *made = NewHandle<VkCommandBuffer>();
        return VK_SUCCESS;
    };
    vkGetPhysicalDeviceMemoryProperties = [](VkPhysicalDevice, VkPhysicalDeviceMemoryProperties* memory) {
        *memory = {.memoryTypeCount = 1, .memoryTypes = {{kAnyMemory, 0}}, .memoryHeapCount = 1};
    };
    vkGetPhysicalDeviceFormatProperties = [](VkPhysicalDevice, VkFormat, VkFormatProperties* properties) {
        *properties = {};
    };
    vkCreateImage = [](VkDevice, const VkImageCreateInfo*, const VkAllocationCallbacks*, VkImage* made) {
        *made = NewHandle<VkImage>();
        return VK_SUCCESS;
    };
    vkCreateBuffer = [](VkDevice, const VkBufferCreateInfo*, const VkAllocationCallbacks*, VkBuffer* made) {
        *made = NewHandle<VkBuffer>();
        return VK_SUCCESS;
    };
    vkAllocateMemory = [](VkDevice, const VkMemoryAllocateInfo*, const VkAllocationCallbacks*, VkDeviceMemory* made) {
        *made = NewHandle<VkDeviceMemory>();
        return VK_SUCCESS;
    };
    vkGetImageMemoryRequirements = [](VkDevice, VkImage, VkMemoryRequirements* requirements) {
        *requirements = {.size = kImageBytes, .alignment = 16, .memoryTypeBits = 1};
    };
    vkGetBufferMemoryRequirements = [](VkDevice, VkBuffer, VkMemoryRequirements* requirements) {
        *requirements = {.size = kImageBytes, .alignment = 16, .memoryTypeBits = 1};
    };
    vkMapMemory = [](VkDevice, VkDeviceMemory, VkDeviceSize, VkDeviceSize, VkMemoryMapFlags, void** data) {
        *data = mappedMemory;
        return VK_SUCCESS;
    };
    vkGetImageSubresourceLayout = [](VkDevice, VkImage, const VkImageSubresource*, VkSubresourceLayout* layout) {
        *layout = {.rowPitch = 16};
    };
    ZARN_STAND_IN(vkBindImageMemory, VkDevice, VkImage, VkDeviceMemory, VkDeviceSize);
    ZARN_STAND_IN(vkBindBufferMemory, VkDevice, VkBuffer, VkDeviceMemory, VkDeviceSize);
    ZARN_STAND_IN_VOID(vkUnmapMemory, VkDevice, VkDeviceMemory);
    ZARN_STAND_IN_VOID(vkFreeMemory, VkDevice, VkDeviceMemory, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkDestroyImage, VkDevice, VkImage, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkDestroyBuffer, VkDevice, VkBuffer, const VkAllocationCallbacks*);
    ZARN_STAND_IN_VOID(vkCmdCopyBuffer, VkCommandBuffer, VkBuffer, VkBuffer, uint32_t, const VkBufferCopy*);
    ZARN_STAND_IN_VOID(vkCmdCopyImage, VkCommandBuffer, VkImage, VkImageLayout, VkImage, VkImageLayout, uint32_t,
                       const VkImageCopy*);
}

#undef ZARN_STAND_IN
#undef ZARN_STAND_IN_VOID

/// The sites that handed their commands to the module's one-time commands, in order.
std::vector<std::string> oneTimeSites;
const vk_one_time_commands* moduleOneTime;

/// The module's one-time commands, with the site of each submission noted on its way through.
constexpr vk_one_time_commands kObservedOneTime = {
    .begin = [] { return moduleOneTime->begin(); },
    .submit =
        [](VkCommandBuffer command_buffer, const char* site) {
            oneTimeSites.emplace_back(site);
            moduleOneTime->submit(command_buffer, site);
        },
};

class RtxLevel : public testing::Test {
protected:
    void SetUp() override {
        RefImport table = RecordingServices();
        table.RemoveCommand = [](const char*) {};
        table.FreeRendererAllocations = [] {};
        table.GetCvarInteger = [](const char*) { return 0; };
        R_AttachEngine(table);
        vk_set_hooks(rtx_backend_hooks());
        FillDriver();
        // The device is the one chosen at start-up, so that a level change keeps it.
        vk_note_device_choice();
        vk = {};
        vk.device = NewHandle<VkDevice>();
        vk.command_pool = NewHandle<VkCommandPool>();
        vk.descriptor_pool = NewHandle<VkDescriptorPool>();
        recordedPrints.clear();
        calls.clear();
    }

    void TearDown() override {
        // A shutdown has cleared the driver's calls.
        FillDriver();
        rtx_destroy_staging_commands();
        vk_set_hooks(vk_default_hooks());
        vk_clear_function_table();
        rtx_clear_device_functions();
        vk = {};
    }

    /// A level change keeps the device. A shutdown that takes the device finds no device entry points here, so that
    /// only the level's release touches the device.
    static void ReleaseLevel(bool device_stays) {
        if (device_stays) return RE_Shutdown(kShutdownKeepContext);
        vkDestroyDevice = nullptr;
        RE_Shutdown(kShutdownKeepWindow);
    }
};

TEST_F(RtxLevel, ReleasingALevelDropsTheTracedSceneAndTheSamplersAndRemakesTheSyncObjects) {
    rtx_create_staging_commands();
    vk_create_sync_primitives();
    const VkSemaphore oldAcquired = vk.tess[0].image_acquired;
    const VkSampler sampler = NewHandle<VkSampler>();
    vk.samplers[0] = sampler;
    vk.samplers_count = 1;
    vk_rt_dispatch_state.initialized = true;
    vk_rt_dispatch_state.timing_pool = NewHandle<VkQueryPool>();
    calls.clear();

    ReleaseLevel(true);

    EXPECT_FALSE(vk_rt_dispatch_state.initialized);
    EXPECT_EQ(vk_rt_dispatch_state.timing_pool, VK_NULL_HANDLE);
    EXPECT_EQ(vk.samplers_count, 0u);
    EXPECT_EQ(vk.samplers[0], VK_NULL_HANDLE);
    EXPECT_NE(vk.tess[0].image_acquired, VK_NULL_HANDLE);
    EXPECT_NE(vk.tess[0].image_acquired, oldAcquired);
    // Once the device is idle: the staging commands are reset and the sync objects go, then the tracer's objects
    // and the samplers, the level's descriptor sets, and last the sync objects are made again.
    const auto at = [](const char* call) { return std::ranges::find(calls, call) - calls.begin(); };
    ASSERT_THAT(calls,
                IsSupersetOf({"vkDeviceWaitIdle", "vkResetCommandBuffer", "vkDestroySemaphore", "vkDestroyQueryPool",
                              "vkDestroySampler", "vkResetDescriptorPool", "vkCreateSemaphore"}));
    EXPECT_EQ(at("vkDeviceWaitIdle"), 0);
    EXPECT_LT(at("vkResetCommandBuffer"), at("vkDestroySemaphore"));
    EXPECT_LT(at("vkDestroySemaphore"), at("vkDestroyQueryPool"));
    EXPECT_LT(at("vkDestroyQueryPool"), at("vkDestroySampler"));
    EXPECT_LT(at("vkDestroySampler"), at("vkResetDescriptorPool"));
    EXPECT_LT(at("vkResetDescriptorPool"), at("vkCreateSemaphore"));

    // Again, with nothing traced and no sampler made since: only the sync objects go round once more.
    calls.clear();
    ReleaseLevel(true);
    EXPECT_THAT(calls, Not(Contains("vkDestroySampler")));
    EXPECT_THAT(calls, Not(Contains("vkDestroyQueryPool")));
    EXPECT_THAT(calls, Contains("vkCreateSemaphore"));
    EXPECT_THAT(recordedPrints, ElementsAre("RE_Shutdown( 0 )\n", "RE_Shutdown( 0 )\n"));
    vk_destroy_sync_primitives();
}

TEST_F(RtxLevel, ALevelReleasedBeforeTheDeviceLeavesTheSyncObjectsToTheShutdown) {
    rtx_create_staging_commands();
    vk_create_sync_primitives();
    vk_rt_dispatch_state.initialized = true;
    vk_rt_dispatch_state.timing_pool = NewHandle<VkQueryPool>();
    calls.clear();

    ReleaseLevel(false);

    EXPECT_FALSE(vk_rt_dispatch_state.initialized);
    EXPECT_THAT(calls, Contains("vkDestroyQueryPool"));
    EXPECT_THAT(calls, Not(Contains("vkResetCommandBuffer")));
    EXPECT_THAT(calls, Not(Contains("vkDestroySemaphore")));
    EXPECT_THAT(calls, Not(Contains("vkCreateSemaphore")));
}

TEST_F(RtxLevel, ARebuildAskedForDuringARebuildWaitsForTheNextFrame) {
    const vk_backend_hooks& hooks = vk_hooks();
    hooks.note_life(vk_life_event::kRestartBegin, "vk_begin_frame");
    EXPECT_TRUE(hooks.restart_in_progress());
    // Refused before anything of the device is asked or touched.
    EXPECT_FALSE(vk_restart_swapchain("vk_present_frame", VK_SUBOPTIMAL_KHR));
    EXPECT_THAT(calls, ElementsAre());
    EXPECT_TRUE(vk.swapchain_rebuild_pending);
    EXPECT_EQ(vk.swapchain_rebuild_reason, VK_SUBOPTIMAL_KHR);
    EXPECT_THAT(recordedPrints, Contains("Vulkan: swapchain resize deferred in vk_present_frame (VK_SUBOPTIMAL_KHR): "
                                         "restart already in progress\n"));
    hooks.note_life(vk_life_event::kRestartEnd, "vk_begin_frame");
    EXPECT_FALSE(hooks.restart_in_progress());

    // A rebuild that never ended is forgotten by the next start-up.
    hooks.note_life(vk_life_event::kRestartBegin, "vk_begin_frame");
    hooks.note_life(vk_life_event::kInitializeBegin, "vk_initialize");
    EXPECT_FALSE(hooks.restart_in_progress());
}

void CreateSwapchain() {
    create_swapchain(NewHandle<VkPhysicalDevice>(), vk.device, NewHandle<VkSurfaceKHR>(), VK_FORMAT_B8G8R8A8_UNORM,
                     VK_COLOR_SPACE_SRGB_NONLINEAR_KHR, &vk.swapchain, false);
}

TEST_F(RtxLevel, TheSwapchainImagesFirstLayoutChangeRunsAsOneTimeCommandsOfTheModulesPool) {
    FillSwapchainDriver();
    CvarRecord fbo{.integer = 1};
    r_fbo = &fbo;
    vk.initial_swapchain_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    // No upload context has a command buffer: the back end's own path would end the renderer.
    CreateSwapchain();
    EXPECT_THAT(calls, ElementsAre("vkCreateSemaphore", "vkCreateSemaphore", "vkAllocateCommandBuffers",
                                   "vkBeginCommandBuffer", "vkCmdPipelineBarrier", "vkCmdPipelineBarrier",
                                   "vkEndCommandBuffer", "vkQueueSubmit", "vkQueueWaitIdle", "vkFreeCommandBuffers"));
    r_fbo = nullptr;
}

/// A routine of the back end with one-shot work, and the sites it submits under.
struct OneShotCase {
    const char* name;
    void (*run)();
    std::vector<std::string> sites;

    friend void PrintTo(const OneShotCase& site, std::ostream* out) { *out << site.name; }
};

void AllocateTargets() { vk_alloc_attachments(); }

void UploadWorldBuffer() {
    const uint8_t vertices[kImageBytes] = {};
    EXPECT_EQ(vk_alloc_vbo(vertices, int(sizeof(vertices))), 1);
}

void ReadFrame() {
    constexpr uint32_t kWidth = 4, kHeight = 2;
    display.windowWidth = kWidth;
    display.windowHeight = kHeight;
    vk.cmd = &vk.tess[0];
    vk.swapchain_images[0] = NewHandle<VkImage>();
    vk.capture_format = VK_FORMAT_R8G8B8A8_UNORM;
    uint8_t pixels[kWidth * kHeight * 3];
    vk_read_pixels(pixels, 0, 0, kWidth, kHeight);
    display = {};
}

void FirstSwapchainLayouts() {
    // Drawn through the off-screen chain, the swapchain images are only copied into.
    CvarRecord chain{.integer = 1};
    CvarRecord* const kept = r_fbo;
    r_fbo = &chain;
    vk.initial_swapchain_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    CreateSwapchain();
    r_fbo = kept;
}

/// The module's resource routines on a driver that makes every object, drawing without the off-screen chain.
class RtxResources : public RtxLevel {
protected:
    void SetUp() override {
        RtxLevel::SetUp();
        FillResourceDriver();
        hooks_ = rtx_backend_hooks();
        ASSERT_NE(hooks_.one_time_commands, nullptr);
        moduleOneTime = hooks_.one_time_commands;
        hooks_.one_time_commands = &kObservedOneTime;
        vk_set_hooks(hooks_);
        r_fbo = &off_;
        r_liquid = &off_;
        r_bloom = &off_;
        r_motionBlur = &off_;
        vk.depth_format = VK_FORMAT_D24_UNORM_S8_UINT;
        oneTimeSites.clear();
    }

    void TearDown() override {
        r_fbo = r_liquid = r_bloom = r_motionBlur = nullptr;
        RtxLevel::TearDown();
    }

private:
    vk_backend_hooks hooks_{};
    CvarRecord off_{};
};

TEST_F(RtxResources, ASceneDepthThatNothingReadsAfterThePassIsTransient) {
    // Without the chain, bloom, motion blur or a shadow atlas nothing resumes the scene pass or reads its depth.
    vk_alloc_attachments();
    EXPECT_EQ(vk.stats.attachment_transient_bytes, kImageBytes);
}

TEST_F(RtxResources, AGeometryBufferThatCannotBeMappedNamesTheModulesMemory) {
    vkMapMemory = [](VkDevice, VkDeviceMemory, VkDeviceSize, VkDeviceSize, VkMemoryMapFlags, void**) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    };
    std::string error;
    try {
        vk_create_geometry_buffers(kImageBytes);
    } catch (const std::runtime_error& raised) {
        error = raised.what();
    }
    EXPECT_EQ(error, "Vulkan: vkMapMemory( vk.device, vk.geometry_buffer_memory, 0, VK_WHOLE_SIZE, 0, &data ) returned "
                     "VK_ERROR_MEMORY_MAP_FAILED");
    vk_release_geometry_buffers();
}

TEST_F(RtxResources, AStaticWorldBufferWhoseStagingMemoryIsRefusedNamesIt) {
    static int allocations;
    allocations = 0;
    // The world buffer's own memory comes first, then its staging buffer's.
    vkAllocateMemory = [](VkDevice, const VkMemoryAllocateInfo*, const VkAllocationCallbacks*, VkDeviceMemory* made) {
        *made = NewHandle<VkDeviceMemory>();
        return ++allocations == 2 ? VK_ERROR_OUT_OF_DEVICE_MEMORY : VK_SUCCESS;
    };
    const uint8_t vertices[kImageBytes] = {};
    std::string error;
    try {
        vk_alloc_vbo(vertices, int(sizeof(vertices)));
    } catch (const std::runtime_error& raised) {
        error = raised.what();
    }
    EXPECT_EQ(error, "Vulkan: vkAllocateMemory( vk.device, &alloc_info, NULL, &staging_buffer_memory ) returned "
                     "VK_ERROR_OUT_OF_DEVICE_MEMORY");
}

/// A driver call that fails, what meets it, and the call text that the fatal error names.
struct FatalCallCase {
    const char* name;
    /// Makes the driver refuse the call; returns the name of the result it gives.
    const char* (*fail)();
    void (*run)();
    const char* call;

    friend void PrintTo(const FatalCallCase& call, std::ostream* out) { *out << call.name; }
};

const char* RefuseMemory() {
    vkAllocateMemory = [](VkDevice, const VkMemoryAllocateInfo*, const VkAllocationCallbacks*, VkDeviceMemory*) {
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    };
    return "VK_ERROR_OUT_OF_DEVICE_MEMORY";
}

const char* RefuseImageBinds() {
    vkBindImageMemory = [](VkDevice, VkImage, VkDeviceMemory, VkDeviceSize) { return VK_ERROR_OUT_OF_DEVICE_MEMORY; };
    return "VK_ERROR_OUT_OF_DEVICE_MEMORY";
}

const char* RefuseMapping() {
    vkMapMemory = [](VkDevice, VkDeviceMemory, VkDeviceSize, VkDeviceSize, VkMemoryMapFlags, void**) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    };
    return "VK_ERROR_MEMORY_MAP_FAILED";
}

void MakeTexture() {
    Image image{.name = "fatal-call texture"};
    constexpr int kSide = 4;
    vk.image_chunk_size = kImageBytes;
    vk_create_texture_image(image, kSide, kSide, 1);
}

class RtxFatalCall : public RtxResources, public testing::WithParamInterface<FatalCallCase> {};

TEST_P(RtxFatalCall, NamesTheModulesOwnMemory) {
    const std::string result = GetParam().fail();
    std::string error;
    try {
        GetParam().run();
    } catch (const std::runtime_error& raised) {
        error = raised.what();
    }
    EXPECT_EQ(error, "Vulkan: " + std::string(GetParam().call) + " returned " + result);
    // A texture image made before its bind failed, or a read-back's window, is not left to the next test.
    vk_delete_textures();
    display = {};
}

INSTANTIATE_TEST_SUITE_P(
    DeviceMemory, RtxFatalCall,
    testing::Values(
        FatalCallCase{"StaticWorldBuffer", RefuseMemory, UploadWorldBuffer,
                      "vkAllocateMemory( vk.device, &alloc_info, NULL, &vk.vbo.buffer_memory )"},
        FatalCallCase{"TextureImage", RefuseImageBinds, MakeTexture,
                      "vkBindImageMemory(vk.device, image, chunk->memory, chunk->used - memory_requirements.size)"},
        FatalCallCase{
            "RenderTargets", RefuseImageBinds, AllocateTargets,
            "vkBindImageMemory( vk.device, attachments[i].descriptor, memory, attachments[i].memory_offset )"},
        FatalCallCase{"RenderTargetMemory", RefuseMemory, AllocateTargets,
                      "vkAllocateMemory( vk.device, &alloc_info, NULL, &memory )"},
        FatalCallCase{"ReadBackMemory", RefuseMemory, ReadFrame,
                      "vkAllocateMemory(vk.device, &alloc_info, NULL, &memory)"},
        FatalCallCase{"ReadBackBind", RefuseImageBinds, ReadFrame, "vkBindImageMemory(vk.device, dstImage, memory, 0)"},
        FatalCallCase{"ReadBackMapping", RefuseMapping, ReadFrame,
                      "vkMapMemory( vk.device, memory, 0, VK_WHOLE_SIZE, 0, (void**)&data )"}),
    [](const testing::TestParamInfo<FatalCallCase>& info) { return info.param.name; });

/// The usage of each multisampled colour image that the driver was asked for.
std::vector<VkImageUsageFlags> multisampledUsages;
constexpr VkSampleCountFlagBits kSceneSamples = VK_SAMPLE_COUNT_4_BIT;

TEST_F(RtxResources, TheMultisampledColourIsKeptForTheResumedScenePass) {
    // Each mid-frame pass ends the scene pass, which then goes on from what it had drawn: that must have been stored.
    multisampledUsages.clear();
    vkCreateImage = [](VkDevice, const VkImageCreateInfo* info, const VkAllocationCallbacks*, VkImage* made) {
        if (info->samples == kSceneSamples && (info->usage & VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT)) {
            multisampledUsages.push_back(info->usage);
        }
        *made = NewHandle<VkImage>();
        return VK_SUCCESS;
    };
    CvarRecord on{.integer = 1}, off{};
    r_fbo = &on;
    r_underwater = &off;
    vk.fbo = vk.msaa = true;
    vk_raster_samples = kSceneSamples;
    vk_alloc_attachments();
    vk_raster_samples = VK_SAMPLE_COUNT_1_BIT;
    r_underwater = nullptr;
    ASSERT_EQ(multisampledUsages.size(), 1u);
    EXPECT_FALSE(multisampledUsages[0] & VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT);
}

class RtxOneShotSite : public RtxResources, public testing::WithParamInterface<OneShotCase> {};

// No upload context has a command buffer, so a submission through them would end the renderer; each one-shot
// submission is made on a buffer of the module's pool, waited for by the queue going idle and then freed.
TEST_P(RtxOneShotSite, SubmitsThroughTheModulesOneTimeCommandsUnderItsSiteName) {
    GetParam().run();
    EXPECT_THAT(oneTimeSites, testing::ElementsAreArray(GetParam().sites));
    const auto count = [](const char* call) { return std::ranges::count(calls, call); };
    const auto submissions = std::ssize(GetParam().sites);
    EXPECT_EQ(count("vkAllocateCommandBuffers"), submissions);
    EXPECT_EQ(count("vkQueueSubmit"), submissions);
    EXPECT_EQ(count("vkQueueWaitIdle"), submissions);
    EXPECT_EQ(count("vkFreeCommandBuffers"), submissions);
    EXPECT_EQ(count("vkWaitForFences"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sites, RtxOneShotSite,
                         testing::Values(OneShotCase{"RenderTargets", AllocateTargets, {"vk_alloc_attachments"}},
                                         OneShotCase{"StaticWorldBuffer", UploadWorldBuffer, {"vk_alloc_vbo"}},
                                         OneShotCase{"FrameReadBack", ReadFrame, {"vk_read_pixels", "restore layout"}},
                                         OneShotCase{"Swapchain", FirstSwapchainLayouts, {"vk_create_swapchain"}}),
                         [](const testing::TestParamInfo<OneShotCase>& info) { return info.param.name; });

}  // namespace
