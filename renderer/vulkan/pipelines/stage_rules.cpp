// Which program draws a stage, and whether fog can be drawn inside the stages. Decisions from the shader alone.

#include "abi/world/contents.h"
#include "renderer/common/shaders/state_bits.h"
#include "renderer/vulkan/pipelines/stage_pipelines.h"

namespace {

/// A stage reads the fog image in slot 4, the fifth descriptor set.
constexpr uint32_t kSetsForFog = 5;

/// The multi-texture modes, in the order the merge numbers them.
constexpr vk_multitexture_mode kFirstColorLayerMode = 9;
// Modes 6 to 15 are ten values, the length of both program tables below. The index is the mode
// less 6, so mode 9 picks entry 3.
constexpr vk_multitexture_mode kLastMode = 15;

/// The program of a third bundle's mode; modes 6..8 combine without per-bundle colours.
constexpr vk_shader_type kTripleTypes[] = {
    vk_shader_type(32), vk_shader_type(34), vk_shader_type(36), vk_shader_type(54), vk_shader_type(52),
    vk_shader_type(56), vk_shader_type(58), vk_shader_type(60), vk_shader_type(62), vk_shader_type(64),
};
// Indexed like the triple table and ordered by mode, not by type number: mode 9 gives type 40 and
// mode 10 gives type 38.
constexpr vk_shader_type kDoubleTypes[] = {
    vk_shader_type(26), vk_shader_type(28), vk_shader_type(30), vk_shader_type(40), vk_shader_type(38),
    vk_shader_type(42), vk_shader_type(44), vk_shader_type(46), vk_shader_type(48), vk_shader_type(50),
};
constexpr uint32_t kTripleMask = kAttribColor0 | kAttribTexCoord0 | kAttribTexCoord1 | kAttribTexCoord2;
// From mode 9 on, bundles 1 and 2 bring their own colours, so the mask grows from 0x72 to 0x7E.
constexpr uint32_t kTripleLayersMask = kTripleMask | kAttribColor1 | kAttribColor2;
constexpr uint32_t kDoubleMask = kAttribColor0 | kAttribTexCoord0 | kAttribTexCoord1;
constexpr uint32_t kDoubleLayersMask = kDoubleMask | kAttribColor1;
constexpr uint32_t kSingleMask = kAttribColor0 | kAttribTexCoord0;

// The lighter programs, which take no vertex colour.
constexpr vk_shader_type kSingleIdentity = vk_shader_type(12);
constexpr vk_shader_type kSingleEntity = vk_shader_type(16);
constexpr vk_shader_type kDoubleIdentityAdd = vk_shader_type(18);
constexpr vk_shader_type kDoubleIdentityModulate = vk_shader_type(20);
constexpr vk_shader_type kDoubleFixedAdd = vk_shader_type(22);
constexpr vk_shader_type kDoubleFixedModulate = vk_shader_type(24);
/// The last type that has an "+env" twin after it.
constexpr uint32_t kLastEnvPlainType = 63;

constexpr uint8_t kOpaqueAlphaByte = 0xFF;

// Alpha generators by the number the merge compares them with.
bool AlphaUnset(AlphaSource source) { return source == AlphaSource::kIdentity; }
bool AlphaSkipped(AlphaSource source) { return source == AlphaSource::kSkip; }
bool AlphaPlain(AlphaSource source) { return AlphaUnset(source) || AlphaSkipped(source); }

uint32_t BlendByte(const ShaderPass& stage) { return stage.stateBits & kBlendBits; }

// The two blend factors sit in separate bit fields, so each is masked out before it is compared.
// Only factors taken from the framebuffer's colour or alpha count.
bool ReadsDestination(uint32_t bits) {
    const uint32_t source = bits & GLS_SRCBLEND_BITS, dest = bits & GLS_DSTBLEND_BITS;
    return source == GLS_SRCBLEND_DST_COLOR || source == GLS_SRCBLEND_ONE_MINUS_DST_COLOR ||
           source == GLS_SRCBLEND_DST_ALPHA || source == GLS_SRCBLEND_ONE_MINUS_DST_ALPHA ||
           dest == GLS_DSTBLEND_DST_ALPHA || dest == GLS_DSTBLEND_ONE_MINUS_DST_ALPHA;
}

/// Fog drawn inside several stages looks right only when none reads what is already there, and every later
/// translucent stage fades with the fog.
bool StagesFadeTogether(const Shader& shader) {
    // This test includes the first stage, while the fade test below starts at the second.
    for (const ShaderPass& stage : shader.stages) {
        if (ReadsDestination(stage.stateBits)) return false;
    }
    for (size_t i = 1; i < shader.stages.size(); ++i) {
        const uint32_t blend = BlendByte(shader.stages[i]);
        // Additive stages pass without a fade of their own, because vk_fog_blends_into_stages
        // gives them one once this returns true.
        if ((blend == kBlendAlpha || blend == kBlendPremultiplied) && shader.stages[i].fogAdjust == FogAdjust::kNone) {
            return false;
        }
    }
    return true;
}

vk_stage_program Program(vk_shader_type type, uint32_t mask) { return {type, mask, 0, 0}; }

// One colour byte and one alpha byte stand in for vertex colours. With a light byte of 128 the
// colour is 128; the alpha is 255 for kIdentity and 128 for any other source.
vk_stage_program WithIdentityBytes(vk_stage_program program, AlphaSource alpha, int identity_light_byte) {
    program.identity_color = uint8_t(identity_light_byte);
    program.identity_alpha = AlphaUnset(alpha) ? kOpaqueAlphaByte : uint8_t(identity_light_byte);
    return program;
}

/// Two bundles drawn without vertex colours, when both generators allow it.
bool LighterDouble(const ShaderPass& stage, vk_multitexture_mode mode, int identity_light_byte,
                   vk_stage_program& program) {
    const PassColor& first = stage.colors[0];
    const PassColor& second = stage.colors[1];
    // The caller passes modes 6 to 8 only, so modes 7 and 8 both take the additive programs.
    const bool modulate = mode == kModulateMode;
    if (first.colorSource == ColourSource::kIdentity && second.colorSource == ColourSource::kIdentity &&
        AlphaSkipped(first.alphaSource) && AlphaSkipped(second.alphaSource)) {
        program = Program(modulate ? kDoubleIdentityModulate : kDoubleIdentityAdd, kAttribTexCoord0 | kAttribTexCoord1);
        return true;
    }
    // The alpha sources must match, since the program carries a single alpha byte for both
    // bundles.
    if (first.colorSource == ColourSource::kIdentityLighting && second.colorSource == ColourSource::kIdentityLighting &&
        first.alphaSource == second.alphaSource && AlphaPlain(first.alphaSource)) {
        program = WithIdentityBytes(
            Program(modulate ? kDoubleFixedModulate : kDoubleFixedAdd, kAttribTexCoord0 | kAttribTexCoord1),
            first.alphaSource, identity_light_byte);
        return true;
    }
    return false;
}

// Writes `program` only when it returns true. A colour source outside the three cases needs vertex
// colours and so the full program.
bool LighterSingle(const ShaderPass& stage, int identity_light_byte, vk_stage_program& program) {
    const PassColor& color = stage.colors[0];
    switch (color.colorSource) {
        case ColourSource::kIdentity:
            if (!AlphaSkipped(color.alphaSource)) return false;
            program = Program(kSingleIdentity, kAttribTexCoord0);
            return true;
        case ColourSource::kIdentityLighting:
            if (!AlphaPlain(color.alphaSource)) return false;
            program = WithIdentityBytes(Program(kShaderSingleTextureFixedColor, kAttribTexCoord0), color.alphaSource,
                                        identity_light_byte);
            return true;
        case ColourSource::kEntity:
            if (!AlphaPlain(color.alphaSource) && color.alphaSource != AlphaSource::kEntity) return false;
            program = Program(kSingleEntity, kAttribTexCoord0 | kAttribEntityColor);
            return true;
        default: return false;
    }
}

// Guards the table lookups: mode 0, 1 to 5 and anything above 15 are refused, which keeps the
// index within 0..9.
bool ValidMode(vk_multitexture_mode mode) { return mode >= kModulateMode && mode <= kLastMode; }

}  // namespace

