// Pipelines built on the software driver under the validation layer with synchronization checks: every shader type
// against the scene and shadow passes, and the pipeline cache written and read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_grade_lut.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/lightmaps.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/pipelines/pipeline_rules.h"
#include "renderer/vulkan/pipelines/stage_pipelines.h"
#include "renderer/vulkan/resources/draw_area.h"
#include "renderer/vulkan/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/validated_driver.h"

// What the pipeline code calls in the rest of the back end.
VkRenderPass vk_current_render_pass() { return VK_NULL_HANDLE; }
// Writes the identity: in a 4 by 4 matrix the diagonal elements are 0, 5, 10 and 15, the multiples
// of 5.
void vk_compute_mvp(float* matrix) {
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}
void vk_apply_hdr_metadata() {}
void vk_destroy_cubemap_capture() {}
const char* vk_format_name(VkFormat) { return "format"; }
// Gives a size but no image, so a caller must cope with a null table.
Image* R_ColorGradeLut(int* size) {
    *size = 16;
    return nullptr;
}
Overbright overbright;
// Hands out the global `vk` itself, so what the fixture stores there is what the pipeline code
// reads back through this call.
vk_render_target_record& vk_render_target_state() { return vk; }
bool vk_depth_texture_supported() { return false; }
/// The Vulkan module's choices where the pipeline code asks the hooks: its own module set, and one pipeline for the
/// main and the resumed scene pass.
const vk_backend_hooks& vk_hooks() {
    // Static, because the caller gets a reference that must outlast the call.
    static const vk_backend_hooks hooks = {.main_load_variant = true, .spirv_modules = vk_spirv_modules};
    return hooks;
}
// Null except while `FinishedTwoStageShader` chooses pipelines. `R_WorldOfNewShaders` reports
// whatever it points to at that moment.
WorldMap* world;
const WorldMap* R_WorldOfNewShaders() { return world; }
LightmapSet lightmaps;
DisplayState display;
// `SetCvars` gives records to the dither, paper white and maximum luminance settings. The other
// pointers in this list stay null.
CvarRecord *r_dither, *r_presentBits, *r_device, *r_hdrDisplay, *r_hdrDisplayPaperWhite, *r_hdrDisplayMaxLuminance,
    *r_hdrDisplayMaxCLL, *r_hdrDisplayMaxFALL;

