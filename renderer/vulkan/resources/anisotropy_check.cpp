/*
 * Finds out by drawing whether the driver's anisotropic filter works. It clears a small texture to
 * white, draws a tiny target through the sampler in question, copies the target to host memory and
 * looks for bytes that are not near white. All objects live in one Check, whose destructor
 * releases them on the way out. The verdict is stored in vk.anisotropy_check, so the drawing
 * happens at most once until that field is set back to kUnchecked. The device and the upload
 * command buffers must be ready before the first call.
 */
#include "renderer/vulkan/resources/anisotropy_check.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/image_info.h"
#include "renderer/vulkan/resources/memory.h"
#include "renderer/vulkan/shaders/spirv_modules.h"

namespace {

// Both names are lookup keys and must match the names the modules are registered under. This one
// is looked up in the separate set of check modules, the vertex module in the renderer's usual
// one.
constexpr const char* kFragmentModule = "anisotropy check fragment module";
/// The full-screen quad of the post-processing passes.
constexpr const char* kVertexModule = "gamma post-processing vertex module";
// Shared by texture, target, view and render pass. Another format would need kPixelBytes and the
// byte test on the result changed with it.
constexpr VkFormat kColorFormat = VK_FORMAT_R8G8B8A8_UNORM;
/// A white texture of two levels, so that the sampler's linear mipmapping has levels to blend.
constexpr uint32_t kTextureSide = 2;
// A side of 2 gives levels of 2 x 2 and 1 x 1, which is the whole chain.
constexpr uint32_t kTextureLevels = 2;
constexpr VkClearColorValue kWhite = {{1.0f, 1.0f, 1.0f, 1.0f}};
/// The target is drawn by whole 2 x 2 quads, in which the texture coordinate does not change.
constexpr uint32_t kTargetSide = 4;
constexpr uint32_t kPixelBytes = 4;
// 4 * 4 * 4 = 64 bytes, rows tightly packed.
constexpr VkDeviceSize kResultBytes = VkDeviceSize(kTargetSide) * kTargetSide * kPixelBytes;
// Four corners of a triangle strip, which make the two triangles of the quad.
constexpr uint32_t kQuadVertices = 4;
/// A sound filter returns the white texel; a failing one black, or nothing near white.
constexpr uint8_t kSoundLeast = 128;

/// Core entry points that not every build of the renderer loads, looked up for the check alone.
struct CheckFunctions {
    PFN_vkCmdClearColorImage clear_color_image;
    PFN_vkCmdCopyImageToBuffer copy_image_to_buffer;

    // Both are needed, since one clears the input and the other fetches the output; with either
    // missing the check is not run.
    bool Found() const { return clear_color_image && copy_image_to_buffer; }
};

template <typename Function>
Function Lookup(const char* name) {
    // The lookup returns a generic function pointer, or null for a name the device does not offer,
    // so the result has to be tested before use.
    return reinterpret_cast<Function>(vkGetDeviceProcAddr(vk.device, name));
}

CheckFunctions LookupFunctions() {
    return {Lookup<PFN_vkCmdClearColorImage>("vkCmdClearColorImage"),
            Lookup<PFN_vkCmdCopyImageToBuffer>("vkCmdCopyImageToBuffer")};
}

/// Every object of one check, destroyed together whatever was made.
struct Check {
    // Handles start out null because the vkDestroy calls ignore VK_NULL_HANDLE; the destructor
    // therefore needs no record of how far creation got.
    VkImage texture = VK_NULL_HANDLE;
    VkImageView texture_view = VK_NULL_HANDLE;
    vk_allocation texture_memory{};
    VkSampler sampler = VK_NULL_HANDLE;
    VkImage target = VK_NULL_HANDLE;
    VkImageView target_view = VK_NULL_HANDLE;
    vk_allocation target_memory{};
    VkRenderPass render_pass = VK_NULL_HANDLE;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    VkBuffer result = VK_NULL_HANDLE;
    vk_allocation result_memory{};
    VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
    VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    // Not destroyed by itself: it goes away with the pool it came from.
    VkDescriptorSet set = VK_NULL_HANDLE;
    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    // Set only while result_memory is mapped, and the destructor's sign that it has to unmap.
    void* mapped = nullptr;

