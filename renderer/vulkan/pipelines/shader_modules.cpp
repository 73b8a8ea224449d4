/*
 * Turns the built-in SPIR-V binaries into Vulkan shader modules and keeps them in the slots of
 * `vk.modules`. Each binary is looked up by a name; for the texture families that name is put
 * together from the same loop variables that pick the slot, so name and slot have to stay in step.
 * Modules go through one of two paths: a required one ends the program on failure, an optional one
 * leaves its slot null and prints a warning. Settings and hooks are read once, while the modules
 * are made, so a later change has no effect until they are destroyed and created again.
 */
#include "renderer/vulkan/pipelines/shader_modules.h"

#include <span>
#include <string_view>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/shaders/spirv_modules.h"

namespace {

constexpr size_t kSpirvWord = sizeof(uint32_t);
constexpr const char* kTextureCountNames[kTextureCounts] = {"single", "double", "triple"};

// Hands the result back unjudged, so that vk_load_spirv_module can treat a failure as fatal while
// Optional carries on. Vulkan takes codeSize in bytes although pCode points at words.
VkResult CreateModule(std::span<const uint32_t> code, VkShaderModule* module) {
    const VkShaderModuleCreateInfo desc = {
        .sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, .codeSize = code.size_bytes(), .pCode = code.data()};
    return vkCreateShaderModule(vk.device, &desc, nullptr, module);
}

// A name without a binary is fatal for optional modules too: only a refusal by the device is
// forgiven, not a misspelt or unbuilt name.
std::span<const uint32_t> Binary(const char* name) {
    const std::span<const uint32_t> code = vk_spirv_module_in(vk_hooks().spirv_modules(), name);
    if (code.empty()) R_Fatal("Vulkan: the shader module \"%s\" is not built into the renderer", name);
    return code;
}

/// Makes and names a module that the renderer cannot do without.
VkShaderModule Required(const char* name) {
    // The words are passed on as bytes because vk_load_spirv_module takes a byte buffer; a size
    // that comes from whole words always passes its check.
    const std::span<const uint32_t> code = Binary(name);
    const VkShaderModule module =
        vk_load_spirv_module(reinterpret_cast<const uint8_t*>(code.data()), code.size_bytes());
    vk_name(VK_OBJECT_TYPE_SHADER_MODULE, module, name);
    return module;
}

/// Makes a module whose feature is dropped when the device refuses it.
VkShaderModule Optional(const char* name, const char* feature) {
    VkShaderModule module = VK_NULL_HANDLE;
    const VkResult result = CreateModule(Binary(name), &module);
    if (result != VK_SUCCESS) {
        R_Warn("WARNING: Vulkan optional %s shader module failed (%s); feature disabled\n", feature,
               vk_result_name(result));
        // The null handle is what marks the feature as absent, so the slot must not be used
        // without a test.
        return VK_NULL_HANDLE;
    }
    vk_name(VK_OBJECT_TYPE_SHADER_MODULE, module, name);
    return module;
}

// Lets a name be built in one format call: a part that is off adds nothing to it.
const char* Suffix(bool on, const char* text) { return on ? text : ""; }

// Fills 20 of the 24 slots: four for a single texture, eight each for double and triple. Two
// textures with layers and fog but no environment give slot 8 + 4 + 0 + 1 = 13 and the name
// "double-texture+cl+fog vertex module".
void CreateGenericVertexModules(vk_shader_modules& modules) {
    for (int textures = 1; textures <= kTextureCounts; ++textures) {
        for (const bool layers : {false, true}) {
            // A single texture has no second colour to combine.
            if (textures == 1 && layers) continue;
            for (const bool env : {false, true}) {
                for (const bool fog : {false, true}) {
                    modules.vert[vk_generic_vertex_slot(textures, layers, env, fog)] =
                        Required(B_FormatTemp("%s-texture%s%s%s vertex module", kTextureCountNames[textures - 1],
                                              Suffix(layers, "+cl"), Suffix(env, "+env"), Suffix(fog, "+fog")));
                }
            }
        }
    }
}

/// The identity and fixed-colour families: single and double texture, plain and "+env", plain and "+fog".
template <size_t vertexSlots, size_t fragmentSlots>
void CreatePlainFamily(std::array<VkShaderModule, vertexSlots>& vert, std::array<VkShaderModule, fragmentSlots>& frag,
                       const char* family) {
    // These families stop at two textures, which matches their arrays of eight vertex and four
    // fragment slots; a third count would index past the end.
    constexpr int kPlainTextureCounts = 2;
    for (int textures = 1; textures <= kPlainTextureCounts; ++textures) {
        for (const bool env : {false, true}) {
            for (const bool fog : {false, true}) {
                // Double texture with environment and no fog gives slot 4 + 2 + 0 = 6; for the
                // identity family the name is "double-texture identity+env vertex module".
                vert[vk_plain_vertex_slot(textures, env, fog)] =
                    Required(B_FormatTemp("%s-texture %s%s%s vertex module", kTextureCountNames[textures - 1], family,
                                          Suffix(env, "+env"), Suffix(fog, "+fog")));
            }
        }
    }
    // Fragment modules have no "+env" form, since the coordinates are made in the vertex stage;
    // one fragment module serves both vertex forms.
    for (int textures = 1; textures <= kPlainTextureCounts; ++textures) {
        for (const bool fog : {false, true}) {
            frag[vk_plain_fragment_slot(textures, fog)] = Required(B_FormatTemp(
                "%s-texture %s%s fragment module", kTextureCountNames[textures - 1], family, Suffix(fog, "+fog")));
        }
    }
}

void CreateGenericFragmentModules(vk_shader_modules& modules) {
    for (int textures = 1; textures <= kTextureCounts; ++textures) {
        for (const bool layers : {false, true}) {
            // Skips slots 2 and 3, the single-texture layered ones. The last slot filled is
            // triple, layered and fogged: 8 + 2 + 1 = 11.
            if (textures == 1 && layers) continue;
            for (const bool fog : {false, true}) {
                modules.frag[vk_generic_fragment_slot(textures, layers, fog)] =
                    Required(B_FormatTemp("%s-texture%s%s fragment module", kTextureCountNames[textures - 1],
                                          Suffix(layers, "+cl"), Suffix(fog, "+fog")));
            }
        }
    }
}

void CreateSceneModules(vk_shader_modules& modules) {
    CreateGenericVertexModules(modules);
    modules.depth_frag = Required("single-texture df fragment module");
    CreatePlainFamily(modules.identity_vert, modules.identity_frag, "identity");
    CreatePlainFamily(modules.fixed_color_vert, modules.fixed_color_frag, "fixed-color");
    // Index 0 is the plain module and index 1 its fog form, so a fog flag can serve as the index.
    // The light pairs keep the same order.
    modules.entity_color_frag[0] = Required("single-texture entity-color fragment module");
    modules.entity_color_frag[1] = Required("single-texture entity-color+fog fragment module");
    CreateGenericFragmentModules(modules);
}

void CreateSpecialModules(vk_shader_modules& modules) {
    modules.light_vert = {Required("light vertex module"), Required("light fog vertex module")};
    modules.light_frag = {Required("light fragment module"), Required("light fog fragment module")};
    modules.linear_light_frag = {Required("linear light fragment module"),
                                 Required("linear light fog fragment module")};
    modules.csm_vert = Required("csm shadow vertex module");
    modules.csm_frag = Required("csm shadow fragment module");
    modules.color_vert = Required("single-color vertex module");
    modules.color_frag = Required("single-color fragment module");
    modules.fog_vert = Required("fog-only vertex module");
    modules.fog_frag = Required("fog-only fragment module");
    modules.dot_vert = Required("dot vertex module");
    modules.dot_frag = Required("dot fragment module");
    modules.portal_restore_frag = Required("portal view restore fragment module");
    // With the setting at zero the three slots are not written, so they hold null only if they
    // were null before.
    if (r_liquid->integer) {
        modules.liquid_vert = Required("liquid effect vertex module");
        modules.liquid_frag = Required("liquid effect fragment module");
        modules.liquid_copy_frag = Required("liquid scene-copy fragment module");
    }
}

void CreateFogAndUnderwaterModules(vk_shader_modules& modules) {
    constexpr const char* kGlobalFog = "global fog fragment module";
    constexpr const char* kUnderwater = "underwater view fragment module";
    // With the hook set, global fog is made whatever r_globalFog says and a failure is fatal,
    // while the underwater module still follows its own setting. Without it, both follow their
    // settings and may be refused by the device.
    if (vk_hooks().post_modules_required) {
        modules.global_fog_frag = Required(kGlobalFog);
        if (r_underwater->integer) modules.underwater_frag = Required(kUnderwater);
        return;
    }
    if (r_globalFog->integer) modules.global_fog_frag = Optional(kGlobalFog, "global fog");
    if (r_underwater->integer) modules.underwater_frag = Optional(kUnderwater, "underwater view");
}

// All but the fog and underwater modules are required here, even when the effect they serve is
// switched off.
void CreatePostModules(vk_shader_modules& modules) {
    modules.bloom_extract_frag = Required("bloom extraction fragment module");
    modules.blur_frag = Required("gaussian blur fragment module");
    modules.bloom_blend_frag = Required("final bloom blend fragment module");
    modules.motion_blur_frag = Required("motion blur fragment module");
    modules.menu_blur_frag = Required("menu soft focus fragment module");
    modules.cel_outline_frag = Required("world cel depth-outline fragment module");
    CreateFogAndUnderwaterModules(modules);
    modules.gamma_frag = Required("gamma post-processing fragment module");
    modules.gamma_vert = Required("gamma post-processing vertex module");
}

}  // namespace