namespace {

constexpr VkFormat kColorFormat = VK_FORMAT_B8G8R8A8_UNORM;
constexpr uint32_t kApiMinor = 1;

// A file system in memory, keyed by path. It outlives the single tests, so a pipeline cache saved
// in one place can be read back, or altered, in another.
std::map<std::string, std::vector<uint8_t>> files;
ValidatedDriver driver;
auto& layerMessages = ValidatedDriver::layerMessages;
auto& printed = ValidatedDriver::printed;

// Returns the length, or -1 for an unknown path. A null `buffer` asks for the length alone.
// Otherwise the caller gets a copy of its own, which it returns through FS_FreeFile.
int ReadFile(const char* path, void** buffer) {
    const auto found = files.find(path);
    if (found == files.end()) return -1;
    if (buffer) {
        // Allocated with malloc because the FS_FreeFile entry of the table releases it with free.
        void* copy = std::malloc(found->second.size());
        std::memcpy(copy, found->second.data(), found->second.size());
        *buffer = copy;
    }
    return int(found->second.size());
}

bool WriteFile(const char* path, const void* data, int length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Replaces the whole content of an existing file and creates a missing one.
    files[path].assign(bytes, bytes + length);
    return true;
}

RefImport Services() {
    // Starts from the driver's own services and replaces the clock and the file functions. The
    // clock stands still at 0, so measured times do not vary between runs.
    RefImport table = ValidatedDriver::Services();
    table.MillisecondClock = [] { return 0; };
    table.FS_ReadFile = ReadFile;
    table.FS_FreeFile = [](void* buffer) { std::free(buffer); };
    table.FS_WriteFile = WriteFile;
    return table;
}

void SetCvars() {
    struct Setting {
        CvarRecord** record;
        const char* text;
    };
    // Pairs the address of each global cvar pointer with the text it should hold. A cvar that is
    // not listed keeps the pointer it had.
    const Setting settings[] = {
        {&r_liquid, "1"},
        {&r_globalFog, "1"},
        {&r_underwater, "1"},
        {&r_ext_alpha_to_coverage, "1"},
        {&r_offsetunits, "-2"},
        {&r_offsetFactor, "-1"},
        // The post-processing chain with every effect on.
        {&r_motionBlur, "1"},
        {&r_bloom, "1"},
        {&r_gamma, "1.2"},
        {&r_greyscale, "0"},
        {&r_bloom_threshold, "0.6"},
        {&r_bloom_intensity, "0.5"},
        {&r_bloom_threshold_mode, "0"},
        {&r_bloom_modulate, "0"},
        {&r_bloom_soft_knee, "0.5"},
        {&r_dither, "1"},
        {&r_hdrDisplayPaperWhite, "203"},
        {&r_hdrDisplayMaxLuminance, "1000"},
        {&r_hdr, "1"},
        {&r_tonemap, "1"},
        {&r_tonemapExposure, "1"},
        {&r_colorGrade, "3"},
        {&r_colorGradeLift, "0 0 0"},
        {&r_colorGradeGamma, "1 1 1"},
        {&r_colorGradeGain, "1 1 1"},
        {&r_colorGradeWhitePoint, "6504"},
        {&r_colorGradeAdaptWhitePoint, "5000"},
        {&r_crt, "1"},
    };
    // Static, since the global pointers refer to these records long after the function has
    // returned.
    static CvarRecord records[std::size(settings)];
    for (size_t i = 0; i < std::size(settings); ++i) {
        // The text is parsed into both number forms, because the pipeline code may read either.
        // The name is the same for all of them, so they can be told apart only through their
        // pointers.
        records[i] = {.name = "setting",
                      .text = settings[i].text,
                      .value = B_TextToFloat(settings[i].text),
                      .integer = B_TextToInt(settings[i].text)};
        *settings[i].record = &records[i];
    }
}

bool CreateDevice() {
    uint32_t count = 0;
    // The first call with a null list gets the count, the second fills a list of that size.
    vkEnumeratePhysicalDevices(driver.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(driver.instance, &count, devices.data());
    // The software driver, where there is one.
    VkPhysicalDevice physical = devices.empty() ? VK_NULL_HANDLE : devices[0];
    // The first device is the default, and a CPU device replaces it wherever it stands in the
    // list. With several CPU devices the last one is taken.
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties properties{};
        vkGetPhysicalDeviceProperties(device, &properties);
        if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) physical = device;
    }
    // Having no device at all is an ordinary outcome, reported as false so that the tests are
    // skipped. A failure in creating the device goes to VK_CHECK instead.
    if (!physical) return false;
    vk.physical_device = physical;
    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(physical, &supported);
    VkPhysicalDeviceFeatures enabled{};
    enabled.fillModeNonSolid = VK_TRUE;
    // Enabled only where supported, and noted in `vk` for the line pipelines: without this feature
    // Vulkan accepts no line width other than 1.
    enabled.wideLines = vk.wide_lines = supported.wideLines;
    enabled.vertexPipelineStoresAndAtomics = enabled.fragmentStoresAndAtomics = VK_TRUE;
    const float priority = 1;
    const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                           .queueFamilyIndex = 0,
                                           .queueCount = 1,
                                           .pQueuePriorities = &priority};
    const char* swapchain = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    const VkDeviceCreateInfo info = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                     .queueCreateInfoCount = 1,
                                     .pQueueCreateInfos = &queue,
                                     .enabledExtensionCount = 1,
                                     .ppEnabledExtensionNames = &swapchain,
                                     .pEnabledFeatures = &enabled};
    VK_CHECK(vkCreateDevice(physical, &info, nullptr, &vk.device));
    // Has to follow the creation of the device and come before the first device-level call, since
    // these entry points are looked up for that device.
    vk_load_device_table(vk_device_entry_points(), vk.device);
    return true;
}

VkDescriptorSetLayout SetLayout(VkDescriptorType type, VkShaderStageFlags stages) {
    // One descriptor at binding 0, so a shader reaches it by its set number alone.
    const VkDescriptorSetLayoutBinding binding = {0, type, 1, stages, nullptr};
    const VkDescriptorSetLayoutCreateInfo info = {
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, .bindingCount = 1, .pBindings = &binding};
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    VK_CHECK(vkCreateDescriptorSetLayout(vk.device, &info, nullptr, &layout));
    return layout;
}

VkPipelineLayout PipelineLayout(std::initializer_list<VkDescriptorSetLayout> sets) {
    // The vertex stage gets the transform as push constants from offset 0, in the scene layout and
    // in the storage layout alike.
    const VkPushConstantRange transform = {VK_SHADER_STAGE_VERTEX_BIT, 0, kTransformPushSize};
    // The order of `sets` gives the set numbers the shaders use: the first layout becomes set 0.
    const VkPipelineLayoutCreateInfo info = {.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
                                             .setLayoutCount = uint32_t(sets.size()),
                                             .pSetLayouts = sets.begin(),
                                             .pushConstantRangeCount = 1,
                                             .pPushConstantRanges = &transform};
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VK_CHECK(vkCreatePipelineLayout(vk.device, &info, nullptr, &layout));
    return layout;
}

