/*
 * Builds the shaders that the renderer itself relies on and keeps them in builtinShaders.
 * R_InitShaderSystem empties the table, makes the internal shaders from built-in images, scans the
 * script files, and then loads the remaining shaders by name. The built-in images must exist
 * before it runs, since their pointers are copied into the new stages.
 */
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shaders/script_index.h"
#include "renderer/common/shaders/shader_table.h"

BuiltinShaders builtinShaders;

namespace {

Shader* MakeShader(const char* name, Image* image, ColourSource color, uint32_t stateBits, float sort = kSortBad) {
    ShaderDraft draft(name, kLightmapNone);
    draft.AddStage(image, color, stateBits);
    draft.shader.sort = sort;
    return R_FinalizeShader(draft);
}

Shader* LoadShader(const char* name) { return R_FindOrLoadShader(name, kLightmapNone, true); }

/// A flare is tested for depth and faded by fog as a whole, before it is drawn.
void AdaptToFlares(Shader& shader) {
    for (ShaderPass& stage : shader.stages) {
        stage.fogAdjust = FogAdjust::kNone;
        // The bit is added to the stage's other state, so blending stays as the script set it.
        stage.stateBits |= GLS_DEPTHTEST_DISABLE;
    }
}

void MakeInternalShaders() {
    using enum ColourSource;
    Image* const missing = builtinImages.missing;
    Image* const white = builtinImages.white;
    builtinShaders.missing = MakeShader("<default>", missing, kNone, GLS_DEPTHMASK_TRUE);
    builtinShaders.white = MakeShader("<whiteShader>", white, kExactVertex, kBlendAlpha | GLS_DEPTHTEST_DISABLE);
    builtinShaders.stencilShadow =
        MakeShader("<stencil shadow>", missing, kNone, GLS_DEPTHMASK_TRUE, kSortStencilShadow);
    // An equal depth test passes only where the same surface has already written its depth, so the
    // rim and the outline need the model drawn first.
    builtinShaders.enemyRim =
        MakeShader("<zarn_enemy_rim>", white, kNone, kBlendAddByAlpha | GLS_DEPTHFUNC_EQUAL, kSortAdditive);
    builtinShaders.enemyOutline =
        MakeShader("<zarn_enemy_outline>", white, kNone, kBlendAlpha | GLS_DEPTHFUNC_EQUAL, kSortDecal);
    builtinShaders.cinematic = MakeShader("<cinematic>", missing, kIdentityLighting, GLS_DEPTHTEST_DISABLE);
}

void MakeFlareShaders() {
    Shader& flare = *(builtinShaders.flare = LoadShader("flareShader"));
    if (!flare.isDefault) AdaptToFlares(flare);
    // A script may parse and still have no stages, so this is checked before stages[0] is read. In
    // either failing case the lens flare takes the dlight image.
    const bool hasImage = !flare.isDefault && !flare.stages.empty();
    Image* image = hasImage ? flare.stages[0].bundles[0].images[0] : builtinImages.dlight;
    builtinShaders.lensFlare = MakeShader("<zarn_lens_flare>", image, ColourSource::kExactVertex,
                                          kBlendAdd | GLS_DEPTHTEST_DISABLE, kSortAdditive);
    AdaptToFlares(*builtinShaders.lensFlare);
}

}  // namespace

void R_InitShaderSystem() {
    R_Print("Initializing Shaders\n");
    R_ClearShaderTable();
    MakeInternalShaders();
    // The scan precedes the lookups by name below, so that scripts can supply those shaders.
    R_ScanShaderFiles();
    builtinShaders.projectionShadow = LoadShader("projectionShadow");
    MakeFlareShaders();
    builtinShaders.sun = LoadShader("sun");
}