    Check() = default;
    // A copy would destroy the same handles a second time.
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;
    // Users go before what they use: the pipeline before its layout, the framebuffer before the
    // view, each view before its image, each image or buffer before its memory. The device must
    // have finished with all of them by now.
    ~Check() {
        if (mapped) vkUnmapMemory(vk.device, result_memory.memory);
        vkDestroyPipeline(vk.device, pipeline, nullptr);
        vkDestroyShaderModule(vk.device, fragment, nullptr);
        vkDestroyShaderModule(vk.device, vertex, nullptr);
        vkDestroyDescriptorPool(vk.device, pool, nullptr);
        vkDestroyPipelineLayout(vk.device, pipeline_layout, nullptr);
        vkDestroyDescriptorSetLayout(vk.device, set_layout, nullptr);
        vkDestroyBuffer(vk.device, result, nullptr);
        vk_free_allocation(&result_memory);
        vkDestroyFramebuffer(vk.device, framebuffer, nullptr);
        vkDestroyRenderPass(vk.device, render_pass, nullptr);
        vkDestroyImageView(vk.device, target_view, nullptr);
        vkDestroyImage(vk.device, target, nullptr);
        vk_free_allocation(&target_memory);
        vkDestroySampler(vk.device, sampler, nullptr);
        vkDestroyImageView(vk.device, texture_view, nullptr);
        vkDestroyImage(vk.device, texture, nullptr);
        vk_free_allocation(&texture_memory);
    }
};

// Fills the three output references, which belong to a Check, so that its destructor releases
// them. The image has its own allocation.
void CreateImage(uint32_t side, uint32_t levels, VkImageUsageFlags usage, VkImage& image, VkImageView& view,
                 vk_allocation& memory) {
    const VkImageCreateInfo desc =
        vk_image_2d_info({.format = kColorFormat, .width = side, .height = side, .usage = usage, .levels = levels});
    VK_CHECK(vkCreateImage(vk.device, &desc, nullptr, &image));
    VkMemoryRequirements requirements{};
    vkGetImageMemoryRequirements(vk.device, image, &requirements);
    vk_allocate_memory(memory, requirements.size,
                       vk_find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT),
                       vk_memory_category::kImages, nullptr, nullptr);
    // Memory has to be bound before the view is made. Offset 0 fits because nothing else shares
    // the allocation.
    VK_CHECK(vkBindImageMemory(vk.device, image, memory.memory, 0));
    // The view spans all levels; with only the first, the sampler would have no second level to
    // blend.
    const VkImageViewCreateInfo view_desc =
        vk_image_view_2d_info(image, kColorFormat, VK_IMAGE_ASPECT_COLOR_BIT, levels);
    VK_CHECK(vkCreateImageView(vk.device, &view_desc, nullptr, &view));
}

void CreateResult(Check& check) {
    const VkBufferCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                     .size = kResultBytes,
                                     .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                     .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
    VK_CHECK(vkCreateBuffer(vk.device, &desc, nullptr, &check.result));
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, check.result, &requirements);
    // Coherent memory lets the host read the copy without invalidating the mapped range first.
    const VkMemoryPropertyFlags host = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    vk_allocate_memory(check.result_memory, requirements.size, vk_find_memory_type(requirements.memoryTypeBits, host),
                       vk_memory_category::kReadback, nullptr, nullptr);
    VK_CHECK(vkBindBufferMemory(vk.device, check.result, check.result_memory.memory, 0));
}

