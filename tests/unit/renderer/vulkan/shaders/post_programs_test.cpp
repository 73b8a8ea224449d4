// What the full-screen and stage programs compute, drawn on a Vulkan device under the validation layer: each case
// fills the inputs with one colour, draws a screen-covering quad into a float target and reads the colour back.

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/vulkan/shaders/specialization.h"
#include "renderer/vulkan/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/shaders/test_vulkan.h"

namespace {

using Color = std::array<float, 4>;

// Input and target images are 4 by 4 texels, which makes 16 colours to compare for each draw.
constexpr uint32_t kSize = 4;
constexpr uint32_t kTexels = kSize * kSize;
// Sets the number of input images, descriptor sets and upload areas alike. The destructor and the
// stage pipeline layout spell out four entries by hand, so a change here has to be carried there
// too.
constexpr uint32_t kInputs = 4;
// Room for 32 floats. 128 bytes is the least push constant space that Vulkan guarantees on every
// device, so the layout needs no limit check.
constexpr uint32_t kPushBytes = 128;
constexpr VkFormat kFormat = VK_FORMAT_R32G32B32A32_SFLOAT;
// 16 texels of 16 bytes make 256 bytes, the step between two images in the staging buffer.
constexpr VkDeviceSize kImageBytes = kTexels * sizeof(Color);
// What the target holds where a program discards.
constexpr Color kClear = {0.125f, 0.25f, 0.375f, 0.5f};
// An absolute difference, applied to each channel on its own, alpha included.
constexpr float kTolerance = 1e-4f;

constexpr uint32_t kMatrixBytes = 64;
// The stage block: 23 vectors.
constexpr uint32_t kUniformVectors = 23;
// 23 vectors of 16 bytes make 368 bytes.
constexpr VkDeviceSize kUniformBytes = kUniformVectors * sizeof(Color);
// The quad's vertices, each attribute in its own range of one buffer, and the stage block after them.
constexpr float kQuadExtent = 1e-3f;
// Four vertices need 64 bytes of positions, 64 of normals and 32 of texture coordinates, so each
// range fits before the next one starts. The block's offset of 1024 is a multiple of 256, the
// largest alignment Vulkan lets a device demand for uniform buffer offsets.
constexpr VkDeviceSize kPositionOffset = 0;
constexpr VkDeviceSize kNormalOffset = 256;
constexpr VkDeviceSize kTexCoordOffset = 512;
constexpr VkDeviceSize kUniformOffset = 1024;
constexpr VkDeviceSize kGeometryBytes = kUniformOffset + kUniformBytes;

// A vertex attribute of a stage program: where it is read, in what format, from where in the buffer.
struct Attribute {
    uint32_t location;
    VkFormat format;
    uint32_t stride;
    VkDeviceSize offset;
};

// The first mip level and the first layer of the colour aspect, which is what the copies here
// address as well.
VkImageSubresourceRange ColorRange() { return {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}; }

// Holds the Vulkan objects that the cases share: inputs, target, buffers, two pipeline layouts and
// one render pass. DrawPost and DrawStage fill the mapped memory, build a pipeline for one case
// and pass it to Draw, which records, submits and reads back. Only the pipeline is made anew for
// each draw; images and buffers are overwritten, so draws must follow one another and cannot
// overlap.
struct Harness : TestVulkan {
    std::array<Image, kInputs> inputs;
    Image target;
    // The inputs' texels, image after image, and the target's read-back after them.
    Buffer staging;
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    std::array<VkDescriptorSet, kInputs> sets{};
    VkPipelineLayout layout = VK_NULL_HANDLE;
    // The stage programs' layout: the stage block in set 0, the inputs in sets 1 to 4, the transform pushed.
    VkDescriptorSetLayout uniformLayout = VK_NULL_HANDLE;
    VkDescriptorSet uniformSet = VK_NULL_HANDLE;
    VkPipelineLayout stageLayout = VK_NULL_HANDLE;
    Buffer geometry;
    VkRenderPass pass = VK_NULL_HANDLE;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;