/// A scene pass of colour and depth-stencil, or a depth-only pass as the shadow atlases have.
VkRenderPass RenderPass(bool with_color) {
    // Colour comes first and depth second, so the depth-only pass can use the same array by
    // starting one element later.
    const VkAttachmentDescription attachments[] = {
        {0, kColorFormat, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_STORE,
         VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_UNDEFINED,
         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
        {0, vk.depth_format, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_STORE,
         VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_UNDEFINED,
         VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL}};
    const VkAttachmentReference color = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    // The index counts from the first attachment actually passed: depth is number 1 beside colour,
    // but number 0 once the colour entry is skipped.
    const VkAttachmentReference depth = {with_color ? 1u : 0u, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    // The colour reference is filled in for both kinds of pass. With a count of 0 Vulkan does not
    // read it.
    const VkSubpassDescription subpass = {.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS,
                                          .colorAttachmentCount = with_color ? 1u : 0u,
                                          .pColorAttachments = &color,
                                          .pDepthStencilAttachment = &depth};
    const VkRenderPassCreateInfo info = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO,
                                         .attachmentCount = with_color ? 2u : 1u,
                                         .pAttachments = with_color ? attachments : attachments + 1,
                                         .subpassCount = 1,
                                         .pSubpasses = &subpass};
    VkRenderPass pass = VK_NULL_HANDLE;
    VK_CHECK(vkCreateRenderPass(vk.device, &info, nullptr, &pass));
    return pass;
}

VkPipelineLayout PostLayout(uint32_t samplers, bool push) {
    // The same sampler layout repeated for each set. The vector must live until the layout is
    // created, because `info` points into it.
    const std::vector<VkDescriptorSetLayout> sets(samplers, vk.set_layout_sampler);
    const VkPushConstantRange range = {VK_SHADER_STAGE_FRAGMENT_BIT, 0, kPostPushSize};
    // The fragment range is described in both cases but counts only when `push` is set, so the
    // blend layout has no push constants.
    const VkPipelineLayoutCreateInfo info = {.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
                                             .setLayoutCount = samplers,
                                             .pSetLayouts = sets.data(),
                                             .pushConstantRangeCount = push ? 1u : 0u,
                                             .pPushConstantRanges = &range};
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VK_CHECK(vkCreatePipelineLayout(vk.device, &info, nullptr, &layout));
    return layout;
}

/// A pass of one colour attachment, as every off-screen target of the post-processing chain is.
VkRenderPass ColorPass() {
    // Nothing is loaded and the old layout is undefined, so earlier contents of the target are
    // given up. Afterwards it is ready to be sampled by the next step.
    const VkAttachmentDescription attachment = {0,
                                                kColorFormat,
                                                VK_SAMPLE_COUNT_1_BIT,
                                                VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                                                VK_ATTACHMENT_STORE_OP_STORE,
                                                VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                                                VK_ATTACHMENT_STORE_OP_DONT_CARE,
                                                VK_IMAGE_LAYOUT_UNDEFINED,
                                                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    const VkAttachmentReference color = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = {
        .pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS, .colorAttachmentCount = 1, .pColorAttachments = &color};
    const VkRenderPassCreateInfo info = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO,
                                         .attachmentCount = 1,
                                         .pAttachments = &attachment,
                                         .subpassCount = 1,
                                         .pSubpasses = &subpass};
    VkRenderPass pass = VK_NULL_HANDLE;
    VK_CHECK(vkCreateRenderPass(vk.device, &info, nullptr, &pass));
    return pass;
}

// One pass stands in several slots of `vk.render_pass`, so it is kept here and destroyed once, not
// slot by slot.
VkRenderPass colorPass;

/// The layouts, passes and sizes that the post-processing pipelines are built for.
void CreatePostObjects() {
    constexpr uint32_t kPostSets = 2, kBlendSets = 4;
    // The post-processing layout has two sampler sets and push constants, the blend layout four
    // sets and none.
    vk.pipeline_layout_post_process = PostLayout(kPostSets, true);
    vk.pipeline_layout_blend = PostLayout(kBlendSets, false);
    colorPass = ColorPass();
    vk_render_passes& passes = vk.render_pass;
    // Vulkan needs a pipeline's pass to be compatible, not unique, so one pass can serve targets
    // of the same format and sample count.
    for (VkRenderPass* pass : {&passes.gamma, &passes.capture, &passes.motion_blur, &passes.underwater,
                               &passes.bloom_extract, &passes.post_bloom, &passes.menu_blur, &passes.liquid_snapshot}) {
        *pass = colorPass;
    }
    for (VkRenderPass& pass : passes.blur) pass = colorPass;
    display.windowWidth = display.config.videoWidth = display.captureWidth = 640;
    display.windowHeight = display.config.videoHeight = display.captureHeight = 480;
    // Half of the 640 by 480 picture. The second blur level below is a quarter, 160 by 120.
    vk.liquid_width = vk.menu_blur_width[0] = 320;
    vk.liquid_height = vk.menu_blur_height[0] = 240;
    vk.menu_blur_width[1] = 160;
    vk.menu_blur_height[1] = 120;
    // The same format as the colour attachment that the gamma slot's pass was made with, so target
    // and pass agree.
    vk.present_format.format = kColorFormat;
}

// One device serves the whole suite and lives in the global `vk`, together with its layouts,
// passes and pipeline table. Pipelines registered by one test are therefore still there for the
// next unless it releases them, and indexes or counts depend on that.
class VulkanPipelineDevice : public ::testing::Test {
protected:
    // An early return leaves `vk.device` null, which is the sign for the tests to skip. The order
    // below is needed: services and cvars come before code that uses them, the depth format before
    // the passes, set layouts before pipeline layouts, and the shader modules before the first
    // pipeline is built.
    static void SetUpTestSuite() {
        if (!driver.Load()) return;
        R_AttachEngine(Services());
        SetCvars();
        // The device is tried only if the instance was made. Either failure ends the setup without
        // failing the tests.
        if (driver.CreateInstance(kApiMinor) != VK_SUCCESS || !CreateDevice()) return;
        vk.depth_format = VK_FORMAT_D32_SFLOAT_S8_UINT;
        vk.set_layout_sampler = SetLayout(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT);
        const VkShaderStageFlags both = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
        // Both buffer layouts are dynamic, so an offset is given when the set is bound, and they
        // are visible to the vertex and fragment stages.
        vk.set_layout_uniform = SetLayout(VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, both);
        vk.set_layout_storage = SetLayout(VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, both);
        const VkDescriptorSetLayout sampler = vk.set_layout_sampler;
        // Set 0 is the uniform buffer and sets 1 to 4 are samplers.
        vk.pipeline_layout = PipelineLayout({vk.set_layout_uniform, sampler, sampler, sampler, sampler});
        vk.pipeline_layout_storage = PipelineLayout({vk.set_layout_storage});
        // The main and the resumed scene pass share one handle, which is why the teardown destroys
        // it through `main` alone.
        vk.render_pass.main = vk.render_pass.main_load = RenderPass(true);
        vk.render_pass.dlight_shadow = RenderPass(false);
        CreatePostObjects();
        vk_create_shader_modules();
        VkPhysicalDeviceProperties properties{};
        vkGetPhysicalDeviceProperties(vk.physical_device, &properties);
        vk_load_pipeline_cache(&properties);
    }

    static void TearDownTestSuite() {
        // Without a device nothing further was created, so there is nothing to destroy.
        if (!vk.device) return;
        // Children go before their parents: pipelines, cache and modules first, then passes and
        // layouts, then the device, and the instance last.
        vk_release_pipelines(true);
        vk_save_and_destroy_pipeline_cache();
        vk_destroy_shader_modules();
        vkDestroyRenderPass(vk.device, vk.render_pass.main, nullptr);
        vkDestroyRenderPass(vk.device, vk.render_pass.dlight_shadow, nullptr);
        vkDestroyRenderPass(vk.device, colorPass, nullptr);
        vkDestroyPipelineLayout(vk.device, vk.pipeline_layout_post_process, nullptr);
        vkDestroyPipelineLayout(vk.device, vk.pipeline_layout_blend, nullptr);
        vkDestroyPipelineLayout(vk.device, vk.pipeline_layout, nullptr);
        vkDestroyPipelineLayout(vk.device, vk.pipeline_layout_storage, nullptr);
        for (VkDescriptorSetLayout layout : {vk.set_layout_sampler, vk.set_layout_uniform, vk.set_layout_storage}) {
            vkDestroyDescriptorSetLayout(vk.device, layout, nullptr);
        }
        vkDestroyDevice(vk.device, nullptr);
        driver.DestroyInstance();
        // Clears the handles just destroyed, so that a later check of `vk.device` finds no device.
        vk = {};
    }

    void SetUp() override {
        if (!vk.device) GTEST_SKIP() << "no Vulkan driver with the validation layer";
        // The lists are static and shared by the tests, so each test starts with empty ones and
        // answers for its own messages.
        layerMessages.clear();
        printed.clear();
    }

    void TearDown() override {
        // Any message from the validation layer fails the test that caused it. A test that merely
        // builds pipelines thereby also checks that they are valid.
        for (const std::string& message : layerMessages) ADD_FAILURE() << message;
    }

    /// Builds a definition's pipeline for a pass variant, as the table does.
    static VkPipeline Build(const vk_pipeline_def& def, vk_pass_kind variant) {
        // Set for the registration and put back straight after, since the tests share this global
        // and expect the main pass.
        vk.pass_kind = variant;
        const vk_pipeline_index index = alloc_pipeline(0, def, false);
        vk.pass_kind = kPassMain;
        VkPipeline& slot = vk.pipelines[index].variants[variant];
        // Built only if the slot is empty: an equal definition registered earlier has the same
        // index, and its pipeline is returned as it is.
        if (!slot) slot = create_pipeline(def, variant, index);
        return slot;
    }
};

// Fields other than these two stay zero. The cast lets a test pass a type beyond the last one, to
// see it refused.
vk_pipeline_def Def(uint32_t type, uint32_t state_bits) {
    vk_pipeline_def def{};
    def.shader_type = vk_shader_type(type);
    def.state_bits = state_bits;
    return def;
}

TEST_F(VulkanPipelineDevice, EveryShaderTypeBuildsAgainstItsModules) {
    // Includes the last type itself, so a newly added type is covered as soon as kLastShaderType
    // moves.
    for (uint32_t type = 0; type <= kLastShaderType; ++type) {
        // The dot type is the one built without blend bits.
        vk_pipeline_def def = Def(type, type == kShaderDot ? 0 : 0x65);
        EXPECT_TRUE(Build(def, kPassMain)) << type;
        // Fog is tried only for types that have such a variant. The same definition is reused with
        // the two fog fields set.
        if (vk_shader_type_has_fog_variant(vk_shader_type(type))) {
            def.fog_variant = 1;
            def.acff = vk_fog_adjust::kModulateRgb;
            EXPECT_TRUE(Build(def, kPassMain)) << type << " fog";
        }
        // Alpha-tested and depth-writing variants of the texture programs.
        if (type >= kShaderSingleTexture && type < kShaderCsmShadow) {
            // The range starts at the single texture and stops before the cascade shadow type,
            // which is not built with these bits.
            EXPECT_TRUE(Build(Def(type, 0x1100), kPassMain)) << type;
        }
    }
    // Built apart from the loop because it sets the absolute light and depth fade fields together,
    // which the loop leaves at 0.
    vk_pipeline_def light = Def(kShaderLight, 0x822);
    light.abs_light = light.depth_fade = 1;
    EXPECT_TRUE(Build(light, kPassMain));
}

TEST_F(VulkanPipelineDevice, StencilShadowsOverlaysAndShadowPasses) {
    for (uint32_t phase = 1; phase <= 5; ++phase) {
        vk_pipeline_def def = Def(kShaderSingleTexture, 0);
        def.shadow_phase = vk_shadow_phase(phase);
        // Odd phases get culling 1 and even ones 0, so both modes appear among the five.
        def.face_culling = vk_face_culling(phase % 2);
        EXPECT_TRUE(Build(def, kPassMain)) << phase;
    }
    vk_pipeline_def lines = Def(kShaderSingleColorWhite, 0x300);
    lines.primitives = vk_primitives::kLineList;
    // Width 3 is requested only where the device was created with wide lines. Otherwise the field
    // stays 0.
    lines.line_width = vk.wide_lines ? 3 : 0;
    EXPECT_TRUE(Build(lines, kPassMain));
    vk_pipeline_def decal = Def(kShaderSingleTexture, 0x65);
    decal.polygon_offset = 1;
    decal.face_culling = vk_face_culling::kTwoSided;
    EXPECT_TRUE(Build(decal, kPassMain));
    // Each shadow pass is built in two ways: with a texture stage that writes depth, and with the
    // depth-fragment type used for alpha-tested casters.
    for (const vk_pass_kind shadow : {kPassDlightShadow, kPassSpotShadow, kPassCsmShadow}) {
        EXPECT_TRUE(Build(Def(kShaderSingleTexture, 0x100), shadow)) << shadow;
        EXPECT_TRUE(Build(Def(kShaderDepthFragment, 0x1000), shadow)) << shadow;
    }
}

// Registration and building are separate steps: `alloc_pipeline` gives an index for a definition,
// and `vk_gen_pipeline` makes the pipeline behind it when it is first needed. Both must recognise
// what already exists.
TEST_F(VulkanPipelineDevice, RegistrationFindsEqualDefinitionsAndRefusesBadBlends) {
    const vk_pipeline_def def = Def(kShaderSingleTexture, 0x22);
    const vk_pipeline_index first = alloc_pipeline(0, def, false);
    EXPECT_EQ(alloc_pipeline(0, def, false), first);
    // A change in a single field is enough to make it another pipeline with its own index.
    vk_pipeline_def other = def;
    other.identity_color = 1;
    EXPECT_NE(alloc_pipeline(0, other, false), first);
    // The count grows by one at the first build and not at the second. This holds only while no
    // earlier test has built the same definition, because the table is shared by the suite.
    const uint32_t handles = vk.pipeline_handles;
    EXPECT_TRUE(vk_gen_pipeline(first));
    EXPECT_EQ(vk.pipeline_handles, handles + 1);
    EXPECT_EQ(vk_gen_pipeline(first), vk.pipelines[first].variants[kPassMain]);
    EXPECT_EQ(vk.pipeline_handles, handles + 1);

    // Calls `create_pipeline` directly, without registering the definition, and returns the text
    // of the error, or an empty string if none was thrown.
    const auto message = [](const vk_pipeline_def& bad) {
        try {
            create_pipeline(bad, kPassMain, 0);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // A blend needs both halves. 0x02 has no destination digit and 0x20 no source digit, while the
    // 0x22 used above has both.
    EXPECT_EQ(message(Def(kShaderSingleTexture, 0x02)), "create_pipeline: invalid dst blend state bits\n");
    EXPECT_EQ(message(Def(kShaderSingleTexture, 0x20)), "create_pipeline: invalid src blend state bits\n");
    // The number is written out, so it has to be raised when a shader type is added.
    EXPECT_EQ(message(Def(kLastShaderType + 1, 0)), "create_pipeline: unknown shader type 69\n");
    vk_pipeline_def culling = def;
    culling.face_culling = vk_face_culling(3);
    EXPECT_EQ(message(culling), "create_pipeline: invalid face culling mode 3\n");
    try {
        // The count is the first index past the end, so it must be refused while the one before it
        // is valid.
        vk_gen_pipeline(vk.pipelines_count);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("vk_gen_pipeline("), std::string::npos);
    }
}

/// The depth clears skip a pass whose bound pipelines wrote no depth; the depth pass of a depth-fragment stage
/// writes depth whatever its stage's bits say.
TEST_F(VulkanPipelineDevice, BindingAPipelineThatWritesDepthMarksTheDepthWritten) {
    // Made for queue family 0, the one the device was created with.
    const VkCommandPoolCreateInfo pool_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                               .queueFamilyIndex = 0};
    VkCommandPool pool = VK_NULL_HANDLE;
    VK_CHECK(vkCreateCommandPool(vk.device, &pool_info, nullptr, &pool));
    const VkCommandBufferAllocateInfo buffer_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                     .commandPool = pool,
                                                     .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                     .commandBufferCount = 1};
    // The global first frame is borrowed for the test and must be given back empty at the end.
    vk_frame& frame = vk.tess[0];
    VK_CHECK(vkAllocateCommandBuffers(vk.device, &buffer_info, &frame.command_buffer));
    const VkCommandBufferBeginInfo begin = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    // Commands can be recorded only between begin and end, so the buffer is opened before any
    // pipeline is bound.
    VK_CHECK(vkBeginCommandBuffer(frame.command_buffer, &begin));
    // `vk_set_pipeline` takes no command buffer, so the current one has to be set here.
    vk.cmd = &frame;

    struct Case {
        vk_pipeline_def def;
        bool writes_depth;
    };
    // 0x65 writes no depth and 0x100 does. The last case repeats the bits of the first with the
    // depth-fragment type, and the type has to win.
    const Case cases[] = {
        {Def(kShaderSingleTexture, 0x65), false},
        {Def(kShaderSingleTexture, 0x100), true},
        // An alpha-blended stage's depth-fragment pass.
        {Def(kShaderDepthFragment, 0x65), true},
    };
    for (const Case& c : cases) {
        // Reset for each case, or the mark left by the second would hide a missing one in the
        // third.
        vk_depth_written = false;
        vk_set_pipeline(alloc_pipeline(0, c.def, false));
        EXPECT_EQ(vk_depth_written, c.writes_depth) << c.def.shader_type << " " << c.def.state_bits;
    }

    VK_CHECK(vkEndCommandBuffer(frame.command_buffer));
    // Destroying the pool also frees its command buffer. The frame that still holds the handle is
    // cleared right after.
    vkDestroyCommandPool(vk.device, pool, nullptr);
    frame = {};
    vk.cmd = nullptr;
    // The flag is global too, so the next test must not find it set by the last case.
    vk_depth_written = false;
}

