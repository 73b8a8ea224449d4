#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// Device memory with a running account per use, the two upload contexts through which every one-time transfer
// runs and waits, the staging buffer, and image layout transitions.

/// What an allocation is for, in the order vkinfo reports them.
enum class vk_memory_category : uint32_t {
    kStaging,
    kGeometry,
    kStorage,
    kVbo,
    kImages,
    kAttachments,
    kReadback,
};
constexpr int kMemoryCategoryCount = 7;

/// The call text that a failed allocation reports when its caller names none of its own.
constexpr const char* kAllocateMemoryCall = "vkAllocateMemory( vk.device, &alloc_info, NULL, &allocation->memory )";

/// The call texts of a geometry buffer's creation and binding, the same in every module.
constexpr const char* kGeometryBufferCreateCall = "vkCreateBuffer( vk.device, &desc, NULL, &vk.tess[i].vertex_buffer )";
constexpr const char* kGeometryBufferBindCall =
    "vkBindBufferMemory(vk.device, frame.vertex_buffer, vk.geometry_buffer_allocation.memory, offset)";

/// The call text of the read-back image's creation, the same in every module.
constexpr const char* kReadBackCreateCall = "vkCreateImage( vk.device, &desc, NULL, &dstImage )";

/// The texts of the calls that make a host-visible buffer or image, as its fatal errors report them.
struct vk_host_buffer_calls {
    const char* create;
    const char* allocate;
    const char* bind;
    const char* map;
};

/// The texts of the calls that give the module's device-local resources their memory, as their fatal errors
/// report them.
struct vk_device_memory_calls {
    /// The static world buffer's allocation.
    const char* vbo_allocate;
    /// A texture image's bind into its memory chunk, or into memory of its own once it is made again.
    const char* image_bind;
    /// The allocation of a block of render targets.
    const char* attachment_allocate;
    /// A render target's bind into the block of its creation.
    const char* attachment_bind;
};

/// One block of device memory. Zeroed when freed.
struct vk_allocation {
    VkDeviceMemory memory;
    VkDeviceSize size;
    uint32_t memory_type;
    VkMemoryPropertyFlags properties;
    vk_memory_category category;
    /// A render-target chunk that holds transient images.
    bool transient;
};

/// The account that vkinfo prints.
struct vk_memory_account {
    VkDeviceSize live_bytes;
    VkDeviceSize peak_bytes;
    uint32_t live_allocations;
    uint32_t peak_allocations;
    std::array<VkDeviceSize, kMemoryCategoryCount> category_bytes;
    std::array<uint32_t, kMemoryCategoryCount> category_allocations;
};

/// One of the two contexts that one-time transfers are recorded in. They alternate.
struct vk_upload_context {
    VkCommandPool command_pool;
    VkCommandBuffer command_buffer;
    VkFence fence;
    /// Submitted, and its fence not yet waited for.
    bool fence_submitted;
};
constexpr int kUploadContextCount = 2;

/// Host-visible, persistently mapped; carries texture data and the static world buffer. It only grows.
struct vk_staging_buffer {
    VkBuffer handle;
    vk_allocation allocation;
    VkDeviceSize size;
    uint8_t* mapped;
};

/// The piece of `vk` that the memory and upload code owns.
struct vk_memory_record {
    vk_memory_account memory_account;
    std::array<vk_upload_context, kUploadContextCount> upload_contexts;
    /// The pool of every command buffer, frames' and uploads' alike, where the module keeps only one.
    VkCommandPool command_pool;
    /// The context that the next upload takes.
    uint32_t upload_context_index;
    vk_staging_buffer staging_buffer;
    /// One per upload context, for the uploads that are not waited for: the context's next use waits for the copy
    /// out of it. They only grow.
    std::array<vk_staging_buffer, kUploadContextCount> stream_buffers;
    /// 2 MiB, or 24 MiB on a device with plenty of host-visible device memory.
    VkDeviceSize staging_buffer_size;
};

/// The first type allowed by the bits that has all the properties; fatal when there is none.
uint32_t vk_find_memory_type(uint32_t type_bits, VkMemoryPropertyFlags properties);
/// The same, -1 when there is none. `flags_out` may be null.
int vk_try_find_memory_type(uint32_t type_bits, VkMemoryPropertyFlags properties, VkMemoryPropertyFlags* flags_out);
/// `name` and `chain` may be null. A failure is reported with `call` as the failing call's text.
void vk_allocate_memory(vk_allocation& allocation, VkDeviceSize size, uint32_t memory_type, vk_memory_category category,
                        const char* name, const void* chain, const char* call = kAllocateMemoryCall);
void vk_free_allocation(vk_allocation* allocation);

void vk_allocate_command_buffer(VkCommandPool pool, VkCommandBuffer* command_buffer, const char* name);
/// Makes a command buffer ready to record again: its own pool is reset whole, counted in `pool_resets`; without
/// one (it comes from the shared pool) the buffer alone is reset.
void vk_reset_commands(VkCommandPool own_pool, VkCommandBuffer command_buffer, uint32_t& pool_resets);
/// A command buffer of the next upload context, ready for recording.
VkCommandBuffer vk_begin_upload_command_buffer();
/// Ends, submits and waits for it. `name` labels it for debugging tools.
void vk_submit_upload_command_buffer(VkCommandBuffer command_buffer, const char* name);
/// A command buffer for work that runs once and is waited for: the module's own one-time commands where it has
/// them, else the next upload context's.
VkCommandBuffer vk_begin_one_shot_commands();
/// Ends, submits and waits for a buffer from vk_begin_one_shot_commands; a failure ends the renderer. `site` names
/// the caller.
void vk_submit_one_shot_commands(VkCommandBuffer command_buffer, const char* site);
/// Waits for any upload still in flight; before the contexts are destroyed.
void vk_wait_upload_contexts(const char* name);

/// An upload that the renderer does not wait for: its bytes go into `mapped`, its commands copy out of `source`.
struct vk_streamed_upload {
    VkCommandBuffer command_buffer;
    VkBuffer source;
    uint8_t* mapped;
};
/// The next upload context, ready for recording, with its own buffer of at least `size` bytes, which no copy reads
/// any more.
vk_streamed_upload vk_begin_streamed_upload(VkDeviceSize size);
/// Ends and submits it without waiting; the device copies while the renderer goes on.
void vk_send_streamed_upload(const vk_streamed_upload& upload, const char* name);

void vk_create_staging_buffer(VkDeviceSize size);
/// The staging buffer and the streamed uploads' buffers, once the device no longer reads them.
void vk_destroy_staging_buffer();
void vk_destroy_host_buffer(vk_staging_buffer& buffer);

/// Records one image barrier between two layouts. `source_stage` stands in for TOP_OF_PIPE from UNDEFINED; 0 for
/// none.
void vk_change_image_layout(VkCommandBuffer command_buffer, VkImage image, VkImageAspectFlags aspect,
                            VkImageLayout old_layout, VkImageLayout new_layout, VkPipelineStageFlags source_stage);

/// The first level and layer of a colour image.
constexpr VkImageSubresourceRange kColorImageBaseRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};

/// A barrier on the base of a colour image between two layouts, with the accesses its caller names, on one queue.
VkImageMemoryBarrier vk_color_image_barrier(VkImage image, VkImageLayout old_layout, VkImageLayout new_layout,
                                            VkAccessFlags source_access, VkAccessFlags destination_access);
