/*
 * Builds the shader draft that the script parsers fill and R_FinalizeShader completes. Stages are
 * appended one at a time, while the coordinate modifiers live in a table inside the draft, one row
 * per stage, and the textures hold spans into it. For a shader without a script, stages are added
 * here according to its lightmap index.
 */
#include "renderer/common/shaders/draft.h"

#include "base/text/text.h"
#include "renderer/common/images/image.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/lightmaps.h"

namespace {

/// r_picmipFilter
enum PicmipFolderBit { kPicmipTextures = 1, kPicmipModels = 2, kPicmipSprites = 4, kPicmipInterface = 8 };

// Four of these folders share the interface bit, so a filter of 8 covers them together.
constexpr struct {
    std::string_view folder;
    PicmipFolderBit bit;
} kPicmipFolders[] = {
    {"textures", kPicmipTextures}, {"models", kPicmipModels},  {"sprites", kPicmipSprites}, {"gfx", kPicmipInterface},
    {"icons", kPicmipInterface},   {"menu", kPicmipInterface}, {"ui", kPicmipInterface},    {"fonts", kPicmipInterface},
};

void AddLightmapStage(ShaderDraft& draft) {
    // The index is used directly, so the special lightmap values must be sorted out beforehand, as
    // the switch in R_AddImplicitStages does.
    Image* lightmap = lightmaps.images[draft.shader.lightmapIndex];
    PassTexture& texture = draft.AddStage(lightmap, ColourSource::kIdentity, GLS_DEPTHMASK_TRUE).bundles[0];
    texture.lightmap = kOwnLightmap;
    texture.coordSource = CoordSource::kLightmap;
}

}  // namespace

ShaderDraft::ShaderDraft(std::string_view name, int lightmap) {
    B_strncpyz(shader.name, name);
    // R_FinalizeShader may reset lightmapIndex later, while lightmapKey keeps the requested value.
    shader.lightmapKey = shader.lightmapIndex = lightmap;
    noPicmip = !R_PicmipAllowedForPath(name);
}

uint32_t ShaderDraft::ImageLoadFlags() const {
    return (noMipmaps ? 0 : uint32_t{kImageMipmapped}) | (noPicmip ? 0 : uint32_t{kImagePicmip});
}

ShaderPass& ShaderDraft::AddStage(Image* image, ColourSource color, uint32_t stateBits) {
    stages.push_back({.active = true, .stateBits = stateBits});
    ShaderPass& stage = stages.back();
    stage.bundles[0].images[0] = image;
    stage.bundles[0].coordSource = CoordSource::kTexture;
    stage.colors[0].colorSource = color;
    return stage;
}

CoordModifier& ShaderDraft::AddModifier(PassTexture& texture) {
    // The stage being parsed is not in the list yet, so its row is the current stage count. Adding
    // the stage first would make its modifiers use the next row.
    texture.modifiers = std::span(modifiers_[stages.size()]).first(texture.modifiers.size() + 1);
    return texture.modifiers.back();
}

bool R_PicmipAllowedForPath(std::string_view name) {
    const int filter = r_picmipFilter->integer;
    if (filter <= 0) return true;
    const size_t slash = name.find_first_of("/\\");
    // With a filter set, a name without a folder, or in an unlisted one, keeps full size. A filter
    // of 3 admits "textures/a" (3 & 1) but not "gfx/a" (3 & 8).
    if (slash == std::string_view::npos) return false;
    for (const auto& row : kPicmipFolders) {
        if (B_SameTextNoCase(name.substr(0, slash), row.folder)) return filter & row.bit;
    }
    return false;
}

void R_AddImplicitStages(ShaderDraft& draft, Image* image) {
    using enum ColourSource;
    switch (draft.shader.lightmapIndex) {
        case kLightmapNone: draft.AddStage(image, kLightingDiffuse, GLS_DEPTHMASK_TRUE); return;
        case kLightmapByVertex:
            draft.AddStage(image, kExactVertex, GLS_DEPTHMASK_TRUE).colors[0].alphaSource = AlphaSource::kSkip;
            return;
        case kLightmap2D:
            draft.AddStage(image, kVertex, kBlendAlpha | GLS_DEPTHTEST_DISABLE).colors[0].alphaSource =
                AlphaSource::kVertex;
            return;
        case kLightmapWhite: draft.AddStage(builtinImages.white, kIdentityLighting, GLS_DEPTHMASK_TRUE); break;
        default: AddLightmapStage(draft); break;
    }
    // Reached after a white or lightmap stage, which this one filters with the image.
    draft.AddStage(image, kIdentity, kBlendFilter | GLS_DEPTHMASK_TRUE);
}