TEST_F(VulkanPipelineDevice, WarmUpBuildsWhatIsMissingOnce) {
    // Registers a definition without building it, so there is something for the warm-up to do
    // whichever tests ran before.
    alloc_pipeline(0, Def(kShaderSingleTexture, 0x13), false);
    vk_warm_pipelines(false);
    ASSERT_FALSE(printed.empty());
    // `rfind` limited to position 0 finds the text only at the start, so the rest of the line may
    // vary.
    EXPECT_EQ(printed.back().rfind("Vulkan: warmed ", 0), 0u) << printed.back();
    printed.clear();
    vk_warm_pipelines(false);
    // A second warm-up finds nothing missing and so prints nothing, which is how the test knows
    // that it built nothing.
    EXPECT_TRUE(printed.empty());
}

TEST_F(VulkanPipelineDevice, CacheIsSavedAndReadBackAndAStaleOneIsRefused) {
    // Makes sure that at least one pipeline has gone through the cache before it is saved.
    EXPECT_TRUE(Build(Def(kShaderSingleTexture, 0x65), kPassMain));
    // A copy, because the name is still needed after the cache has been saved and destroyed.
    const std::string name = vk.pipeline_cache_file;
    ASSERT_EQ(name.rfind("cache/vkpc_", 0), 0u);
    // Saving goes through the engine's file service and so lands in `files`, where its size can be
    // compared with the count kept in `vk`.
    vk_save_and_destroy_pipeline_cache();
    ASSERT_EQ(files.count(name), 1u);
    EXPECT_EQ(vk.pipeline_cache_saved_bytes, files[name].size());

    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vk.physical_device, &properties);
    vk_load_pipeline_cache(&properties);
    // The data came from this same device and driver, so it must be accepted in full.
    EXPECT_TRUE(vk.pipeline_cache_loaded);
    EXPECT_EQ(vk.pipeline_cache_loaded_bytes, files[name].size());

    vk_save_and_destroy_pipeline_cache();
    // The same data as another vendor's.
    constexpr size_t kVendorOffset = 8;
    // Vulkan's cache header holds the vendor number in bytes 8 to 11. Flipping one bit is sure to
    // change it, whatever the vendor, and leaves the length as it was.
    files[name][kVendorOffset] ^= 1;
    // Cleared so that the first line printed is the one from the load below.
    printed.clear();
    vk_load_pipeline_cache(&properties);
    EXPECT_FALSE(vk.pipeline_cache_loaded);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "Vulkan: ignoring stale pipeline cache " + name + "\n");
}

}  // namespace

