/*
 * Builds a live Vulkan device for tests of the renderer's back end, filling the global `vk` record
 * by hand. Construction goes from loader to instance to device to start-up objects and stops at
 * the first step that fails, leaving a reason in `missing`. A test then records commands through
 * RunFrame, which submits them and waits for the GPU. Validation messages reach the object through
 * the `current` pointer, while engine errors become C++ exceptions tallied in `raisedErrors`. As
 * this state is global, one ResourceDevice may exist at a time. The destructor releases everything
 * in dependency order and clears the function tables.
 */
#include "tests/unit/renderer/vulkan/resources/device_fixture.h"

#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

// Outlives the device object, so a test can still read it after teardown; the next constructor
// clears it.
RaisedErrors raisedErrors;

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";
constexpr const char* kLoaderName = "libvulkan.so.1";
// The queue and the command pools must use the same family, since a command buffer may only be
// submitted to a queue of the family its pool was created for.
constexpr uint32_t kQueueFamily = 0;
// Five seconds, in the nanoseconds that vkWaitForFences takes, so a hung submission cannot block
// the test run for good.
constexpr uint64_t kFrameTimeoutNs = 5'000'000'000;

/// The swapchain, whose entry points the back end looks up, and what a multisampled depth resolve inside a render
/// pass takes on a 1.0 instance.
const char* const kDeviceExtensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME, VK_KHR_MULTIVIEW_EXTENSION_NAME,
                                         VK_KHR_MAINTENANCE2_EXTENSION_NAME, VK_KHR_CREATE_RENDERPASS_2_EXTENSION_NAME,
                                         VK_KHR_DEPTH_STENCIL_RESOLVE_EXTENSION_NAME};

// Opened by the first fixture and never closed, so later ones reuse the handle.
void* loader;
PFN_vkGetInstanceProcAddr getInstanceProcAddr;
VkInstance instance;
VkDebugUtilsMessengerEXT messenger;
// The object that CollectMessage appends to; null outside a fixture's lifetime, when messages are
// dropped.
ResourceDevice* current;
// Memory behind the fake swapchain images, matched by index with `vk.swapchain_images`.
std::array<vk_allocation, kSwapchainImageSlots> swapchainMemory;

// Handed to the engine table as a plain function. It reads `getInstanceProcAddr` at call time, so
// it can be registered before the loader is open but must not be called until CreateInstance has
// filled that pointer.
void* LookUp(void* at, const char* name) {
    return reinterpret_cast<void*>(getInstanceProcAddr(static_cast<VkInstance>(at), name));
}

// Looks the name up on the current `instance`. While that is null, Vulkan resolves just the global
// functions, such as the layer enumeration in HasLayer; others need a live instance.
template <typename Function>
Function InstanceFunction(const char* name) {
    return reinterpret_cast<Function>(getInstanceProcAddr(instance, name));
}

void Print(PrintLevel, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

// Replaces the engine's error exit: it formats the message, records it and throws, so control
// never returns to the caller and a test can catch the error. The level is ignored, so every level
// throws.
[[noreturn]] void Raise(ErrorLevel, const char* format, ...) {
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    // Cuts the text to 2047 characters plus the terminator when the message is longer.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    ++raisedErrors.count;
    raisedErrors.last = text;
    throw std::runtime_error(text);
}

VKAPI_ATTR VkBool32 VKAPI_CALL CollectMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                              VkDebugUtilsMessageTypeFlagsEXT,
                                              const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    // Severity bits grow with seriousness (info 0x10, warning 0x100, error 0x1000), so one
    // comparison keeps warnings and errors. The message is copied into a string because the
    // callback data is only valid during the call.
    if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT && current) {
        current->messages.emplace_back(data->pMessage);
    }
    // VK_TRUE would ask the layer to abort the Vulkan call that triggered the message.
    return VK_FALSE;
}

// Used twice: chained into instance creation, where no messenger can exist yet, and then for the
// lasting messenger.
VkDebugUtilsMessengerCreateInfoEXT MessengerInfo() {
    return {.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT,
            .messageSeverity =
                VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
            .messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
            .pfnUserCallback = CollectMessage};
}

