/*
 * Brings up a Vulkan instance and device under the validation layer and supplies the resources and
 * command submission that tests draw with. The constructor runs instance, physical device, logical
 * device and command pool in that order, and stops at the first step that fails, leaving later
 * handles null. Layer messages reach `messages` through a callback that holds a pointer to the
 * TestVulkan object. Images, buffers and samplers belong to the caller, who must destroy them
 * before the object, while shader modules are cached and destroyed with it. Everything runs on a
 * single queue of family 0, and each submission is waited for, so callers can read results as soon
 * as it returns.
 */
#include "tests/unit/renderer/vulkan/shaders/test_vulkan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";
constexpr uint32_t kQueueFamily = 0;

// The layer calls this during the Vulkan call that it reports on. `user` is the pUserData pointer
// set by MessengerInfo, and the text is copied because the callback data lasts only for the call.
VKAPI_ATTR VkBool32 VKAPI_CALL CollectMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                              VkDebugUtilsMessageTypeFlagsEXT,
                                              const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
    // The severity bits grow with importance (info 0x10, warning 0x100, error 0x1000), so
    // comparing them as numbers keeps warnings and errors.
    if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
        static_cast<TestVulkan*>(user)->messages.emplace_back(data->pMessage);
    }
    // VK_FALSE lets the reported call go on; VK_TRUE would make it abort.
    return VK_FALSE;
}

// Shared by the messenger chained to instance creation and the lasting one, so both filter alike
// and write to the same list. `owner` must stay at its address while either is in use, which the
// deleted copy operations help to keep.
VkDebugUtilsMessengerCreateInfoEXT MessengerInfo(TestVulkan* owner) {
    VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = CollectMessage;
    info.pUserData = owner;
    return info;
}

// Asks for the count first, then fills an array of that size. Checking beforehand lets a machine
// without the layer get a precise reason instead of a general instance failure.
bool HasValidationLayer() {
    uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties& layer : layers)
        if (std::strcmp(layer.layerName, kValidationLayer) == 0) return true;
    return false;
}

}  // namespace

// What a ray-tracing pipeline needs of the device.
const char* const kRayTracingExtensions[] = {VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME,
                                             VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME,
                                             VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME};

// True only if every wanted name is among the device's extensions; an empty list is trivially
// satisfied.
bool HasDeviceExtensions(VkPhysicalDevice physical, std::span<const char* const> wanted) {
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    for (const char* name : wanted) {
        bool found = false;
        for (const VkExtensionProperties& extension : extensions)
            found |= std::strcmp(extension.extensionName, name) == 0;
        if (!found) return false;
    }
    return true;
}

// Failure is reported through a null `device` rather than an exception, so the object can always
// be built and asked for `missing`.
TestVulkan::TestVulkan(Kind kind) {
    if (!CreateInstance(kind)) return;
    // Room for one handle makes the call return just the first device. With more devices present
    // the result is VK_INCOMPLETE, which is positive, so only negative codes count as errors.
    uint32_t count = 1;
    if (vkEnumeratePhysicalDevices(instance, &count, &physical) < 0 || count == 0) {
        missing = "no Vulkan device";
        return;
    }
    if (kind == Kind::RayTracing) {
        CreateRayTracingDevice();
    } else {
        CreateDevice();
    }
    if (device) CreateCommandPool();
}

// Tears down in reverse order of creation, and copes with an object whose construction stopped
// early. Modules and the pool go before the device that owns them, and the messenger before its
// instance. `messages` outlives this body, so reports made while the instance is destroyed still
// have somewhere to go.
TestVulkan::~TestVulkan() {
    if (device) {
        for (const auto& [words, module] : modules_) vkDestroyShaderModule(device, module, nullptr);
        vkDestroyCommandPool(device, commandPool, nullptr);
        vkDestroyDevice(device, nullptr);
    }
    if (messenger) {
        // Debug-utils functions belong to an extension, so their addresses are fetched from the
        // instance.
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
        destroy(instance, messenger, nullptr);
    }
    if (instance) vkDestroyInstance(instance, nullptr);
}

