/*
 * Turns a pipeline definition into the values a Vulkan pipeline is made from: shader program,
 * vertex layout, specialization constants, blending, culling, stencil and depth rules. The
 * functions read only their arguments and constant tables, so they need no device and no order of
 * calls. A shader type selects a program, whose layout number in turn selects a row of vertex
 * attributes. Several rules are shared: the stencil rule also decides whether colour is written,
 * and the alpha-to-coverage rule also feeds the shader constants. Blend factors and cull modes
 * come back empty when their input has no match.
 */
#include "renderer/vulkan/pipelines/pipeline_rules.h"

#include "renderer/vulkan/pipelines/spec_constants.h"

namespace {

using F = vk_module_family;

// Types number from 0 to 68, so the table has 69 entries.
constexpr uint32_t kTypeCount = kLastShaderType + 1;

/// Texture-combine modes of the multi-texture types, for the plain type of each pair.
constexpr uint8_t kColorLayerModes[] = {2, 0, 3, 4, 5, 6, 7};
// Must equal the length of the mode list above, which the loop over pairs indexes.
constexpr int kColorLayerPairs = 7;

/// A plain type and its "+env" twin draw with the same modules; the twin reads the normal in place of tc0.
constexpr void SetPair(std::array<vk_shader_program, kTypeCount>& table, uint32_t plain, vk_shader_program program,
                       uint8_t env_layout) {
    // The plain entry is stored first because the same local copy is then changed for the twin.
    // For type 10 with layouts 4 and 5, entry 10 keeps layout 4 and entry 11 gets layout 5 with
    // `env` set.
    table[plain] = program;
    program.env = true;
    program.layout = env_layout;
    table[plain + 1] = program;
}

// Each type from 0 to 68 is assigned once. A new type needs its own entry here, or it keeps a
// zeroed program that looks valid to callers.
constexpr std::array<vk_shader_program, kTypeCount> BuildPrograms() {
    std::array<vk_shader_program, kTypeCount> t{};
    // The four colours share one program; the colour mode constant tells them apart.
    for (uint32_t color = kShaderSingleColorBlack; color <= kShaderSingleColorRed; ++color) {
        t[color] = {F::kSingleColor, F::kSingleColor, 0, false, false, 0, 0};
    }
    t[kShaderFogOnly] = {F::kFogOnly, F::kFogOnly, 0, false, false, 0, 0};
    t[kShaderDot] = {F::kDot, F::kDot, 0, false, false, 0, 0};
    t[kShaderLiquid] = {F::kLiquid, F::kLiquid, 0, false, false, 1, 0};
    t[kShaderLight] = {F::kLight, F::kLight, 0, false, false, kLightVertexLayout, 0};
    t[kShaderLinearLight] = {F::kLight, F::kLinearLight, 0, false, false, kLightVertexLayout, 0};
    t[kShaderDepthFragment] = {F::kIdentity, F::kDepthFragment, 1, false, false, 3, 0};
    SetPair(t, 10, {F::kGeneric, F::kGeneric, 1, false, false, 4, 0}, 5);
    SetPair(t, 12, {F::kIdentity, F::kIdentity, 1, false, false, 3, 0}, 1);
    SetPair(t, 14, {F::kFixedColor, F::kFixedColor, 1, false, false, 3, 0}, 1);
    SetPair(t, 16, {F::kFixedColor, F::kEntityColor, 1, false, false, 3, 0}, 1);
    SetPair(t, 18, {F::kIdentity, F::kIdentity, 2, false, false, 6, 1}, 7);
    SetPair(t, 20, {F::kIdentity, F::kIdentity, 2, false, false, 6, 0}, 7);
    SetPair(t, 22, {F::kFixedColor, F::kFixedColor, 2, false, false, 6, 1}, 7);
    SetPair(t, 24, {F::kFixedColor, F::kFixedColor, 2, false, false, 6, 0}, 7);
    // Each mode fills a two-texture pair and a three-texture pair. Mode 1 takes types 28 and 29
    // for two textures, and 34 and 35 for three.
    for (uint8_t mode = 0; mode < 3; ++mode) {
        SetPair(t, 26 + 2 * mode, {F::kGeneric, F::kGeneric, 2, false, false, 8, mode}, 9);
        SetPair(t, 32 + 2 * mode, {F::kGeneric, F::kGeneric, 3, false, false, 10, mode}, 11);
    }
    // The mode comes from the list and not from the pair's number: pair 0 gives types 38, 39, 52
    // and 53 mode 2, while pair 6 gives types 50, 51, 64 and 65 mode 7.
    for (int pair = 0; pair < kColorLayerPairs; ++pair) {
        const uint8_t mode = kColorLayerModes[pair];
        SetPair(t, 38 + 2 * pair, {F::kGeneric, F::kGeneric, 2, true, false, 12, mode}, 13);
        SetPair(t, 52 + 2 * pair, {F::kGeneric, F::kGeneric, 3, true, false, 14, mode}, 15);
    }
    t[kShaderCsmShadow] = {F::kCsmShadow, F::kCsmShadow, 0, false, false, 0, 0};
    t[kShaderCasterOffset] = {F::kCasterOffset, F::kSingleColor, 0, false, false, kPositionNormalLayout, 0};
    t[kShaderPortalRestore] = {F::kSingleColor, F::kPortalRestore, 0, false, false, 0, 0};
    return t;
}

constexpr std::array<vk_shader_program, kTypeCount> kPrograms = BuildPrograms();

// Vertex attribute locations.
enum : uint32_t {
    kPosition = 0,
    kColor0 = 1,
    kTexCoord0 = 2,
    kTexCoord1 = 3,
    kTexCoord2 = 4,
    kNormal = 5,
    kColor1 = 6,
    kColor2 = 7,
};

// Each attribute gives its location, its format and the bytes one element takes: four floats take
// 16, four normalized bytes 4, two floats 8.
constexpr vk_vertex_attribute kPositionAttr = {kPosition, VK_FORMAT_R32G32B32A32_SFLOAT, 16};
constexpr vk_vertex_attribute kNormalAttr = {kNormal, VK_FORMAT_R32G32B32A32_SFLOAT, 16};
constexpr vk_vertex_attribute kColor0Attr = {kColor0, VK_FORMAT_R8G8B8A8_UNORM, 4};
constexpr vk_vertex_attribute kColor1Attr = {kColor1, VK_FORMAT_R8G8B8A8_UNORM, 4};
constexpr vk_vertex_attribute kColor2Attr = {kColor2, VK_FORMAT_R8G8B8A8_UNORM, 4};
constexpr vk_vertex_attribute kTc0Attr = {kTexCoord0, VK_FORMAT_R32G32_SFLOAT, 8};
constexpr vk_vertex_attribute kTc1Attr = {kTexCoord1, VK_FORMAT_R32G32_SFLOAT, 8};
constexpr vk_vertex_attribute kTc2Attr = {kTexCoord2, VK_FORMAT_R32G32_SFLOAT, 8};
/// The light pass reads its coordinates at location 1 and its normal at location 2.
constexpr vk_vertex_attribute kLightTcAttr = {kColor0, VK_FORMAT_R32G32_SFLOAT, 8};
constexpr vk_vertex_attribute kLightNormalAttr = {kTexCoord0, VK_FORMAT_R32G32B32A32_SFLOAT, 16};

// The widest layouts need all seven: position, three colours and three coordinate sets, or two
// sets and a normal.
constexpr int kMaxLayoutAttributes = 7;
struct VertexLayout {
    std::array<vk_vertex_attribute, kMaxLayoutAttributes> attributes;
    uint32_t count;
};

// The count comes from the number of arguments; unused array entries stay zeroed, and more than
// seven arguments do not compile.
template <typename... Attributes>
constexpr VertexLayout Layout(Attributes... attributes) {
    return {{attributes...}, sizeof...(attributes)};
}

// A row's position is the layout number used in the program table, so rows cannot be reordered
// alone. From row 4 on, an even row serves a plain type and the odd row after it serves the twin,
// with the normal in place of the first coordinates.
constexpr VertexLayout kVertexLayouts[kVertexLayoutCount] = {
    Layout(kPositionAttr),
    Layout(kPositionAttr, kNormalAttr),
    Layout(kPositionAttr, kLightTcAttr, kLightNormalAttr),
    Layout(kPositionAttr, kTc0Attr),
    Layout(kPositionAttr, kColor0Attr, kTc0Attr),
    Layout(kPositionAttr, kColor0Attr, kNormalAttr),
    Layout(kPositionAttr, kTc0Attr, kTc1Attr),
    Layout(kPositionAttr, kTc1Attr, kNormalAttr),
    Layout(kPositionAttr, kColor0Attr, kTc0Attr, kTc1Attr),
    Layout(kPositionAttr, kColor0Attr, kTc1Attr, kNormalAttr),
    Layout(kPositionAttr, kColor0Attr, kTc0Attr, kTc1Attr, kTc2Attr),
    Layout(kPositionAttr, kColor0Attr, kTc1Attr, kTc2Attr, kNormalAttr),
    Layout(kPositionAttr, kColor0Attr, kTc0Attr, kTc1Attr, kColor1Attr),
    Layout(kPositionAttr, kColor0Attr, kTc1Attr, kNormalAttr, kColor1Attr),
    Layout(kPositionAttr, kColor0Attr, kTc0Attr, kTc1Attr, kTc2Attr, kColor1Attr, kColor2Attr),
    Layout(kPositionAttr, kColor0Attr, kTc1Attr, kTc2Attr, kNormalAttr, kColor1Attr, kColor2Attr),
};

// Numbers of the scene constants.
enum : int {
    kSpecAlphaTestFunc = 0,
    kSpecAlphaTestValue = 1,
    kSpecDepthFragment = 2,
    kSpecAlphaToCoverage = 3,
    kSpecColorMode = 4,
    kSpecAbsLight = 5,
    kSpecTexMode = 6,
    kSpecDiscardMode = 7,
    kSpecIdentityColor = 8,
    kSpecIdentityAlpha = 9,
    kSpecFogAdjust = 10,
    kSpecDepthFade = 11,
};

/// Fragments of a depth-fragment stage below this alpha write no depth.
constexpr float kDepthFragmentAlpha = 0.85f;
constexpr float kHalfAlpha = 0.5f;
constexpr float kByteScale = 255.0f;

constexpr uint32_t kAlphaTestNone = 0;
constexpr uint32_t kAlphaTestAboveZero = 1;
constexpr uint32_t kAlphaTestBelowHalf = 2;
constexpr uint32_t kAlphaTestAtLeastHalf = 3;
constexpr uint32_t kDiscardNone = 0;
constexpr uint32_t kDiscardTransparent = 1;
constexpr uint32_t kDiscardBlack = 2;

// Masking first keeps other state bits out of the comparison. A pattern that matches none of the
// three tests counts as no test.
uint32_t AlphaTestFunction(uint32_t state_bits) {
    switch (state_bits & kStateAlphaTest) {
        case kStateAlphaAboveZero: return kAlphaTestAboveZero;
        case kStateAlphaBelowHalf: return kAlphaTestBelowHalf;
        case kStateAlphaAtLeastHalf: return kAlphaTestAtLeastHalf;
        default: return kAlphaTestNone;
    }
}

}  // namespace

