// The pipeline-layout registry on the software driver under the validation layer: the four layouts over the set
// layouts, on devices that bind four sets or more, and the requests it refuses.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/pipeline_layouts.h"
#include "tests/unit/renderer/vulkan/validated_driver.h"

namespace {

// SetUp asks for a single queue, so pQueuePriorities needs exactly one float to point at.
constexpr float kPriority = 1.0f;

// Gives each test its own instance and device. Handles live in the global vk and in the set-layout
// table rather than in the fixture, so the static helpers can reach them and TearDown has to reset
// vk before the next test. Layer messages also collect in static storage, and one left at the end
// fails the test.
class PipelineLayoutsOnDriver : public testing::Test {
protected:
    // A failed ASSERT leaves SetUp early and skips the test body, but TearDown still runs,
    // possibly with no device.
    void SetUp() override {
        ASSERT_TRUE(driver_.Load());
        R_AttachEngine(ValidatedDriver::Services());
        ASSERT_EQ(driver_.CreateInstance(0), VK_SUCCESS);
        // A capacity of one takes the first device listed. With more devices present the call
        // returns VK_INCOMPLETE, which is therefore accepted below.
        uint32_t count = 1;
        const VkResult listed = vkEnumeratePhysicalDevices(driver_.instance, &count, &vk.physical_device);
        ASSERT_TRUE(listed == VK_SUCCESS || listed == VK_INCOMPLETE);
        const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                               .queueFamilyIndex = 0,
                                               .queueCount = 1,
                                               .pQueuePriorities = &kPriority};
        const char* swapchain = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
        const VkDeviceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                                .queueCreateInfoCount = 1,
                                                .pQueueCreateInfos = &queue,
                                                .enabledExtensionCount = 1,
                                                .ppEnabledExtensionNames = &swapchain};
        ASSERT_EQ(vkCreateDevice(vk.physical_device, &description, nullptr, &vk.device), VK_SUCCESS);
        // The table is loaded for the finished device, before SetLayout makes its device-level
        // calls.
        vk_load_device_table(vk_device_entry_points(), vk.device);
        for (int id = 0; id < kSetLayoutCount; ++id) vk_set_layout(id) = SetLayout();
    }

    // Children go before parents: pipeline layouts, set layouts, device, then instance.
    void TearDown() override {
        if (vk.device) {
            DestroyLayouts();
            for (int id = 0; id < kSetLayoutCount; ++id)
                vkDestroyDescriptorSetLayout(vk.device, vk_set_layout(id), nullptr);
            vkDestroyDevice(vk.device, nullptr);
        }
        vk = {};
        driver_.DestroyInstance();
        // Checked after the instance is gone, so complaints raised during destruction count too.
        // The streamed front() is evaluated only on failure, when the list has an element.
        EXPECT_TRUE(ValidatedDriver::layerMessages.empty()) << ValidatedDriver::layerMessages.front();
        ValidatedDriver::layerMessages.clear();
        ValidatedDriver::printed.clear();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed
    // creation is recorded and normally yields a null handle.
    static VkDescriptorSetLayout SetLayout() {
        const VkDescriptorSetLayoutBinding binding = {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                                      VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
        const VkDescriptorSetLayoutCreateInfo info = {
            .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, .bindingCount = 1, .pBindings = &binding};
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        EXPECT_EQ(vkCreateDescriptorSetLayout(vk.device, &info, nullptr, &layout), VK_SUCCESS);
        return layout;
    }

    // Nulling each handle makes this repeatable: a test may call it and TearDown will call it
    // again without destroying anything twice.
    static void DestroyLayouts() {
        for (VkPipelineLayout* layout : {&vk.pipeline_layout, &vk.pipeline_layout_storage,
                                         &vk.pipeline_layout_post_process, &vk.pipeline_layout_blend}) {
            if (*layout) vkDestroyPipelineLayout(vk.device, *layout, nullptr);
            *layout = VK_NULL_HANDLE;
        }
    }

    /// The fatal error a request ends with, or nothing when it went through.
    static std::string Refusal(int layout, std::span<const int> sets) {
        try {
            // A layout made here stays in vk until DestroyLayouts. Exceptions other than
            // runtime_error pass through and fail the test.
            vk_create_pipeline_layout(layout, sets, 0, 0, nullptr);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

private:
    ValidatedDriver driver_;
};

TEST_F(PipelineLayoutsOnDriver, TheFourLayoutsAreMadeOnSmallAndLargeDevices) {
    for (const uint32_t bound_sets : {4u, 8u}) {
        SCOPED_TRACE(bound_sets);
        vk.max_bound_descriptor_sets = bound_sets;
        vk_create_pipeline_layouts("pipeline layout - storage");
        EXPECT_NE(vk.pipeline_layout, VK_NULL_HANDLE);
        EXPECT_NE(vk.pipeline_layout_storage, VK_NULL_HANDLE);
        EXPECT_NE(vk.pipeline_layout_post_process, VK_NULL_HANDLE);
        EXPECT_NE(vk.pipeline_layout_blend, VK_NULL_HANDLE);
        // Clears the handles so that the pass with 8 cannot succeed on layouts left from the pass
        // with 4.
        DestroyLayouts();
    }
    EXPECT_TRUE(ValidatedDriver::printed.empty());
}

TEST_F(PipelineLayoutsOnDriver, UnknownNumbersAndTooManySetsAreRefused) {
    // Id 0 is a valid set layout, so only the count of nine is wrong.
    const int nine[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The first entry is valid and the second is one past the last id, so the refusal must come
    // from checking beyond the first.
    const int unknown_set[] = {kSetLayoutSampler, kSetLayoutCount};
    const int negative_set[] = {-1};
    // Repeating one set layout is allowed, as the accepted request at the end shows.
    const int post[] = {kSetLayoutSampler, kSetLayoutSampler};
    struct Case {
        int layout;
        std::span<const int> sets;
        const char* refusal;
    };
    // Each row has one fault: the bad layout ids, 4 being one past the last, come with the valid
    // post list, and the bad set ids with a valid layout.
    const Case cases[] = {
        {kPipelineLayoutMain, nine, "Vulkan: descriptor layout count 9 exceeds registry limit"},
        {kPipelineLayoutCount, post, "Vulkan: invalid pipeline layout id 4"},
        {-1, post, "Vulkan: invalid pipeline layout id -1"},
        {kPipelineLayoutBlend, unknown_set, "Vulkan: invalid descriptor layout id 3"},
        {kPipelineLayoutBlend, negative_set, "Vulkan: invalid descriptor layout id -1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.layout, c.sets), c.refusal);
    // Nothing was made by a refused request; a sound one still goes through.
    EXPECT_EQ(vk.pipeline_layout_blend, VK_NULL_HANDLE);
    EXPECT_EQ(Refusal(kPipelineLayoutPostProcess, post), "");
    EXPECT_NE(vk.pipeline_layout_post_process, VK_NULL_HANDLE);
}

}  // namespace