    Harness() {
        // Without a device the handles keep their null values, and the destructor leaves early on
        // the same condition.
        if (!device) return;
        for (Image& input : inputs)
            input = CreateImage(kFormat, kSize, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
        target = CreateImage(kFormat, kSize, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
        staging = CreateBuffer(kImageBytes * (kInputs + 1),
                               VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT);
        geometry = CreateBuffer(kGeometryBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
        // The order matters from here on: the descriptors refer to the input views, the stage
        // layout allocates from the pool made by CreateDescriptors and points at the geometry
        // buffer, and the framebuffer needs the target's view.
        CreateDescriptors();
        CreateStageLayout();
        CreatePass();
    }

    ~Harness() {
        // The device belongs to the base class, whose destructor runs after this one, so it can
        // still be used here.
        if (!device) return;
        vkDestroyFramebuffer(device, framebuffer, nullptr);
        vkDestroyRenderPass(device, pass, nullptr);
        vkDestroyPipelineLayout(device, layout, nullptr);
        vkDestroyPipelineLayout(device, stageLayout, nullptr);
        // Frees the input sets and the stage block's set along with the pool, which is why no set
        // is freed by itself.
        vkDestroyDescriptorPool(device, pool, nullptr);
        vkDestroyDescriptorSetLayout(device, uniformLayout, nullptr);
        Destroy(geometry);
        vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
        vkDestroySampler(device, sampler, nullptr);
        Destroy(staging);
        for (const Image& image : {inputs[0], inputs[1], inputs[2], inputs[3], target}) Destroy(image);
    }

    void CreateDescriptors() {
        // Nearest filtering hands a program the exact texel values; the inputs are one flat colour
        // anyway.
        sampler = CreateClampedSampler(VK_FILTER_NEAREST);
        VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                             VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
        VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        setInfo.bindingCount = 1;
        setInfo.pBindings = &binding;
        EXPECT_EQ(vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout), VK_SUCCESS);
        VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kInputs},
                                        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1}};
        VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        // One set for each input and one for the stage block, which CreateStageLayout takes from
        // this same pool later.
        poolInfo.maxSets = kInputs + 1;
        poolInfo.poolSizeCount = 2;
        poolInfo.pPoolSizes = sizes;
        EXPECT_EQ(vkCreateDescriptorPool(device, &poolInfo, nullptr, &pool), VK_SUCCESS);
        // Allocation wants one layout handle for each set, so the same handle is repeated. The
        // array serves again for the pipeline layout, where input i becomes set i.
        std::array<VkDescriptorSetLayout, kInputs> layouts;
        layouts.fill(setLayout);
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = pool;
        allocate.descriptorSetCount = kInputs;
        allocate.pSetLayouts = layouts.data();
        EXPECT_EQ(vkAllocateDescriptorSets(device, &allocate, sets.data()), VK_SUCCESS);
        for (uint32_t i = 0; i < kInputs; ++i) {
            // Names the layout the image will have when it is sampled, not the one it has now.
            // RecordUploads brings each input into it before the render pass begins.
            VkDescriptorImageInfo image{sampler, inputs[i].view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
            write.dstSet = sets[i];
            write.descriptorCount = 1;
            write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
            write.pImageInfo = &image;
            vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
        }
        // The range is visible to the fragment stage only, and the push in DrawPost has to name
        // the same stage flags.
        VkPushConstantRange push{VK_SHADER_STAGE_FRAGMENT_BIT, 0, kPushBytes};
        VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        layoutInfo.setLayoutCount = kInputs;
        layoutInfo.pSetLayouts = layouts.data();
        layoutInfo.pushConstantRangeCount = 1;
        layoutInfo.pPushConstantRanges = &push;
        EXPECT_EQ(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout), VK_SUCCESS);
    }