// The type is not range-checked, so callers must pass at most kLastShaderType. The reference
// points into a constant table and stays valid.
const vk_shader_program& vk_shader_type_program(vk_shader_type type) { return kPrograms[type]; }

bool vk_shader_type_has_fog_variant(vk_shader_type type) {
    // The sun receiver draws only into unfogged light: it has no fog twin.
    return type == kShaderLight || type == kShaderLinearLight ||
           (type >= kShaderSingleTexture && type < kShaderCsmShadow);
}

// The span views a constant table, so it may be kept. The layout number must be below
// kVertexLayoutCount; it is not checked here.
std::span<const vk_vertex_attribute> vk_vertex_layout(uint8_t layout) {
    const VertexLayout& entry = kVertexLayouts[layout];
    return {entry.attributes.data(), entry.count};
}

bool vk_uses_alpha_to_coverage(const vk_pipeline_def& def, const vk_scene_spec_inputs& inputs) {
    // Coverage can only express partial alpha when a pixel has several samples, and without an
    // alpha test there is nothing to convert.
    return inputs.alpha_to_coverage_allowed && inputs.raster_samples != VK_SAMPLE_COUNT_1_BIT &&
           AlphaTestFunction(def.state_bits) != kAlphaTestNone;
}

vk_scene_spec_words vk_scene_spec_constants(const vk_pipeline_def& def, const vk_scene_spec_inputs& inputs) {
    // Words start at zero, so a constant that is skipped below reads as zero in the shader.
    vk_scene_spec_words words{};
    vk_spec_writer<kSceneSpecConstantCount> w{words};
    const uint32_t alpha_test = AlphaTestFunction(def.state_bits);
    // Only the two half tests need a threshold of 0.5; the above-zero test compares with 0.
    const bool half_test = alpha_test == kAlphaTestBelowHalf || alpha_test == kAlphaTestAtLeastHalf;
    w.Unsigned(kSpecAlphaTestFunc, alpha_test);
    w.Float(kSpecAlphaTestValue, half_test ? kHalfAlpha : 0.0f);
    w.Float(kSpecDepthFragment, kDepthFragmentAlpha);
    w.Unsigned(kSpecAlphaToCoverage, vk_uses_alpha_to_coverage(def, inputs));
    // Black is left out because its type number, 0, is already the value written for every other
    // shader. White, green and red pass 1, 2 and 3.
    const bool single_color = def.shader_type >= kShaderSingleColorWhite && def.shader_type <= kShaderSingleColorRed;
    w.Unsigned(kSpecColorMode, single_color ? uint32_t(def.shader_type) : 0u);
    // For shaders other than the two light types the flag is dropped, whatever the definition
    // holds.
    const bool light = def.shader_type == kShaderLight || def.shader_type == kShaderLinearLight;
    w.Unsigned(kSpecAbsLight, light && def.abs_light);
    // The bound protects the table read from a type number past the end.
    w.Unsigned(kSpecTexMode, def.shader_type <= kLastShaderType ? kPrograms[def.shader_type].tex_mode : 0);
    // Discarding is enabled only with multisampling. Alpha blending may drop transparent fragments
    // and additive blending black ones, as neither changes the target; any other blend keeps every
    // fragment.
    if (def.allow_discard && inputs.raster_samples != VK_SAMPLE_COUNT_1_BIT) {
        const uint32_t blend = def.state_bits & kStateBlendBits;
        w.Unsigned(kSpecDiscardMode, blend == kBlendAlpha ? kDiscardTransparent
                                     : blend == kBlendAdd ? kDiscardBlack
                                                          : kDiscardNone);
    }
    // The byte range maps to 0 through 1, so 51 becomes 0.2.
    w.Float(kSpecIdentityColor, def.identity_color / kByteScale);
    w.Float(kSpecIdentityAlpha, def.identity_alpha / kByteScale);
    // An adjustment left in a definition without the fog variant has no effect.
    w.Unsigned(kSpecFogAdjust, def.fog_variant ? uint32_t(def.acff) : 0);
    w.Unsigned(kSpecDepthFade, def.depth_fade != 0);
    return words;
}

