/*
 * Runs the rules that turn a vk_pipeline_def into shader specialization words and fixed-function
 * state, and compares the results with written-out values; no Vulkan device is created. Most
 * specialization tests build a definition through Def, set the extra fields they need, and read
 * the resulting words by position, with AsFloat for the slots that hold floats. The state tests
 * pass raw state bits, cull types or pass numbers straight to the rule functions. The last two
 * tests cover the pipeline cache: its file name, and the check that a file's header belongs to the
 * device, fed with bytes that CacheFile lays out.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "renderer/vulkan/pipelines/pipeline_cache.h"
#include "renderer/vulkan/pipelines/pipeline_rules.h"
#include "renderer/vulkan/shaders/specialization.h"

namespace {

// Reinterprets the bits and does not convert the value, because one array of words carries both
// integers and floats: 0x3F000000 comes out as 0.5, where a plain cast would give about 1.06e9.
float AsFloat(uint32_t word) { return std::bit_cast<float>(word); }

// The empty braces initialise the fields not set here, so a test depends only on the type, the
// state bits and what it assigns afterwards.
vk_pipeline_def Def(uint32_t type, uint32_t state_bits) {
    vk_pipeline_def def{};
    def.shader_type = vk_shader_type(type);
    def.state_bits = state_bits;
    return def;
}

// The two inputs differ only in the sample count. The second member is true in both; the alpha
// test case spells out its own input to see what false does.
constexpr vk_scene_spec_inputs kNoMsaa = {VK_SAMPLE_COUNT_1_BIT, true};
constexpr vk_scene_spec_inputs kMsaa = {VK_SAMPLE_COUNT_4_BIT, true};

TEST(VulkanPipelineDef, EqualExactlyWhenEveryWordIs) {
    // The copy is taken from an a that is already complete, as declarators in one declaration are
    // initialised from left to right.
    vk_pipeline_def a = Def(10, 0x65), b = a;
    EXPECT_EQ(a, b);
    b.identity_alpha = 1;
    EXPECT_NE(a, b);
    // Starting again from a leaves acff as the only difference, so the second inequality cannot
    // come from identity_alpha.
    b = a;
    b.acff = vk_fog_adjust::kModulateAlpha;
    EXPECT_NE(a, b);
}

// Words 0 to 3 follow the alpha test bits: the function number, its reference value, a constant
// 0.85 and the coverage switch.
TEST(VulkanSceneSpecConstants, AlphaTestAndCoverage) {
    struct Case {
        uint32_t bits;
        uint32_t func;
        float value;
    };
    // The function number is the state bits shifted right by twelve, so 0x2000 gives 2. Functions
    // 2 and 3 share the reference 0.5, which means word 0 alone tells them apart.
    for (const Case& c : {Case{0, 0, 0.0f}, Case{0x1000, 1, 0.0f}, Case{0x2000, 2, 0.5f}, Case{0x3000, 3, 0.5f}}) {
        const vk_scene_spec_words words = vk_scene_spec_constants(Def(10, c.bits), kMsaa);
        EXPECT_EQ(words[0], c.func) << c.bits;
        EXPECT_EQ(AsFloat(words[1]), c.value) << c.bits;
        EXPECT_EQ(AsFloat(words[2]), 0.85f);
        // Coverage replaces the test only with multisampling.
        EXPECT_EQ(words[3], c.func != 0 ? 1u : 0u) << c.bits;
        // With one sample the coverage word stays 0 even for bits that carry an alpha test.
        EXPECT_EQ(vk_scene_spec_constants(Def(10, c.bits), kNoMsaa)[3], 0u);
    }
    // Four samples are not enough by themselves: a false second input also keeps coverage off for
    // 0x3000.
    EXPECT_EQ(vk_scene_spec_constants(Def(10, 0x3000), {VK_SAMPLE_COUNT_4_BIT, false})[3], 0u);
}

// Word 7 holds the discard mode. It takes its number from the blend bits, 1 for 0x65 and 2 for
// 0x22, and falls to 0 when either the samples or allow_discard are missing.
TEST(VulkanSceneSpecConstants, DiscardModeNeedsMultisamplingAndTheWord) {
    vk_pipeline_def alpha = Def(10, 0x65);
    alpha.allow_discard = 1;
    EXPECT_EQ(vk_scene_spec_constants(alpha, kMsaa)[7], 1u);
    EXPECT_EQ(vk_scene_spec_constants(alpha, kNoMsaa)[7], 0u);
    vk_pipeline_def add = Def(10, 0x22);
    add.allow_discard = 1;
    EXPECT_EQ(vk_scene_spec_constants(add, kMsaa)[7], 2u);
    add.allow_discard = 0;
    EXPECT_EQ(vk_scene_spec_constants(add, kMsaa)[7], 0u);
}

TEST(VulkanSceneSpecConstants, TypeAndWordDrivenValues) {
    // Type 3 puts its own number into word 4, while types 0 and 10 leave it 0.
    EXPECT_EQ(vk_scene_spec_constants(Def(3, 0), kNoMsaa)[4], 3u);
    EXPECT_EQ(vk_scene_spec_constants(Def(0, 0), kNoMsaa)[4], 0u);
    EXPECT_EQ(vk_scene_spec_constants(Def(10, 0), kNoMsaa)[4], 0u);
    vk_pipeline_def light = Def(8, 0x822);
    light.abs_light = 1;
    light.depth_fade = 1;
    // Word 5 follows abs_light and word 11 follows depth_fade; both hold without multisampling.
    EXPECT_EQ(vk_scene_spec_constants(light, kNoMsaa)[5], 1u);
    EXPECT_EQ(vk_scene_spec_constants(light, kNoMsaa)[11], 1u);
    vk_pipeline_def generic = Def(10, 0);
    generic.abs_light = 1;
    // The same abs_light flag is ignored for type 10, so the shader type decides whether the field
    // counts.
    EXPECT_EQ(vk_scene_spec_constants(generic, kNoMsaa)[5], 0u);
    // The combine modes of the colour-layer pairs.
    const uint32_t modes[] = {2, 0, 3, 4, 5, 6, 7};
    // Types go up in steps of two from 38 and from 53, so pair 6 checks types 50 and 65. Both
    // series must give the same mode, and mode 1 does not occur in either.
    for (uint32_t pair = 0; pair < 7; ++pair) {
        EXPECT_EQ(vk_scene_spec_constants(Def(38 + 2 * pair, 0), kNoMsaa)[6], modes[pair]) << pair;
        EXPECT_EQ(vk_scene_spec_constants(Def(53 + 2 * pair, 0), kNoMsaa)[6], modes[pair]) << pair;
    }
    // Identity values are bytes scaled to the range 0 to 1: 255 / 255 is exactly 1, and 51 / 255
    // is 0.2, which has no exact binary form and therefore gets the tolerant comparison.
    vk_pipeline_def fixed = Def(14, 0);
    fixed.identity_color = 255;
    fixed.identity_alpha = 51;
    fixed.acff = vk_fog_adjust::kModulateRgba;
    const vk_scene_spec_words words = vk_scene_spec_constants(fixed, kNoMsaa);
    EXPECT_EQ(AsFloat(words[8]), 1.0f);
    EXPECT_FLOAT_EQ(AsFloat(words[9]), 0.2f);
    // The adjustment reaches the shaders only with the fog variant.
    EXPECT_EQ(words[10], 0u);
    // Nothing but fog_variant changes here, so the step of word 10 from 0 to 2 is due to it alone.
    fixed.fog_variant = 1;
    EXPECT_EQ(vk_scene_spec_constants(fixed, kNoMsaa)[10], 2u);
}

// Walks the constant table and the words by the same index, so that the kind declared for a slot
// has to match what the rule stores there.
TEST(VulkanSceneSpecConstants, FloatConstantsAreTheOnesTheShadersReadAsFloats) {
    // The bits 0x2000 give the alpha reference 0.5. With 0x1000 it would be 0.0 and fail the test
    // for being above zero.
    vk_pipeline_def def = Def(14, 0x2000);
    // These become about 0.502 and 0.251, so the two identity slots also lie strictly between 0
    // and 1.
    def.identity_color = 128;
    def.identity_alpha = 64;
    const vk_scene_spec_words words = vk_scene_spec_constants(def, kNoMsaa);
    for (size_t i = 0; i < kSceneSpecConstants.size(); ++i) {
        if (kSceneSpecConstants[i].kind == SpecKind::Float) {
            EXPECT_GT(AsFloat(words[i]), 0.0f) << kSceneSpecConstants[i].name;
            EXPECT_LE(AsFloat(words[i]), 1.0f) << kSceneSpecConstants[i].name;
        } else {
            // A float stored in an integer slot is caught by its size: 0.5 has the bits
            // 0x3F000000, far above 16.
            EXPECT_LT(words[i], 16u) << kSceneSpecConstants[i].name;
        }
    }
}

TEST(VulkanShaderTypes, ModulesAndLayouts) {
    const vk_shader_program& env_single = vk_shader_type_program(vk_shader_type(11));
    EXPECT_EQ(env_single.vertex, vk_module_family::kGeneric);
    EXPECT_TRUE(env_single.env);
    EXPECT_EQ(env_single.textures, 1);
    EXPECT_EQ(env_single.layout, 5);
    const vk_shader_program& depth = vk_shader_type_program(kShaderDepthFragment);
    EXPECT_EQ(depth.vertex, vk_module_family::kIdentity);
    EXPECT_EQ(depth.fragment, vk_module_family::kDepthFragment);
    EXPECT_EQ(vk_shader_type_program(vk_shader_type(17)).fragment, vk_module_family::kEntityColor);
    EXPECT_EQ(vk_shader_type_program(vk_shader_type(17)).vertex, vk_module_family::kFixedColor);
    EXPECT_EQ(vk_shader_type_program(kShaderLinearLight).fragment, vk_module_family::kLinearLight);
    const vk_shader_program& triple_layers = vk_shader_type_program(vk_shader_type(65));
    EXPECT_EQ(triple_layers.textures, 3);
    EXPECT_TRUE(triple_layers.color_layers);
    EXPECT_TRUE(triple_layers.env);
    EXPECT_EQ(triple_layers.layout, 15);

    // Goes through each type up to the last, so a new type has to be placed in the fog condition
    // deliberately. Type 9 and the types past 65 have no fog variant.
    for (uint32_t type = 0; type <= kLastShaderType; ++type) {
        const bool fog = vk_shader_type_has_fog_variant(vk_shader_type(type));
        EXPECT_EQ(fog, type == 7 || type == 8 || (type >= 10 && type <= 65)) << type;
        EXPECT_LT(vk_shader_type_program(vk_shader_type(type)).layout, kVertexLayoutCount) << type;
    }
}

TEST(VulkanVertexLayouts, LightLayoutMovesCoordinatesAndNormal) {
    const auto light = vk_vertex_layout(kLightVertexLayout);
    // Fatal on purpose: the lines below index elements 1 and 2, which a shorter layout would not
    // have.
    ASSERT_EQ(light.size(), 3u);
    EXPECT_EQ(light[1].location, 1u);
    EXPECT_EQ(light[1].format, VK_FORMAT_R32G32_SFLOAT);
    // The stride equals the size of the format, two 32-bit floats here and four for the third
    // attribute, so each attribute is tightly packed.
    EXPECT_EQ(light[1].stride, 8u);
    EXPECT_EQ(light[2].location, 2u);
    EXPECT_EQ(light[2].format, VK_FORMAT_R32G32B32A32_SFLOAT);
    EXPECT_EQ(light[2].stride, 16u);
    const auto full = vk_vertex_layout(14);
    std::vector<uint32_t> locations;
    for (const vk_vertex_attribute& a : full) locations.push_back(a.location);
    // Location 5 is skipped in this layout. The vectors are compared element by element, so the
    // order of the attributes counts as well.
    EXPECT_EQ(locations, (std::vector<uint32_t>{0, 1, 2, 3, 4, 6, 7}));
}

// The source factor sits in the low four bits and the destination factor in the next four: 0x65 is
// source 5 with destination 6.
TEST(VulkanPipelineState, BlendFactors) {
    EXPECT_EQ(vk_source_blend_factor(0x65), VK_BLEND_FACTOR_SRC_ALPHA);
    EXPECT_EQ(vk_dest_blend_factor(0x65), VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(vk_source_blend_factor(0x09), VK_BLEND_FACTOR_SRC_ALPHA_SATURATE);
    EXPECT_EQ(vk_dest_blend_factor(0x13), VK_BLEND_FACTOR_ZERO);
    // A factor of one side without the other names no blend.
    EXPECT_FALSE(vk_dest_blend_factor(0x02).has_value());
    EXPECT_FALSE(vk_source_blend_factor(0x20).has_value());
    // Numbers without a factor also give an empty result: 9 as a destination and 10 as a source,
    // although 9 is a valid source.
    EXPECT_FALSE(vk_dest_blend_factor(0x90).has_value());
    EXPECT_FALSE(vk_source_blend_factor(0x0A).has_value());
}

TEST(VulkanPipelineState, CullingSwapsInMirrors) {
    // A mirrored view reverses the winding of triangles on screen, so the side to drop has to
    // change with it. Two-sided surfaces drop nothing in either view.
    EXPECT_EQ(vk_cull_mode(vk_face_culling::kFrontSided, false), VkCullModeFlags(VK_CULL_MODE_BACK_BIT));
    EXPECT_EQ(vk_cull_mode(vk_face_culling::kFrontSided, true), VkCullModeFlags(VK_CULL_MODE_FRONT_BIT));
    EXPECT_EQ(vk_cull_mode(vk_face_culling::kBackSided, false), VkCullModeFlags(VK_CULL_MODE_FRONT_BIT));
    EXPECT_EQ(vk_cull_mode(vk_face_culling::kBackSided, true), VkCullModeFlags(VK_CULL_MODE_BACK_BIT));
    EXPECT_EQ(vk_cull_mode(vk_face_culling::kTwoSided, true), VkCullModeFlags(VK_CULL_MODE_NONE));
    // A value beyond the three culling kinds gives an empty result and not a default mode.
    EXPECT_FALSE(vk_cull_mode(vk_face_culling(3), false).has_value());
}

TEST(VulkanPipelineState, StencilPhasesAndColourWrites) {
    // Front faces count up and back faces count down, so a volume's two sides can cancel out. The
    // clamping operations keep the count from wrapping round at either end.
    EXPECT_EQ(vk_shadow_phase_stencil(vk_shadow_phase::kCountVolumes, vk_face_culling::kFrontSided).pass_op,
              VK_STENCIL_OP_INCREMENT_AND_CLAMP);
    EXPECT_EQ(vk_shadow_phase_stencil(vk_shadow_phase::kCountVolumes, vk_face_culling::kBackSided).pass_op,
              VK_STENCIL_OP_DECREMENT_AND_CLAMP);
    const vk_stencil_rule darken =
        vk_shadow_phase_stencil(vk_shadow_phase::kDarkenMarked, vk_face_culling::kFrontSided);
    // The darkening step passes where the stencil value is not 1, so compare operation and
    // reference must be changed together.
    EXPECT_EQ(darken.compare_op, VK_COMPARE_OP_NOT_EQUAL);
    EXPECT_EQ(darken.reference, 1u);
    vk_pipeline_def volume = Def(10, 0);
    volume.shadow_phase = vk_shadow_phase::kCountVolumes;
    // Type 10 writes all four channels further down; the shadow phase alone brings the mask to 0
    // here.
    EXPECT_EQ(vk_color_write_mask(volume), 0u);
    EXPECT_EQ(vk_color_write_mask(Def(9, 0)), 0u);
    // 0x7 is red, green and blue without alpha, whose bit is 0x8.
    EXPECT_EQ(vk_color_write_mask(Def(6, 0x65)), VkColorComponentFlags(0x7));
    EXPECT_EQ(vk_color_write_mask(Def(10, 0)), VkColorComponentFlags(0xF));
}

TEST(VulkanPipelineState, DepthAndVariants) {
    // The main and dynamic light passes keep the greater depth, the cascaded shadow pass the
    // smaller one. The state bit 0x800 asks for equality instead.
    EXPECT_EQ(vk_depth_compare(0, kPassMain), VK_COMPARE_OP_GREATER_OR_EQUAL);
    EXPECT_EQ(vk_depth_compare(0, kPassDlightShadow), VK_COMPARE_OP_GREATER_OR_EQUAL);
    EXPECT_EQ(vk_depth_compare(0, kPassCsmShadow), VK_COMPARE_OP_LESS_OR_EQUAL);
    EXPECT_EQ(vk_depth_compare(0x800, kPassCsmShadow), VK_COMPARE_OP_EQUAL);
    EXPECT_EQ(vk_pipeline_variant(kPassMain, true), kPassMainLoad);
    EXPECT_EQ(vk_pipeline_variant(kPassMain, false), kPassMain);
    // Only the main pass is shown to switch to a loading variant; the screen map pass stays the
    // same when the flag is set.
    EXPECT_EQ(vk_pipeline_variant(kPassScreenMap, true), kPassScreenMap);
    EXPECT_EQ(vk_topology(vk_primitives(7)), VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST);
}

/// A cache file's bytes with the version-one header of a device.
std::vector<uint8_t> CacheFile(const vk_pipeline_cache_identity& id, uint32_t header_length, size_t size) {
    // The bytes start as zeros, so whatever the copies below do not reach reads as 0.
    std::vector<uint8_t> bytes(size);
    // Four 32-bit words in the machine's own byte order: header length, version 1, vendor and
    // device. The driver version has no place in this header and so appears only in the file name.
    const uint32_t words[] = {header_length, 1, id.vendor_id, id.device_id};
    // The smaller of the two sizes keeps a very short file from being written past its end.
    std::memcpy(bytes.data(), words, std::min(size, sizeof(words)));
    // The UUID takes bytes 16 to 31. A file of 31 bytes is left without it, as it could not hold
    // all of it.
    if (size >= 32) std::memcpy(bytes.data() + 16, id.uuid, VK_UUID_SIZE);
    return bytes;
}

TEST(VulkanPipelineCacheFile, NameHoldsTheDeviceAndTheUuidHash) {
    vk_pipeline_cache_identity id = {0x10005, 0x1234, 0x5800006, {}};
    char name[kPipelineCacheNameSize];
    vk_pipeline_cache_file_name(id, name);
    // FNV-1a of sixteen zero bytes.
    EXPECT_STREQ(name, "cache/vkpc_00010005_00001234_05800006_69691905.bin");
    // The driver version is part of the name, so a new driver looks for a different file and the
    // old one is not picked up.
    id.driver_version += 1;
    char newer[kPipelineCacheNameSize];
    vk_pipeline_cache_file_name(id, newer);
    EXPECT_STRNE(name, newer);
}

TEST(VulkanPipelineCacheFile, HeaderChecks) {
    vk_pipeline_cache_identity id = {0x10005, 0x1234, 7, {}};
    // Sixteen different bytes make a comparison at a wrong offset fail, which equal bytes would
    // hide.
    for (uint8_t i = 0; i < VK_UUID_SIZE; ++i) id.uuid[i] = i;
    // The temporary vector lives until the end of the full expression, so the pointer from data()
    // stays valid throughout the call.
    EXPECT_TRUE(vk_pipeline_cache_data_fits(CacheFile(id, 32, 32).data(), 32, id));
    EXPECT_TRUE(vk_pipeline_cache_data_fits(CacheFile(id, 32, 4096).data(), 4096, id));
    EXPECT_FALSE(vk_pipeline_cache_data_fits(CacheFile(id, 32, 31).data(), 31, id));
    // The header's own length is bounded on both sides: 31 is less than the header needs, and 65
    // runs past a file of 64 bytes.
    EXPECT_FALSE(vk_pipeline_cache_data_fits(CacheFile(id, 31, 64).data(), 64, id));
    EXPECT_FALSE(vk_pipeline_cache_data_fits(CacheFile(id, 65, 64).data(), 64, id));
    std::vector<uint8_t> bad_version = CacheFile(id, 32, 64);
    // Byte 4 is the lowest byte of the version word on a little-endian machine, so the version
    // reads as 2.
    bad_version[4] = 2;
    EXPECT_FALSE(vk_pipeline_cache_data_fits(bad_version.data(), 64, id));
    vk_pipeline_cache_identity other = id;
    other.device_id += 1;
    EXPECT_FALSE(vk_pipeline_cache_data_fits(CacheFile(id, 32, 64).data(), 64, other));
    other = id;
    // A single bit in the last UUID byte differs, so the comparison has to cover all sixteen.
    other.uuid[15] ^= 1;
    EXPECT_FALSE(vk_pipeline_cache_data_fits(CacheFile(id, 32, 64).data(), 64, other));
    // A size over the limit is refused before anything is read.
    EXPECT_FALSE(vk_pipeline_cache_data_fits(CacheFile(id, 32, 64).data(), size_t(kMaxPipelineCacheBytes) + 1, id));
}

}  // namespace