// Makes the pass and its framebuffer together. The target's view must already exist, because the
// framebuffer refers to it.
void CreateRenderPass(Check& check) {
    // The old contents are neither loaded nor cleared, as the quad covers the whole target. The
    // final layout is the one the copy expects, so the pass itself does the transition and Record
    // needs no barrier for the target.
    const VkAttachmentDescription attachment = {.format = kColorFormat,
                                                .samples = VK_SAMPLE_COUNT_1_BIT,
                                                .loadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                                                .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
                                                .stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                                                .stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE,
                                                .initialLayout = VK_IMAGE_LAYOUT_UNDEFINED,
                                                .finalLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
    // Index 0 of the attachment list, and the layout it has while the subpass draws.
    const VkAttachmentReference reference = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = {.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS,
                                          .colorAttachmentCount = 1,
                                          .pColorAttachments = &reference};
    // The copy to the host buffer reads what the pass wrote.
    const VkSubpassDependency written = {0,
                                         VK_SUBPASS_EXTERNAL,
                                         VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                         VK_PIPELINE_STAGE_TRANSFER_BIT,
                                         VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                         VK_ACCESS_TRANSFER_READ_BIT,
                                         0};
    const VkRenderPassCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO,
                                         .attachmentCount = 1,
                                         .pAttachments = &attachment,
                                         .subpassCount = 1,
                                         .pSubpasses = &subpass,
                                         .dependencyCount = 1,
                                         .pDependencies = &written};
    VK_CHECK(vkCreateRenderPass(vk.device, &desc, nullptr, &check.render_pass));
    const VkFramebufferCreateInfo framebuffer = {.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO,
                                                 .renderPass = check.render_pass,
                                                 .attachmentCount = 1,
                                                 .pAttachments = &check.target_view,
                                                 .width = kTargetSide,
                                                 .height = kTargetSide,
                                                 .layers = 1};
    VK_CHECK(vkCreateFramebuffer(vk.device, &framebuffer, nullptr, &check.framebuffer));
}

VkShaderModule CreateModule(std::span<const uint32_t> words) {
    // Vulkan wants the code size in bytes though the code is given in words, hence size_bytes: 100
    // words are 400 bytes.
    const VkShaderModuleCreateInfo desc = {
        .sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, .codeSize = words.size_bytes(), .pCode = words.data()};
    VkShaderModule module = VK_NULL_HANDLE;
    VK_CHECK(vkCreateShaderModule(vk.device, &desc, nullptr, &module));
    return module;
}

void CreateLayouts(Check& check) {
    // One combined image and sampler at binding 0, seen by the fragment stage alone. The fragment
    // module has to declare the same binding.
    const VkDescriptorSetLayoutBinding binding = {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                                  VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    const VkDescriptorSetLayoutCreateInfo set_desc = {
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, .bindingCount = 1, .pBindings = &binding};
    VK_CHECK(vkCreateDescriptorSetLayout(vk.device, &set_desc, nullptr, &check.set_layout));
    const VkPipelineLayoutCreateInfo layout_desc = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO, .setLayoutCount = 1, .pSetLayouts = &check.set_layout};
    VK_CHECK(vkCreatePipelineLayout(vk.device, &layout_desc, nullptr, &check.pipeline_layout));
}