std::optional<VkBlendFactor> vk_source_blend_factor(uint32_t state_bits) {
    static constexpr VkBlendFactor kFactors[] = {
        VK_BLEND_FACTOR_ZERO,
        VK_BLEND_FACTOR_ONE,
        VK_BLEND_FACTOR_DST_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
        VK_BLEND_FACTOR_DST_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
        VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
    };
    // The field holds the table position plus one: 1 selects ZERO and 5 selects SRC_ALPHA. Zero
    // means no factor was set and, like values above 9, gives no result.
    const uint32_t bits = state_bits & kStateSourceBlend;
    if (bits < 1 || bits > std::size(kFactors)) return std::nullopt;
    return kFactors[bits - 1];
}

std::optional<VkBlendFactor> vk_dest_blend_factor(uint32_t state_bits) {
    static constexpr VkBlendFactor kFactors[] = {
        VK_BLEND_FACTOR_ZERO,      VK_BLEND_FACTOR_ONE,
        VK_BLEND_FACTOR_SRC_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
        VK_BLEND_FACTOR_DST_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
    };
    // The destination field sits four bits up. A field of 0x60 becomes 6 and selects entry 5,
    // ONE_MINUS_SRC_ALPHA.
    constexpr uint32_t kDestShift = 4;
    const uint32_t bits = (state_bits & kStateDestBlend) >> kDestShift;
    if (bits < 1 || bits > std::size(kFactors)) return std::nullopt;
    return kFactors[bits - 1];
}

