// The raster shader modules the ray-traced module gives the device, and the stage block's fog request, checked
// against the Vulkan module's with a stand-in for the driver's module call.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/module/spine_checks.h"
#include "renderer/rtx/settings/settings_rows.h"
#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/pipelines/shader_modules.h"
#include "tests/unit/renderer/rtx/recording_engine.h"

namespace {

/// The modules the stand-in driver was given, by the words they were made from.
std::map<const uint32_t*, size_t> made;
/// The module whose words the driver refuses, if any.
const uint32_t* refused;
// Incremented before use, so a handle is never VK_NULL_HANDLE and no two modules share one. It is
// not reset between tests.
uint64_t nextHandle;

VkResult CreateModule(VkDevice, const VkShaderModuleCreateInfo* desc, const VkAllocationCallbacks*,
                      VkShaderModule* module) {
    // With refused null nothing matches, because a real module has a non-null code pointer.
    if (desc->pCode == refused) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    made[desc->pCode] = desc->codeSize;
    *module = reinterpret_cast<VkShaderModule>(++nextHandle);
    return VK_SUCCESS;
}

// Leaves `made` alone, so that map records what was ever created in a test, not what is still
// alive.
void DestroyModule(VkDevice, VkShaderModule, const VkAllocationCallbacks*) {}

// Compares addresses, not contents: it works because the renderer passes the module table's own
// words to the driver without copying them.
bool MadeFrom(std::span<const uint32_t> words) { return made.contains(words.data()); }

/// The distinct programs of a module set, leaving out those named in `except`.
std::set<const uint32_t*> Programs(std::span<const SpirvModule> set, std::initializer_list<std::string_view> except) {
    // A set, so table entries that share the same words count as one program, just as they share
    // one key in `made`.
    std::set<const uint32_t*> programs;
    for (const SpirvModule& module : set) {
        if (std::ranges::find(except, module.name) == except.end()) programs.insert(module.words.data());
    }
    return programs;
}

std::set<const uint32_t*> Made() {
    std::set<const uint32_t*> programs;
    for (const auto& [words, size] : made) programs.insert(words);
    return programs;
}

class ModuleSet : public testing::Test {
protected:
    void SetUp() override {
        R_AttachEngine(RecordingServices());
        // The renderer calls the driver through these global pointers, so replacing them is enough
        // to run without a device.
        vkCreateShaderModule = CreateModule;
        vkDestroyShaderModule = DestroyModule;
        r_globalFog = &globalFog_;
        r_underwater = &underwater_;
        r_liquid = &liquid_;
        r_fogMode = &fogMode_;
        made.clear();
        recordedPrints.clear();
        refused = nullptr;
    }

    void TearDown() override {
        // Must come before the entry points are cleared, since destroying the modules calls
        // vkDestroyShaderModule.
        vk_destroy_shader_modules();
        // Tests that want the Vulkan module set no hooks themselves, so the defaults have to be
        // put back here.
        vk_set_hooks(vk_default_hooks());
        vkCreateShaderModule = nullptr;
        vkDestroyShaderModule = nullptr;
        // The settings point at this fixture's records, which go with it; the next test must not read them.
        r_globalFog = r_underwater = r_liquid = r_fogMode = nullptr;
    }

