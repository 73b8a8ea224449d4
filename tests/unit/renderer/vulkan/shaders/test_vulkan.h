#pragma once

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <array>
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
    /// A sampler that clamps to the edge and filters both ways alike.
    VkSampler CreateClampedSampler(VkFilter filter) const;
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

/// An attachment of one sample, cleared when its pass begins and stored when it ends, with no stencil to keep, and
/// left in `finalLayout`.
inline VkAttachmentDescription ClearedAttachment(VkFormat format, VkImageLayout finalLayout) {
    return {0,
            format,
            VK_SAMPLE_COUNT_1_BIT,
            VK_ATTACHMENT_LOAD_OP_CLEAR,
            VK_ATTACHMENT_STORE_OP_STORE,
            VK_ATTACHMENT_LOAD_OP_DONT_CARE,
            VK_ATTACHMENT_STORE_OP_DONT_CARE,
            VK_IMAGE_LAYOUT_UNDEFINED,
            finalLayout};
}

/// A vertex and a fragment stage, the fragment specialised with one word for each of `constants` in order. Points
/// into itself: it is made where the pipeline is built.
class ShaderStages {
public:
    ShaderStages(VkShaderModule vertex, VkShaderModule fragment, std::span<const uint32_t> constants) {
        constexpr uint32_t kWordBytes = sizeof(uint32_t);
        for (uint32_t i = 0; i < constants.size(); ++i) entries_.push_back({i, kWordBytes * i, kWordBytes});
        specialization_ = {static_cast<uint32_t>(entries_.size()), entries_.data(), constants.size_bytes(),
                           constants.data()};
        stages_[0] = Stage(VK_SHADER_STAGE_VERTEX_BIT, vertex, nullptr);
        stages_[1] = Stage(VK_SHADER_STAGE_FRAGMENT_BIT, fragment, entries_.empty() ? nullptr : &specialization_);
    }
    ShaderStages(const ShaderStages&) = delete;
    ShaderStages& operator=(const ShaderStages&) = delete;

    const VkPipelineShaderStageCreateInfo* data() const { return stages_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(stages_.size()); }

private:
    static VkPipelineShaderStageCreateInfo Stage(VkShaderStageFlagBits stage, VkShaderModule module,
                                                 const VkSpecializationInfo* specialization) {
        return {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, stage, module, "main", specialization};
    }

    std::vector<VkSpecializationMapEntry> entries_;
    VkSpecializationInfo specialization_{};
    std::array<VkPipelineShaderStageCreateInfo, 2> stages_{};
};

/// Vertex input with a binding of its own for each attribute, numbered as its location, the attribute at its start.
/// Points into itself: it is made where the pipeline is built.
class VertexInput {
public:
    template <typename Attributes>
    explicit VertexInput(const Attributes& attributes) {
        for (const auto& attribute : attributes) {
            bindings_.push_back({attribute.location, attribute.stride, VK_VERTEX_INPUT_RATE_VERTEX});
            attributes_.push_back({attribute.location, attribute.location, attribute.format, 0});
        }
        state_.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings_.size());
        state_.pVertexBindingDescriptions = bindings_.data();
        state_.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes_.size());
        state_.pVertexAttributeDescriptions = attributes_.data();
    }
    VertexInput(const VertexInput&) = delete;
    VertexInput& operator=(const VertexInput&) = delete;

    const VkPipelineVertexInputStateCreateInfo* state() const { return &state_; }

private:
    std::vector<VkVertexInputBindingDescription> bindings_;
    std::vector<VkVertexInputAttributeDescription> attributes_;
    VkPipelineVertexInputStateCreateInfo state_{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
};

/// The state of a graphics pipeline that draws filled, clockwise triangles of one sample into one colour attachment,
/// writing every channel, with one viewport and scissor. A test changes what its pipeline does differently before it
/// builds it. Points into itself: it is made where the pipeline is built.
struct PipelineState {
    PipelineState(const ShaderStages& stages, const VertexInput& vertexInput, VkPrimitiveTopology topology,
                  VkPipelineLayout layout, VkRenderPass pass) {
        assembly.topology = topology;
        viewports.viewportCount = 1;
        viewports.scissorCount = 1;
        raster.polygonMode = VK_POLYGON_MODE_FILL;
        raster.frontFace = VK_FRONT_FACE_CLOCKWISE;
        raster.lineWidth = 1.0f;
        multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
        blend.colorWriteMask =
            VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
        blending.attachmentCount = 1;
        blending.pAttachments = &blend;
        info.stageCount = stages.size();
        info.pStages = stages.data();
        info.pVertexInputState = vertexInput.state();
        info.pInputAssemblyState = &assembly;
        info.pViewportState = &viewports;
        info.pRasterizationState = &raster;
        info.pMultisampleState = &multisample;
        info.pColorBlendState = &blending;
        info.layout = layout;
        info.renderPass = pass;
    }
    PipelineState(const PipelineState&) = delete;
    PipelineState& operator=(const PipelineState&) = delete;

    /// Builds the pipeline of this state; it stays null where the device refuses it.
    VkResult Create(VkDevice device, VkPipeline* pipeline) const {
        *pipeline = VK_NULL_HANDLE;
        return vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, pipeline);
    }

    VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    VkPipelineViewportStateCreateInfo viewports{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    VkPipelineColorBlendAttachmentState blend{};
    VkPipelineColorBlendStateCreateInfo blending{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
};
