// The raster shader modules of both Vulkan renderers on a real Vulkan device, under the validation layer: each
// module is created, and each shader type's pipeline is built with the vertex formats, descriptor layouts, push
// ranges and constant blocks that the draw code uses. Any message of warning level or above fails the test. (The
// ray-tracing modules need a device with ray tracing, which the software driver here lacks.)

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/vulkan/shaders/specialization.h"
#include "renderer/vulkan/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/shaders/shader_types.h"
#include "tests/unit/renderer/vulkan/shaders/test_vulkan.h"

namespace {

// Sixteen four-byte floats, a four by four matrix, pushed to the vertex stage in the scene
// layouts.
constexpr uint32_t kMatrixBytes = 64;
// The largest push block of the full-screen passes: the underwater view's eight vectors.
constexpr uint32_t kPostPushBytes = 128;
// Set 0 is a buffer and sets 1 to 4 are samplers; CreateLayouts fills them in that order.
constexpr uint32_t kSceneSets = 5;
// The full-screen passes have no buffer set: all four are samplers.
constexpr uint32_t kPostSets = 4;
constexpr VkFormat kColorFormat = VK_FORMAT_R8G8B8A8_UNORM;
constexpr VkFormat kDepthFormat = VK_FORMAT_D32_SFLOAT;

// Four bytes for each constant of a block, filled with plausible values of the constant's kind.
template <size_t N>
std::vector<uint32_t> ConstantBlock(const std::array<SpecConstant, N>& table) {
    // One word for each table entry, in table order. A table of one float and one other constant
    // would give {0x3F800000, 1}.
    std::vector<uint32_t> words(N);
    for (size_t i = 0; i < N; ++i) {
        if (table[i].kind == SpecKind::Float) {
            float one = 1.0f;
            // Copies the bit pattern of 1.0f. A plain assignment would convert the value to the
            // integer 1, which read as a float is a tiny number near zero.
            std::memcpy(&words[i], &one, sizeof one);
        } else {
            words[i] = 1;
        }
    }
    return words;
}

// Adds the layouts and render passes that the tests' pipelines share to the base class's Vulkan
// device. They are created once in the constructor and live as long as the device object, while
// moduleSet can be switched between pipelines.
struct Device : TestVulkan {
    // The renderer whose modules the pipelines are built from.
    std::span<const SpirvModule> (*moduleSet)() = vk_spirv_modules;
    // The uniform and storage layouts are the two choices for set 0 of a scene pipeline; the
    // sampler layout fills the remaining sets and all sets of the full-screen passes.
    VkDescriptorSetLayout uniformLayout = VK_NULL_HANDLE, storageLayout = VK_NULL_HANDLE,
                          samplerLayout = VK_NULL_HANDLE;
    VkPipelineLayout sceneLayout = VK_NULL_HANDLE, storagePipelineLayout = VK_NULL_HANDLE, postLayout = VK_NULL_HANDLE;
    // The scene pass has a color and a depth attachment, the post pass color only. A pipeline has
    // to be built against the pass that matches its depth setting.
    VkRenderPass scenePass = VK_NULL_HANDLE, postPass = VK_NULL_HANDLE;

    Device() {
        // The base constructor has already run here. Without a device the handles stay null and
        // the destructor skips them too.
        if (!device) return;
        CreateLayouts();
        scenePass = CreateRenderPass(true);
        postPass = CreateRenderPass(false);
    }

    ~Device() {
        // This body runs before the base class's destructor, so the device is still there to
        // destroy the objects with. Vulkan ignores a null handle in these calls, so an object that
        // was never created does no harm.
        if (device) {
            vkDestroyRenderPass(device, scenePass, nullptr);
            vkDestroyRenderPass(device, postPass, nullptr);
            for (VkPipelineLayout layout : {sceneLayout, storagePipelineLayout, postLayout})
                vkDestroyPipelineLayout(device, layout, nullptr);
            for (VkDescriptorSetLayout layout : {uniformLayout, storageLayout, samplerLayout})
                vkDestroyDescriptorSetLayout(device, layout, nullptr);
        }
    }