bool vk_fog_blends_into_stages(Shader& shader, const vk_fog_blend_inputs& inputs) {
    // Without fog volumes no stage has to be checked or changed. Passed on as fog_blended, the
    // true result lets vk_choose_stage_program use the lighter programs whatever the fog
    // adjustments are.
    if (inputs.world_fog_volumes == 0) return true;
    if (inputs.max_bound_descriptor_sets < kSetsForFog) return false;
    if ((shader.contentFlags & kContentsFog) || shader.fogPass == FogPass::kNone) return false;
    const bool fade_together = StagesFadeTogether(shader);
    // A single stage is accepted even if it reads the destination, as it has no other stage to
    // agree with. Two or more must fade together.
    if (shader.stages.size() != 1 && !fade_together) return false;
    if (fade_together) {
        for (size_t i = 1; i < shader.stages.size(); ++i) {
            // The shader is changed only on this path, when the answer is going to be true; a
            // refused shader keeps its adjustments.
            if (BlendByte(shader.stages[i]) == kBlendAdd) shader.stages[i].fogAdjust = FogAdjust::kColorAndAlpha;
        }
    }
    return true;
}

vk_stage_program vk_choose_stage_program(const ShaderPass& stage, bool fog_blended, int identity_light_byte) {
    // A stage with no back-end record counts as one with no merged bundles and no second fog
    // adjustment.
    const BackendPass* backend = stage.backend;
    const vk_multitexture_mode second = backend ? backend->multitexture_mode[0] : kNoMultitexture;
    const vk_multitexture_mode third = backend ? backend->multitexture_mode[1] : kNoMultitexture;
    // The third bundle is tested first, because a stage that has one would also match the
    // two-bundle case. There are no lighter programs for three bundles.
    if (ValidMode(third)) {
        const uint32_t mask = third >= kFirstColorLayerMode ? kTripleLayersMask : kTripleMask;
        return Program(kTripleTypes[third - kModulateMode], mask);
    }
    const FogAdjust second_adjust = backend ? backend->second_fog_adjust : FogAdjust::kNone;
    vk_stage_program lighter{};
    if (ValidMode(second)) {
        // The lighter programs take no vertex colour, so they cannot carry a fog adjustment made
        // to the colours. When the stages blend fog themselves the adjustments do not matter;
        // otherwise neither bundle may have one.
        const bool may_lighten =
            fog_blended || (stage.fogAdjust == FogAdjust::kNone && second_adjust == FogAdjust::kNone);
        if (second < kFirstColorLayerMode && may_lighten &&
            LighterDouble(stage, second, identity_light_byte, lighter)) {
            return lighter;
        }
        const uint32_t mask = second >= kFirstColorLayerMode ? kDoubleLayersMask : kDoubleMask;
        // Reached by modes from 9 up and by lower modes whose generators need vertex colours. Mode
        // 9 gives type 40 with mask 0x36, mode 6 gives type 26 with mask 0x32.
        return Program(kDoubleTypes[second - kModulateMode], mask);
    }
    const bool may_lighten = fog_blended || stage.fogAdjust == FogAdjust::kNone;
    if (may_lighten && LighterSingle(stage, identity_light_byte, lighter)) return lighter;
    return Program(kShaderSingleTexture, kSingleMask);
}