// Runs before any instance exists, so `instance` must be null here. The first call gets the number
// of layers, the second fills the array.
bool HasLayer() {
    const auto enumerate =
        InstanceFunction<PFN_vkEnumerateInstanceLayerProperties>("vkEnumerateInstanceLayerProperties");
    uint32_t count = 0;
    enumerate(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    enumerate(&count, layers.data());
    for (const VkLayerProperties& layer : layers) {
        if (std::strcmp(layer.layerName, kValidationLayer) == 0) return true;
    }
    return false;
}

// True only if the device offers every entry of `kDeviceExtensions`; a single absent one makes the
// caller fall back to the first entry alone.
bool HasExtensions(VkPhysicalDevice physical) {
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    for (const char* wanted : kDeviceExtensions) {
        bool found = false;
        for (const VkExtensionProperties& extension : extensions)
            found |= !std::strcmp(extension.extensionName, wanted);
        if (!found) return false;
    }
    return true;
}

// The pool is made without the individual-reset flag, so its command buffers can only be reset
// together through the pool, as BeginFrame does.
VkCommandPool CreatePool() {
    const VkCommandPoolCreateInfo info = {.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                          .queueFamilyIndex = kQueueFamily};
    VkCommandPool pool = VK_NULL_HANDLE;
    VK_CHECK(vkCreateCommandPool(vk.device, &info, nullptr, &pool));
    return pool;
}

// Created unsignaled, as vkQueueSubmit requires, so the first submission needs no reset.
VkFence CreateFence() {
    const VkFenceCreateInfo info = {.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    VkFence fence = VK_NULL_HANDLE;
    VK_CHECK(vkCreateFence(vk.device, &info, nullptr, &fence));
    return fence;
}

// Each layout has a single descriptor at binding 0, so samplers, uniform buffers and storage
// buffers are bound as separate sets.
VkDescriptorSetLayout CreateSetLayout(VkDescriptorType type, VkShaderStageFlags stages) {
    const VkDescriptorSetLayoutBinding binding = {
        .binding = 0, .descriptorType = type, .descriptorCount = 1, .stageFlags = stages};
    const VkDescriptorSetLayoutCreateInfo info = {
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, .bindingCount = 1, .pBindings = &binding};
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    VK_CHECK(vkCreateDescriptorSetLayout(vk.device, &info, nullptr, &layout));
    return layout;
}

}  // namespace

ResourceDevice::ResourceDevice() {
    // Set before anything is created, so messages raised during instance creation are already
    // collected.
    current = this;
    raisedErrors = {};
    // Starts from an empty record: the destructor tests `vk.device` to tell whether a device was
    // made, so a stale handle would mislead it.
    vk = {};
    RefImport table{};
    table.Print = Print;
    table.RaiseError = Raise;
    table.LookupVulkanFunction = LookUp;
    R_AttachEngine(table);
    if (!CreateInstance()) return;
    if (!CreateDevice()) return;
    CreateStartUpObjects();
}

bool ResourceDevice::CreateInstance() {
    if (!loader) loader = dlopen(kLoaderName, RTLD_NOW | RTLD_LOCAL);
    // The comma expression stores the reason and then yields false; the other early exits work the
    // same way.
    if (!loader) return missing = "no Vulkan loader", false;
    getInstanceProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(loader, "vkGetInstanceProcAddr"));
    // Makes the next lookups global ones, and tells the destructor that there is nothing to
    // destroy if creation stops here.
    instance = VK_NULL_HANDLE;
    if (!HasLayer()) return missing = "the Khronos validation layer is not installed", false;
    // The global entry points come first because vkCreateInstance is itself called through the
    // table; the instance-level ones follow once the handle exists.
    vk_load_instance_table(vk_global_entry_points(), nullptr);

    VkApplicationInfo application = {.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO, .apiVersion = VK_API_VERSION_1_0};
    const VkValidationFeatureEnableEXT enables[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    const VkValidationFeaturesEXT features = {.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT,
                                              .enabledValidationFeatureCount = 1,
                                              .pEnabledValidationFeatures = enables};
    VkDebugUtilsMessengerCreateInfoEXT duringCreation = MessengerInfo();
    // The chain runs from the instance info to the messenger info to the validation features,
    // which switches on synchronization validation and also reports problems inside
    // vkCreateInstance and vkDestroyInstance.
    duringCreation.pNext = &features;
    // The back end looks up the surface's entry points with the rest; the depth resolve needs the properties query.
    const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME, VK_KHR_SURFACE_EXTENSION_NAME,
                                VK_KHR_GET_PHYSICAL_DEVICE_PROPERTIES_2_EXTENSION_NAME};
    const VkInstanceCreateInfo info = {.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                       .pNext = &duringCreation,
                                       .pApplicationInfo = &application,
                                       .enabledLayerCount = 1,
                                       .ppEnabledLayerNames = &kValidationLayer,
                                       .enabledExtensionCount = uint32_t(std::size(extensions)),
                                       .ppEnabledExtensionNames = extensions};
    if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) {
        instance = VK_NULL_HANDLE;
        return missing = "no Vulkan instance with the validation layer", false;
    }
    vk_load_instance_table(vk_instance_entry_points(), instance);
    // A fresh info without the chained features, which belong to instance creation only.
    const VkDebugUtilsMessengerCreateInfoEXT messengerInfo = MessengerInfo();
    InstanceFunction<PFN_vkCreateDebugUtilsMessengerEXT>("vkCreateDebugUtilsMessengerEXT")(instance, &messengerInfo,
                                                                                           nullptr, &messenger);
    return true;
}