    void CreateStageLayout() {
        VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1,
                                             VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
        VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        setInfo.bindingCount = 1;
        setInfo.pBindings = &binding;
        EXPECT_EQ(vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &uniformLayout), VK_SUCCESS);
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = pool;
        allocate.descriptorSetCount = 1;
        allocate.pSetLayouts = &uniformLayout;
        EXPECT_EQ(vkAllocateDescriptorSets(device, &allocate, &uniformSet), VK_SUCCESS);
        // The range starts at the block and not at the start of the buffer; the dynamic offset
        // given at bind time is added to this.
        VkDescriptorBufferInfo block{geometry.buffer, kUniformOffset, kUniformBytes};
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = uniformSet;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
        write.pBufferInfo = &block;
        vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
        // The block takes set 0 and thereby moves the inputs up by one compared with the post
        // layout: input 0 is set 1 here. DrawStage binds them from set 1 for this reason.
        VkDescriptorSetLayout layouts[] = {uniformLayout, setLayout, setLayout, setLayout, setLayout};
        // The vertex stage alone gets pushed data here, exactly one 4 by 4 float matrix.
        VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, kMatrixBytes};
        VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        layoutInfo.setLayoutCount = 5;
        layoutInfo.pSetLayouts = layouts;
        layoutInfo.pushConstantRangeCount = 1;
        layoutInfo.pPushConstantRanges = &push;
        EXPECT_EQ(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &stageLayout), VK_SUCCESS);
    }

    void CreatePass() {
        // The layout handed over is the one RecordReadBack names as its copy source, so no
        // separate image barrier stands between the pass and the copy.
        const VkAttachmentDescription attachment = ClearedAttachment(kFormat, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkAttachmentReference color{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        VkSubpassDescription subpass{};
        subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
        subpass.colorAttachmentCount = 1;
        subpass.pColorAttachments = &color;
        // The read-back copy waits for the drawing.
        VkSubpassDependency after{0,
                                  VK_SUBPASS_EXTERNAL,
                                  VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                  VK_PIPELINE_STAGE_TRANSFER_BIT,
                                  VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                  VK_ACCESS_TRANSFER_READ_BIT,
                                  0};
        VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
        info.attachmentCount = 1;
        info.pAttachments = &attachment;
        info.subpassCount = 1;
        info.pSubpasses = &subpass;
        info.dependencyCount = 1;
        info.pDependencies = &after;
        EXPECT_EQ(vkCreateRenderPass(device, &info, nullptr, &pass), VK_SUCCESS);
        VkFramebufferCreateInfo framebufferInfo{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
        framebufferInfo.renderPass = pass;
        framebufferInfo.attachmentCount = 1;
        framebufferInfo.pAttachments = &target.view;
        framebufferInfo.width = kSize;
        framebufferInfo.height = kSize;
        framebufferInfo.layers = 1;
        EXPECT_EQ(vkCreateFramebuffer(device, &framebufferInfo, nullptr, &framebuffer), VK_SUCCESS);
    }

    // Builds a triangle strip pipeline for the shared render pass from two SPIR-V modules and the
    // words of their specialization constants. An empty attribute list means that the vertex
    // program gets no vertex data. The caller owns the result and normally hands it to Draw, which
    // destroys it.
    VkPipeline CreatePipeline(std::span<const uint32_t> vertex, std::span<const uint32_t> fragment,
                              const std::vector<uint32_t>& constants, VkPipelineLayout pipelineLayout,
                              const std::vector<Attribute>& attributes) {
        const ShaderStages stages(Module(vertex), Module(fragment), constants);
        const VertexInput vertexInput(attributes);
        PipelineState state(stages, vertexInput, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, pipelineLayout, pass);
        // The state keeps the addresses of these two locals, so they have to live until Create has
        // run.
        VkViewport viewport{0, 0, kSize, kSize, 0, 1};
        VkRect2D scissor{{0, 0}, {kSize, kSize}};
        state.viewports.pViewports = &viewport;
        state.viewports.pScissors = &scissor;
        VkPipeline pipeline;
        EXPECT_EQ(state.Create(device, &pipeline), VK_SUCCESS);
        return pipeline;
    }

    // Counts in whole images: 0 to 3 are the inputs and kInputs is the read-back area. Texels(4)
    // starts 64 colours in, at byte 1024, the offset RecordReadBack copies to.
    Color* Texels(uint32_t image) { return static_cast<Color*>(staging.mapped) + image * kTexels; }

    // Moves each staging area into its image and leaves the image ready for sampling. It has to be
    // recorded outside the render pass, where copies are allowed.
    void RecordUploads(VkCommandBuffer commands) {
        for (uint32_t i = 0; i < kInputs; ++i) {
            VkImageMemoryBarrier toCopy{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
            toCopy.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            // An undefined old layout lets the driver drop the previous contents. That suits both
            // the first draw, when the image has no contents yet, and later ones, when it is still
            // in the sampling layout, because the copy rewrites every texel.
            toCopy.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
            toCopy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            toCopy.srcQueueFamilyIndex = toCopy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            toCopy.image = inputs[i].image;
            toCopy.subresourceRange = ColorRange();
            // Waits for sampling by an earlier draw before the image is overwritten. A write after
            // a read needs only this ordering, so the source access mask stays 0.
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &toCopy);
            // Zero row length and image height in the region mean tightly packed texels, which is
            // how FillInputs writes them.
            VkBufferImageCopy region{};
            region.bufferOffset = i * kImageBytes;
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {kSize, kSize, 1};
            vkCmdCopyBufferToImage(commands, staging.buffer, inputs[i].image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &region);
            // Starts from the first barrier, so the image, the range and the ignored queue
            // families carry over and only the accesses and layouts change.
            VkImageMemoryBarrier toSample = toCopy;
            toSample.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            toSample.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
            toSample.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            toSample.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &toSample);
        }
    }

    // Must follow the end of the render pass, since that is what puts the target into the transfer
    // source layout.
    void RecordReadBack(VkCommandBuffer commands) {
        VkBufferImageCopy region{};
        region.bufferOffset = kInputs * kImageBytes;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {kSize, kSize, 1};
        vkCmdCopyImageToBuffer(commands, target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1,
                               &region);
        // Makes the copied bytes available to the CPU. Waiting for the submission to finish does
        // not by itself give the host sight of device writes.
        VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_TRANSFER_WRITE_BIT,
                               VK_ACCESS_HOST_READ_BIT};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                             nullptr, 0, nullptr);
    }

    // Writes the four input areas only and leaves the read-back area alone. It works on mapped
    // memory, so it has to run before the submission that copies from it.
    void FillInputs(const std::array<Color, kInputs>& colors) {
        for (uint32_t i = 0; i < kInputs; ++i)
            for (uint32_t t = 0; t < kTexels; ++t) Texels(i)[t] = colors[i];
    }

    // Draws four vertices with the pipeline over the inputs and returns the colour of every texel of the target.
    template <typename Bind>
    std::vector<Color> Draw(VkPipeline pipeline, Bind bind) {
        Submit([&](VkCommandBuffer commands) {
            // The host wrote the inputs; the last read-back used the buffer and the target.
            VkMemoryBarrier before{
                VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr,
                VK_ACCESS_HOST_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_TRANSFER_READ_BIT,
                VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT};
            // Orders this submission after the host's writes and the previous copies. It covers
            // the staging buffer, which is read and written again, and the target, which the last
            // read-back was still reading and this pass clears.
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                                 VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 1,
                                 &before, 0, nullptr, 0, nullptr);
            RecordUploads(commands);
            VkClearValue clear;
            // The clear colour is a plain C array inside a union and cannot be assigned from a
            // std::array, so its 16 bytes are copied.
            std::memcpy(clear.color.float32, kClear.data(), sizeof kClear);
            VkRenderPassBeginInfo begin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
            begin.renderPass = pass;
            begin.framebuffer = framebuffer;
            begin.renderArea = {{0, 0}, {kSize, kSize}};
            begin.clearValueCount = 1;
            begin.pClearValues = &clear;
            vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
            vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
            // The caller's callback records the descriptor sets, push constants and vertex
            // buffers. It runs inside the pass, before the draw that uses them.
            bind(commands);
            // Four vertices of a strip make two triangles that share an edge and together form the
            // quad.
            vkCmdDraw(commands, 4, 1, 0, 0);
            vkCmdEndRenderPass(commands);
            RecordReadBack(commands);
        });
        // The pipeline is used up by this call. Destroying it here, and reading the texels below,
        // relies on Submit returning only once the device has finished.
        vkDestroyPipeline(device, pipeline, nullptr);
        const Color* result = Texels(kInputs);
        // Copies the colours out, because the next draw writes its result over the same staging
        // area.
        return std::vector<Color>(result, result + kTexels);
    }

    // Runs a full-screen fragment program. The push list may be shorter than 32 floats, in which
    // case the rest are zero, but must not be longer, as it is copied into a fixed array.
    std::vector<Color> DrawPost(std::span<const uint32_t> fragment, const std::vector<uint32_t>& constants,
                                const std::vector<float>& push, const std::array<Color, kInputs>& colors) {
        FillInputs(colors);
        std::array<float, kPushBytes / sizeof(float)> pushWords{};
        std::copy(push.begin(), push.end(), pushWords.begin());
        // The vertex module comes from the Vulkan table even when the fragment module is from the
        // ray-traced one. With no attributes bound, it has to place the four corners without
        // vertex data.
        VkPipeline pipeline =
            CreatePipeline(vk_spirv_module("gamma post-processing vertex module"), fragment, constants, layout, {});
        return Draw(pipeline, [&](VkCommandBuffer commands) {
            vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, kInputs, sets.data(), 0,
                                    nullptr);
            vkCmdPushConstants(commands, layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, kPushBytes, pushWords.data());
        });
    }

    // A stage program over a quad of tiny model-space extent that the transform blows up to cover the target, so
    // that every fragment sees nearly the same model-space position: the origin.
    std::vector<Color> DrawStage(std::span<const uint32_t> vertex, std::span<const uint32_t> fragment,
                                 const std::vector<uint32_t>& constants, const std::vector<Attribute>& attributes,
                                 const std::array<Color, kUniformVectors>& uniforms,
                                 const std::array<Color, kInputs>& colors) {
        FillInputs(colors);
        auto* bytes = static_cast<char*>(geometry.mapped);
        // In strip order the corners give the triangles 0-1-2 and 1-2-3, which meet along the
        // diagonal from (-1, -1) to (1, 1) and cover the square.
        const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (int v = 0; v < 4; ++v) {
            Color position = {corners[v][0] * kQuadExtent, corners[v][1] * kQuadExtent, 0, 1};
            Color normal = {0, 0, 1, 0};
            // All corners share one texture coordinate, so it does not vary over the target.
            float texCoord[2] = {0.5f, 0.5f};
            std::memcpy(bytes + kPositionOffset + v * sizeof(Color), &position, sizeof position);
            std::memcpy(bytes + kNormalOffset + v * sizeof(Color), &normal, sizeof normal);
            std::memcpy(bytes + kTexCoordOffset + v * sizeof texCoord, texCoord, sizeof texCoord);
        }
        std::memcpy(bytes + kUniformOffset, uniforms.data(), kUniformBytes);
        // Undoes the small extent: a corner at x = -0.001 times 1000 lands at -1, the edge of clip
        // space. Between the corners, model-space positions stay within 0.001 of the origin on
        // each axis, which keeps distances to a light almost equal for all fragments.
        const float scale = 1.0f / kQuadExtent;
        // The matrix is diagonal, so it reads the same by rows and by columns. Depth stays 0 and w
        // stays 1.
        const float mvp[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        VkPipeline pipeline = CreatePipeline(vertex, fragment, constants, stageLayout, attributes);
        return Draw(pipeline, [&](VkCommandBuffer commands) {
            std::vector<VkBuffer> buffers;
            std::vector<VkDeviceSize> offsets;
            for (const Attribute& attribute : attributes) {
                buffers.push_back(geometry.buffer);
                // Every attribute reads the same buffer, and only the starting offset tells them
                // apart.
                offsets.push_back(attribute.offset);
            }
            // The binding number is the attribute's location. The vertex input state of the
            // pipeline has to describe its bindings by the same numbers.
            for (uint32_t i = 0; i < attributes.size(); ++i)
                vkCmdBindVertexBuffers(commands, attributes[i].location, 1, &buffers[i], &offsets[i]);
            // A dynamic uniform buffer needs an offset at each bind. Zero selects the block where
            // the descriptor already points, at byte 1024.
            uint32_t dynamicOffset = 0;
            vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, stageLayout, 0, 1, &uniformSet, 1,
                                    &dynamicOffset);
            vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, stageLayout, 1, kInputs, sets.data(), 0,
                                    nullptr);
            vkCmdPushConstants(commands, stageLayout, VK_SHADER_STAGE_VERTEX_BIT, 0, kMatrixBytes, mvp);
        });
    }
};