    VkDescriptorSetLayout SetLayout(VkDescriptorType type, VkShaderStageFlags stages) {
        // The fields are binding number, type, descriptor count, stages and immutable samplers:
        // one descriptor at binding 0. Resources are thus told apart by their set number, not by
        // their binding.
        VkDescriptorSetLayoutBinding binding{0, type, 1, stages, nullptr};
        VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        info.bindingCount = 1;
        info.pBindings = &binding;
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        EXPECT_EQ(vkCreateDescriptorSetLayout(device, &info, nullptr, &layout), VK_SUCCESS);
        return layout;
    }

    // Position in the vector is the set number. Both parameters are copies that live until the
    // create call returns, which is as long as Vulkan needs the pointers to them.
    VkPipelineLayout PipelineLayout(std::vector<VkDescriptorSetLayout> sets, VkPushConstantRange push) {
        VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        info.setLayoutCount = static_cast<uint32_t>(sets.size());
        info.pSetLayouts = sets.data();
        info.pushConstantRangeCount = 1;
        info.pPushConstantRanges = &push;
        VkPipelineLayout layout = VK_NULL_HANDLE;
        EXPECT_EQ(vkCreatePipelineLayout(device, &info, nullptr, &layout), VK_SUCCESS);
        return layout;
    }

    void CreateLayouts() {
        if (!device) return;
        constexpr VkShaderStageFlags kBoth = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
        uniformLayout = SetLayout(VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kBoth);
        storageLayout = SetLayout(VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, kBoth);
        samplerLayout = SetLayout(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT);
        // Starts with samplers in all five sets and then replaces set 0, giving one uniform buffer
        // followed by four samplers.
        std::vector<VkDescriptorSetLayout> scene(kSceneSets, samplerLayout);
        scene[0] = uniformLayout;
        sceneLayout = PipelineLayout(scene, {VK_SHADER_STAGE_VERTEX_BIT, 0, kMatrixBytes});
        // Reuses the list with only set 0 changed. The layout created above is not affected, since
        // it was built from a copy.
        scene[0] = storageLayout;
        storagePipelineLayout = PipelineLayout(scene, {VK_SHADER_STAGE_VERTEX_BIT, 0, kMatrixBytes});
        // Here the push range belongs to the fragment stage, unlike the scene layouts, where the
        // vertex stage has it. Its 128 bytes are no more than Vulkan requires each implementation
        // to support.
        postLayout = PipelineLayout(std::vector<VkDescriptorSetLayout>(kPostSets, samplerLayout),
                                    {VK_SHADER_STAGE_FRAGMENT_BIT, 0, kPostPushBytes});
    }