bool ResourceDevice::CreateDevice() {
    // A capacity of one takes the first device. With several present the call returns
    // VK_INCOMPLETE, a positive code, so only negative results count as failure.
    uint32_t count = 1;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    if (vkEnumeratePhysicalDevices(instance, &count, &physical) < 0 || !count)
        return missing = "no Vulkan device", false;
    VkPhysicalDeviceFeatures supported{}, wanted{};
    vkGetPhysicalDeviceFeatures(physical, &supported);
    // Anisotropy is requested only where supported, since asking for an absent feature makes
    // vkCreateDevice fail.
    wanted.samplerAnisotropy = supported.samplerAnisotropy;
    const bool resolve = HasExtensions(physical);
    const float priority = 1.0f;
    const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                           .queueFamilyIndex = kQueueFamily,
                                           .queueCount = 1,
                                           .pQueuePriorities = &priority};
    // The extension count is 5 with depth resolve and 1 without, which enables only the swapchain;
    // that entry must therefore stay first in `kDeviceExtensions`.
    const VkDeviceCreateInfo info = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                     .queueCreateInfoCount = 1,
                                     .pQueueCreateInfos = &queue,
                                     .enabledExtensionCount = resolve ? uint32_t(std::size(kDeviceExtensions)) : 1,
                                     .ppEnabledExtensionNames = kDeviceExtensions,
                                     .pEnabledFeatures = &wanted};
    if (vkCreateDevice(physical, &info, nullptr, &vk.device) != VK_SUCCESS) {
        vk.device = VK_NULL_HANDLE;
        return missing = "no Vulkan device could be created", false;
    }
    vk.physical_device = physical;
    vk.queue_family_index = kQueueFamily;
    vk_load_device_table(vk_device_entry_points(), vk.device);
    vkGetDeviceQueue(vk.device, kQueueFamily, 0, &vk.queue);
    // Depth resolve is turned on only when all the extensions are enabled and the entry point is
    // found. Sample zero is the mode used, so each resolved depth comes from the first sample.
    if (resolve) {
        vkCreateRenderPass2KHR =
            reinterpret_cast<PFN_vkCreateRenderPass2KHR>(vkGetDeviceProcAddr(vk.device, "vkCreateRenderPass2KHR"));
        vk.depth_resolve = vkCreateRenderPass2KHR != nullptr;
        vk.depth_resolve_mode = VK_RESOLVE_MODE_SAMPLE_ZERO_BIT_KHR;
    }
    vk.sampler_anisotropy = wanted.samplerAnisotropy;
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(physical, &properties);
    vk.max_sampler_anisotropy = properties.limits.maxSamplerAnisotropy;
    vk.max_bound_descriptor_sets = properties.limits.maxBoundDescriptorSets;
    // Keeps the counts that colour and depth attachments share. Each bit equals its count: colour
    // 1, 4 and 8 (13) with depth 1 and 4 (5) gives 5, so 1 and 4 samples.
    vk_supported_samples =
        properties.limits.framebufferColorSampleCounts & properties.limits.framebufferDepthSampleCounts;
    return true;
}