bool TestVulkan::CreateInstance(Kind kind) {
    if (!HasValidationLayer()) {
        missing = "the Khronos validation layer is not installed";
        return false;
    }
    VkApplicationInfo application{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    // Version 1.2 makes the feature structures and the second-generation property queries part of
    // the core API, which the ray-tracing path relies on.
    application.apiVersion = kind == Kind::RayTracing ? VK_API_VERSION_1_2 : VK_API_VERSION_1_0;
    // Synchronization validation is off by default in the layer; it reports hazards such as a
    // missing barrier between a write and a read.
    VkValidationFeatureEnableEXT enables[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    VkValidationFeaturesEXT features{VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT};
    features.enabledValidationFeatureCount = 1;
    features.pEnabledValidationFeatures = enables;
    // A messenger object can't exist before its instance. Chaining its description to the instance
    // info covers vkCreateInstance and vkDestroyInstance themselves. The chain runs from instance
    // info to messenger info to validation features.
    VkDebugUtilsMessengerCreateInfoEXT messages_during_creation = MessengerInfo(this);
    messages_during_creation.pNext = &features;
    const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME};
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO, &messages_during_creation};
    info.pApplicationInfo = &application;
    info.enabledLayerCount = 1;
    info.ppEnabledLayerNames = &kValidationLayer;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = extensions;
    if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) {
        missing = "no Vulkan instance with the validation layer";
        instance = VK_NULL_HANDLE;
        return false;
    }
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    VkDebugUtilsMessengerCreateInfoEXT messenger_info = MessengerInfo(this);
    return create(instance, &messenger_info, nullptr, &messenger) == VK_SUCCESS;
}

// Makes the raster device with one queue and no device extensions.
void TestVulkan::CreateDevice() {
    float priority = 1.0f;
    VkDeviceQueueCreateInfo queue_info{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue_info.queueFamilyIndex = kQueueFamily;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;
    VkPhysicalDeviceFeatures supported{}, wanted{};
    vkGetPhysicalDeviceFeatures(physical, &supported);
    // Optional features are requested only where supported, since asking for an unsupported one
    // makes device creation fail. A device lacking them is still usable, and `probeSupported`
    // tells tests whether all three are on.
    wanted.vertexPipelineStoresAndAtomics = supported.vertexPipelineStoresAndAtomics;
    wanted.fragmentStoresAndAtomics = supported.fragmentStoresAndAtomics;
    wanted.fillModeNonSolid = supported.fillModeNonSolid;
    probeSupported =
        wanted.vertexPipelineStoresAndAtomics && wanted.fragmentStoresAndAtomics && wanted.fillModeNonSolid;
    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue_info;
    info.pEnabledFeatures = &wanted;
    if (vkCreateDevice(physical, &info, nullptr, &device) != VK_SUCCESS) {
        missing = "no Vulkan device could be created";
        // Set back to null because the constructor, the destructor and the tests all take a
        // non-null handle to mean a working device.
        device = VK_NULL_HANDLE;
        return;
    }
}

// Queries support, then asks for a smaller set of features, then reads the limits. Unlike the
// raster path, a missing feature here leaves no device at all.
void TestVulkan::CreateRayTracingDevice() {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(physical, &properties);
    // The version is checked first because the Vulkan 1.2 feature structure below is valid only
    // for a device of at least that version.
    if (properties.apiVersion < VK_API_VERSION_1_2 || !HasDeviceExtensions(physical, kRayTracingExtensions)) {
        missing = "the device has no ray-tracing pipelines";
        return;
    }
    // The structures are linked back to front through pNext, each naming the one declared before
    // it, so a single query from `supported` fills them all. They must all stay alive until that
    // call.
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR pipelines{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR structures{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR, &pipelines};
    VkPhysicalDeviceVulkan12Features vulkan12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &structures};
    VkPhysicalDeviceFeatures2 supported{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan12};
    vkGetPhysicalDeviceFeatures2(physical, &supported);
    if (!pipelines.rayTracingPipeline || !structures.accelerationStructure || !vulkan12.bufferDeviceAddress ||
        !vulkan12.shaderSampledImageArrayNonUniformIndexing) {
        missing = "the device lacks a feature of ray-tracing pipelines";
        return;
    }
    // Only what the programs use: the texture array indexed per hit, buffer addresses for the structures.
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR wantedPipelines{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    // Fresh structures are used instead of the filled ones, which would switch on every feature
    // the device has.
    wantedPipelines.rayTracingPipeline = VK_TRUE;
    VkPhysicalDeviceAccelerationStructureFeaturesKHR wantedStructures{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR, &wantedPipelines};
    wantedStructures.accelerationStructure = VK_TRUE;
    VkPhysicalDeviceVulkan12Features wanted12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &wantedStructures};
    wanted12.bufferDeviceAddress = VK_TRUE;
    // Copied from the query rather than forced on, because the support check above doesn't require
    // it.
    wanted12.descriptorIndexing = vulkan12.descriptorIndexing;
    wanted12.shaderSampledImageArrayNonUniformIndexing = VK_TRUE;
    VkPhysicalDeviceFeatures2 wanted{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &wanted12};

    float priority = 1.0f;
    VkDeviceQueueCreateInfo queue_info{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue_info.queueFamilyIndex = kQueueFamily;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;
    // Features travel in the pNext chain here, so pEnabledFeatures stays null; Vulkan forbids
    // giving both.
    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &wanted};
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue_info;
    info.enabledExtensionCount = static_cast<uint32_t>(std::size(kRayTracingExtensions));
    info.ppEnabledExtensionNames = kRayTracingExtensions;
    if (vkCreateDevice(physical, &info, nullptr, &device) != VK_SUCCESS) {
        missing = "no ray-tracing device could be created";
        device = VK_NULL_HANDLE;
        return;
    }
    // The limit is a property, not a feature, so it needs its own query. It bounds the recursion
    // depth a pipeline may declare.
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR limits{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR};
    VkPhysicalDeviceProperties2 properties2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &limits};
    vkGetPhysicalDeviceProperties2(physical, &properties2);
    maxRayRecursionDepth = limits.maxRayRecursionDepth;
}