namespace {

TEST_F(VulkanPipelineDevice, EveryPostProcessingKindBuilds) {
    // Turned on for this test and off at its end, as the other tests use the same `vk`.
    vk.fbo = true;
    // The soft focus needs only to know that its first level exists.
    vk.menu_blur[0].image = reinterpret_cast<VkImage>(uintptr_t(1));
    vk_create_post_pipelines();
    // The image is an invented handle, good for a null check and nothing more, so it is removed
    // before any code could use or destroy it.
    vk.menu_blur[0].image = VK_NULL_HANDLE;
    // A reference and not a copy, so the checks after the rebuild and after the destruction see
    // the current handles.
    const vk_post_pipelines& p = vk.post;
    for (VkPipeline pipeline :
         {p.gamma_pipeline, p.capture_pipeline, p.bloom_extract_pipeline, p.bloom_blend_pipeline,
          p.bloom_blend_cel_pipeline, p.motion_blur_pipeline, p.motion_blur_copy_pipeline, p.underwater_pipeline,
          p.underwater_copy_pipeline, p.liquid_snapshot_pipeline, p.cel_outline_pipeline, p.global_fog_pipeline}) {
        EXPECT_TRUE(pipeline);
    }
    for (VkPipeline pipeline : p.menu_blur_pipeline) EXPECT_TRUE(pipeline);
    for (VkPipeline pipeline : p.blur_pipeline) EXPECT_TRUE(pipeline);
    // Rebuilding one kind replaces only its own pipeline.
    const VkPipeline capture = p.capture_pipeline;
    EXPECT_TRUE(vk_create_post_pipeline(vk_post_kind::kGamma, 640, 480));
    EXPECT_EQ(p.capture_pipeline, capture);
    vk_destroy_post_pipelines();
    // Destroying also clears the handles, so a later null check tells the truth.
    EXPECT_FALSE(p.gamma_pipeline);
    vk.fbo = false;
}

}  // namespace

