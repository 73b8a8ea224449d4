/*
 * Turns a raster shader into one tracer material by starting from defaults and adding to them step
 * by step. Cull mode, sort and sky come first, then guesses from the shader's name and surface
 * flags, then each active stage with its alpha test, blending, constant colour and images. The
 * texture is settled after all stages have been seen, and overrides are applied last. Most steps
 * add flags or move a figure in one direction, so evidence from several stages adds up.
 */
#include <algorithm>
#include <span>
#include <string_view>

#include "base/text/text.h"
#include "renderer/common/images/image.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shaders/state_bits.h"
#include "renderer/rtx/scene/builders.h"
#include "renderer/rtx/scene/geometry.h"
#include "renderer/rtx/settings/rt_setting.h"

// How a shader of the raster renderer becomes a material of the tracer: its cull mode, sort, sky flag and
// stages, and, when the heuristics are on, words in its own and its images' names.

namespace {

constexpr float kDefaultEmissiveScale = 1;
constexpr float kDefaultKeywordBoost = 1;
constexpr float kSkyMinEmissiveScale = 2;
constexpr float kAdditiveMinEmissiveScale = 1.5f;
// The smallest step above zero for an alpha stored in a byte.
constexpr float kCutoffGreaterThanZero = 1.0f / 255;
constexpr float kCutoffHalf = 0.5f;
constexpr float kColorByteScale = 255;

// Heuristic figures.
constexpr float kMetalStepsMetallic = 0.85f, kMetalStepsRoughness = 0.35f;
constexpr float kSlickMaxRoughness = 0.2f;
constexpr float kMetalNameMetallic = 0.75f, kMetalNameMaxRoughness = 0.4f;
constexpr float kGlassMaxRoughness = 0.08f;
constexpr float kMaskedNameCutoff = 0.5f;
constexpr float kNormalMapMaxRoughness = 0.75f;
constexpr float kMetalImageMetallic = 0.9f;
constexpr float kRoughImageMaxRoughness = 0.6f;
constexpr float kDecalMaxRoughness = 0.55f;
constexpr float kParticleMinRoughness = 0.7f;

using Words = std::span<const std::string_view>;
constexpr std::string_view kDecalShaderWords[] = {"decal", "mark", "bullet", "scorch"};
constexpr std::string_view kEffectShaderWords[] = {"particle", "smoke", "spark", "muzzle",
                                                   "trail",    "flare", "rail",  "plasma"};
constexpr std::string_view kMaskedShaderWords[] = {"grate", "fence", "foliage"};
constexpr std::string_view kNormalImageWords[] = {"_n", "normal"};
constexpr std::string_view kHdrImageWords[] = {".hdr", ".exr"};
constexpr std::string_view kMetalImageWords[] = {"metal", "_m"};
constexpr std::string_view kRoughImageWords[] = {"rough", "gloss"};
constexpr std::string_view kGlowImageWords[] = {"glow", "emissive", "light"};
constexpr std::string_view kDecalImageWords[] = {"decal", "mark", "scorch"};
constexpr std::string_view kEffectImageWords[] = {"particle", "smoke", "spark", "muzzle", "trail", "flare", "rail"};

// Passes the bare pointer and drops the length, so `word` must be a whole null-terminated literal
// like those in the tables, not part of a longer string.
bool NameContains(const char* name, std::string_view word) { return vk_rt_name_contains(name, word.data()); }

bool NameContainsAny(const char* name, Words words) {
    return std::ranges::any_of(words, [&](std::string_view word) { return NameContains(name, word); });
}

// This and the two helpers below move a value in one direction only, so several matching words can
// apply in any order and the strictest one holds.
void LimitRoughness(vk_rt_material& m, float most) { m.roughness = std::min(m.roughness, most); }
void RaiseRoughness(vk_rt_material& m, float least) { m.roughness = std::max(m.roughness, least); }
void RaiseMetallic(vk_rt_material& m, float least) { m.metallic = std::max(m.metallic, least); }

void TakeCullMode(const Shader& shader, vk_rt_material& m) {
    switch (shader.cullType) {
        case CullType::kTwoSided: m.flags |= RT_MAT_TWO_SIDED; break;
        case CullType::kBackSided: m.flags |= RT_MAT_BACK_SIDED; break;
        // Every other cull type counts as front-sided, so exactly one of the three flags is added.
        default: m.flags |= RT_MAT_FRONT_SIDED; break;
    }
}

void TakeSortAndSky(const Shader& shader, vk_rt_material& m) {
    if (shader.sort > kSortOpaque) m.flags |= RT_MAT_TRANSLUCENT;
    if (shader.sort == kSortDecal) m.flags |= RT_MAT_DECAL;
    if (shader.isSky || (shader.surfaceFlags & kSurfaceSky)) {
        m.emission = {1, 1, 1};
        m.flags |= RT_MAT_EMISSIVE | RT_MAT_SKY;
        // Lifts a smaller scale to 2 but keeps a larger one, such as 3 from rtx_rt_emissive_scale.
        m.emissiveScale = std::max(m.emissiveScale, kSkyMinEmissiveScale);
    }
}

void GuessFromShader(const Shader& shader, vk_rt_material& m) {
    if (shader.surfaceFlags & kSurfaceMetalSteps) {
        // Plain assignments, so they must come before the limits below, which would otherwise be
        // overwritten. A slick metal-steps surface goes from roughness 0.35 to 0.2, and "metal" in
        // its name then changes neither that nor the metallic 0.85.
        m.metallic = kMetalStepsMetallic;
        m.roughness = kMetalStepsRoughness;
    }
    if (shader.surfaceFlags & kSurfaceSlick) LimitRoughness(m, kSlickMaxRoughness);
    if (NameContains(shader.name, "metal")) {
        RaiseMetallic(m, kMetalNameMetallic);
        LimitRoughness(m, kMetalNameMaxRoughness);
    }
    if (NameContains(shader.name, "glass")) {
        m.flags |= RT_MAT_TRANSLUCENT;
        LimitRoughness(m, kGlassMaxRoughness);
    }
    if (NameContainsAny(shader.name, kDecalShaderWords)) m.flags |= RT_MAT_DECAL;
    if (NameContainsAny(shader.name, kEffectShaderWords)) m.flags |= kRtMatEffectProxy;
    if (NameContainsAny(shader.name, kMaskedShaderWords)) {
        m.flags |= RT_MAT_MASKED;
        m.alphaCutoff = std::max(m.alphaCutoff, kMaskedNameCutoff);
    }
}

// The word groups are tested independently, so one image can match several and gather the effects
// of each.
void GuessFromImage(const Image& image, float keyword_boost, vk_rt_material& m) {
    if (!image.name || !image.name[0]) return;
    if (NameContainsAny(image.name, kNormalImageWords)) {
        // Assigned, not merged: among several matching images the last one decides the hint.
        m.normalHint = NameContainsAny(image.name, kHdrImageWords) ? kRtColorSpaceHdr : kRtColorSpaceLinear;
        LimitRoughness(m, kNormalMapMaxRoughness);
    }
    if (NameContainsAny(image.name, kMetalImageWords)) RaiseMetallic(m, kMetalImageMetallic);
    if (NameContainsAny(image.name, kRoughImageWords)) LimitRoughness(m, kRoughImageMaxRoughness);
    if (NameContainsAny(image.name, kGlowImageWords)) {
        m.flags |= RT_MAT_EMISSIVE;
        // Raises each channel to at least 1, so a glow works even where the material had no
        // emission, and a stronger one is kept.
        for (float& c : m.emission) c = std::max(c, 1.0f);
        m.emissiveScale = std::max(m.emissiveScale, keyword_boost);
    }
    if (NameContainsAny(image.name, kDecalImageWords)) m.flags |= RT_MAT_DECAL;
    if (NameContainsAny(image.name, kEffectImageWords)) m.flags |= kRtMatEffectProxy;
}

void TakeAlphaTest(uint32_t state_bits, vk_rt_material& m) {
    const uint32_t test = state_bits & GLS_ATEST_BITS;
    // No test gives 0 and leaves the material unmasked; the greater-than-zero test gives 1 / 255,
    // and any other test gives 0.5.
    const float cutoff = test == GLS_ATEST_GT_0 ? kCutoffGreaterThanZero : test ? kCutoffHalf : 0;
    if (cutoff > 0) {
        m.flags |= RT_MAT_MASKED;
        // The highest cutoff of all stages wins, so a 0.5 from one stage is not weakened by a 1 /
        // 255 from another.
        m.alphaCutoff = std::max(m.alphaCutoff, cutoff);
    }
    // This test shares the cutoff of 0.5 with others, so the flag is what tells it apart.
    if (test == GLS_ATEST_LT_80) m.flags |= RT_MAT_ALPHA_LT128;
}

/// A texture that carries the surface's own colour, not its lighting.
bool IsColorSource(const PassTexture& bundle) {
    const Image* image = bundle.images[0];
    return bundle.coordSource != CoordSource::kLightmap && bundle.lightmap == kNotALightmap &&
           !(image && (image->flags & kImageLightmap));
}

/// The textures chosen from the stages: the first colour source, and the first image of any kind.
struct TextureChoice {
    const Image* candidate = nullptr;
    const Image* fallback = nullptr;
};

void TakeStage(const ShaderPass& stage, bool heuristics, float keyword_boost, TextureChoice& choice,
               vk_rt_material& m) {
    TakeAlphaTest(stage.stateBits, m);
    if ((stage.stateBits & kBlendBits) == kBlendAdd) {
        m.flags |= RT_MAT_EMISSIVE;
        m.emissiveScale = std::max(m.emissiveScale, kAdditiveMinEmissiveScale);
    }
    // A stage with a count of 0 still has its first bundle looked at, and the upper bound keeps
    // the index inside the array.
    const int bundles = std::clamp(stage.bundleCount, 1, int(kMaxPassTextures));
    for (int b = 0; b < bundles; ++b) {
        const PassTexture& bundle = stage.bundles[b];
        const Image* image = bundle.images[0];
        // Recorded before the colour-source test, so a shader with nothing but lightmaps still
        // ends up with a texture.
        if (image && !choice.fallback) choice.fallback = image;
        if (!IsColorSource(bundle)) continue;
        if (image && !choice.candidate) choice.candidate = image;
        // Needs no image. A later stage's constant replaces an earlier one; bytes 255, 128, 0, 255
        // become about 1, 0.5, 0, 1.
        if (stage.colors[b].colorSource == ColourSource::kConstant) {
            const ByteColor& c = stage.colors[b].constant;
            m.baseColor = {c[0] / kColorByteScale, c[1] / kColorByteScale, c[2] / kColorByteScale,
                           c[3] / kColorByteScale};
        }
        // Reached for colour sources only, so a lightmap whose name contains "light" does not make
        // the surface glow.
        if (heuristics && image) GuessFromImage(*image, keyword_boost, m);
    }
}

uint32_t ColorSpaceOf(const Image& image) {
    const bool srgb = image.format == TextureFormat::kSrgb8 || image.format == TextureFormat::kSrgb8Alpha8;
    // An sRGB format is decoded by the sampler, so its texels arrive linear; reporting it as sRGB
    // here would have them converted twice.
    if (srgb || image.colorClass == ImageColorClass::kLinear || image.colorClass == ImageColorClass::kData) {
        return kRtColorSpaceLinear;
    }
    if (image.name && NameContainsAny(image.name, kHdrImageWords)) return kRtColorSpaceHdr;
    return kRtColorSpaceSrgb;
}

void TakeTexture(const TextureChoice& choice, vk_rt_material& m) {
    const Image* image = choice.candidate ? choice.candidate : choice.fallback;
    if (!image) {
        m.baseColorSpace = m.emissiveColorSpace = kRtColorSpaceSrgb;
        m.textureIndex = kRtNoTexture;
        return;
    }
    m.baseColorSpace = m.emissiveColorSpace = ColorSpaceOf(*image);
    // An image with a negative index gives no texture, though its colour space has been taken over
    // above.
    m.textureIndex = image->index >= 0 ? image->index : kRtNoTexture;
}

}  // namespace