// A constant block with every value neutral, then the case's own values by name.
template <size_t N>
std::vector<uint32_t> Constants(const std::array<SpecConstant, N>& table, const std::map<std::string, float>& values) {
    // Values for the constants that would distort a result if they were 0, such as a gamma, a gain
    // or a scale. A name missing both here and from the case becomes 0, so a new constant with
    // another neutral value needs an entry.
    static const std::map<std::string, float> kNeutral = {
        {"gamma", 1},
        {"obScale", 1},
        {"threshold", 0.6f},
        {"factor", 1},
        {"depth_r", 255},
        {"depth_g", 255},
        {"depth_b", 255},
        {"hdrPaperWhiteNits", 200},
        {"hdrMaxNits", 1000},
        {"toneMapExposure", 1},
        {"gradeGammaR", 1},
        {"gradeGammaG", 1},
        {"gradeGammaB", 1},
        {"gradeGainR", 1},
        {"gradeGainG", 1},
        {"gradeGainB", 1},
        {"whitePoint00", 1},
        {"whitePoint11", 1},
        {"whitePoint22", 1},
        {"colorGradeLutScale", 4},
        {"crtAmount", 1},
        {"crtScanlineStrength", 0.55f},
        {"crtMaskStrength", 0.35f},
        {"crtCurvature", 0.01f},
        {"crtChromatic", 1.35f},
    };
    std::vector<uint32_t> words(N);
    // Words follow the order of the table, one for each entry. A name in the case that the table
    // lacks is ignored without a message, so a misspelt one leaves the neutral value in force.
    for (size_t i = 0; i < N; ++i) {
        std::string name(table[i].name);
        // The case's value comes first, then the neutral one, then 0.
        float value = values.contains(name) ? values.at(name) : kNeutral.contains(name) ? kNeutral.at(name) : 0.0f;
        // A float constant keeps its bit pattern, while the other kinds are converted to an
        // integer. The value 1 becomes the word 0x3F800000 as a float and 1 otherwise. Going
        // through a signed integer lets -1 become 0xFFFFFFFF.
        if (table[i].kind == SpecKind::Float) {
            std::memcpy(&words[i], &value, sizeof value);
        } else {
            words[i] = static_cast<uint32_t>(static_cast<int32_t>(value));
        }
    }
    return words;
}

