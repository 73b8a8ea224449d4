/*
 * Upload work moves through a ring of contexts in `vk`: a begin call takes the next context, waits
 * for its earlier submission if that is still pending, and resets its commands, and a submit call
 * ends the recording and hands it to the queue with the context's fence. The `fence_submitted`
 * flag links the two halves, so a streamed upload can return at once and leave its wait to whoever
 * takes that context next. Around this sit device memory allocation, which keeps the running
 * account in step, mapped host buffers for the bytes to copy, and layout barriers whose stages and
 * accesses come from rule tables.
 */
#include "renderer/vulkan/resources/memory.h"

#include <algorithm>
#include <iterator>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/memory_rules.h"

namespace {

// Five seconds in nanoseconds. The value does not fit in 32 bits, hence the 64-bit type.
constexpr uint64_t kUploadFenceTimeoutNs = 5'000'000'000;
constexpr vk_label_color kUploadLabel = {0.5f, 0.7f, 1.0f, 1.0f};
constexpr const char* kDefaultUploadName = "upload helper";
constexpr const char* kUnknownSite = "unknown";

[[noreturn]] void FenceWaitFailed(VkResult result, const char* site) {
    R_Fatal("Vulkan: upload command fence wait failed with %s at %s", vk_result_name(result), site);
}

/// Waits for a context's submission and makes its fence ready for the next.
void FinishPending(vk_upload_context& context, const char* site) {
    // With a finite timeout the wait can also return VK_TIMEOUT, which is not a negative error
    // code. Comparing with VK_SUCCESS makes a timeout as fatal as a lost device.
    const VkResult result = vkWaitForFences(vk.device, 1, &context.fence, VK_FALSE, kUploadFenceTimeoutNs);
    if (result != VK_SUCCESS) FenceWaitFailed(result, site);
    // A fence must be unsignaled when it is passed to vkQueueSubmit, so it is reset here, right
    // after the wait, and the flag is cleared with it. From then on the context counts as idle,
    // and a second wait on this fence would run into the timeout because nothing is left to signal
    // it.
    vk_check(vkResetFences(vk.device, 1, &context.fence), "vkResetFences( vk.device, 1, &context->fence )");
    context.fence_submitted = false;
}

// Finds the context by comparing handles, so callers need to carry only the command buffer between
// begin and submit. Returns null for a buffer that belongs to no context.
vk_upload_context* ContextOf(VkCommandBuffer command_buffer) {
    for (vk_upload_context& context : vk.upload_contexts) {
        // The first test keeps a null argument from matching a context that has no command buffer
        // yet.
        if (context.command_buffer && context.command_buffer == command_buffer) return &context;
    }
    return nullptr;
}

// Ends and submits the recording but does not wait. The returned context lets the caller choose:
// vk_submit_upload_command_buffer finishes it on the spot, while vk_send_streamed_upload drops the
// reference and leaves the fence pending.
vk_upload_context& SubmitUpload(VkCommandBuffer command_buffer, const char* name) {
    vk_upload_context* context = ContextOf(command_buffer);
    if (!context) R_Fatal("Vulkan: upload command buffer was not allocated from the upload context pool");
    // The label is itself a recorded command, so it has to come before vkEndCommandBuffer. The
    // entry point is null when the debug extension is not loaded.
    if (vkCmdInsertDebugUtilsLabelEXT) vk_insert_label(command_buffer, name ? name : kDefaultUploadName, kUploadLabel);
    vk_check(vkEndCommandBuffer(command_buffer), "vkEndCommandBuffer( command_buffer )");
    const VkSubmitInfo submit_info = {
        .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &command_buffer};
    vk_check(vkQueueSubmit(vk.queue, 1, &submit_info, context->fence),
             "vkQueueSubmit( vk.queue, 1, &submit_info, context->fence )");
    // Set only after the submit succeeded. Waiting on a fence that was never submitted would block
    // until the timeout, so the flag must not run ahead of the queue.
    context->fence_submitted = true;
    return *context;
}

/// The streamed upload buffers report their calls as written here.
constexpr vk_host_buffer_calls kStreamBufferCalls = {
    .create = "vkCreateBuffer(vk.device, &buffer_desc, NULL, &buffer.handle)",
    .allocate = kAllocateMemoryCall,
    .bind = "vkBindBufferMemory(vk.device, buffer.handle, buffer.allocation.memory, 0)",
    .map = "vkMapMemory(vk.device, buffer.allocation.memory, 0, VK_WHOLE_SIZE, 0, &data)",
};

/// Host-visible, coherent and mapped for as long as it lives.
void CreateHostBuffer(vk_staging_buffer& buffer, VkDeviceSize size, const char* name,
                      const vk_host_buffer_calls& calls) {
    // Keeps the size asked for, not the possibly larger `requirements.size` of the memory. The
    // growth test in vk_begin_streamed_upload compares with this figure, so it must not exceed
    // what the buffer itself holds.
    buffer.size = size;
    const VkBufferCreateInfo buffer_desc = {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                            .size = size,
                                            .usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                                            .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
    vk_check(vkCreateBuffer(vk.device, &buffer_desc, NULL, &buffer.handle), calls.create);
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, buffer.handle, &requirements);
    // Coherent memory makes CPU writes visible to the device without vkFlushMappedMemoryRanges. A
    // type without that property would need a flush before each submit.
    const uint32_t type = vk_find_memory_type(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    vk_allocate_memory(buffer.allocation, requirements.size, type, vk_memory_category::kStaging,
                       B_FormatTemp("%s memory", name), nullptr, calls.allocate);
    vk_check(vkBindBufferMemory(vk.device, buffer.handle, buffer.allocation.memory, 0), calls.bind);
    void* data = nullptr;
    // Mapped once and left mapped, so later uploads write through `mapped` without another map
    // call.
    vk_check(vkMapMemory(vk.device, buffer.allocation.memory, 0, VK_WHOLE_SIZE, 0, &data), calls.map);
    buffer.mapped = static_cast<uint8_t*>(data);
    vk_name(VK_OBJECT_TYPE_BUFFER, buffer.handle, name);
}

/// The depth images whose format carries stencil when the window has stencil bits.
bool HasStencilAspect(VkImage image) {
    // The handles are read from `vk` on each call, so images that have been made again are still
    // recognised.
    const VkImage depthImages[] = {vk.depth.image, vk.depth_sample.image, vk.dlight.image, vk.spot.image, vk.csm.image};
    return std::ranges::find(depthImages, image) != std::end(depthImages);
}

// Restates a classic barrier for synchronization2, where the stages move from the command's
// arguments into the barrier itself. The classic stage and access bits keep their values in the
// wider 64-bit masks, so they are assigned without translation.
void RecordBarrier2(VkCommandBuffer command_buffer, const VkImageMemoryBarrier& classic, VkPipelineStageFlags source,
                    VkPipelineStageFlags destination) {
    const VkImageMemoryBarrier2KHR barrier = {.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2_KHR,
                                              .srcStageMask = source,
                                              .srcAccessMask = classic.srcAccessMask,
                                              .dstStageMask = destination,
                                              .dstAccessMask = classic.dstAccessMask,
                                              .oldLayout = classic.oldLayout,
                                              .newLayout = classic.newLayout,
                                              .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                              .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                              .image = classic.image,
                                              .subresourceRange = classic.subresourceRange};
    const VkDependencyInfoKHR dependency = {
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO_KHR, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
    vkCmdPipelineBarrier2KHR(command_buffer, &dependency);
    ++vk.stats.sync2_barriers;
}

}  // namespace

// Asks the device for its memory types and leaves the choice to vk_pick_memory_type. When nothing
// matches, `flags_out` is left untouched, so a caller must test the result before reading it.
int vk_try_find_memory_type(uint32_t type_bits, VkMemoryPropertyFlags properties, VkMemoryPropertyFlags* flags_out) {
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(vk.physical_device, &memory);
    const int found = vk_pick_memory_type(memory, type_bits, properties);
    if (found >= 0 && flags_out) *flags_out = memory.memoryTypes[found].propertyFlags;
    return found;
}

uint32_t vk_find_memory_type(uint32_t type_bits, VkMemoryPropertyFlags properties) {
    const int found = vk_try_find_memory_type(type_bits, properties, nullptr);
    if (found < 0) R_Fatal("Vulkan: failed to find matching memory type with requested properties");
    return uint32_t(found);
}

// Fills in the whole record, including the size and category that vk_free_allocation later needs
// to take the same amounts off the account.
void vk_allocate_memory(vk_allocation& allocation, VkDeviceSize size, uint32_t memory_type, vk_memory_category category,
                        const char* name, const void* chain, const char* call) {
    // Overwrites the record without freeing what it held. An allocation still live in it must go
    // through vk_free_allocation first, or its handle is lost and its bytes stay in the account.
    allocation = {};
    const VkMemoryAllocateInfo alloc_info = {.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
                                             .pNext = chain,
                                             .allocationSize = size,
                                             .memoryTypeIndex = memory_type};
    vk_check(vkAllocateMemory(vk.device, &alloc_info, nullptr, &allocation.memory), call);
    allocation.size = size;
    allocation.memory_type = memory_type;
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(vk.physical_device, &memory);
    // The properties are those the type really has, which may be more than the caller searched
    // for. An index outside the device's table yields 0 instead of a read past the valid entries.
    allocation.properties = memory_type < memory.memoryTypeCount ? memory.memoryTypes[memory_type].propertyFlags : 0;
    allocation.category = category;
    vk_account_allocation(vk.memory_account, size, category);
    if (name) vk_name(VK_OBJECT_TYPE_DEVICE_MEMORY, allocation.memory, name);
}

// A null pointer or an empty record is ignored, and since the record is zeroed at the end, freeing
// it twice takes it off the account once.
void vk_free_allocation(vk_allocation* allocation) {
    if (!allocation || !allocation->memory) return;
    // The account needs the size and category, so this has to run before the record is cleared.
    vk_account_release(vk.memory_account, allocation->size, allocation->category);
    vkFreeMemory(vk.device, allocation->memory, nullptr);
    *allocation = {};
}

void vk_allocate_command_buffer(VkCommandPool pool, VkCommandBuffer* command_buffer, const char* name) {
    const VkCommandBufferAllocateInfo alloc_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                    .commandPool = pool,
                                                    .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                    .commandBufferCount = 1};
    vk_check(vkAllocateCommandBuffers(vk.device, &alloc_info, command_buffer),
             "vkAllocateCommandBuffers( vk.device, &alloc_info, command_buffer )");
    if (name) vk_name(VK_OBJECT_TYPE_COMMAND_BUFFER, *command_buffer, name);
}

// Resetting a pool resets every command buffer allocated from it. That is why `own_pool` may be
// given only when no other buffer in use shares the pool; the shared case resets the one buffer
// through the module's hook and leaves `pool_resets` alone.
void vk_reset_commands(VkCommandPool own_pool, VkCommandBuffer command_buffer, uint32_t& pool_resets) {
    if (!own_pool) {
        vk_check(vk_hooks().reset_command_buffer(command_buffer), "vkResetCommandBuffer( command_buffer, 0 )");
        return;
    }
    vk_check(vkResetCommandPool(vk.device, own_pool, 0), "vkResetCommandPool( vk.device, command_pool, 0 )");
    ++pool_resets;
}

// With two contexts the index runs 0, 1, 0, so the second begin after this one returns to the same
// context. The buffer must be submitted before then, because a context that is still recording has
// no pending fence to wait for and would simply be reset.
VkCommandBuffer vk_begin_upload_command_buffer() {
    vk_upload_context& context = vk.upload_contexts[vk.upload_context_index];
    vk.upload_context_index = (vk.upload_context_index + 1) % kUploadContextCount;
    if (!context.command_buffer) R_Fatal("Vulkan: upload command context is not initialized");
    // A command buffer may not be reset while the device is still executing it. The wait falls
    // away when the last submission was already finished by vk_submit_upload_command_buffer.
    if (context.fence_submitted) FinishPending(context, "begin_command_buffer");
    vk_reset_commands(context.command_pool, context.command_buffer, vk.stats.command_pool_resets.upload);
    const VkCommandBufferBeginInfo begin_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                                 .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    vk_check(vkBeginCommandBuffer(context.command_buffer, &begin_info),
             "vkBeginCommandBuffer( context->command_buffer, &begin_info )");
    return context.command_buffer;
}

void vk_submit_upload_command_buffer(VkCommandBuffer command_buffer, const char* name) {
    FinishPending(SubmitUpload(command_buffer, name), name ? name : kUnknownSite);
}

// The hook is consulted here and again in vk_submit_one_shot_commands, and both must see the same
// answer. A buffer from the hook's own `begin` is unknown to the upload contexts, and SubmitUpload
// would end fatally on it.
VkCommandBuffer vk_begin_one_shot_commands() {
    const vk_one_time_commands* one_time = vk_hooks().one_time_commands;
    return one_time ? one_time->begin() : vk_begin_upload_command_buffer();
}

void vk_submit_one_shot_commands(VkCommandBuffer command_buffer, const char* site) {
    if (const vk_one_time_commands* one_time = vk_hooks().one_time_commands) {
        one_time->submit(command_buffer, site);
    } else {
        vk_submit_upload_command_buffer(command_buffer, site);
    }
}

void vk_wait_upload_contexts(const char* name) {
    for (vk_upload_context& context : vk.upload_contexts) {
        // Contexts without a pending submission are skipped, since waiting on their fences would
        // time out.
        if (context.fence_submitted) FinishPending(context, name ? name : kUnknownSite);
    }
}

// Replaces the staging buffer, so its former contents, handle and mapped pointer are gone
// afterwards. The device must be done reading the old one. The module's hook turns the request
// into the real size, which is the one stored in the buffer.
void vk_create_staging_buffer(VkDeviceSize size) {
    vk_destroy_host_buffer(vk.staging_buffer);
    CreateHostBuffer(vk.staging_buffer, vk_hooks().staging_buffer_size(size), "staging buffer",
                     vk_hooks().staging_buffer_calls);
}

vk_streamed_upload vk_begin_streamed_upload(VkDeviceSize size) {
    // Picked before the begin call below, which advances the index. Read afterwards, it would name
    // the other context's buffer, whose copy may still be running.
    vk_staging_buffer& buffer = vk.stream_buffers[vk.upload_context_index];
    // Waits for the context's last submission, the only one that may still copy out of its buffer.
    const VkCommandBuffer command_buffer = vk_begin_upload_command_buffer();
    // The buffer is replaced only when it is too small: with 2 MiB in place, a request for 3 MiB
    // makes a new one, and a later request for 1 MiB reuses those 3 MiB. Destroying it is allowed
    // here because the wait above has ended the last copy out of it.
    if (buffer.size < size) {
        vk_destroy_host_buffer(buffer);
        CreateHostBuffer(buffer, size, "streamed upload buffer", kStreamBufferCalls);
    }
    return {command_buffer, buffer.handle, buffer.mapped};
}

// Once this is called the bytes in `mapped` must stay as they are, because the device may read
// them until the context's fence has been waited for.
void vk_send_streamed_upload(const vk_streamed_upload& upload, const char* name) {
    SubmitUpload(upload.command_buffer, name);
}

void vk_change_image_layout(VkCommandBuffer command_buffer, VkImage image, VkImageAspectFlags aspect,
                            VkImageLayout old_layout, VkImageLayout new_layout, VkPipelineStageFlags source_stage) {
    // A barrier on a combined depth and stencil format has to name both aspects unless the device
    // feature for separate layouts is in use. Callers may therefore pass depth alone, and the
    // stencil bit is added for the images that need it.
    if (display.config.stencilBits > 0 && (aspect & VK_IMAGE_ASPECT_DEPTH_BIT) && HasStencilAspect(image)) {
        aspect |= VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    // Moving from UNDEFINED to TRANSFER_DST_OPTIMAL with a `source_stage` of 0 gives TOP_OF_PIPE
    // with no access on this side, and TRANSFER with TRANSFER_WRITE on the other.
    const vk_layout_access source = vk_layout_source_access(old_layout, source_stage);
    if (!source.known) R_Drop("unsupported old layout %i", int(old_layout));
    const vk_layout_access destination = vk_layout_destination_access(new_layout);
    if (!destination.known) R_Drop("unsupported new layout %i", int(new_layout));

    // Covers all mip levels and array layers, so the whole image must be in `old_layout`, or that
    // must be UNDEFINED, which lets the contents be discarded.
    const VkImageMemoryBarrier barrier = {
        .sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
        .srcAccessMask = source.access,
        .dstAccessMask = destination.access,
        .oldLayout = old_layout,
        .newLayout = new_layout,
        .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .image = image,
        .subresourceRange = {aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS}};
    // Both the device setting and the loaded entry point are required. Either path records the
    // same transition, and each counts it in its own statistic.
    if (vk.sync2 && vkCmdPipelineBarrier2KHR) {
        RecordBarrier2(command_buffer, barrier, source.stages, destination.stages);
        return;
    }
    vkCmdPipelineBarrier(command_buffer, source.stages, destination.stages, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    ++vk.stats.legacy_barriers;
}

// Only fills in the structure. The caller records it and supplies the pipeline stages, which have
// to support the accesses named here.
VkImageMemoryBarrier vk_color_image_barrier(VkImage image, VkImageLayout old_layout, VkImageLayout new_layout,
                                            VkAccessFlags source_access, VkAccessFlags destination_access) {
    return {.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
            .srcAccessMask = source_access,
            .dstAccessMask = destination_access,
            .oldLayout = old_layout,
            .newLayout = new_layout,
            .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
            .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
            .image = image,
            .subresourceRange = kColorImageBaseRange};
}