    VkRenderPass CreateRenderPass(bool withDepth) {
        if (!device) return VK_NULL_HANDLE;
        // Both attachments are described in either case; attachmentCount below decides whether the
        // depth entry is used. Color must therefore stay first, at index 0.
        const VkAttachmentDescription attachments[] = {
            ClearedAttachment(kColorFormat, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
            ClearedAttachment(kDepthFormat, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL),
        };
        VkAttachmentReference color{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        VkAttachmentReference depth{1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
        VkSubpassDescription subpass{};
        subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
        subpass.colorAttachmentCount = 1;
        subpass.pColorAttachments = &color;
        // Must agree with attachmentCount: a depth reference to index 1 would be invalid in a pass
        // with one attachment.
        subpass.pDepthStencilAttachment = withDepth ? &depth : nullptr;
        VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
        info.attachmentCount = withDepth ? 2 : 1;
        info.pAttachments = attachments;
        info.subpassCount = 1;
        info.pSubpasses = &subpass;
        VkRenderPass pass = VK_NULL_HANDLE;
        EXPECT_EQ(vkCreateRenderPass(device, &info, nullptr, &pass), VK_SUCCESS);
        return pass;
    }

    // Looks the name up in the set that moduleSet points to at the moment, so the same name gives
    // the raster or the ray-traced renderer's module. It hides the base class's method of the same
    // name, hence the qualified call.
    VkShaderModule Module(std::string_view name) {
        std::span<const uint32_t> words = vk_spirv_module_in(moduleSet(), name);
        EXPECT_FALSE(words.empty()) << name;
        return TestVulkan::Module(words);
    }
};

// The tests share one device object through harness_, so a moduleSet chosen by one test would
// still be in place for the next. That is why each test sets it before it asks for a module.
class ShaderDevice : public SharedDeviceTest<Device> {
protected:
    // What a pipeline of the test is built from.
    struct PipelineRequest {
        std::string vertex;
        std::string fragment;
        std::vector<VertexAttribute> attributes;
        VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        VkPolygonMode polygonMode = VK_POLYGON_MODE_FILL;
        // All four channels by default; StageRequest narrows the mask for the liquid and depth
        // types.
        VkColorComponentFlags colorWrites =
            VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
        // The specialization constants' words, as ConstantBlock lays them out. StageRequest leaves
        // this empty for the liquid type.
        std::vector<uint32_t> constants;
        // The layout and the pass have no usable default, so whoever fills in the request must set
        // both.
        VkPipelineLayout layout = VK_NULL_HANDLE;
        VkRenderPass pass = VK_NULL_HANDLE;
        bool depth = true;
    };

    // Builds one pipeline from the request, checks the result and destroys it; nothing is drawn.
    // The state structures are locals that the create info points to, so they have to stay in
    // scope until Create has returned.
    static void BuildPipeline(const PipelineRequest& request) {
        Device& d = *harness_;
        const ShaderStages stages(d.Module(request.vertex), d.Module(request.fragment), request.constants);
        const VertexInput vertexInput(request.attributes);
        PipelineState state(stages, vertexInput, request.topology, request.layout, request.pass);
        state.raster.polygonMode = request.polygonMode;
        state.raster.cullMode = VK_CULL_MODE_BACK_BIT;
        state.multisample.minSampleShading = 1.0f;
        state.blend.colorWriteMask = request.colorWrites;
        VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
        depth.depthTestEnable = VK_TRUE;
        depth.depthWriteEnable = VK_TRUE;
        // The fragment with the larger or equal depth value passes, which is the comparison for a
        // reversed depth range.
        depth.depthCompareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;
        depth.maxDepthBounds = 1.0f;
        // The pointer may be null only when the subpass has no depth attachment, so depth = false
        // goes with the post pass.
        state.info.pDepthStencilState = request.depth ? &depth : nullptr;
        // With viewport and scissor dynamic, the pipeline needs no fixed image size.
        VkDynamicState dynamic[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
        VkPipelineDynamicStateCreateInfo dynamics{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
        dynamics.dynamicStateCount = 2;
        dynamics.pDynamicStates = dynamic;
        state.info.pDynamicState = &dynamics;
        VkPipeline pipeline;
        EXPECT_EQ(state.Create(d.device, &pipeline), VK_SUCCESS) << request.vertex << " with " << request.fragment;
        vkDestroyPipeline(d.device, pipeline, nullptr);
    }

    // Turns a shader type into a pipeline request: modules, vertex layout and constants first,
    // then the exceptions for the dot, liquid and depth types. The caller asks for fog only where
    // HasFogVariant says the type has it.
    static PipelineRequest StageRequest(int type, bool fog) {
        ShaderTypeModules modules = TypeModules(type);
        Device& d = *harness_;
        PipelineRequest request;
        // Fog switches the vertex and the fragment module together, so that a fog stage is not
        // paired with a plain one.
        request.vertex = fog ? FogVariant(modules.vertex) : modules.vertex;
        request.fragment = fog ? FogVariant(modules.fragment) : modules.fragment;
        request.attributes = VertexLayout(modules.layout);
        // The dot type takes a storage buffer in set 0, where the other types take a uniform
        // buffer.
        request.layout = type == kDotType ? d.storagePipelineLayout : d.sceneLayout;
        request.pass = d.scenePass;
        if (type != kLiquidType) request.constants = ConstantBlock(kSceneSpecConstants);
        // Dots are drawn as points, so both the topology and the polygon mode change.
        if (type == kDotType) {
            request.topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
            request.polygonMode = VK_POLYGON_MODE_POINT;
        }
        if (type == kLiquidType) {
            // Leaves alpha out, so the liquid type does not change the target's alpha.
            request.colorWrites = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT;
        }
        // With an empty color mask the pipeline writes depth alone, although the pass still has a
        // color attachment.
        if (type == kDepthType) request.colorWrites = 0;
        return request;
    }

    // The attributes stay empty, so the pipeline reads no vertex buffer. All the full-screen
    // passes share one vertex module and differ in fragment module and constants.
    static void BuildPostPipeline(const char* fragment, const std::vector<uint32_t>& constants) {
        PipelineRequest request;
        request.vertex = "gamma post-processing vertex module";
        request.fragment = fragment;
        request.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        request.constants = constants;
        request.layout = harness_->postLayout;
        request.pass = harness_->postPass;
        request.depth = false;
        BuildPipeline(request);
    }
};

using ModuleList = std::span<const SpirvModule> (*)();
// These are functions, not lists, because Device::Module calls the chosen one at each lookup.
const ModuleList kRasterSets[] = {vk_spirv_modules, rtx_spirv_modules};

TEST_F(ShaderDevice, CreatesEveryRasterModule) {
    for (ModuleList set : kRasterSets) {
        harness_->moduleSet = set;
        // The names come from the raster list in both rounds. In the second round they are looked
        // up in the ray-traced set, which leaves out its ray-tracing stages.
        for (const SpirvModule& module : vk_spirv_modules()) EXPECT_NE(harness_->Module(module.name), VK_NULL_HANDLE);
    }
}

TEST_F(ShaderDevice, BuildsThePipelineOfEveryShaderType) {
    for (ModuleList set : kRasterSets) {
        harness_->moduleSet = set;
        for (int type = 0; type < kShaderTypes; ++type) {
            // The dot type is built only where the device reports support for the probe; elsewhere
            // it is skipped without failing the test.
            if (type == kDotType && !harness_->probeSupported) continue;
            SCOPED_TRACE("shader type " + std::to_string(type));
            BuildPipeline(StageRequest(type, false));
            // A type with a fog variant gets two pipelines for each module set, the others one.
            if (HasFogVariant(type)) BuildPipeline(StageRequest(type, true));
        }
    }
}

TEST_F(ShaderDevice, BuildsTheFullScreenPipelines) {
    // Each fragment module is paired with the constant block it is specialized with. The blur has
    // its own table; the other nine use the common one.
    const std::pair<const char*, std::vector<uint32_t>> passes[] = {
        {"gamma post-processing fragment module", ConstantBlock(kPostSpecConstants)},
        {"bloom extraction fragment module", ConstantBlock(kPostSpecConstants)},
        {"final bloom blend fragment module", ConstantBlock(kPostSpecConstants)},
        {"gaussian blur fragment module", ConstantBlock(kBlurSpecConstants)},
        {"motion blur fragment module", ConstantBlock(kPostSpecConstants)},
        {"menu soft focus fragment module", ConstantBlock(kPostSpecConstants)},
        {"world cel depth-outline fragment module", ConstantBlock(kPostSpecConstants)},
        {"global fog fragment module", ConstantBlock(kPostSpecConstants)},
        {"underwater view fragment module", ConstantBlock(kPostSpecConstants)},
        {"liquid scene-copy fragment module", ConstantBlock(kPostSpecConstants)},
    };
    for (ModuleList set : kRasterSets) {
        harness_->moduleSet = set;
        // Ten passes in two module sets make twenty pipelines.
        for (const auto& [fragment, constants] : passes) BuildPostPipeline(fragment, constants);
    }
}

}  // namespace