VkShaderModule vk_load_spirv_module(const uint8_t* bytes, size_t size) {
    // A size of 10 leaves a remainder of 2 and stops here; the division below would otherwise drop
    // the last two bytes unnoticed.
    if (size % kSpirvWord) R_Fatal("Vulkan: SPIR-V binary buffer size is not a multiple of 4");
    VkShaderModule module = VK_NULL_HANDLE;
    // The bytes are read in place as words, so `bytes` has to be aligned for uint32_t.
    const std::span<const uint32_t> code(reinterpret_cast<const uint32_t*>(bytes), size / kSpirvWord);
    vk_check(CreateModule(code, &module), "vkCreateShaderModule(vk.device, &desc, NULL, &module)");
    return module;
}

// Overwrites the slots without freeing what they hold, so a second call needs
// vk_destroy_shader_modules first. The device and the settings must be ready before it runs.
void vk_create_shader_modules() {
    CreateSceneModules(vk.modules);
    CreateSpecialModules(vk.modules);
    CreatePostModules(vk.modules);
}

// Needs the device still alive. Pipelines already made do not depend on their modules any more,
// but new variants cannot be made from the emptied slots.
void vk_destroy_shader_modules() {
    const auto destroy = [](VkShaderModule& module) {
        if (module) vkDestroyShaderModule(vk.device, module, nullptr);
        // Nulling the slot makes a repeated call harmless and keeps a stale handle out of slots
        // that the next creation may skip, such as the liquid ones.
        module = VK_NULL_HANDLE;
    };
    vk_shader_modules& modules = vk.modules;
    for (VkShaderModule& module : modules.vert) destroy(module);
    for (VkShaderModule& module : modules.identity_vert) destroy(module);
    for (VkShaderModule& module : modules.fixed_color_vert) destroy(module);
    for (VkShaderModule& module : modules.frag) destroy(module);
    for (VkShaderModule& module : modules.identity_frag) destroy(module);
    for (VkShaderModule& module : modules.fixed_color_frag) destroy(module);
    // These four share one array type, plain and fog, so a single list of pointers can hold them.
    for (auto* pair :
         {&modules.entity_color_frag, &modules.light_vert, &modules.light_frag, &modules.linear_light_frag}) {
        for (VkShaderModule& module : *pair) destroy(module);
    }
    // Single modules are listed by hand: a new field in vk_shader_modules has to be added here
    // too, or its module is never destroyed.
    for (VkShaderModule* module : {&modules.depth_frag,
                                   &modules.csm_vert,
                                   &modules.csm_frag,
                                   &modules.color_vert,
                                   &modules.color_frag,
                                   &modules.fog_vert,
                                   &modules.fog_frag,
                                   &modules.dot_vert,
                                   &modules.dot_frag,
                                   &modules.liquid_vert,
                                   &modules.liquid_frag,
                                   &modules.liquid_copy_frag,
                                   &modules.portal_restore_frag,
                                   &modules.bloom_extract_frag,
                                   &modules.blur_frag,
                                   &modules.bloom_blend_frag,
                                   &modules.motion_blur_frag,
                                   &modules.menu_blur_frag,
                                   &modules.cel_outline_frag,
                                   &modules.global_fog_frag,
                                   &modules.underwater_frag,
                                   &modules.gamma_frag,
                                   &modules.gamma_vert}) {
        destroy(*module);
    }
}