// A mirrored view reverses the winding of triangles on screen, so front and back swap to keep the
// same side visible. A value outside the enumeration gives no result.
std::optional<VkCullModeFlags> vk_cull_mode(vk_face_culling culling, bool mirror) {
    switch (culling) {
        case vk_face_culling::kFrontSided: return mirror ? VK_CULL_MODE_FRONT_BIT : VK_CULL_MODE_BACK_BIT;
        case vk_face_culling::kBackSided: return mirror ? VK_CULL_MODE_BACK_BIT : VK_CULL_MODE_FRONT_BIT;
        case vk_face_culling::kTwoSided: return VK_CULL_MODE_NONE;
    }
    return std::nullopt;
}

vk_stencil_rule vk_shadow_phase_stencil(vk_shadow_phase phase, vk_face_culling culling) {
    switch (phase) {
        case vk_shadow_phase::kCountVolumes: {
            // Front-sided volumes add one and the others subtract one, so a pixel behind a front
            // face but not its back face ends at 1. Both operations clamp: a decrement at 0 stays
            // 0, so with a stencil cleared to zero the increments must be drawn first.
            const VkStencilOp op = culling == vk_face_culling::kFrontSided ? VK_STENCIL_OP_INCREMENT_AND_CLAMP
                                                                           : VK_STENCIL_OP_DECREMENT_AND_CLAMP;
            return {op, VK_COMPARE_OP_ALWAYS, 0, false};
        }
        // Draws where the count differs from 0 and leaves the count unchanged.
        case vk_shadow_phase::kDarken: return {VK_STENCIL_OP_KEEP, VK_COMPARE_OP_NOT_EQUAL, 0, true};
        // Replaces the stencil with the reference value 1 and writes no colour.
        case vk_shadow_phase::kMark: return {VK_STENCIL_OP_REPLACE, VK_COMPARE_OP_ALWAYS, 1, false};
        // Passes where the stencil differs from 1, so pixels set to 1 by kMark are left out.
        case vk_shadow_phase::kDarkenMarked: return {VK_STENCIL_OP_KEEP, VK_COMPARE_OP_NOT_EQUAL, 1, true};
        case vk_shadow_phase::kClearStencil: return {VK_STENCIL_OP_ZERO, VK_COMPARE_OP_ALWAYS, 0, false};
        case vk_shadow_phase::kNone: break;
    }
    // Without a shadow phase the stencil test passes everywhere, changes nothing and lets colour
    // through.
    return {VK_STENCIL_OP_KEEP, VK_COMPARE_OP_ALWAYS, 0, true};
}