    // Global fog and the fog mode start at 0 while underwater and liquid start at 1, so by default
    // the Vulkan module leaves out only the global fog program.
    CvarRecord globalFog_{}, underwater_{.integer = 1}, liquid_{.integer = 1}, fogMode_{};
};

constexpr std::string_view kGamma = "gamma post-processing fragment module";
constexpr std::string_view kGlobalFog = "global fog fragment module";
constexpr std::string_view kUnderwater = "underwater view fragment module";

TEST_F(ModuleSet, TheRayTracedModuleMakesItsOwnBuildsAndEveryPostModule) {
    vk_set_hooks(rtx_backend_hooks());
    vk_create_shader_modules();
    EXPECT_TRUE(MadeFrom(rtx_spirv_module(kGamma)));
    // Shows that the two tables hold separate gamma builds. Without this, the check above could
    // pass on words both modules share.
    EXPECT_FALSE(MadeFrom(vk_spirv_module(kGamma)));
    EXPECT_TRUE(MadeFrom(rtx_spirv_module("single-texture+fog fragment module")));
    // Made though r_globalFog is off.
    EXPECT_TRUE(MadeFrom(rtx_spirv_module(kGlobalFog)));
    EXPECT_TRUE(MadeFrom(rtx_spirv_module(kUnderwater)));
    EXPECT_NE(vk.modules.global_fog_frag, VK_NULL_HANDLE);
    // Every raster program; the tracing modules are made with the device's other objects, not here.
    EXPECT_EQ(Made(), Programs(rtx_spirv_modules(), {"rt raygen module", "rt miss module", "rt shadow miss module",
                                                     "rt closest-hit module", "rt any-hit module"}));
}

TEST_F(ModuleSet, TheVulkanModuleMakesTheGlobalFogModuleOnlyForItsFeature) {
    vk_create_shader_modules();
    EXPECT_TRUE(MadeFrom(vk_spirv_module(kGamma)));
    EXPECT_FALSE(MadeFrom(vk_spirv_module(kGlobalFog)));
    EXPECT_EQ(vk.modules.global_fog_frag, VK_NULL_HANDLE);
    // Comparing whole sets also catches a program made by mistake, which the single checks above
    // would miss.
    EXPECT_EQ(Made(), Programs(vk_spirv_modules(), {kGlobalFog}));
}

TEST_F(ModuleSet, ARefusedPostModuleDropsItsFeatureOnlyInTheVulkanModule) {
    // The Vulkan module asks for this program only when the setting is on, so without it the
    // refusal would not be reached.
    globalFog_.integer = 1;
    refused = vk_spirv_module(kGlobalFog).data();
    vk_create_shader_modules();
    EXPECT_EQ(vk.modules.global_fog_frag, VK_NULL_HANDLE);
    ASSERT_EQ(recordedPrints.size(), 1u);
    EXPECT_EQ(recordedPrints[0],
              "WARNING: Vulkan optional global fog shader module failed (VK_ERROR_OUT_OF_DEVICE_MEMORY); feature "
              "disabled\n");
    // Releases the first set before the hooks change, so that the next creation starts from empty
    // handles.
    vk_destroy_shader_modules();

    vk_set_hooks(rtx_backend_hooks());
    for (std::string_view name : {kGlobalFog, kUnderwater}) {
        // Looked up in the ray-traced table, because the refusal matches by address and the Vulkan
        // table's pointer need not match here.
        refused = rtx_spirv_module(name).data();
        try {
            vk_create_shader_modules();
            // Reached only if creation did not throw. For the ray-traced module a refused post
            // module is fatal, where the Vulkan module only warned.
            ADD_FAILURE() << name << " was refused and the renderer went on";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Vulkan: vkCreateShaderModule(vk.device, &desc, NULL, &module) returned "
                                       "VK_ERROR_OUT_OF_DEVICE_MEMORY");
        }
        // The exception left a partly built set behind, which has to go before the next name is
        // tried.
        vk_destroy_shader_modules();
    }
}

TEST_F(ModuleSet, TheFogModeAsksTheRayTracedModulesFogProgramsForTheAnalyticAmount) {
    // Two entries make fog index 1, set below, a valid one.
    WorldFog fogs[2] = {};
    WorldMap map{};
    map.fogs = fogs;
    world = &map;
    Shader shader{};
    shader.fogPass = FogPass::kDepthEqual;
    tess.shader = &shader;
    tess.fogIndex = 1;
    UBO block{};

    const auto fogRequest = [&] {
        // Cleared on every call so that a value from the previous request cannot pass for a new
        // one.
        block = {};
        EXPECT_TRUE(RB_SetupFogUniforms(block));
        return block.fogEyeT.z;
    };
    fogMode_.integer = 1;
    EXPECT_EQ(fogRequest(), 0.0f);  // the Vulkan module's programs know only the fog image
    vk_set_hooks(rtx_backend_hooks());
    // The request needs both the ray-traced hooks and a fog mode of 1. Either alone gives 0, as
    // the checks before and after show.
    EXPECT_EQ(fogRequest(), 1.0f);
    fogMode_.integer = 0;
    EXPECT_EQ(fogRequest(), 0.0f);

    // The globals point at locals of this test, so they are reset before those go out of scope.
    tess.shader = nullptr;
    tess.fogIndex = 0;
    world = nullptr;
}

}  // namespace