// Null is allowed: the material then keeps the defaults under the name "<null>" and still goes
// through the overrides. Otherwise the shader returned by Drawn() supplies everything, the name
// included.
void vk_rt_translate_material(const Shader* shader, vk_rt_material& m) {
    if (shader) shader = &shader->Drawn();
    vk_rt_default_material(m, rtx_setting_at_least("rtx_rt_emissive_scale", 0, kDefaultEmissiveScale));
    B_strncpyz(m.name, shader ? shader->name : "<null>", sizeof m.name);
    const bool heuristics = rtx_setting_on("rtx_rt_material_heuristics");
    const float keyword_boost =
        heuristics ? rtx_setting_at_least("rtx_rt_emissive_keyword_boost", 0, kDefaultKeywordBoost) : 1;

    if (shader) {
        TakeCullMode(*shader, m);
        TakeSortAndSky(*shader, m);
        if (heuristics) GuessFromShader(*shader, m);
        TextureChoice choice;
        for (const ShaderPass& stage : shader->stages) {
            if (!stage.active) continue;
            ++m.stageCount;
            TakeStage(stage, heuristics, keyword_boost, choice, m);
        }
        // Has to follow the stage loop, because an image name in any stage can set the decal flag.
        if (m.flags & RT_MAT_DECAL) LimitRoughness(m, kDecalMaxRoughness);
        if (m.flags & RT_MAT_PARTICLE) RaiseRoughness(m, kParticleMinRoughness);
        TakeTexture(choice, m);
    }
    // Placed after every step here that can raise the cutoff, and before the overrides, whose
    // values it does not touch.
    if (m.flags & RT_MAT_MASKED) m.alphaCutoff = std::clamp(m.alphaCutoff, 0.0f, 1.0f);
    vk_rt_apply_material_overrides(m);
}