// Runs only once a device exists. The pool must be of the same family as the queue, since its
// command buffers are submitted there.
void TestVulkan::CreateCommandPool() {
    vkGetDeviceQueue(device, kQueueFamily, 0, &queue);
    VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pool.queueFamilyIndex = kQueueFamily;
    // Tells the driver that buffers from this pool are short-lived, as they are here: recorded,
    // submitted once and freed.
    pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    EXPECT_EQ(vkCreateCommandPool(device, &pool, nullptr, &commandPool), VK_SUCCESS);
}

// Bit i of `allowed` stands for memory type i, and the lowest match wins. With allowed 0b0110,
// type 0 is skipped, then types 1 and 2 are tested for the wanted properties. A `wanted` of 0
// accepts the first allowed type.
uint32_t TestVulkan::MemoryType(uint32_t allowed, VkMemoryPropertyFlags wanted) const {
    VkPhysicalDeviceMemoryProperties properties;
    vkGetPhysicalDeviceMemoryProperties(physical, &properties);
    for (uint32_t i = 0; i < properties.memoryTypeCount; ++i) {
        bool permitted = (allowed & (1u << i)) != 0;
        if (permitted && (properties.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
    }
    return UINT32_MAX;
}

// The image starts in the undefined layout, so the caller must move it to a usable one before
// access, by a barrier or a render pass. Failed creation is recorded as a test failure and does
// not stop the method.
TestVulkan::Image TestVulkan::CreateImage(VkFormat format, uint32_t side, VkImageUsageFlags usage) const {
    Image result;
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {side, side, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    EXPECT_EQ(vkCreateImage(device, &info, nullptr, &result.image), VK_SUCCESS);
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(device, result.image, &needs);
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = needs.size;
    // No property is demanded, because the host doesn't map this memory; contents go in and out
    // through commands.
    allocate.memoryTypeIndex = MemoryType(needs.memoryTypeBits, 0);
    EXPECT_EQ(vkAllocateMemory(device, &allocate, nullptr, &result.memory), VK_SUCCESS);
    // Memory has to be bound before a view of the image can be created.
    vkBindImageMemory(device, result.image, result.memory, 0);
    VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = result.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    EXPECT_EQ(vkCreateImageView(device, &view, nullptr, &result.view), VK_SUCCESS);
    return result;
}

// The view refers to the image and the image to its memory, so they go in that order. The GPU must
// have finished with them, which holds once Submit has returned.
void TestVulkan::Destroy(const Image& image) const {
    vkDestroyImageView(device, image.view, nullptr);
    vkDestroyImage(device, image.image, nullptr);
    vkFreeMemory(device, image.memory, nullptr);
}

// Mipmap mode and the level range stay at zero, so sampling uses the base level. The caller
// destroys the sampler.
VkSampler TestVulkan::CreateClampedSampler(VkFilter filter) const {
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = info.minFilter = filter;
    info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    VkSampler sampler = VK_NULL_HANDLE;
    EXPECT_EQ(vkCreateSampler(device, &info, nullptr, &sampler), VK_SUCCESS);
    return sampler;
}

// The mapping lasts as long as the buffer, so tests write inputs and read results through `mapped`
// directly.
TestVulkan::Buffer TestVulkan::CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage) const {
    Buffer result;
    result.size = size;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = usage;
    EXPECT_EQ(vkCreateBuffer(device, &info, nullptr, &result.buffer), VK_SUCCESS);
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(device, result.buffer, &needs);
    // A buffer whose address is taken needs a matching flag on its memory as well as on its usage.
    // Otherwise the flags structure is left out of the chain, as a raster device has no such
    // feature.
    const bool addressed = (usage & VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT) != 0;
    VkMemoryAllocateFlagsInfo flags{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO};
    flags.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, addressed ? &flags : nullptr};
    allocate.allocationSize = needs.size;
    // Host-visible memory can be mapped, and coherent memory needs no explicit flush or invalidate
    // around host access.
    allocate.memoryTypeIndex =
        MemoryType(needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    EXPECT_EQ(vkAllocateMemory(device, &allocate, nullptr, &result.memory), VK_SUCCESS);
    vkBindBufferMemory(device, result.buffer, result.memory, 0);
    vkMapMemory(device, result.memory, 0, VK_WHOLE_SIZE, 0, &result.mapped);
    // Clears the requested size, which may be less than the allocation: needs.size can be rounded
    // up.
    std::memset(result.mapped, 0, size);
    if (addressed) {
        VkBufferDeviceAddressInfo address{VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO};
        address.buffer = result.buffer;
        // The address is valid only after memory is bound, so this comes late. Without the usage
        // bit it stays 0.
        result.address = vkGetBufferDeviceAddress(device, &address);
    }
    return result;
}

// Freeing the memory also ends its mapping, so `mapped` must not be used afterwards.
void TestVulkan::Destroy(const Buffer& buffer) const {
    vkDestroyBuffer(device, buffer.buffer, nullptr);
    vkFreeMemory(device, buffer.memory, nullptr);
}

// The cache is keyed by the address of the words, not their content. The words must therefore stay
// in place and unchanged while this object lives, and equal code at two addresses gives two
// modules. Callers must not destroy the returned handle.
VkShaderModule TestVulkan::Module(std::span<const uint32_t> words) {
    const auto found = modules_.find(words.data());
    if (found != modules_.end()) return found->second;
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    // codeSize is in bytes although pCode points to words: 100 words give 400.
    info.codeSize = words.size_bytes();
    info.pCode = words.data();
    VkShaderModule module = VK_NULL_HANDLE;
    EXPECT_EQ(vkCreateShaderModule(device, &info, nullptr, &module), VK_SUCCESS);
    modules_.emplace(words.data(), module);
    return module;
}

// First half of Submit. The buffer is ready for recording on return and must be handed to
// EndCommands, which frees it.
VkCommandBuffer TestVulkan::BeginCommands() {
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = commandPool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    EXPECT_EQ(vkAllocateCommandBuffers(device, &allocate, &commands), VK_SUCCESS);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commands, &begin);
    return commands;
}

void TestVulkan::EndCommands(VkCommandBuffer commands) {
    vkEndCommandBuffer(commands);
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    EXPECT_EQ(vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
    // Waiting for the whole queue takes the place of a fence. It must come before the free, since
    // a command buffer still executing may not be freed, and it lets the caller read mapped memory
    // or destroy resources right after Submit.
    EXPECT_EQ(vkQueueWaitIdle(queue), VK_SUCCESS);
    vkFreeCommandBuffers(device, commandPool, 1, &commands);
}