// Needs the device and its loaded function table, so it runs last in the constructor.
void ResourceDevice::CreateStartUpObjects() {
    for (vk_upload_context& context : vk.upload_contexts) {
        context.command_pool = CreatePool();
        vk_allocate_command_buffer(context.command_pool, &context.command_buffer, nullptr);
        context.fence = CreateFence();
    }
    // `vk.cmd` points into `vk` itself, at the one frame slot that is set up here; BeginFrame,
    // EndFrame and the destructor all go through it.
    vk.cmd = &vk.tess[0];
    vk.cmd->command_pool = CreatePool();
    vk_allocate_command_buffer(vk.cmd->command_pool, &vk.cmd->command_buffer, nullptr);
    vk.cmd->rendering_finished_fence = CreateFence();

    const VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kDescriptorPoolSamplers},
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kDescriptorPoolUniformBuffers},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, kDescriptorPoolStorageBuffers},
    };
    // No flag allows sets to be freed singly, so they go back only when the pool is reset or
    // destroyed.
    const VkDescriptorPoolCreateInfo pool = {.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO,
                                             .maxSets = kDescriptorPoolSets,
                                             .poolSizeCount = uint32_t(std::size(sizes)),
                                             .pPoolSizes = sizes};
    VK_CHECK(vkCreateDescriptorPool(vk.device, &pool, nullptr, &vk.descriptor_pool));
    constexpr VkShaderStageFlags kBoth = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
    vk.set_layout_sampler = CreateSetLayout(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT);
    vk.set_layout_uniform = CreateSetLayout(VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kBoth);
    vk.set_layout_storage = CreateSetLayout(VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, kBoth);

    vk.base_format = vk.present_format = {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    vk.initial_swapchain_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    // 2 MiB, or 2,097,152 bytes.
    vk.staging_buffer_size = 2 * 1024 * 1024;
    vk.image_chunk_size = kImageChunkSize;
}

// Creates ordinary device-local images in place of a real swapchain's. `display` must already hold
// a non-zero window size, and `count` must not exceed `kSwapchainImageSlots`. All layout changes
// go into one upload command buffer, submitted after the loop.
void ResourceDevice::MakeSwapchainImages(uint32_t count) {
    const VkCommandBuffer commands = vk_begin_upload_command_buffer();
    for (uint32_t i = 0; i < count; ++i) {
        const VkImageCreateInfo info = {.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                        .imageType = VK_IMAGE_TYPE_2D,
                                        .format = vk.present_format.format,
                                        .extent = {uint32_t(display.windowWidth), uint32_t(display.windowHeight), 1},
                                        .mipLevels = 1,
                                        .arrayLayers = 1,
                                        .samples = VK_SAMPLE_COUNT_1_BIT,
                                        .tiling = VK_IMAGE_TILING_OPTIMAL,
                                        .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                                 VK_IMAGE_USAGE_TRANSFER_DST_BIT};
        VK_CHECK(vkCreateImage(vk.device, &info, nullptr, &vk.swapchain_images[i]));
        VkMemoryRequirements requirements{};
        vkGetImageMemoryRequirements(vk.device, vk.swapchain_images[i], &requirements);
        vk_allocation& memory = swapchainMemory[i];
        vk_allocate_memory(memory, requirements.size,
                           vk_find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT),
                           vk_memory_category::kAttachments, nullptr, nullptr);
        VK_CHECK(vkBindImageMemory(vk.device, vk.swapchain_images[i], memory.memory, 0));
        const VkImageViewCreateInfo view = {.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                            .image = vk.swapchain_images[i],
                                            .viewType = VK_IMAGE_VIEW_TYPE_2D,
                                            .format = vk.present_format.format,
                                            .subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
        VK_CHECK(vkCreateImageView(vk.device, &view, nullptr, &vk.swapchain_image_views[i]));
        // From UNDEFINED, because a new image has no contents to preserve.
        vk_change_image_layout(commands, vk.swapchain_images[i], VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                               VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0);
    }
    vk_submit_upload_command_buffer(commands, "swapchain images");
    // DestroySwapchainImages loops up to this number, so it has to match the slots filled above.
    vk.swapchain_image_count = count;
}