VkPrimitiveTopology vk_topology(vk_primitives primitives) {
    switch (primitives) {
        case vk_primitives::kTriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        case vk_primitives::kLineList: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case vk_primitives::kPointList: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

VkColorComponentFlags vk_color_write_mask(const vk_pipeline_def& def) {
    constexpr VkColorComponentFlags kRgb =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT;
    // The shadow phase is asked first, so a phase that only updates the stencil hides colour for
    // every shader type.
    if (!vk_shadow_phase_stencil(def.shadow_phase, def.face_culling).writes_color) return 0;
    if (def.shader_type == kShaderDepthFragment) return 0;
    // The target's alpha is left as it was under liquid surfaces.
    if (def.shader_type == kShaderLiquid) return kRgb;
    return kRgb | VK_COLOR_COMPONENT_A_BIT;
}

VkCompareOp vk_depth_compare(uint32_t state_bits, vk_pass_kind variant) {
    // Equality does not depend on which way depth runs, so it is decided before the pass.
    if (state_bits & kStateDepthEqual) return VK_COMPARE_OP_EQUAL;
    // The sun's cascades keep forward depth; every other pass is reversed.
    return variant == kPassCsmShadow ? VK_COMPARE_OP_LESS_OR_EQUAL : VK_COMPARE_OP_GREATER_OR_EQUAL;
}

// A depth-fragment pipeline writes no colour and exists for its depth, so the depth write bit is
// added even if the definition lacks it. The definition itself is unchanged, and so is its
// comparison with others.
uint32_t vk_pipeline_state_bits(const vk_pipeline_def& def) {
    return def.shader_type == kShaderDepthFragment ? def.state_bits | kStateDepthWrite : def.state_bits;
}

// Only the main kind is promoted. A screen map pass keeps its own variant even when the flag is
// set.
vk_pass_kind vk_pipeline_variant(vk_pass_kind kind, bool main_load_pass_open) {
    return kind == kPassMain && main_load_pass_open ? kPassMainLoad : kind;
}