// Needs the render pass from CreateRenderPass. The modules are kept in the Check, although the
// finished pipeline no longer needs them, so that the destructor covers them as well.
void CreatePipeline(Check& check, std::span<const uint32_t> vertex, std::span<const uint32_t> fragment) {
    CreateLayouts(check);
    check.vertex = CreateModule(vertex);
    check.fragment = CreateModule(fragment);
    const std::array<VkPipelineShaderStageCreateInfo, 2> stages = {{
        {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
         .stage = VK_SHADER_STAGE_VERTEX_BIT,
         .module = check.vertex,
         .pName = "main"},
        {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
         .stage = VK_SHADER_STAGE_FRAGMENT_BIT,
         .module = check.fragment,
         .pName = "main"},
    }};
    // Left empty: no vertex buffer is bound, so the vertex module has to place the corners without
    // attributes.
    const VkPipelineVertexInputStateCreateInfo input = {.sType =
                                                            VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    const VkPipelineInputAssemblyStateCreateInfo assembly = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
        .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP};
    // Viewport and scissor are fixed in the pipeline, with no dynamic state, so Record does not
    // set them.
    const VkViewport viewport = {0, 0, float(kTargetSide), float(kTargetSide), 0.0f, 1.0f};
    const VkRect2D scissor = {{0, 0}, {kTargetSide, kTargetSide}};
    const VkPipelineViewportStateCreateInfo viewports = {.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO,
                                                         .viewportCount = 1,
                                                         .pViewports = &viewport,
                                                         .scissorCount = 1,
                                                         .pScissors = &scissor};
    // Without culling, the winding of the strip's triangles does not matter.
    const VkPipelineRasterizationStateCreateInfo raster = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
        .polygonMode = VK_POLYGON_MODE_FILL,
        .cullMode = VK_CULL_MODE_NONE,
        .lineWidth = 1.0f};
    const VkPipelineMultisampleStateCreateInfo multisample = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
        .rasterizationSamples = VK_SAMPLE_COUNT_1_BIT};
    // Blending stays off, so the target gets exactly what the fragment module outputs. The write
    // mask has to be given: left at zero, no channel would be written.
    const VkPipelineColorBlendAttachmentState blend = {.colorWriteMask =
                                                           VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                                           VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};
    const VkPipelineColorBlendStateCreateInfo blending = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
        .attachmentCount = 1,
        .pAttachments = &blend};
    // There is no depth-stencil state because the render pass has no depth attachment.
    const VkGraphicsPipelineCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                               .stageCount = uint32_t(stages.size()),
                                               .pStages = stages.data(),
                                               .pVertexInputState = &input,
                                               .pInputAssemblyState = &assembly,
                                               .pViewportState = &viewports,
                                               .pRasterizationState = &raster,
                                               .pMultisampleState = &multisample,
                                               .pColorBlendState = &blending,
                                               .layout = check.pipeline_layout,
                                               .renderPass = check.render_pass};
    VK_CHECK(vkCreateGraphicsPipelines(vk.device, VK_NULL_HANDLE, 1, &desc, nullptr, &check.pipeline));
}

// Runs after the texture view, the sampler and the set layout exist. The pool has room for exactly
// this one set.
void WriteDescriptor(Check& check) {
    const VkDescriptorPoolSize size = {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
    const VkDescriptorPoolCreateInfo pool_desc = {
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO, .maxSets = 1, .poolSizeCount = 1, .pPoolSizes = &size};
    VK_CHECK(vkCreateDescriptorPool(vk.device, &pool_desc, nullptr, &check.pool));
    const VkDescriptorSetAllocateInfo alloc = {.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO,
                                               .descriptorPool = check.pool,
                                               .descriptorSetCount = 1,
                                               .pSetLayouts = &check.set_layout};
    VK_CHECK(vkAllocateDescriptorSets(vk.device, &alloc, &check.set));
    // This is where the sampler under test meets the white texture.
    vk_write_image_descriptor(check.set, check.texture_view, check.sampler);
}

/// Clears the texture to white, draws the target from it and copies the target where the host reads it.
void Record(const Check& check, const CheckFunctions& functions, VkCommandBuffer command_buffer) {
    // Covers both levels. If the second were left uncleared, its undefined texels could be blended
    // in and a working filter could look broken.
    const VkImageSubresourceRange levels = {VK_IMAGE_ASPECT_COLOR_BIT, 0, kTextureLevels, 0, 1};
    // Coming from the undefined layout drops the old contents, which is fine since the clear
    // overwrites everything.
    vk_change_image_layout(command_buffer, check.texture, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0);
    // Clearing on the device avoids a staging buffer. It has to be recorded before the render pass
    // begins, as this command is not allowed inside one.
    functions.clear_color_image(command_buffer, check.texture, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &kWhite, 1,
                                &levels);
    // Moves the texture to the layout for sampling, after the clear and before the draw that reads
    // it.
    vk_change_image_layout(command_buffer, check.texture, VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0);
    // No clear values are given, because the attachment is not cleared on load.
    const VkRenderPassBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO,
                                         .renderPass = check.render_pass,
                                         .framebuffer = check.framebuffer,
                                         .renderArea = {{0, 0}, {kTargetSide, kTargetSide}}};
    vkCmdBeginRenderPass(command_buffer, &begin, VK_SUBPASS_CONTENTS_INLINE);
    vkCmdBindPipeline(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, check.pipeline);
    vkCmdBindDescriptorSets(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, check.pipeline_layout, 0, 1, &check.set, 0,
                            nullptr);
    vkCmdDraw(command_buffer, kQuadVertices, 1, 0, 0);
    vkCmdEndRenderPass(command_buffer);
    // The buffer offset, row length and image height stay 0, which means tightly packed rows from
    // the start of the buffer, as kResultBytes assumes.
    const VkBufferImageCopy region = {.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
                                      .imageExtent = {kTargetSide, kTargetSide, 1}};
    // The layout named here must equal the final layout of the render pass.
    functions.copy_image_to_buffer(command_buffer, check.target, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, check.result, 1,
                                   &region);
    // Makes the copied bytes visible to host reads. Coherent memory alone does not do that for
    // device writes; it only saves the explicit invalidation.
    const VkBufferMemoryBarrier to_host = {.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER,
                                           .srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT,
                                           .dstAccessMask = VK_ACCESS_HOST_READ_BIT,
                                           .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                           .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                           .buffer = check.result,
                                           .size = VK_WHOLE_SIZE};
    vkCmdPipelineBarrier(command_buffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1,
                         &to_host, 0, nullptr);
}