void ResourceDevice::DestroySwapchainImages() {
    // The view goes before its image and the image before its memory, as each depends on the next.
    // With a count of zero, nothing is done.
    for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
        vkDestroyImageView(vk.device, vk.swapchain_image_views[i], nullptr);
        vkDestroyImage(vk.device, vk.swapchain_images[i], nullptr);
        vk_free_allocation(&swapchainMemory[i]);
    }
    vk.swapchain_image_count = 0;
}

void ResourceDevice::BeginFrame() {
    vk_frame& frame = *vk.cmd;
    // Resets the command buffer along with its pool. This is allowed because EndFrame waited for
    // the previous submission, so the GPU no longer uses it.
    VK_CHECK(vkResetCommandPool(vk.device, frame.command_pool, 0));
    const VkCommandBufferBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                            .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    VK_CHECK(vkBeginCommandBuffer(frame.command_buffer, &begin));
    // A new command buffer inherits no viewport or scissor, so the frame's record of them starts
    // empty too.
    frame.depth_range = vk_depth_range::kNone;
    frame.scissor = {};
}

void ResourceDevice::EndFrame() {
    vk_frame& frame = *vk.cmd;
    VK_CHECK(vkEndCommandBuffer(frame.command_buffer));
    const VkSubmitInfo submit = {
        .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &frame.command_buffer};
    VK_CHECK(vkQueueSubmit(vk.queue, 1, &submit, frame.rendering_finished_fence));
    // True only while the fence is in flight: set after the submission and cleared once the fence
    // has been waited on and reset.
    frame.fence_submitted = true;
    VK_CHECK(vkWaitForFences(vk.device, 1, &frame.rendering_finished_fence, VK_FALSE, kFrameTimeoutNs));
    // The next submission needs the fence unsignaled again.
    VK_CHECK(vkResetFences(vk.device, 1, &frame.rendering_finished_fence));
    frame.fence_submitted = false;
}

ResourceDevice::~ResourceDevice() {
    // Null when construction stopped before a device existed; then only the messenger and
    // instance, if present, remain to be released.
    if (vk.device) {
        // Objects may not be destroyed while the GPU still uses them, so this wait comes before
        // every release below.
        vkDeviceWaitIdle(vk.device);
        vk_destroy_cubemap_capture();
        vk_destroy_framebuffers();
        vk_destroy_render_passes();
        DestroySwapchainImages();
        vk_delete_textures();
        vk_release_resources();
        vk_destroy_attachments();
        vk_destroy_samplers();
        vk_destroy_vbo();
        vk_destroy_staging_buffer();
        vk_release_geometry_buffers();
        vk_destroy_storage_buffer();
        for (vk_upload_context& context : vk.upload_contexts) {
            // Destroying a pool also frees its command buffers, so they need no call of their own.
            vkDestroyCommandPool(vk.device, context.command_pool, nullptr);
            vkDestroyFence(vk.device, context.fence, nullptr);
        }
        vkDestroyCommandPool(vk.device, vk.cmd->command_pool, nullptr);
        vkDestroyFence(vk.device, vk.cmd->rendering_finished_fence, nullptr);
        vkDestroyDescriptorPool(vk.device, vk.descriptor_pool, nullptr);
        for (VkDescriptorSetLayout layout : {vk.set_layout_sampler, vk.set_layout_uniform, vk.set_layout_storage}) {
            vkDestroyDescriptorSetLayout(vk.device, layout, nullptr);
        }
        vkDestroyDevice(vk.device, nullptr);
    }
    if (messenger) {
        // The destroy function is looked up on the instance, so this must precede
        // vkDestroyInstance.
        InstanceFunction<PFN_vkDestroyDebugUtilsMessengerEXT>("vkDestroyDebugUtilsMessengerEXT")(instance, messenger,
                                                                                                 nullptr);
        messenger = VK_NULL_HANDLE;
    }
    if (instance) vkDestroyInstance(instance, nullptr);
    instance = VK_NULL_HANDLE;
    // The tables are cleared only after the last Vulkan call, since the destroy calls above go
    // through them.
    vk_clear_function_table();
    vk_clear_instance_functions();
    vk = {};
    // Reset last, so messages raised during teardown still find a live object.
    current = nullptr;
}