namespace {

TEST_F(VulkanPipelineDevice, StandardSetRegistersInTableOrder) {
    // The indexes below count from 0, so pipelines that earlier tests registered have to go first.
    vk_release_pipelines(true);
    // The setting is changed halfway through. Working on a copy leaves the shared record alone,
    // but the global pointer then refers to a local and must be restored before the test ends.
    CvarRecord liquid = *r_liquid;
    CvarRecord* const saved = r_liquid;
    r_liquid = &liquid;
    vk.stores_and_atomics = true;
    // Registers the standard set and notes where it ends. The world's own pipelines begin at that
    // index.
    vk_mark_world_pipeline_base();
    const vk_standard_pipelines& set = vk.standard_pipelines;
    EXPECT_EQ(set.skybox, 0u);
    // The four shadow volumes take 1 to 4 after the sky's 0. Likewise fog has 2 * 3 * 2 = 12
    // entries, 6 to 17, and the light projections fill 18 to 29.
    EXPECT_EQ(set.shadow_volume[1][1], 4u);
    EXPECT_EQ(set.shadow_darken, 5u);
    EXPECT_EQ(set.fog[0][0][0], 6u);
    EXPECT_EQ(set.dlight_projection[1][2][1], 29u);
    // Point then linear light for each combination, the last index fastest.
    EXPECT_EQ(set.point_light[0][0][0][1], 32u);
    // There are 3 * 2 * 2 * 2 = 24 combinations with two kinds of light each, so 48 entries from
    // 30 end at 77.
    EXPECT_EQ(set.linear_light[2][1][1][1], 77u);
    EXPECT_EQ(set.sun_receiver, 78u);
    EXPECT_EQ(set.world_casters[2], 81u);
    // The liquids take 12 entries, 82 to 93, which is why the beam comes at 94.
    EXPECT_EQ(set.liquid[2][1][1], 93u);
    EXPECT_EQ(set.beam, 94u);
    EXPECT_EQ(set.flare_test, 96u);
    EXPECT_EQ(set.grid_background, 107u);
    // The grid background is the last of the set, so the base is one more than its index.
    EXPECT_EQ(vk.pipelines_world_base, 108u);
    vk_pipeline_def light{};
    vk_get_pipeline_def(set.point_light[0][0][1][1], light);
    EXPECT_EQ(light.fog_variant, 1u);
    EXPECT_EQ(light.abs_light, 1u);
    // No shadow atlas: the lights sample no shadows.
    EXPECT_EQ(light.depth_fade, 0u);
    vk_pipeline_def sky{};
    vk_get_pipeline_def(set.skybox, sky);
    EXPECT_EQ(sky.identity_color, overbright.identityLightByte);
    // The variant of the scene pass exists for the pipelines built at once.
    EXPECT_TRUE(vk.pipelines[set.fog[1][2][1]].variants[kPassMain]);
    EXPECT_FALSE(vk.pipelines[set.beam].variants[kPassMain]);

    // Released again so that the second registration also counts from 0.
    vk_release_pipelines(true);
    liquid.integer = 0;
    vk.stores_and_atomics = false;
    vk_mark_world_pipeline_base();
    // An entry that is not registered stays at 0.
    EXPECT_EQ(set.liquid[2][1][1], 0u);
    // Without the 12 liquids the beam moves from 94 to 82. The flare test is gone too, so the grid
    // background drops by 13, from 107 to 94.
    EXPECT_EQ(set.beam, 82u);
    EXPECT_EQ(set.flare_test, 0u);
    EXPECT_EQ(set.grid_background, 94u);
    // Restored before `liquid` goes out of scope, or the global would point to a dead record.
    r_liquid = saved;
    // Empties the table, so the tests that follow register their own pipelines afresh.
    vk_release_pipelines(true);
}

}  // namespace