Color Grey(float v, float a = 1) { return {v, v, v, a}; }

// The standard sRGB encoding, linear near black and a power curve above. An input of 0.5 gives
// about 0.735, far enough from 0.5 to tell an encoded result from a linear one.
float LinearToSrgb(float v) { return v < 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f; }

// One draw with a full-screen program and the colour it must leave on the whole target. The module
// table is kept as a function to call, so a row can choose between the Vulkan and the ray-traced
// set, which share some module names.
struct Case {
    const char* what;
    std::span<const SpirvModule> (*modules)();
    const char* fragment;
    std::vector<uint32_t> constants;
    std::vector<float> push;
    std::array<Color, kInputs> inputs;
    Color expected;
};

// Runs its cases on the harness held by the base fixture. The images and buffers are reused from
// case to case, so each draw refills every input first.
class PostPrograms : public SharedDeviceTest<Harness> {
protected:
    static void Check(const Case& c) {
        SCOPED_TRACE(c.what);
        std::span<const uint32_t> fragment = vk_spirv_module_in(c.modules(), c.fragment);
        // An empty span stands for a module that was not found. The assertion leaves only Check,
        // so the remaining cases of the calling loop still run.
        ASSERT_FALSE(fragment.empty()) << c.fragment;
        // Every texel is compared, not just one, so a quad that misses part of the target shows up
        // as the clear colour.
        std::vector<Color> texels = harness_->DrawPost(fragment, c.constants, c.push, c.inputs);
        for (const Color& texel : texels)
            for (size_t channel = 0; channel < 4; ++channel)
                ASSERT_NEAR(texel[channel], c.expected[channel], kTolerance) << "channel " << channel;
    }
};

// The weight of red in Rec. 709 luma. Pure red therefore has a luma of 0.2126.
constexpr float kRedLuma = 0.2126f;
// Alpha is 0 here too, unlike Grey(0), whose alpha defaults to 1.
const std::array<Color, kInputs> kBlack = {};

std::array<Color, kInputs> All(Color color) { return {color, color, color, color}; }

