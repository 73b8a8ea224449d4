#pragma once

#include <vulkan/vulkan.h>

#include <string>
#include <vector>

// A Vulkan device for tests: the first device of an instance with the Khronos validation layer and synchronization
// validation. Every message of warning level or above is kept in `messages`. Without a device or the layer,
// `device` stays null and `missing` says why.
struct TestVulkan {
    /// What the device is made for: raster drawing on Vulkan 1.0, or ray-tracing pipelines on Vulkan 1.2.
    enum class Kind { Raster, RayTracing };

    explicit TestVulkan(Kind kind = Kind::Raster);
    ~TestVulkan();
    TestVulkan(const TestVulkan&) = delete;
    TestVulkan& operator=(const TestVulkan&) = delete;

    /// A memory type among the allowed bits with all the wanted properties; UINT32_MAX when there is none.
    uint32_t MemoryType(uint32_t allowed, VkMemoryPropertyFlags wanted) const;
    /// Records commands into a fresh command buffer, submits them and waits for them.
    template <typename Record>
    void Submit(Record record) {
        VkCommandBuffer commands = BeginCommands();
        record(commands);
        EndCommands(commands);
    }

    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    /// The flare probe's stores from both stages and its point drawing are available.
    bool probeSupported = false;
    std::string missing;
    std::vector<std::string> messages;

    /// The device's ray-tracing pipeline limits, for a ray-tracing device.
    uint32_t maxRayRecursionDepth = 0;

private:
    bool CreateInstance(Kind kind);
    void CreateDevice();
    void CreateRayTracingDevice();
    void CreateCommandPool();
    VkCommandBuffer BeginCommands();
    void EndCommands(VkCommandBuffer commands);
};