namespace {

/// A shader of a depth-writing first stage and a later additive one whose coordinates reflect the environment,
/// finished in a map whose fog table has `fog_slots` entries, the first of them standing for no fog. The first stage
/// fades with fog by `first_adjust`.
struct FinishedTwoStageShader {
    // The shader and its stages refer to these arrays and to `backend` by address, so an object of
    // this type must stay where it was built.
    std::array<ShaderPass, 2> stages{};
    std::array<BackendPass, 2> passes{};
    BackendShader backend;
    Shader shader;

    explicit FinishedTwoStageShader(size_t fog_slots, FogAdjust first_adjust = FogAdjust::kNone) {
        shader.stages = stages;
        shader.backend = &backend;
        shader.fogPass = FogPass::kDepthEqual;
        // Each stage is linked to its own back-end pass, where the chosen pipeline indexes are
        // written.
        for (size_t i = 0; i < stages.size(); ++i) {
            stages[i].backend = &passes[i];
            stages[i].colors[0].colorSource = ColourSource::kVertex;
        }
        stages[0].stateBits = 0x100;
        stages[1].stateBits = 0x22;
        stages[0].depthFragment = true;
        stages[0].fogAdjust = first_adjust;
        stages[1].bundles[0].coordSource = CoordSource::kEnvironment;

        // The fog table and the map are locals, and `world` refers to them only during the
        // selection. It is set back to null before they are destroyed.
        std::vector<WorldFog> fogs(fog_slots);
        WorldMap map;
        map.fogs = fogs;
        world = &map;
        vk.max_bound_descriptor_sets = 8;
        // Comes last, because it reads the stages, the links and the map that were set up above.
        vk_select_stage_pipelines(shader);
        world = nullptr;
    }
};

TEST_F(VulkanPipelineDevice, StagesGetTheirPipelinesAndFogTwins) {
    // Two slots: the one standing for no fog and one real fog volume, which is enough to ask for
    // the fog twins.
    FinishedTwoStageShader f(2);
    EXPECT_TRUE(f.backend.fog_blended);
    // Compared exactly: positions, and the normals with the eye for the environment coordinates,
    // and nothing besides.
    EXPECT_EQ(f.backend.tess_needs, kTessPositions | kTessNormalsAndEye);
    vk_pipeline_def plain{}, fogged{}, mirrored{};
    vk_get_pipeline_def(f.passes[1].pipelines[kStagePipelineNormal], plain);
    vk_get_pipeline_def(f.passes[1].pipelines[kStagePipelineFog], fogged);
    vk_get_pipeline_def(f.passes[1].pipelines[kStagePipelineMirrored], mirrored);
    EXPECT_EQ(plain.shader_type, 11u);  // the environment twin of the single texture
    EXPECT_EQ(f.passes[1].attribute_mask, 0x202u);
    EXPECT_EQ(plain.allow_discard, 0u);  // the first stage writes depth
    EXPECT_EQ(fogged.fog_variant, 1u);
    // The later additive stage fades with the fog.
    EXPECT_EQ(fogged.acff, vk_fog_adjust::kModulateRgba);
    // The fade is recorded in the pipeline's definition alone. The stage itself is left as the
    // shader described it.
    EXPECT_EQ(f.stages[1].fogAdjust, FogAdjust::kNone);
    EXPECT_EQ(mirrored.mirror, 1u);
    vk_pipeline_def depth{};
    vk_get_pipeline_def(f.passes[0].pipelines[kStagePipelineDepthFragment], depth);
    EXPECT_EQ(depth.shader_type, kShaderDepthFragment);
    // Built at once: the plain and depth-pass pipelines of the scene pass; the others wait.
    EXPECT_TRUE(vk.pipelines[f.passes[1].pipelines[kStagePipelineNormal]].variants[kPassMain]);
    EXPECT_TRUE(vk.pipelines[f.passes[0].pipelines[kStagePipelineDepthFragment]].variants[kPassMain]);
    EXPECT_FALSE(vk.pipelines[f.passes[1].pipelines[kStagePipelineMirroredFog]].variants[kPassMain]);
    // Builds the pipelines that were left waiting, so the validation layer sees them and
    // `TearDown` reports its messages here.
    vk_warm_pipelines(false);
}

TEST_F(VulkanPipelineDevice, AMapWithoutFogVolumesRegistersNoFogPipelines) {
    // A map without fog loads only the slot that stands for no fog; before any map there is no table at all.
    for (const size_t fog_slots : {size_t(0), size_t(1)}) {
        // The first stage gets a fade other than the default, so the check below can tell a kept
        // value from one that was reset.
        FinishedTwoStageShader f(fog_slots, FogAdjust::kColor);
        EXPECT_FALSE(f.backend.fog_blended) << fog_slots;
        for (const BackendPass& pass : f.passes) {
            // Index 0 means that the stage has no such twin, in the plain view and in the mirrored
            // one.
            EXPECT_EQ(pass.pipelines[kStagePipelineFog], 0u) << fog_slots;
            EXPECT_EQ(pass.pipelines[kStagePipelineMirroredFog], 0u) << fog_slots;
        }
        // The stages keep their own fog fades: the additive one is given none, the first keeps its own.
        EXPECT_EQ(f.stages[0].fogAdjust, FogAdjust::kColor) << fog_slots;
        EXPECT_EQ(f.stages[1].fogAdjust, FogAdjust::kNone) << fog_slots;
    }
}

}  // namespace
