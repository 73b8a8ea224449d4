// One-time submissions on the software driver under the validation layer: the chain with the frame semaphore, and
// each failure through an entry-point table that fails a chosen call.

#include <gmock/gmock.h>

#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/rtx/spine/submission_chain.h"
#include "renderer/vulkan/core/vk.h"
#include "tests/unit/renderer/rtx/driver_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr float kPriority = 1.0f;

int freed;
PFN_vkFreeCommandBuffers realFree;
// Counts the buffers and then really frees them, so the tests can see that each submission gives
// its commands back.
VKAPI_ATTR void VKAPI_CALL CountingFree(VkDevice device, VkCommandPool pool, uint32_t count,
                                        const VkCommandBuffer* buffers) {
    freed += int(count);
    realFree(device, pool, count, buffers);
}
// Fails without touching the queue, so no semaphore is waited on or signalled, and a pending
// signal stays available for a later real submission.
VKAPI_ATTR VkResult VKAPI_CALL FailingSubmit(VkQueue, uint32_t, const VkSubmitInfo*, VkFence) {
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
}

class OneTimeOnDriver : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked before its physical device is used.
        if (HasFatalFailure()) return;
        const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                               .queueFamilyIndex = 0,
                                               .queueCount = 1,
                                               .pQueuePriorities = &kPriority};
        // The swapchain calls are in the device table.
        const char* extension = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
        const VkDeviceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                                .queueCreateInfoCount = 1,
                                                .pQueueCreateInfos = &queue,
                                                .enabledExtensionCount = 1,
                                                .ppEnabledExtensionNames = &extension};
        ASSERT_EQ(vkCreateDevice(physical_device_, &description, nullptr, &vk.device), VK_SUCCESS);
        // Both tables are filled from the new device, and calls such as vkGetDeviceQueue below go
        // through them.
        vk_load_device_table(vk_device_entry_points(), vk.device);
        vk_load_device_table(rtx_device_entry_points(), vk.device);
        vkGetDeviceQueue(vk.device, 0, 0, &vk.queue);
        const VkCommandPoolCreateInfo pool = {
            .sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
            .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT | VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT};
        ASSERT_EQ(vkCreateCommandPool(vk.device, &pool, nullptr, &vk.command_pool), VK_SUCCESS);
        // Taken after the tables are loaded, since loading would overwrite the counting version.
        realFree = vkFreeCommandBuffers;
        vkFreeCommandBuffers = CountingFree;
        freed = 0;
        // The submission record is global, so a flag left pending by an earlier test would make
        // the first submission wait on a dead semaphore.
        rtx_submissions = {};
    }

    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no device to clean up.
        if (vk.device) {
            // Semaphores and the pool may not be destroyed while submitted work still uses them.
            vkDeviceWaitIdle(vk.device);
            // Made by SignalFrameSemaphore, so the fixture destroys it itself. The module's own
            // semaphores go with rtx_destroy_sync_objects.
            if (ownSemaphore_) vkDestroySemaphore(vk.device, ownSemaphore_, nullptr);
            rtx_destroy_sync_objects();
            vkFreeCommandBuffers = realFree;
            vkDestroyCommandPool(vk.device, vk.command_pool, nullptr);
            vkDestroyDevice(vk.device, nullptr);
        }
        vk = {};
        rtx_device = {};
        DriverFixture::TearDown();
    }

    // Returns a buffer that is still recording and holds no commands. Ownership passes to
    // vk_submit_one_time_commands, which ends, submits and frees it, so a test must not use it
    // again.
    VkCommandBuffer Recorded() {
        const VkCommandBufferAllocateInfo allocation = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                        .commandPool = vk.command_pool,
                                                        .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                        .commandBufferCount = 1};
        VkCommandBuffer command_buffer = VK_NULL_HANDLE;
        EXPECT_EQ(vkAllocateCommandBuffers(vk.device, &allocation, &command_buffer), VK_SUCCESS);
        const VkCommandBufferBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                                .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
        EXPECT_EQ(vkBeginCommandBuffer(command_buffer, &begin), VK_SUCCESS);
        return command_buffer;
    }

    /// A frame semaphore signalled by a submission of its own, left pending for the next one to wait on.
    void SignalFrameSemaphore() {
        const VkSemaphoreCreateInfo description = {.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        ASSERT_EQ(vkCreateSemaphore(vk.device, &description, nullptr, &ownSemaphore_), VK_SUCCESS);
        const VkSubmitInfo submit = {
            .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .signalSemaphoreCount = 1, .pSignalSemaphores = &ownSemaphore_};
        // A submission without command buffers is valid and still signals its semaphore.
        ASSERT_EQ(vkQueueSubmit(vk.queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
        // Sets by hand what linking a presenting frame would leave in the record, so the one-time
        // path can be tested without a frame.
        rtx_submissions.frame_semaphore = ownSemaphore_;
        rtx_submissions.pending.frame_pending = true;
    }

    /// A frame submission without commands or an acquired image, with the module's links.
    void SubmitFrame(int slot, bool presenting) {
        vk_submission_links links{};
        // Chooses the semaphores to wait on and to signal, and updates the pending flags. It
        // therefore has to be followed by the matching submit, or the record and the queue
        // disagree.
        rtx_link_frame_submission(vk.tess[size_t(slot)], presenting, links);
        // The signal count is zero when the links name no semaphore, as for a frame that presents
        // nothing, since a null handle must not be counted.
        const VkSubmitInfo submit = {.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO,
                                     .waitSemaphoreCount = links.wait_count,
                                     .pWaitSemaphores = links.waits,
                                     .pWaitDstStageMask = links.wait_stages,
                                     .signalSemaphoreCount = links.signal ? 1u : 0u,
                                     .pSignalSemaphores = &links.signal};
        ASSERT_EQ(vkQueueSubmit(vk.queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
    }

    /// What a deferred staging submission leaves: the upload semaphore signalled for the next frame.
    void SignalUploads() {
        const VkSubmitInfo submit = {.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO,
                                     .signalSemaphoreCount = 1,
                                     .pSignalSemaphores = &rtx_submissions.image_uploaded};
        // Needs rtx_create_sync_objects to have run, because SetUp leaves image_uploaded null.
        ASSERT_EQ(vkQueueSubmit(vk.queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
        rtx_submissions.pending.staging_pending = true;
    }

    VkSemaphore ownSemaphore_ = VK_NULL_HANDLE;
};

TEST_F(OneTimeOnDriver, RunsAfterThePendingFrameAndFreesItsCommands) {
    SignalFrameSemaphore();
    EXPECT_EQ(vk_submit_one_time_commands(Recorded(), "vk_alloc_attachments", true), 1);
    // The first submission consumed the frame's signal. The second therefore has nothing to wait
    // on, and it also shows that a null location is accepted.
    EXPECT_FALSE(rtx_submissions.pending.frame_pending);
    EXPECT_EQ(vk_submit_one_time_commands(Recorded(), nullptr, true), 1);
    EXPECT_EQ(freed, 2);
    EXPECT_TRUE(printed.empty());
}

TEST_F(OneTimeOnDriver, AFailedSubmitIsReportedOrFatal) {
    SignalFrameSemaphore();
    // Kept so that the last part of the test can submit for real.
    const PFN_vkQueueSubmit realSubmit = vkQueueSubmit;
    vkQueueSubmit = FailingSubmit;
    // The last argument chooses between a printed message with a return of 0 and a thrown error.
    EXPECT_EQ(vk_submit_one_time_commands(Recorded(), "vk_rt_build_tlas", false), 0);
    EXPECT_THAT(printed,
                ElementsAre("RTX RT: vkQueueSubmit failed at vk_rt_build_tlas: VK_ERROR_OUT_OF_DEVICE_MEMORY\n"));
    EXPECT_EQ(freed, 1);
    // The failed submission waited on nothing, so the frame semaphore is still pending.
    EXPECT_TRUE(rtx_submissions.pending.frame_pending);
    try {
        vk_submit_one_time_commands(Recorded(), "vk_create_swapchain", true);
        ADD_FAILURE() << "the fatal form returned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Vulkan: vkQueueSubmit returned VK_ERROR_OUT_OF_DEVICE_MEMORY");
    }
    // The fatal form frees its commands before it throws, so the count goes from 1 to 2.
    EXPECT_EQ(freed, 2);
    vkQueueSubmit = realSubmit;
    // With the real call back, this submission waits on the semaphore that both failures left
    // signalled, and only now is the flag cleared.
    EXPECT_EQ(vk_submit_one_time_commands(Recorded(), "vk_rt_compact_as", false), 1);
    EXPECT_FALSE(rtx_submissions.pending.frame_pending);
}

// Frames and one-time work in the order the renderer submits them; the layer reports any semaphore signalled twice
// or waited on with no signal pending.
TEST_F(OneTimeOnDriver, TheChainPassesFromUploadsToFramesToOneTimeWork) {
    rtx_create_sync_objects();
    SignalUploads();
    // Waits on the uploads and signals slot 0's semaphore, which becomes the end of the chain.
    SubmitFrame(0, true);
    EXPECT_FALSE(rtx_submissions.pending.staging_pending);
    EXPECT_TRUE(rtx_submissions.pending.frame_pending);
    EXPECT_EQ(rtx_submissions.frame_semaphore, rtx_submissions.rendering_finished[0]);
    // A frame with nothing new passes the chain on.
    SubmitFrame(1, true);
    EXPECT_EQ(rtx_submissions.frame_semaphore, rtx_submissions.rendering_finished[1]);
    // Takes the signal of slot 1, so nothing is pending when the uploads start a new chain.
    EXPECT_EQ(vk_submit_one_time_commands(Recorded(), "vk_rt_build_tlas", false), 1);
    EXPECT_FALSE(rtx_submissions.pending.frame_pending);
    // Uploads again, then a frame that presents nothing: it still waits on them, and ends the chain.
    SignalUploads();
    SubmitFrame(0, false);
    EXPECT_FALSE(rtx_submissions.pending.staging_pending);
    EXPECT_FALSE(rtx_submissions.pending.frame_pending);
    SignalUploads();
    SubmitFrame(1, true);
    // Slot 0's semaphore may be signalled again because the second frame above waited on its first
    // signal. This frame in turn waits on slot 1's.
    SubmitFrame(0, true);
    // Lets the whole chain finish before the messages are checked.
    ASSERT_EQ(vkQueueWaitIdle(vk.queue), VK_SUCCESS);
    EXPECT_TRUE(printed.empty());
}

}  // namespace