bool vk_stage_computes_environment(const ShaderPass& stage, vk_shader_type type, bool lightmaps_packed) {
    if (stage.depthFragment || type < kShaderSingleTexture || type > kLastEnvPlainType) return false;
    int qualifying = 0;
    // The second bound keeps the index inside the bundle array even if bundleCount is larger.
    for (int b = 0; b < stage.bundleCount && b < kMaxPassTextures; ++b) {
        const PassTexture& bundle = stage.bundles[b];
        const bool packed_lightmap = lightmaps_packed && bundle.lightmap != kNotALightmap;
        if (bundle.modifiers.empty() && bundle.coordSource == CoordSource::kEnvironment && !packed_lightmap) {
            // The program computes coordinates for bundle 0 alone, so one more environment bundle
            // rules the whole stage out.
            if (b != 0) return false;
            ++qualifying;
        }
    }
    // Zero means that bundle 0 did not qualify, or that the stage has no bundles.
    return qualifying == 1;
}

// Call it once, and only on a type that vk_stage_computes_environment accepted: the twin is simply
// the next number, so a second call would step past it. Type 20 with mask 0x30 becomes type 21
// with mask 0x220.
void vk_promote_to_environment(vk_stage_program& program) {
    program.type = vk_shader_type(program.type + 1);
    program.attribute_mask = (program.attribute_mask & ~kAttribTexCoord0) | kAttribEnvironment;
}