TEST_F(PostPrograms, FinalPassGreyscaleGammaOverbrightAndToneMapping) {
    // Expected values follow from short sums: red moved half-way to its luma gives 0.5 + 0.1063 =
    // 0.6063 in red and 0.1063 elsewhere, 0.25 to the power 0.5 is 0.5, and Reinhard maps 1 to 1 /
    // (1 + 1). The last two rows give the same input to the same module name in both tables and
    // expect different outputs.
    const Case cases[] = {
        {"greyscale 0.5 goes half-way to the luma",
         vk_spirv_modules,
         "gamma post-processing fragment module",
         Constants(kPostSpecConstants, {{"greyscale", 0.5f}}),
         {},
         All({1, 0, 0, 1}),
         {0.5f + 0.5f * kRedLuma, 0.5f * kRedLuma, 0.5f * kRedLuma, 1}},
        {"gamma 1 and overbright 2 double a mid grey",
         vk_spirv_modules,
         "gamma post-processing fragment module",
         Constants(kPostSpecConstants, {{"obScale", 2}}),
         {},
         All(Grey(0.25f)),
         Grey(0.5f)},
        {"a gamma of 0.5 is a square root",
         vk_spirv_modules,
         "gamma post-processing fragment module",
         Constants(kPostSpecConstants, {{"gamma", 0.5f}}),
         {},
         All(Grey(0.25f)),
         Grey(0.5f)},
        {"scene-linear Reinhard halves 1",
         vk_spirv_modules,
         "gamma post-processing fragment module",
         Constants(kPostSpecConstants, {{"sceneLinearMode", 1}, {"toneMapMode", 1}}),
         {},
         All(Grey(1)),
         Grey(0.5f)},
        {"scene-linear colour stays linear in the Vulkan module",
         vk_spirv_modules,
         "gamma post-processing fragment module",
         Constants(kPostSpecConstants, {{"sceneLinearMode", 1}}),
         {},
         All(Grey(0.5f)),
         Grey(0.5f)},
        {"scene-linear colour ends in sRGB in the ray-traced module",
         rtx_spirv_modules,
         "gamma post-processing fragment module",
         Constants(kPostSpecConstants, {{"sceneLinearMode", 1}, {"cubemapCaptureMode", 0}}),
         {},
         All(Grey(0.5f)),
         Grey(LinearToSrgb(0.5f))},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(PostPrograms, BloomExtractsAtTheThresholdAndBlendsOnlyWhatIsLit) {
    // The neutral threshold is 0.6, so 0.6 passes and 0.59 does not. Squared modulation turns 0.8
    // into 0.64. The blend adds four levels of 0.1 and doubles them to 0.8 with alpha 0. Four
    // black levels must leave the clear colour, which shows a discard rather than black being
    // written. The blur row expects alpha 1 although its input has 0.3.
    const Case cases[] = {
        {"a texel at the threshold has weight 1",
         vk_spirv_modules,
         "bloom extraction fragment module",
         Constants(kPostSpecConstants, {}),
         {},
         All(Grey(0.6f)),
         Grey(0.6f)},
        {"a texel below it has weight 0",
         vk_spirv_modules,
         "bloom extraction fragment module",
         Constants(kPostSpecConstants, {}),
         {},
         All(Grey(0.59f)),
         Grey(0, 0)},
        {"squared modulation",
         vk_spirv_modules,
         "bloom extraction fragment module",
         Constants(kPostSpecConstants, {{"base_modulate", 1}}),
         {},
         All(Grey(0.8f)),
         Grey(0.64f)},
        {"the blend sums the levels times the factor",
         vk_spirv_modules,
         "final bloom blend fragment module",
         Constants(kPostSpecConstants, {{"factor", 2}}),
         {},
         All(Grey(0.1f)),
         Grey(0.8f, 0)},
        {"four black levels are not drawn",
         vk_spirv_modules,
         "final bloom blend fragment module",
         Constants(kPostSpecConstants, {}),
         {},
         kBlack,
         kClear},
        {"a blur of a flat image is the image",
         vk_spirv_modules,
         "gaussian blur fragment module",
         Constants(kBlurSpecConstants, {{"texoffset_x", 0.25f}}),
         {},
         All({0.2f, 0.4f, 0.6f, 0.3f}),
         {0.2f, 0.4f, 0.6f, 1}},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(PostPrograms, SceneOverlaysLeaveTheSceneWhereTheyShould) {
    // Four different channel values reveal swapped channels, and an alpha of 0.9 shows whether a
    // program copies the scene's alpha or writes its own.
    const Color scene = {0.3f, 0.5f, 0.7f, 0.9f};
    // The underwater copy: every push constant 0 but the red and blue shares and the depth offset.
    std::vector<float> underwaterCopy(32, 0.0f);
    // The push block is addressed as vectors of four floats: vector times 4 plus component. These
    // are words 15, 19 and 26.
    underwaterCopy[4 * 3 + 3] = 1;
    underwaterCopy[4 * 4 + 3] = 1;
    underwaterCopy[4 * 6 + 2] = 1;
    // Linear fog whose start and end meet: any distance beyond them is fully fogged.
    const float near = 4, far = 1000, start = 5, depth = 0.5f;
    // Guards the fog case's premise. Depth 0.5 gives 4000 / (4 + 0.5 * 996), about 7.97, which
    // lies beyond the start of 5. By the same formula depth 0 is the far distance of 1000 and
    // depth 1 the near one of 4, so depth is reversed.
    ASSERT_GT(near * far / (near + depth * (far - near)), start);
    // The two fog rows differ in the sampled depth and in the eleventh push value, 1 against 0.
    // The sky and outline rows expect zeros, not the clear colour, so those programs write a
    // transparent result instead of discarding. In the soft focus row the third push value, 0.4,
    // comes back as alpha.
    const Case cases[] = {
        {"motion blur without motion copies the scene",
         vk_spirv_modules,
         "motion blur fragment module",
         Constants(kPostSpecConstants, {}),
         {0, 0, 0, 0, 0, 0, 1, 1},
         All(scene),
         {scene[0], scene[1], scene[2], 1}},
        {"the underwater copy returns the scratch image",
         vk_spirv_modules,
         "underwater view fragment module",
         Constants(kPostSpecConstants, {}),
         underwaterCopy,
         All(scene),
         {scene[0], scene[1], scene[2], 1}},
        {"linear global fog with start at its end",
         vk_spirv_modules,
         "global fog fragment module",
         Constants(kPostSpecConstants, {}),
         {0.2f, 0.4f, 0.6f, 0.8f, start, start, 0.01f, 2, near, far, 1, 1},
         All(Grey(depth)),
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"global fog leaves the cleared sky alone",
         vk_spirv_modules,
         "global fog fragment module",
         Constants(kPostSpecConstants, {}),
         {0.2f, 0.4f, 0.6f, 0.8f, start, start, 0.01f, 2, near, far, 0, 1},
         All(Grey(0)),
         Grey(0, 0)},
        {"a flat depth draws no outline",
         vk_spirv_modules,
         "world cel depth-outline fragment module",
         Constants(kPostSpecConstants, {}),
         {0.25f, 0.25f, 0.0015f, 1},
         All(Grey(0.5f)),
         Grey(0, 0)},
        {"the soft focus writes its alpha",
         vk_spirv_modules,
         "menu soft focus fragment module",
         Constants(kPostSpecConstants, {}),
         {0.25f, 0, 0.4f, 0},
         All(scene),
         {scene[0], scene[1], scene[2], 0.4f}},
    };
    for (const Case& c : cases) Check(c);
}

// The stage block's vectors by name.
enum UniformVector {
    // The values index the array that DrawStage copies into the block, so a vector's byte offset
    // is 16 times its number: 192 for kDlightFactors. The numbers have to match the shaders' block
    // and stay below kUniformVectors.
    kEyePos = 0,
    kLightPos = 1,
    kLightColor = 2,
    kLightVector = 3,
    kFogDistanceVector = 4,
    kFogDepthVector = 5,
    kFogEyeT = 6,
    kFogColor = 7,
    kTexFactors = 8,
    kDlightFactors = 12,
};

// Like Case, but with a vertex module to choose and uniforms in place of push values and
// constants. Vectors that a row does not list are zero.
struct StageCase {
    const char* what;
    std::span<const SpirvModule> (*modules)();
    const char* vertex;
    const char* fragment;
    std::vector<std::pair<UniformVector, Color>> uniforms;
    std::array<Color, kInputs> inputs;
    Color expected;
};

// Used alone by the fog programs and as the first of the three inputs of the light programs.
const Attribute kPositionAttribute{0, VK_FORMAT_R32G32B32A32_SFLOAT, 16, kPositionOffset};
// Strides are those of tightly packed data, 8 bytes for two floats and 16 for four, matching how
// DrawStage writes the vertices.
const std::vector<Attribute> kLightAttributes = {kPositionAttribute,
                                                 {1, VK_FORMAT_R32G32_SFLOAT, 8, kTexCoordOffset},
                                                 {2, VK_FORMAT_R32G32B32A32_SFLOAT, 16, kNormalOffset}};

// Adds stage programs to the inherited fixture. Its Check hides the one of the base class, because
// these cases need vertex attributes and uniforms.
class StagePrograms : public PostPrograms {
protected:
    static void Check(const StageCase& c, const std::vector<Attribute>& attributes) {
        SCOPED_TRACE(c.what);
        std::span<const uint32_t> vertex = vk_spirv_module_in(c.modules(), c.vertex);
        std::span<const uint32_t> fragment = vk_spirv_module_in(c.modules(), c.fragment);
        // Both modules must be present before a pipeline is built from them.
        ASSERT_FALSE(vertex.empty() || fragment.empty());
        std::array<Color, kUniformVectors> uniforms{};
        // The array starts at zero, so a row states only what differs. If a vector is listed
        // twice, the later value stays.
        for (const auto& [index, value] : c.uniforms) uniforms[index] = value;
        // Stage cases set no constants of their own; each runs with the neutral block for the
        // scene table.
        std::vector<Color> texels =
            harness_->DrawStage(vertex, fragment, Constants(kSceneSpecConstants, {}), attributes, uniforms, c.inputs);
        for (const Color& texel : texels)
            for (size_t channel = 0; channel < 4; ++channel)
                ASSERT_NEAR(texel[channel], c.expected[channel], kTolerance) << "channel " << channel;
    }
};

TEST_F(StagePrograms, LightFallsOffWithTheSquaredDistance) {
    // The light sits one unit above the surface at the origin, with a radius of about 1.15 units.
    const Color light = {0, 0, 1, 0};
    // The fourth component scales the squared distance: at distance 1 the falloff is 1 - 1 * 0.75
    // = 0.25, and it reaches 0 at 1 / sqrt(0.75), about 1.15.
    const Color colour = {0.5f, 1, 0.25f, 0.75f};
    const Color flatTexture = {1, 0, 0, 0};
    const std::array<Color, kInputs> white = All(Grey(1));
    // The smoothed form is the cubic 3x² - 2x³, so 0.25 becomes 0.0625 * 2.5 = 0.15625, well apart
    // from the linear value.
    const float linear = 0.25f, smoothed = linear * linear * (3 - 2 * linear);
    // The extra factor scales the colour and is also the expected alpha. With 1.5 the point
    // light's (0.125, 0.25, 0.0625) becomes (0.1875, 0.375, 0.09375) with alpha 1.5, which
    // survives because the target holds floats and does not clamp.
    auto lit = [&](float falloff, float extra = 1) {
        return Color{colour[0] * falloff * extra, colour[1] * falloff * extra, colour[2] * falloff * extra, extra};
    };
    // Eye and light both stand straight above the surface, so the highlight is at its peak. With a
    // fourth component of 1.5 the falloff would be -0.5, and the clear colour must remain. The
    // linear light runs from x = -5 to 5 at height 1, so its nearest point is one unit from the
    // origin and the result equals the point light's; 0.01 is 1 over its squared length of 100.
    const StageCase cases[] = {
        {"a point light",
         vk_spirv_modules,
         "light vertex module",
         "light fragment module",
         {{kEyePos, {0, 0, 5, 0}}, {kLightPos, light}, {kLightColor, colour}, {kTexFactors, flatTexture}},
         white,
         lit(linear)},
        {"smoothed falloff",
         vk_spirv_modules,
         "light vertex module",
         "light fragment module",
         {{kEyePos, {0, 0, 5, 0}},
          {kLightPos, light},
          {kLightColor, colour},
          {kTexFactors, flatTexture},
          {kDlightFactors, {1, 0, 0, 0}}},
         white,
         lit(smoothed)},
        {"a specular highlight of its own colour",
         vk_spirv_modules,
         "light vertex module",
         "light fragment module",
         {{kEyePos, {0, 0, 5, 0}}, {kLightPos, light}, {kLightColor, colour}, {kTexFactors, {1, 1, 0, 0.5f}}},
         white,
         lit(linear, 1.5f)},
        {"beyond the radius nothing is drawn",
         vk_spirv_modules,
         "light vertex module",
         "light fragment module",
         {{kEyePos, {0, 0, 5, 0}},
          {kLightPos, light},
          {kLightColor, {colour[0], colour[1], colour[2], 1.5f}},
          {kTexFactors, flatTexture}},
         white,
         kClear},
        {"a linear light shines from its nearest point",
         vk_spirv_modules,
         "light vertex module",
         "linear light fragment module",
         {{kEyePos, {0, 0, 5, 0}},
          {kLightPos, {-5, 0, 1, 0}},
          {kLightColor, colour},
          {kLightVector, {10, 0, 0, 0.01f}},
          {kTexFactors, flatTexture}},
         white,
         lit(linear)},
    };
    for (const StageCase& c : cases) Check(c, kLightAttributes);
}

// Computes the expected amount on the CPU from a distance s and a depth t. Fog starts after s =
// 1/512 and needs t of at least 1/32. Between 1/32 and 31/32 the depth scales it linearly, and
// above that it counts in full. For s = 0.25 and t = 0.5 the scaled distance is 0.248 * 0.5 =
// 0.124, and the square root of 8 times that is about 0.996.
float AnalyticFog(float s, float t) {
    float d = s - 1.0f / 512;
    if (d <= 0 || t < 1.0f / 32) return 0;
    if (t < 31.0f / 32) d *= (t - 1.0f / 32) / (30.0f / 32);
    // The clamp means full fog once the scaled distance reaches 1/8.
    return std::sqrt(std::clamp(8 * d, 0.0f, 1.0f));
}

TEST_F(StagePrograms, FogCoordinatesAndTheAnalyticFog) {
    const Color fogColour = {0.5f, 0.25f, 1, 1};
    const std::array<Color, kInputs> halfFog = All(Grey(0.5f, 0.5f));
    // The colour is expected unscaled, with the amount in alpha only.
    auto fogged = [&](float amount) { return Color{fogColour[0], fogColour[1], fogColour[2], amount}; };
    // Seen from outside, a depth of 2 with the eye 2 units above the surface lands half-way down the fog image.
    const Color outside = {-2, 0, 1, 0};
    const Color inside = {0, 1, 1, 0};
    // The Vulkan row multiplies the fog colour by the image, giving (0.25, 0.125, 0.5) and alpha
    // 0.5. The ray-traced rows keep the colour whole and vary only alpha. Their third eye
    // component is 1 where the analytic formula is expected and 0 in the last row, where the
    // amount comes from the image. A distance of exactly 1/512 must still give 0.
    const StageCase cases[] = {
        {"the fog image gives colour and amount",
         vk_spirv_modules,
         "fog-only vertex module",
         "fog-only fragment module",
         {{kFogDistanceVector, {0, 0, 0, 0.25f}}, {kFogColor, fogColour}},
         halfFog,
         {0.25f, 0.125f, 0.5f, 0.5f}},
        {"analytic fog from outside",
         rtx_spirv_modules,
         "fog-only vertex module",
         "fog-only fragment module",
         {{kFogDistanceVector, {0, 0, 0, 0.25f}},
          {kFogDepthVector, {0, 0, 0, 2}},
          {kFogEyeT, outside},
          {kFogColor, fogColour}},
         halfFog,
         fogged(AnalyticFog(0.25f, 0.5f))},
        {"no fog before the fog's first distance",
         rtx_spirv_modules,
         "fog-only vertex module",
         "fog-only fragment module",
         {{kFogDistanceVector, {0, 0, 0, 1.0f / 512}},
          {kFogDepthVector, {0, 0, 0, 2}},
          {kFogEyeT, outside},
          {kFogColor, fogColour}},
         halfFog,
         fogged(0)},
        {"from inside, a point below the surface is fully deep",
         rtx_spirv_modules,
         "fog-only vertex module",
         "fog-only fragment module",
         {{kFogDistanceVector, {0, 0, 0, 0.1f}},
          {kFogDepthVector, {0, 0, 0, 5}},
          {kFogEyeT, inside},
          {kFogColor, fogColour}},
         halfFog,
         fogged(AnalyticFog(0.1f, 31.0f / 32))},
        {"from inside, a point above the surface is at the surface",
         rtx_spirv_modules,
         "fog-only vertex module",
         "fog-only fragment module",
         {{kFogDistanceVector, {0, 0, 0, 0.1f}},
          {kFogDepthVector, {0, 0, 0, -3}},
          {kFogEyeT, inside},
          {kFogColor, fogColour}},
         halfFog,
         fogged(0)},
        {"the ray-traced module without analytic fog reads the image's amount",
         rtx_spirv_modules,
         "fog-only vertex module",
         "fog-only fragment module",
         {{kFogDistanceVector, {0, 0, 0, 0.25f}}, {kFogEyeT, {0, 0, 0, 0}}, {kFogColor, fogColour}},
         halfFog,
         fogged(0.5f)},
    };
    // The fog programs get positions only; the normals and texture coordinates that DrawStage also
    // writes stay unbound.
    for (const StageCase& c : cases) Check(c, {kPositionAttribute});
}

}  // namespace
