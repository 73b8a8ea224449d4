// What the resource code calls in the rest of the module and in the front end, cut down to what a test needs: the
// render-pass begin and end of the frame loop, the queue of retired images, the image list and the texture filter.
#include "tests/unit/renderer/vulkan/resources/stand_ins.h"

#include "renderer/common/images/image.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/memory_rules.h"
#include "renderer/vulkan/resources/texture_rules.h"

// Joins the resource code to the tests through one shared object: the code asks it for images,
// filter and clear colour, and leaves in it the notes and retired objects that the tests then
// inspect. Retired objects stay there until a test calls the release function, so a test decides
// when a frame counts as finished. The fixture resets the object for each test, which must happen
// after the last release, or handles would be lost.
TestFrontEnd testFrontEnd;
/// The fixture's instance asks for the properties query.
vk_instance_extensions vk_instance_flags = {.properties2 = true};

namespace {

// The Vulkan module's own choices, for what the resource code asks of the table.
vk_backend_hooks hooks = {
    .memory_profile = true,
    .descriptor_pool = {kDescriptorPoolSets, kDescriptorPoolSamplers, kDescriptorPoolUniformBuffers,
                        kDescriptorPoolStorageBuffers},
    .staging_buffer_size = vk_staging_buffer_size_for,
    .staging_buffer_calls = {"create staging buffer", kAllocateMemoryCall, "bind staging buffer", "map staging buffer"},
    .next_image_chunk_size = [](uint32_t, VkDeviceSize, VkDeviceSize current) { return current; },
    .place_image = [](std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                      const VkMemoryRequirements& requirements,
                      VkDeviceSize) { return vk_place_image(chunks, memory_type, requirements); },
    .image_chunk_name = "world image memory chunk",
    .note_objects =
        [](vk_object_group group, vk_object_event event, const char* site) {
            // Kept in the order of the calls, so a test can compare a whole restart with the
            // sequence it expects.
            testFrontEnd.object_notes.push_back({group, event, site});
        },
    .note_life = [](vk_life_event, const char*) {},
};

}  // namespace

const vk_backend_hooks& vk_hooks() { return hooks; }

// A view into the list and not a copy, so it must not be held while an image is added.
std::span<Image* const> R_Images() { return testFrontEnd.images; }
TextureFilter R_TextureFilter() { return testFrontEnd.filter; }

void vk_wait_device_idle() { VK_CHECK(vkDeviceWaitIdle(vk.device)); }

// Only records the command. It leaves vk.pass_kind and the render size alone, so tests that depend
// on them set them first.
void vk_begin_render_pass(VkRenderPass render_pass, VkFramebuffer framebuffer, bool clear, uint32_t width,
                          uint32_t height) {
    // Indexed by attachment. 0 and 2 get the colour, and 1 stays zero, which a depth attachment
    // reads as depth 0 and stencil 0. A pass with fewer attachments ignores the surplus values.
    std::array<VkClearValue, 3> values{};
    values[0].color = {{testFrontEnd.clear_color[0], testFrontEnd.clear_color[1], testFrontEnd.clear_color[2], 1}};
    values[2] = values[0];
    const VkRenderPassBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO,
                                         .renderPass = render_pass,
                                         .framebuffer = framebuffer,
                                         .renderArea = {{0, 0}, {width, height}},
                                         .clearValueCount = clear ? uint32_t(values.size()) : 0,
                                         .pClearValues = clear ? values.data() : nullptr};
    vkCmdBeginRenderPass(vk.cmd->command_buffer, &begin, VK_SUBPASS_CONTENTS_INLINE);
}

void vk_end_render_pass() { vkCmdEndRenderPass(vk.cmd->command_buffer); }

void vk_destroy_when_unused(VkImage image, VkImageView view, const vk_allocation* memory, VkDescriptorSet descriptor) {
    // The allocation is copied, so the caller may reuse its own structure at once. Without memory
    // of its own an image is entered with an empty allocation.
    testFrontEnd.retired.push_back({image, view, memory ? *memory : vk_allocation{}, descriptor});
}

// Ignores its argument and destroys every entry at once, so no submitted work may still use them.
void vk_release_unused_objects(bool) {
    for (TestFrontEnd::Retired& entry : testFrontEnd.retired) {
        // The view goes before the image it was made from, and the memory last.
        vkDestroyImageView(vk.device, entry.view, nullptr);
        vkDestroyImage(vk.device, entry.image, nullptr);
        vk_free_allocation(&entry.memory);
        // The set is not freed but offered for reuse, which is how an image made again can get an
        // earlier set back.
        if (entry.descriptor) vk.spare_image_descriptors.push_back(entry.descriptor);
    }
    // Without this a second call would destroy the same handles again.
    testFrontEnd.retired.clear();
}

void vk_release_world_pipelines() {}
