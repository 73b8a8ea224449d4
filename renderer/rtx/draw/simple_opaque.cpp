#include "renderer/rtx/draw/simple_opaque.h"

#include "abi/world/contents.h"
#include "renderer/common/images/image.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/vulkan/draw/shader_records.h"
#include "renderer/vulkan/pipelines/stage_pipelines.h"

namespace {

/// The state bits that must be exactly depth writes: no blending, no alpha test, no line mode, depth test on.
constexpr uint32_t kPlainStateMask = 0x3fff;
constexpr uint32_t kPlainState = GLS_DEPTHMASK_TRUE;
constexpr uint8_t kOpaqueAlpha = 255;

bool ShaderIsPlain(const Shader& shader) {
    return !shader.remapped && shader.sort == kSortOpaque && !shader.isSky && !(shader.surfaceFlags & kSurfaceSky) &&
           !shader.polygonOffset && shader.deforms.empty() && !shader.hasScreenMap && shader.stages.size() == 1 &&
           shader.stages[0].active;
}

/// One texture, or a texture modulated by a second one; never a third.
bool BundlesArePlain(const ShaderPass& stage) {
    const vk_multitexture_mode second =
        stage.backend ? stage.backend->multitexture_mode[0] : vk_multitexture_mode::kNone;
    const vk_multitexture_mode third =
        stage.backend ? stage.backend->multitexture_mode[1] : vk_multitexture_mode::kNone;
    if (third != vk_multitexture_mode::kNone) return false;
    if (stage.bundleCount == 1) return second == vk_multitexture_mode::kNone;
    return stage.bundleCount == 2 && second == vk_multitexture_mode::kModulate;
}

bool StageIsPlain(const ShaderPass& stage) {
    return !stage.depthFragment && (stage.stateBits & kPlainStateMask) == kPlainState && BundlesArePlain(stage);
}

bool IsLightmapBundle(const PassTexture& bundle) {
    return bundle.coordSource == CoordSource::kLightmap || bundle.lightmap != kNotALightmap ||
           (bundle.images[0]->flags & kImageLightmap);
}

bool ColourIsUnlit(ColourSource source) {
    return source == ColourSource::kIdentityLighting || source == ColourSource::kIdentity;
}

bool AlphaIsOpaque(const PassColor& color) {
    return color.alphaSource == AlphaSource::kIdentity || color.alphaSource == AlphaSource::kSkip;
}

/// A single still image sampled at the surface's own coordinates, coloured only by a constant or by nothing.
bool BundleIsPlain(const PassTexture& bundle, const PassColor& color, bool* lightmap) {
    if (!bundle.images[0] || bundle.frameCount > 1 || !bundle.modifiers.empty() || bundle.isVideo ||
        bundle.samplesScreen)
        return false;
    *lightmap = IsLightmapBundle(bundle);
    if (*lightmap) {
        return bundle.coordSource == CoordSource::kLightmap && ColourIsUnlit(color.colorSource) && AlphaIsOpaque(color);
    }
    const bool colour = ColourIsUnlit(color.colorSource) || color.colorSource == ColourSource::kConstant;
    const bool alpha =
        AlphaIsOpaque(color) || (color.alphaSource == AlphaSource::kConstant && color.constant.a == kOpaqueAlpha);
    return bundle.coordSource == CoordSource::kTexture && colour && alpha;
}

}  // namespace

bool RB_ShaderIsSimpleOpaque(const Shader* shader) {
    if (!shader || !ShaderIsPlain(*shader)) return false;
    const ShaderPass& stage = shader->stages[0];
    if (!StageIsPlain(stage)) return false;
    // A texture with its lightmap counts: most of a map is drawn that way.
    int textures = 0;
    for (int b = 0; b < stage.bundleCount; ++b) {
        bool lightmap = false;
        if (!BundleIsPlain(stage.bundles[b], stage.colors[b], &lightmap)) return false;
        if (!lightmap) ++textures;
    }
    return textures == 1;
}

bool RB_ShaderIsSimpleOpaque(const Shader& shader) { return RB_ShaderIsSimpleOpaque(&shader); }
