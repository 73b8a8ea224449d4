// The ray-traced module's five ray-tracing modules built into its pipeline, with the descriptor layout and push
// range that the dispatch binds, and traced over one triangle, under the validation layer. Skipped on a device
// without ray-tracing pipelines.

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "renderer/rtx/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/shaders/test_vulkan.h"

namespace {

// Six four-float rows take 96 bytes and fifteen single words take 60, which gives 156. The same
// number sizes the pipeline layout's range and the push in Trace, so a word added to PushConstants
// must be counted here too.
constexpr uint32_t kPushBytes = 156;
// Length of the descriptor array at binding 13. The layout, the pool and the descriptor write must
// agree on it; the pool adds one more for the single sampler at binding 12.
constexpr uint32_t kSceneTextures = 2048;
// Two levels let a hit shader reached from the ray generation shader trace one more ray. Vulkan
// promises a device limit of just 1, so the first test checks the device's limit before it builds
// the pipeline.
constexpr uint32_t kRecursionDepth = 2;
constexpr VkShaderStageFlags kRayGen = VK_SHADER_STAGE_RAYGEN_BIT_KHR;
constexpr VkShaderStageFlags kHits = VK_SHADER_STAGE_ANY_HIT_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;

// The dispatch's one descriptor set, binding by binding.
const VkDescriptorSetLayoutBinding kBindings[] = {
    {0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1, kRayGen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, nullptr},
    {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRayGen, nullptr},
    {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {3, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {4, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {6, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {7, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {8, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRayGen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, nullptr},
    {9, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRayGen, nullptr},
    {10, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRayGen, nullptr},
    {11, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRayGen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, nullptr},
    {12, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, kRayGen, nullptr},
    {13, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSceneTextures, kHits, nullptr},
};

// A name to look up with rtx_spirv_module and the shader stage that the module is created for.
struct Stage {
    const char* module;
    VkShaderStageFlagBits stage;
};
// The order matters: the shader groups name their stages by position in this array, 0 to 4. Moving
// an entry without changing the groups would, for instance, put a miss shader where the ray
// generation shader belongs.
const Stage kStages[] = {
    {"rt raygen module", VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {"rt miss module", VK_SHADER_STAGE_MISS_BIT_KHR},
    {"rt shadow miss module", VK_SHADER_STAGE_MISS_BIT_KHR},
    {"rt closest-hit module", VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {"rt any-hit module", VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
};
// Positions of the two hit shaders in kStages. They share one hit group, while the three stages
// before them get a general group each.
constexpr uint32_t kClosestHitStage = 3;
constexpr uint32_t kAnyHitStage = 4;

// Fills one shader group from stage positions. A slot that is not used must hold
// VK_SHADER_UNUSED_KHR, not zero, because zero is a real position, that of the ray generation
// stage.
VkRayTracingShaderGroupCreateInfoKHR Group(VkRayTracingShaderGroupTypeKHR type, uint32_t general, uint32_t closest,
                                           uint32_t any) {
    VkRayTracingShaderGroupCreateInfoKHR group{VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR};
    group.type = type;
    group.generalShader = general;
    group.closestHitShader = closest;
    group.anyHitShader = any;
    // Triangles are intersected by the implementation itself, so none of the groups carries an
    // intersection shader.
    group.intersectionShader = VK_SHADER_UNUSED_KHR;
    return group;
}

// Looks up an extension command through the device, since the loader need not export such commands
// for direct linking. The result is null when the device does not offer the command, and the
// callers here call it unchecked, so the device must have been created with the ray-tracing
// extensions.
template <typename Function>
Function DeviceFunction(VkDevice device, const char* name) {
    return reinterpret_cast<Function>(vkGetDeviceProcAddr(device, name));
}

// The descriptor layout, the pipeline layout and the pipeline of the dispatch.
struct RayTracingPipeline {
    // Borrowed from the caller and not destroyed here, so the device must outlive this object.
    VkDevice device = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    // One module for each entry of kStages, in that order, kept so that the destructor can release
    // them.
    std::vector<VkShaderModule> modules;
    VkPipeline pipeline = VK_NULL_HANDLE;

    // Creates the set layout, then the pipeline layout that refers to it, then the shader modules,
    // and last the pipeline that needs them all. The checks are EXPECT rather than ASSERT because
    // a fatal assertion returns from its function, which a constructor does not allow. A handle
    // whose creation failed stays null.
    explicit RayTracingPipeline(VkDevice device_) : device(device_) {
        VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        setInfo.bindingCount = static_cast<uint32_t>(std::size(kBindings));
        setInfo.pBindings = kBindings;
        EXPECT_EQ(vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout), VK_SUCCESS);
        // The stages listed here must be repeated when the constants are pushed, as Vulkan
        // requires a push to name each stage of the ranges it overlaps. Trace passes the same
        // combination.
        VkPushConstantRange push{kRayGen | kHits | VK_SHADER_STAGE_MISS_BIT_KHR, 0, kPushBytes};
        VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        layoutInfo.setLayoutCount = 1;
        layoutInfo.pSetLayouts = &setLayout;
        layoutInfo.pushConstantRangeCount = 1;
        layoutInfo.pPushConstantRanges = &push;
        EXPECT_EQ(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout), VK_SUCCESS);

        std::vector<VkPipelineShaderStageCreateInfo> stages;
        for (const Stage& stage : kStages) {
            std::span<const uint32_t> words = rtx_spirv_module(stage.module);
            EXPECT_FALSE(words.empty()) << stage.module;
            VkShaderModuleCreateInfo moduleInfo{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
            // Vulkan wants the size in bytes although the code pointer is to 32-bit words, hence
            // size_bytes and not size.
            moduleInfo.codeSize = words.size_bytes();
            moduleInfo.pCode = words.data();
            VkShaderModule module = VK_NULL_HANDLE;
            EXPECT_EQ(vkCreateShaderModule(device, &moduleInfo, nullptr, &module), VK_SUCCESS) << stage.module;
            modules.push_back(module);
            // Pushed in the order of kStages, which keeps each position in this vector equal to
            // the one that the groups use.
            stages.push_back({VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, stage.stage, module,
                              "main", nullptr});
        }
        // Group order decides the order of the handles that BuildBindingTable fetches: 0 is ray
        // generation, 1 the miss shader, 2 the shadow miss shader and 3 the hit group. A change
        // here must be carried over to the offsets copied there.
        const VkRayTracingShaderGroupCreateInfoKHR groups[] = {
            Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, 0, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR),
            Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, 1, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR),
            Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, 2, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR),
            Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR, VK_SHADER_UNUSED_KHR, kClosestHitStage,
                  kAnyHitStage),
        };
        VkRayTracingPipelineCreateInfoKHR info{VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
        info.stageCount = static_cast<uint32_t>(stages.size());
        info.pStages = stages.data();
        info.groupCount = static_cast<uint32_t>(std::size(groups));
        info.pGroups = groups;
        info.maxPipelineRayRecursionDepth = kRecursionDepth;
        info.layout = layout;
        // No deferred operation and no pipeline cache are passed, so the call compiles the
        // pipeline before it returns and the result can be checked at once.
        auto create = DeviceFunction<PFN_vkCreateRayTracingPipelinesKHR>(device, "vkCreateRayTracingPipelinesKHR");
        EXPECT_EQ(create(device, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline), VK_SUCCESS);
    }

    // Releases in reverse order of creation. The destroy calls accept null handles, so this also
    // works after a creation that failed partway.
    ~RayTracingPipeline() {
        vkDestroyPipeline(device, pipeline, nullptr);
        for (VkShaderModule module : modules) vkDestroyShaderModule(device, module, nullptr);
        vkDestroyPipelineLayout(device, layout, nullptr);
        vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    }
};

TEST(RayTracingPipeline, BuildsFromTheFiveModulesWithTheDispatchLayout) {
    TestVulkan vulkan(TestVulkan::Kind::RayTracing);
    // The reason for the missing device becomes the skip message. Skipping returns from the test,
    // so nothing below runs without a device.
    if (!vulkan.device) GTEST_SKIP() << vulkan.missing;
    // A fatal check, because building a pipeline with a deeper recursion than the device allows is
    // itself invalid use and would hide the real reason.
    ASSERT_GE(vulkan.maxRayRecursionDepth, kRecursionDepth);
    { RayTracingPipeline pipeline(vulkan.device); }
    // The inner scope has already ended, so messages raised while the pipeline was being destroyed
    // are reported here along with those from its creation.
    for (const std::string& message : vulkan.messages) ADD_FAILURE() << message;
}

// Odd, so that one pixel lies exactly in the middle: index 4, with four pixels on either side. Its
// ray runs straight along the camera's forward axis, which keeps the expected values simple.
constexpr uint32_t kTraceSize = 9;
constexpr uint32_t kCentre = kTraceSize / 2;
// Four half floats, 8 bytes a texel. The size of the read-back buffer, the 16-bit reads and
// HalfToFloat all depend on this format.
constexpr VkFormat kOutputFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
constexpr VkFormat kSceneColorFormat = VK_FORMAT_R8G8B8A8_UNORM;
// Sixteen 4-byte words. It is the stride both for the records that WriteTriangles lays down and
// for the acceleration structure build that reads positions from them.
constexpr size_t kVertexBytes = 64;
constexpr size_t kMaterialBytes = 80;
constexpr size_t kLightBytes = 64;
// Forty floats, 160 bytes, followed by four unsigned words, 16 bytes. WriteTemporal writes exactly
// this much.
constexpr size_t kTemporalBytes = 176;
constexpr uint32_t kSceneTriangles = 2;
// The triangles share no vertices, because each vertex record carries the material number of its
// own triangle.
constexpr uint32_t kSceneVertices = 3 * kSceneTriangles;
// The same buffers are read by shaders as storage buffers and by the acceleration structure builds
// through their device addresses, so they need all three usages.
constexpr VkBufferUsageFlags kShaderBuffer = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                                             VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT |
                                             VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;

// The material flags the cases use.
constexpr uint32_t kMasked = 0x1;
constexpr uint32_t kEmissive = 0x2;
// Set together with kMasked, it keeps a texel that the mask alone would drop. In the cases an
// alpha of 0.25, about 64 of 255 and so below 128, passes with it and fails without it.
constexpr uint32_t kAlphaLt128 = 0x100;
// Takes a surface out of shadow casting even when kOccluderOnly is set as well, which one of the
// light cases checks.
constexpr uint32_t kParticle = 0x40;
// The default for the screen triangle. Without it the screen, being nearer to the camera than the
// surface, would be what the centre ray hits.
constexpr uint32_t kOccluderOnly = 0x800;
// Flags of a light.
constexpr uint32_t kCastsShadows = 0x1;
// Keeps a light from lighting the surface. The case that uses it sets kCastsShadows too and
// expects a light count of none.
constexpr uint32_t kShadowOnly = 0x2;
// Flags of the temporal block's modes.w.
constexpr uint32_t kSceneLinear = 0x20;

// Decodes one sign bit, five exponent bits and ten mantissa bits. For 0x3800 the exponent is 14
// and the mantissa 0, so the value is 1024 * 2^(14 - 25) = 0.5. Subtracting 25 removes the bias of
// 15 and the ten mantissa bits in one step.
float HalfToFloat(uint16_t half) {
    uint32_t sign = (half >> 15) & 1, exponent = (half >> 10) & 0x1F, mantissa = half & 0x3FF;
    // A zero exponent marks zero or a subnormal, which has no implied leading bit and counts in
    // steps of 2^-24. The other values get the leading bit back as 0x400.
    float value =
        exponent == 0 ? std::ldexp(float(mantissa), -24) : std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
    return sign ? -value : value;
}

// The standard sRGB curve, applied to expected values when the output is not left linear. For
// example 0.2 becomes about 0.4845. The straight piece near zero also keeps negative input away
// from std::pow.
float LinearToSrgb(float v) { return v < 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f; }

// The push block, word by word.
struct PushConstants {
    // The camera stands at x = -5 and looks along +x. With half-angle tangents of 0.5 the view
    // spans 2.5 units to each side at the surface five units away, so the whole triangle, at most
    // 2 units from the axis, is in view.
    float cameraOriginTanHalfFovX[4] = {-5, 0, 0, 0.5f};
    float cameraForwardTanHalfFovY[4] = {1, 0, 0, 0.5f};
    // The fourth component of this row and of the next carries the image width and height, which
    // must match the size passed to the trace command.
    float cameraRightWidth[4] = {0, -1, 0, kTraceSize};
    float cameraUpHeight[4] = {0, 0, 1, kTraceSize};
    // Points along the camera's forward axis, so a centre ray that hits nothing looks straight
    // into the sun. The sky expectations rely on that.
    float sunDirection[4] = {1, 0, 0, 0};
    // Sun, lights, sky, indirect light and reflections all start at zero. A test switches on the
    // one term it measures, and the expected value then needs no others.
    float sunColorIntensity[4] = {0, 0, 0, 0};
    uint32_t debugMode = 0;
    uint32_t frameIndex = 1;
    uint32_t activeInstances = 1;
    uint32_t lightCount = 0;
    // One material for each triangle, matching the table of two that Trace uploads.
    uint32_t worldMaterialCount = kSceneTriangles;
    uint32_t dynamicMaterialCount = 1;
    int32_t shadowMode = 0;
    float shadowSoftness = 0;
    float indirectStrength = 0;
    float reflectionStrength = 0;
    float skyIntensity = 0;
    float refractionIor = 1.33f;
    float sunIntensity = 0;
    int32_t refractiveMode = 0;
    uint32_t indirectBounce = 0;
};
// Ties the struct to the declared push range: a field added or removed on one side alone stops the
// build instead of shifting the words that the shaders read.
static_assert(sizeof(PushConstants) == kPushBytes);

// One entry of the material table. The cases use the fourth base colour component as alpha, the
// fourth emissive component as a factor on the emissive colour, the first pbrParams component as
// roughness and the first metadata word as flags.
struct Material {
    float baseColor[4];
    float emissiveColorScale[4];
    float pbrParams[4];
    uint32_t metadata[4];
    int32_t textureInfo[4];
};
static_assert(sizeof(Material) == kMaterialBytes);

// One entry of the light table. The fourth position component is the distance at which the light
// ends, and the first metadata word holds the flags.
struct Light {
    float positionRadius[4];
    float colorType[4];
    float directionSoftness[4];
    uint32_t metadata[4];
};
static_assert(sizeof(Light) == kLightBytes);

// One triangle across the middle of the view, five units ahead, a screen half a unit in front of it that only
// shadow rays may see, and everything else the dispatch binds.
struct TraceScene {
    using Buffer = TestVulkan::Buffer;
    // Held by reference and used again in the destructor to release buffers and images, so the
    // TestVulkan object must outlive the scene. The tests declare it in the outer scope for this
    // reason.
    TestVulkan& vulkan;
    VkDevice device;
    // Declared after the device and initialised with it. As a member it is destroyed once the
    // destructor's body has finished, so its set layout outlives the descriptor pool and the set
    // allocated from it.
    RayTracingPipeline pipeline;
    // These are released together in the destructor, after the structures that live in blasStorage
    // and tlasStorage.
    Buffer vertices, indices, materials, lights, temporal, instances, blasStorage, tlasStorage, scratch, sbt, readBack;
    VkAccelerationStructureKHR blas = VK_NULL_HANDLE, tlas = VK_NULL_HANDLE;
    std::array<TestVulkan::Image, 3> images;  // output, history in, history out
    TestVulkan::Image sceneColor;
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // The callable region stays zeroed, which tells the trace command that there are no callable
    // shaders. BuildBindingTable fills in the other three.
    VkStridedDeviceAddressRegionKHR raygenRegion{}, missRegion{}, hitRegion{}, callableRegion{};

    // The order matters. The geometry must be written before BuildStructures reads it, and the
    // top-level structure and the image views must exist before WriteDescriptors records them.
    // Materials and lights are only allocated here, since Trace fills them for each case.
    explicit TraceScene(TestVulkan& vulkan_) : vulkan(vulkan_), device(vulkan_.device), pipeline(vulkan_.device) {
        vertices = vulkan.CreateBuffer(kSceneVertices * kVertexBytes, kShaderBuffer);
        indices = vulkan.CreateBuffer(kSceneVertices * sizeof(uint32_t), kShaderBuffer);
        materials = vulkan.CreateBuffer(kSceneTriangles * kMaterialBytes, kShaderBuffer);
        lights = vulkan.CreateBuffer(kLightBytes, kShaderBuffer);
        temporal = vulkan.CreateBuffer(kTemporalBytes, kShaderBuffer);
        WriteTriangles();
        WriteTemporal();
        BuildStructures();
        for (TestVulkan::Image& image : images)
            image = vulkan.CreateImage(kOutputFormat, kTraceSize,
                                       VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
        // A transfer destination because PrepareImages clears it, and sampled because binding 12
        // and all of binding 13 read it.
        sceneColor = vulkan.CreateImage(kSceneColorFormat, kTraceSize,
                                        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
        PrepareImages();
        WriteDescriptors();
        BuildBindingTable();
        readBack =
            vulkan.CreateBuffer(kTraceSize * kTraceSize * 4 * sizeof(uint16_t), VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    }

    // The structures go before the buffers that back them, and the top-level one before the
    // bottom-level one it refers to. Destroying the pool also frees the descriptor set, so the set
    // needs no call of its own.
    ~TraceScene() {
        auto destroyStructure =
            DeviceFunction<PFN_vkDestroyAccelerationStructureKHR>(device, "vkDestroyAccelerationStructureKHR");
        destroyStructure(device, tlas, nullptr);
        destroyStructure(device, blas, nullptr);
        vkDestroyDescriptorPool(device, pool, nullptr);
        vkDestroySampler(device, sampler, nullptr);
        for (const TestVulkan::Image& image : {images[0], images[1], images[2], sceneColor}) vulkan.Destroy(image);
        for (const Buffer& buffer : {vertices, indices, materials, lights, temporal, instances, blasStorage,
                                     tlasStorage, scratch, sbt, readBack}) {
            vulkan.Destroy(buffer);
        }
    }

    // The surface is triangle 0 with material 0, the screen triangle 1 with material 1.
    void WriteTriangles() {
        // The surface lies in the plane x = 0 and the screen in x = -0.5, and both contain the
        // point y = z = 0. The centre ray therefore crosses the screen 4.5 units from the camera
        // and the surface at 5, and a shadow ray from the surface towards x = -1 must cross the
        // screen.
        const float corners[kSceneVertices][3] = {{0, -2, -1},     {0, 2, -1},     {0, 0, 2},
                                                  {-0.5f, -1, -1}, {-0.5f, 1, -1}, {-0.5f, 0, 1}};
        for (uint32_t v = 0; v < kSceneVertices; ++v) {
            // Fourteen values fill bytes 0 to 55: the position with a 1 behind it, the direction
            // (-1, 0, 0) that faces the camera, and the rest of the record. The last two floats
            // start as zero and are overwritten with integers below.
            float record[16] = {corners[v][0], corners[v][1], corners[v][2], 1, -1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0.5f};
            std::memcpy(static_cast<char*>(vertices.mapped) + v * kVertexBytes, record, sizeof record);
            // The colour at byte 56 and the material number at byte 60 are integers, so they are
            // copied as raw bytes and not stored as floats. Dividing by 3 gives material 0 for
            // vertices 0 to 2 and material 1 for vertices 3 to 5.
            const uint32_t white = 0xFFFFFFFF, material = v / 3;
            std::memcpy(static_cast<char*>(vertices.mapped) + v * kVertexBytes + 56, &white, 4);
            std::memcpy(static_cast<char*>(vertices.mapped) + v * kVertexBytes + 60, &material, 4);
            // Each index is its own vertex number, so the index buffer adds no sharing.
            static_cast<uint32_t*>(indices.mapped)[v] = v;
        }
    }

    // The previous camera is the current one; the exposure is 1; no filter, no history, no tone mapping; the
    // readability adjustment leaves colours as they are.
    void WriteTemporal(uint32_t flags = 0) {
        // The first sixteen words repeat the camera rows of PushConstants. If that camera is
        // moved, these must move with it, or the previous camera will differ from the current one.
        const float words[40] = {-5,   0,          0,     0.5f, 1, 0, 0,     0.5f, 0, -1, 0, kTraceSize, 0, 0,
                                 1,    kTraceSize, 0,     0,    0, 1, 0,     0,    0, 0,  0, 0,          0, 0,
                                 0.2f, 4,          0.08f, 1,    0, 1, 0.35f, 0,    0, 1,  1, 0};
        std::memcpy(temporal.mapped, words, sizeof words);
        // The flags go into the last of the four words, at byte 172. They are stored as an
        // integer, which is why this row is written apart from the floats.
        const uint32_t modes[4] = {0, 0, 0, flags};
        std::memcpy(static_cast<char*>(temporal.mapped) + 160, modes, sizeof modes);
    }

    // Builds the bottom-level structure over both triangles, then a top-level structure with a
    // single instance of it. The second build needs the device address of the first, so they
    // cannot be swapped.
    void BuildStructures() {
        auto sizes = DeviceFunction<PFN_vkGetAccelerationStructureBuildSizesKHR>(
            device, "vkGetAccelerationStructureBuildSizesKHR");
        auto create = DeviceFunction<PFN_vkCreateAccelerationStructureKHR>(device, "vkCreateAccelerationStructureKHR");
        auto build =
            DeviceFunction<PFN_vkCmdBuildAccelerationStructuresKHR>(device, "vkCmdBuildAccelerationStructuresKHR");
        auto addressOf = DeviceFunction<PFN_vkGetAccelerationStructureDeviceAddressKHR>(
            device, "vkGetAccelerationStructureDeviceAddressKHR");
        // The any-hit program must see the triangle, so it is not opaque.
        VkAccelerationStructureGeometryKHR triangle{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
        triangle.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        auto& triangles = triangle.geometry.triangles;
        triangles.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
        // Three floats are read from the start of each 64-byte record, and the stride steps over
        // the rest of it.
        triangles.vertexFormat = VK_FORMAT_R32G32B32_SFLOAT;
        triangles.vertexData.deviceAddress = vertices.address;
        triangles.vertexStride = kVertexBytes;
        // Vulkan asks for the highest vertex index here, not the number of vertices, so six
        // vertices give 5.
        triangles.maxVertex = kSceneVertices - 1;
        triangles.indexType = VK_INDEX_TYPE_UINT32;
        triangles.indexData.deviceAddress = indices.address;
        blas = Build(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, triangle, kSceneTriangles, blasStorage, sizes,
                     create, build);

        instances = vulkan.CreateBuffer(sizeof(VkAccelerationStructureInstanceKHR), kShaderBuffer);
        // Zeroing leaves the custom index, the flags and the binding table offset at 0, so a hit
        // on this instance starts from the first and sole record of the hit region.
        VkAccelerationStructureInstanceKHR instance{};
        // The matrix has three rows of four. Ones on the diagonal and zeros elsewhere leave the
        // triangles at the coordinates they were written with.
        instance.transform.matrix[0][0] = instance.transform.matrix[1][1] = instance.transform.matrix[2][2] = 1;
        // A ray skips an instance when its mask and the instance's have no bit in common. With all
        // eight bits set, any ray with a nonzero mask can see this one.
        instance.mask = 0xFF;
        VkAccelerationStructureDeviceAddressInfoKHR blasAddress{
            VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR};
        blasAddress.accelerationStructure = blas;
        // For a build on the device, the instance refers to its bottom-level structure by device
        // address and not by handle.
        instance.accelerationStructureReference = addressOf(device, &blasAddress);
        std::memcpy(instances.mapped, &instance, sizeof instance);
        VkAccelerationStructureGeometryKHR top{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
        top.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
        top.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
        top.geometry.instances.data.deviceAddress = instances.address;
        // For a top-level structure the primitive count is the number of instances, here one.
        tlas = Build(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, top, 1, tlasStorage, sizes, create, build);
    }

    // Sizes, creates and builds one structure, and returns its handle for the caller to own. The
    // storage buffer is handed back through a reference to a member, because it must live as long
    // as the structure and is released in the destructor.
    VkAccelerationStructureKHR Build(VkAccelerationStructureTypeKHR type,
                                     const VkAccelerationStructureGeometryKHR& geometry, uint32_t primitives,
                                     Buffer& storage, PFN_vkGetAccelerationStructureBuildSizesKHR sizes,
                                     PFN_vkCreateAccelerationStructureKHR create,
                                     PFN_vkCmdBuildAccelerationStructuresKHR build) {
        VkAccelerationStructureBuildGeometryInfoKHR info{
            VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
        info.type = type;
        info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
        info.geometryCount = 1;
        info.pGeometries = &geometry;
        VkAccelerationStructureBuildSizesInfoKHR needs{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
        // The size query reads the type, mode, geometry and primitive count. The destination and
        // the scratch address are not needed yet, so the same info is completed later and used
        // again for the build.
        sizes(device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &info, &primitives, &needs);
        storage = vulkan.CreateBuffer(
            needs.accelerationStructureSize,
            VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT);
        VkAccelerationStructureCreateInfoKHR createInfo{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
        createInfo.buffer = storage.buffer;
        createInfo.size = needs.accelerationStructureSize;
        createInfo.type = type;
        VkAccelerationStructureKHR structure = VK_NULL_HANDLE;
        EXPECT_EQ(create(device, &createInfo, nullptr, &structure), VK_SUCCESS);
        // Each build gets a scratch buffer of its own; the last one is kept until the scene goes.
        if (scratch.buffer) {
            vulkan.Destroy(scratch);
        }
        // Vulkan lets a device demand up to 256 bytes of alignment for scratch addresses, so this
        // value serves without a query.
        constexpr VkDeviceSize kScratchAlignment = 256;
        scratch = vulkan.CreateBuffer(needs.buildScratchSize + kScratchAlignment,
                                      VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT);
        info.dstAccelerationStructure = structure;
        // Rounds the address up to a multiple of 256. An address of 0x1010 becomes 0x1100, a shift
        // of 240 bytes, and the extra 256 bytes allocated above leave room for any such shift.
        info.scratchData.deviceAddress = (scratch.address + kScratchAlignment - 1) & ~(kScratchAlignment - 1);
        VkAccelerationStructureBuildRangeInfoKHR range{primitives, 0, 0, 0};
        // The build command takes one pointer for each structure, each to an array of ranges, so a
        // single range still needs this second level.
        const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
        vulkan.Submit([&](VkCommandBuffer commands) {
            build(commands, 1, &info, &ranges);
            // Makes the finished structure visible to two later readers: the top-level build,
            // which reads the bottom-level structure, and the ray-tracing shaders.
            VkMemoryBarrier built{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr,
                                  VK_ACCESS_ACCELERATION_STRUCTURE_WRITE_BIT_KHR,
                                  VK_ACCESS_ACCELERATION_STRUCTURE_READ_BIT_KHR};
            vkCmdPipelineBarrier(
                commands, VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR | VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR,
                0, 1, &built, 0, nullptr, 0, nullptr);
        });
        return structure;
    }

    // Brings the three storage images into the general layout that shader writes need, and gives
    // the sampled image a defined black content. It runs once, because Trace puts the output image
    // back into the general layout each time.
    void PrepareImages() {
        vulkan.Submit([&](VkCommandBuffer commands) {
            std::vector<VkImageMemoryBarrier> barriers;
            for (TestVulkan::Image& image : images) {
                VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
                barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
                // An undefined old layout lets the driver discard what the image held. Nothing has
                // been stored yet, so nothing is lost, and there is no earlier access to wait for.
                barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
                barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
                barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
                barrier.image = image.image;
                barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
                barriers.push_back(barrier);
            }
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                                 VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR, 0, 0, nullptr, 0, nullptr,
                                 static_cast<uint32_t>(barriers.size()), barriers.data());
            // Starts from a filled barrier to take over its range, its undefined old layout and
            // its queue fields, then replaces the image, the access and the new layout.
            VkImageMemoryBarrier toClear = barriers[0];
            toClear.image = sceneColor.image;
            toClear.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            toClear.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &toClear);
            VkClearColorValue black{};
            VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vkCmdClearColorImage(commands, sceneColor.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &range);
            // The clear must be finished and visible before a shader samples the image. The layout
            // reached here is the one the descriptors for bindings 12 and 13 declare, so the two
            // must be changed together.
            VkImageMemoryBarrier toSample = toClear;
            toSample.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            toSample.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
            toSample.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
            toSample.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR,
                                 0, 0, nullptr, 0, nullptr, 1, &toSample);
        });
    }

    // Allocates the single descriptor set and fills each binding of kBindings. The set is written
    // once and reused by every trace, so Trace changes the contents of the buffers and never the
    // descriptors.
    void WriteDescriptors() {
        sampler = vulkan.CreateClampedSampler(VK_FILTER_LINEAR);
        // The counts are the sums over kBindings: one structure, three storage images (1, 9, 10),
        // eight storage buffers (2 to 8 and 11) and 2048 + 1 samplers.
        const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1},
                                              {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 3},
                                              {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 8},
                                              {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSceneTextures + 1}};
        VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        poolInfo.maxSets = 1;
        poolInfo.poolSizeCount = static_cast<uint32_t>(std::size(sizes));
        poolInfo.pPoolSizes = sizes;
        EXPECT_EQ(vkCreateDescriptorPool(device, &poolInfo, nullptr, &pool), VK_SUCCESS);
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = pool;
        allocate.descriptorSetCount = 1;
        allocate.pSetLayouts = &pipeline.setLayout;
        EXPECT_EQ(vkAllocateDescriptorSets(device, &allocate, &set), VK_SUCCESS);

        std::vector<VkWriteDescriptorSet> writes;
        // Appends a write and returns a pointer to it, so that the caller can attach the image,
        // buffer or structure data in the same statement. The pointer is valid until the vector
        // reallocates.
        auto write = [&](uint32_t binding, VkDescriptorType type, uint32_t count = 1) {
            VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
            w.dstSet = set;
            w.dstBinding = binding;
            w.descriptorCount = count;
            w.descriptorType = type;
            writes.push_back(w);
            return &writes.back();
        };
        // Fourteen writes follow, so this much room means the vector does not move while they are
        // being added.
        writes.reserve(16);
        VkWriteDescriptorSetAccelerationStructureKHR structure{
            VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
        structure.accelerationStructureCount = 1;
        structure.pAccelerationStructures = &tlas;
        // An acceleration structure has no field of its own in the write, so it is attached
        // through the pNext chain. The attached struct must stay alive until the update call
        // below.
        write(0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR)->pNext = &structure;
        const VkDescriptorImageInfo storage[3] = {{VK_NULL_HANDLE, images[0].view, VK_IMAGE_LAYOUT_GENERAL},
                                                  {VK_NULL_HANDLE, images[1].view, VK_IMAGE_LAYOUT_GENERAL},
                                                  {VK_NULL_HANDLE, images[2].view, VK_IMAGE_LAYOUT_GENERAL}};
        write(1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE)->pImageInfo = &storage[0];
        write(9, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE)->pImageInfo = &storage[1];
        write(10, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE)->pImageInfo = &storage[2];
        // The dynamic geometry is the world's, as the dispatch binds it when there is none.
        const VkDescriptorBufferInfo buffers[] = {{vertices.buffer, 0, VK_WHOLE_SIZE},
                                                  {indices.buffer, 0, VK_WHOLE_SIZE},
                                                  {materials.buffer, 0, VK_WHOLE_SIZE},
                                                  {lights.buffer, 0, VK_WHOLE_SIZE},
                                                  {temporal.buffer, 0, VK_WHOLE_SIZE}};
        // Pairs of binding number and position in buffers. Bindings 5, 6 and 7 get the same three
        // buffers as 2, 3 and 4.
        const uint32_t bufferBindings[][2] = {{2, 0}, {3, 1}, {4, 2}, {5, 0}, {6, 1}, {7, 2}, {8, 3}, {11, 4}};
        for (const auto& [binding, buffer] : bufferBindings)
            write(binding, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER)->pBufferInfo = &buffers[buffer];
        const VkDescriptorImageInfo scene{sampler, sceneColor.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        write(12, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER)->pImageInfo = &scene;
        // All 2048 slots get the same black image, because the layout does not allow partly bound
        // arrays and so each slot needs a valid descriptor.
        const std::vector<VkDescriptorImageInfo> textures(kSceneTextures, scene);
        write(13, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSceneTextures)->pImageInfo = textures.data();
        vkUpdateDescriptorSets(device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    }

    // Rounds up by whole division, so the alignment need not be a power of two but must not be
    // zero. Align(40, 32) is 71 / 32 * 32 = 64.
    static VkDeviceSize Align(VkDeviceSize value, VkDeviceSize alignment) {
        return (value + alignment - 1) / alignment * alignment;
    }

    // Lays out the table as ray generation, then two miss records, then one hit record. Each
    // region must start on the base alignment, and the records within a region are one stride
    // apart.
    void BuildBindingTable() {
        VkPhysicalDeviceRayTracingPipelinePropertiesKHR limits{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR};
        VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &limits};
        vkGetPhysicalDeviceProperties2(vulkan.physical, &properties);
        const VkDeviceSize handle = limits.shaderGroupHandleSize, base = limits.shaderGroupBaseAlignment;
        const VkDeviceSize stride = Align(handle, limits.shaderGroupHandleAlignment);
        // With handles of 32 bytes, a handle alignment of 32 and a base alignment of 64, the
        // stride is 32, the miss region starts at 64 and the hit region at Align(64 + 64, 64) =
        // 128.
        const VkDeviceSize miss = Align(stride, base), hit = Align(miss + 2 * stride, base);
        std::vector<uint8_t> handles(4 * handle);
        auto getHandles =
            DeviceFunction<PFN_vkGetRayTracingShaderGroupHandlesKHR>(device, "vkGetRayTracingShaderGroupHandlesKHR");
        // The handles arrive packed in group order with no padding between them, so group n starts
        // at n * handle here although the table spaces its records by stride.
        EXPECT_EQ(getHandles(device, pipeline.pipeline, 0, 4, handles.size(), handles.data()), VK_SUCCESS);
        sbt = vulkan.CreateBuffer(hit + stride + base, VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR |
                                                           VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT);
        // The buffer's own address may not be a multiple of the base alignment. The distance to
        // the next multiple is less than base, which is the spare room allocated above, and it is
        // added to the mapped pointer and the device address alike.
        const VkDeviceSize start = Align(sbt.address, base) - sbt.address;
        auto* table = static_cast<uint8_t*>(sbt.mapped) + start;
        std::memcpy(table, &handles[0], handle);
        std::memcpy(table + miss, &handles[handle], handle);
        // The second miss record, which a ray selects with miss index 1. It holds the shadow miss
        // shader and the record before it the plain one, so swapping them would mix up what the
        // two kinds of ray report.
        std::memcpy(table + miss + stride, &handles[2 * handle], handle);
        std::memcpy(table + hit, &handles[3 * handle], handle);
        const VkDeviceAddress address = sbt.address + start;
        // Vulkan requires the size of the ray generation region to equal its stride, so it covers
        // exactly one record.
        raygenRegion = {address, stride, stride};
        missRegion = {address + miss, stride, 2 * stride};
        hitRegion = {address + hit, stride, stride};
    }

    // Traces the view and returns the centre pixel's colour.
    std::array<float, 4> Trace(const PushConstants& push, const Material& material, uint32_t flags,
                               const Light& light = {}, uint32_t screenFlags = kOccluderOnly) {
        // The screen is a copy of the surface's material that differs in its flags alone, so it
        // has the same alpha and colours as the surface in each case.
        Material screen = material;
        screen.metadata[0] = screenFlags;
        const Material table[kSceneTriangles] = {material, screen};
        std::memcpy(materials.mapped, table, sizeof table);
        std::memcpy(lights.mapped, &light, sizeof light);
        // These flags belong to the temporal block and decide, for example, whether the output
        // stays linear. The material's own flags are already in its metadata.
        WriteTemporal(flags);
        auto trace = DeviceFunction<PFN_vkCmdTraceRaysKHR>(device, "vkCmdTraceRaysKHR");
        vulkan.Submit([&](VkCommandBuffer commands) {
            // The host wrote the inputs; the last trace wrote the images and the last copy read them.
            VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr,
                                   VK_ACCESS_HOST_WRITE_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_READ_BIT,
                                   VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT};
            vkCmdPipelineBarrier(commands,
                                 VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR |
                                     VK_PIPELINE_STAGE_TRANSFER_BIT,
                                 VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR, 0, 1, &before, 0, nullptr, 0, nullptr);
            // The pipeline must be bound, the descriptor set attached and the constants pushed in
            // this command buffer before the trace, as none of it carries over from an earlier
            // submission.
            vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, pipeline.pipeline);
            vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, pipeline.layout, 0, 1, &set, 0,
                                    nullptr);
            vkCmdPushConstants(commands, pipeline.layout, kRayGen | kHits | VK_SHADER_STAGE_MISS_BIT_KHR, 0, kPushBytes,
                               &push);
            trace(commands, &raygenRegion, &missRegion, &hitRegion, &callableRegion, kTraceSize, kTraceSize, 1);
            // The traced image goes to the copy and comes back, as the composition of a frame moves it.
            VkImageMemoryBarrier toCopy{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
            toCopy.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
            toCopy.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
            toCopy.oldLayout = VK_IMAGE_LAYOUT_GENERAL;
            toCopy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
            toCopy.srcQueueFamilyIndex = toCopy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            toCopy.image = images[0].image;
            toCopy.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR, VK_PIPELINE_STAGE_TRANSFER_BIT,
                                 0, 0, nullptr, 0, nullptr, 1, &toCopy);
            // The row length and image height stay zero, which means tightly packed rows. The
            // index of the centre pixel below depends on that.
            VkBufferImageCopy region{};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {kTraceSize, kTraceSize, 1};
            vkCmdCopyImageToBuffer(commands, images[0].image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readBack.buffer, 1,
                                   &region);
            // The next trace writes this image through a descriptor that declares the general
            // layout, so leaving it in the transfer layout would make the second case invalid.
            VkImageMemoryBarrier back = toCopy;
            back.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
            back.dstAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
            back.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
            back.newLayout = VK_IMAGE_LAYOUT_GENERAL;
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR,
                                 0, 0, nullptr, 0, nullptr, 1, &back);
            // Makes the copied bytes visible to the host. Without it, reading the mapped memory
            // could return old contents even after the copy has completed.
            VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_TRANSFER_WRITE_BIT,
                                   VK_ACCESS_HOST_READ_BIT};
            vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                                 nullptr, 0, nullptr);
        });
        const auto* texels = static_cast<const uint16_t*>(readBack.mapped);
        // Four channels a texel: 4 * (4 * 9 + 4) = 160 is the first channel of the centre pixel.
        // The read comes straight after Submit, so it relies on Submit having waited for the
        // queue.
        const uint16_t* centre = texels + 4 * (kCentre * kTraceSize + kCentre);
        return {HalfToFloat(centre[0]), HalfToFloat(centre[1]), HalfToFloat(centre[2]), HalfToFloat(centre[3])};
    }
};

// One trace of the scene and the centre pixel it should give.
struct TraceCase {
    const char* what;
    PushConstants push;
    Material material;
    // Flags of the temporal block, not of the material.
    uint32_t flags;
    std::array<float, 4> expected;
    Light light{};
    uint32_t screenFlags = kOccluderOnly;
};

// Runs the cases one after another on the same scene. The comparisons are not fatal, so a wrong
// channel is reported under the name of its case and the rest still run.
void ExpectTraces(TraceScene& scene, std::span<const TraceCase> cases) {
    // Wider than the rounding of the output, since half floats just below 1 are about 0.0005
    // apart, with some room left for differences in shader arithmetic.
    constexpr float kHalfTolerance = 2e-3f;
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::array<float, 4> pixel = scene.Trace(c.push, c.material, c.flags, c.light, c.screenFlags);
        for (size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixel[channel], c.expected[channel], kHalfTolerance) << "channel " << channel;
    }
}

TEST(RayTracingPipeline, TracesTheTriangleAndTheSky) {
    TestVulkan vulkan(TestVulkan::Kind::RayTracing);
    if (!vulkan.device) GTEST_SKIP() << vulkan.missing;
    {
        TraceScene scene(vulkan);
        PushConstants sun;
        sun.sunColorIntensity[0] = 0.2f;
        sun.sunColorIntensity[1] = 0.4f;
        sun.sunColorIntensity[2] = 0.6f;
        // The strength is set both beside the colour and in its own word of the push block. The
        // cases give the two the same value.
        sun.sunColorIntensity[3] = sun.sunIntensity = 1;
        PushConstants albedo = sun;
        // Mode 4 shows the surface colour itself, so the expected values are the base colour
        // without sRGB encoding. Mode 7, set below, shows the light count as a colour.
        albedo.debugMode = 4;
        PushConstants lightCount = sun;
        lightCount.debugMode = 7;
        const Material plain = {{0.25f, 0.5f, 0.75f, 1}, {0, 0, 0, 0}, {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {-1, 0, 0, 0}};
        // Builds a variant of the plain material from its flags and alpha. Keeping the colour the
        // same means that a changed pixel comes from the flags or the alpha.
        auto with = [&](uint32_t flags, float alpha = 1) {
            Material m = plain;
            m.metadata[0] = flags;
            m.baseColor[3] = alpha;
            return m;
        };
        Material glowing = with(kEmissive);
        glowing.emissiveColorScale[0] = 0.3f;
        glowing.emissiveColorScale[1] = 0.6f;
        glowing.emissiveColorScale[2] = 0.9f;
        // Multiplies the emissive colour: 0.3, 0.6 and 0.9 become the expected 0.15, 0.3 and 0.45.
        // That case sets kSceneLinear, so these values are compared without sRGB encoding.
        glowing.emissiveColorScale[3] = 0.5f;
        // What a centre ray shows when it passes both triangles: the sun's colour at strength 1,
        // sRGB encoded because these cases leave kSceneLinear unset.
        const std::array<float, 4> sky = {LinearToSrgb(0.2f), LinearToSrgb(0.4f), LinearToSrgb(0.6f), 1};

        const TraceCase cases[] = {
            {"the albedo view shows the triangle's colour", albedo, plain, 0, {0.25f, 0.5f, 0.75f, 1}},
            {"with no lights the light-count view is cold", lightCount, plain, 0, {0, 0, 1, 1}},
            {"a masked texel below the cutoff lets the ray through to the sun", sun, with(kMasked, 0.25f), 0, sky},
            {"below the cutoff with the LT128 flag keeps the hit",
             albedo,
             with(kMasked | kAlphaLt128, 0.25f),
             0,
             {0.25f, 0.5f, 0.75f, 1}},
            {"an occluder-only surface is invisible to primary rays", sun, with(kOccluderOnly), 0, sky},
            {"an emissive surface with no light or sky shows its emission",
             sun,
             glowing,
             kSceneLinear,
             {0.15f, 0.3f, 0.45f, 1}},
        };
        ExpectTraces(scene, cases);
    }
    // Read after the inner scope has destroyed the scene, so anything reported while its objects
    // were being released also fails the test.
    for (const std::string& message : vulkan.messages) ADD_FAILURE() << message;
}

TEST(RayTracingPipeline, LightsTheHitFromTheLightsThatReachIt) {
    TestVulkan vulkan(TestVulkan::Kind::RayTracing);
    if (!vulkan.device) GTEST_SKIP() << vulkan.missing;
    {
        TraceScene scene(vulkan);
        PushConstants lit;
        lit.lightCount = 1;
        PushConstants counted = lit;
        counted.debugMode = 7;
        // Adds shadow rays to the light-count view. Comparing it with counted for the same light
        // shows the effect of the screen alone.
        PushConstants shadowed = counted;
        shadowed.shadowMode = 1;
        const float albedo[3] = {0.25f, 0.5f, 0.75f};
        const float roughness = 0.5f;
        const Material plain = {
            {albedo[0], albedo[1], albedo[2], 1}, {0, 0, 0, 0}, {roughness, 0, 0.5f, 0}, {0, 0, 0, 0}, {-1, 0, 0, 0}};
        // The centre ray meets the triangle at the origin, where it faces the camera along -x.
        const auto point = [](float x, float reach, uint32_t flags = 0) {
            return Light{{x, 0, 0, reach}, {1, 1, 1, 0}, {0, 0, 0, 0}, {flags, 0, 0, 0}};
        };
        // One unit in front of the surface with a reach of 4. The screen stands halfway between
        // them, at x = -0.5.
        const Light ahead = point(-1, 4);
        // The same light with shadow casting on, so that the screen can block it once shadowMode
        // is set.
        const Light casting = point(-1, 4, kCastsShadows);

        // The light one unit in front of the surface, on its normal: half the light after the falloff, and the
        // highlight's peak of a dielectric.
        const float distance = 1, reach = 4;
        // (1 - 1/4)^2 = 0.5625, divided by 1 + 2 * 1/16 = 1.125, gives 0.5. At a distance equal to
        // the reach the first factor is zero, in line with the case where such a light does not
        // count.
        const float falloff = std::pow(1 - distance / reach, 2.0f) / (1 + 2 * distance * distance / (reach * reach));
        const float a = roughness * roughness;
        const float dielectric = 0.04f;
        // View, light and normal all line up at the centre pixel, so the highlight is at its peak,
        // 1 / (pi * a * a), and the cosines are 1. With a = 0.25 this comes to 0.04 / 0.19635 / 4,
        // about 0.0509.
        const float specular = dielectric / (std::numbers::pi_v<float> * a * a) / 4;
        // Alpha stays 1. The loop fills the colours: for red, (0.96 * 0.25 / pi + 0.0509) * 0.5 is
        // about 0.0637. The highlight is the same in each channel, because the material is not
        // metallic.
        std::array<float, 4> shaded{0, 0, 0, 1};
        for (size_t c = 0; c < 3; ++c)
            shaded[c] = ((1 - dielectric) * albedo[c] / std::numbers::pi_v<float> + specular) * falloff;

        // The two ends of the light-count view when a single light is present: blue when it does
        // not count and red when it does.
        const std::array<float, 4> none = {0, 0, 1, 1}, all = {1, 0, 0, 1};
        const TraceCase cases[] = {
            {"a point light within its reach counts", counted, plain, 0, all, ahead},
            {"a point light exactly its reach away does not", counted, plain, 0, none, point(-1, distance)},
            {"a light behind the surface does not", counted, plain, 0, none, point(1, reach)},
            {"a light that only casts shadows does not", counted, plain, 0, none,
             point(-1, reach, kCastsShadows | kShadowOnly)},
            {"a point light lights the surface with its falloff, diffuse and specular", lit, plain, kSceneLinear,
             shaded, ahead},
            {"an occluder-only screen shadows a light behind it", shadowed, plain, 0, none, casting},
            {"a particle screen casts no shadow", shadowed, plain, 0, all, casting, kParticle | kOccluderOnly},
            {"without shadow rays the screen blocks nothing", counted, plain, 0, all, casting},
        };
        // Each case uploads its own materials, light and flags, so the result of one does not
        // depend on the case before it.
        ExpectTraces(scene, cases);
    }
    for (const std::string& message : vulkan.messages) ADD_FAILURE() << message;
}

}  // namespace