// The order of the calls follows what each step needs: the target view before the framebuffer, the
// render pass before the pipeline, the set layout, texture view and sampler before the descriptor.
// Leaving the function destroys everything, whichever answer it gives.
bool ReadsWhite(const VkSamplerCreateInfo& sampler, const CheckFunctions& functions, std::span<const uint32_t> vertex,
                std::span<const uint32_t> fragment) {
    Check check;
    CreateImage(kTextureSide, kTextureLevels, VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                check.texture, check.texture_view, check.texture_memory);
    CreateImage(kTargetSide, 1, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, check.target,
                check.target_view, check.target_memory);
    // Made from the caller's description unchanged, so the filter is tested with the very
    // anisotropy and mipmapping it will be used with.
    VK_CHECK(vkCreateSampler(vk.device, &sampler, nullptr, &check.sampler));
    CreateResult(check);
    CreateRenderPass(check);
    CreatePipeline(check, vertex, fragment);
    WriteDescriptor(check);
    const VkCommandBuffer command_buffer = vk_begin_upload_command_buffer();
    Record(check, functions, command_buffer);
    // The copy has to be finished on the device before the buffer is mapped and read below.
    vk_submit_upload_command_buffer(command_buffer, "anisotropy check");
    VK_CHECK(vkMapMemory(vk.device, check.result_memory.memory, 0, VK_WHOLE_SIZE, 0, &check.mapped));
    std::array<uint8_t, kResultBytes> pixels{};
    std::memcpy(pixels.data(), check.mapped, pixels.size());
    // All 64 bytes count, alpha included, since the texture is white in all four channels. Exact
    // white would be 255; the threshold of 128 leaves room for rounding, while a single byte of 0
    // is enough to fail.
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t value) { return value >= kSoundLeast; });
}

}  // namespace

// Only the first call looks at its sampler. Later calls return the stored verdict for any sampler,
// so it stands for the driver's filter as a whole.
bool vk_anisotropic_filter_sound(const VkSamplerCreateInfo& sampler) {
    if (vk.anisotropy_check == vk_anisotropy_check::kUnchecked) {
        const std::span<const uint32_t> vertex = vk_spirv_module(kVertexModule);
        const std::span<const uint32_t> fragment = vk_spirv_module_in(vk_check_spirv_modules(), kFragmentModule);
        // The condition below stops at the first thing that is missing, so ReadsWhite runs only
        // with both modules and both entry points at hand.
        const CheckFunctions functions = LookupFunctions();
        // Without a way to look, the filter is taken at its word.
        const bool sound = vertex.empty() || fragment.empty() || !functions.Found() ||
                           ReadsWhite(sampler, functions, vertex, fragment);
        // Storing the verdict before returning is what keeps later calls from drawing again, and
        // it also limits the message below to one print per check.
        vk.anisotropy_check = sound ? vk_anisotropy_check::kSound : vk_anisotropy_check::kUnsound;
        if (!sound) R_Print("...anisotropic filtering is off: the driver's filter reads black at a point\n");
    }
    return vk.anisotropy_check == vk_anisotropy_check::kSound;
}
