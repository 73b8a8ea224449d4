#pragma once

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <map>
#include <memory>
#include <span>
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

    /// A two-dimensional colour image of one level and one layer, with its memory and a view of the whole.
    struct Image {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;
    };
    /// A host-visible, coherent buffer, mapped whole; `address` is set when the usage asks for one.
    struct Buffer {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        void* mapped = nullptr;
        VkDeviceAddress address = 0;
        VkDeviceSize size = 0;
    };

    /// A memory type among the allowed bits with all the wanted properties; UINT32_MAX when there is none.
    uint32_t MemoryType(uint32_t allowed, VkMemoryPropertyFlags wanted) const;
    /// A square image of `side` texels in optimally tiled device memory.
    Image CreateImage(VkFormat format, uint32_t side, VkImageUsageFlags usage) const;
    void Destroy(const Image& image) const;
    /// A buffer of `size` bytes, zeroed.
    Buffer CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage) const;
    void Destroy(const Buffer& buffer) const;
    /// The module of these words: made on first use, kept until the device ends.
    VkShaderModule Module(std::span<const uint32_t> words);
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
    std::map<const uint32_t*, VkShaderModule> modules_;

    bool CreateInstance(Kind kind);
    void CreateDevice();
    void CreateRayTracingDevice();
    void CreateCommandPool();
    VkCommandBuffer BeginCommands();
    void EndCommands(VkCommandBuffer commands);
};

/// Tests that share one device of type `Harness` (a TestVulkan) across a suite. Each test is skipped without a
/// device, and fails on any layer message from its own run.
template <typename Harness>
class SharedDeviceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { harness_ = std::make_unique<Harness>(); }
    static void TearDownTestSuite() { harness_.reset(); }

    void SetUp() override {
        if (!harness_->device) GTEST_SKIP() << harness_->missing;
        harness_->messages.clear();
    }
    void TearDown() override {
        for (const std::string& message : harness_->messages) ADD_FAILURE() << message;
    }

    static inline std::unique_ptr<Harness> harness_;
};
