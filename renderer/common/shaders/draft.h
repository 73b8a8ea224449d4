#pragma once

#include "base/fixed_vector.h"
#include "renderer/common/shaders/shader.h"

/// A shader while it is being put together. Its stages point into it, so it cannot be copied.
struct ShaderDraft {
    ShaderDraft(std::string_view name, int lightmap);
    ShaderDraft(const ShaderDraft&) = delete;
    ShaderDraft& operator=(const ShaderDraft&) = delete;

    /// ImageFlags for the images that it loads.
    uint32_t ImageLoadFlags() const;
    /// Adds a stage that draws an image by the surface's own coordinates.
    ShaderPass& AddStage(Image* image, ColourSource color, uint32_t stateBits);
    /// Makes room for one more modifier of the stage that will be added next.
    CoordModifier& AddModifier(PassTexture& texture);

    Shader shader;
    FixedVector<ShaderPass, kMaxShaderStages> stages;
    FixedVector<VertexDeform, MAX_SHADER_DEFORMS> deforms;

    bool noMipmaps = false;
    bool noPicmip = false;
    bool noVertexLightCollapse = false;
    bool wantsDepthFade = false;  ///< The script has filled in the scale and the bias.
    bool lostStages = false;      ///< One had no image, and was dropped with all after it.

private:
    std::array<std::array<CoordModifier, kMaxCoordModifiers>, kMaxShaderStages> modifiers_;
};

/// Whether r_picmipFilter lets r_picmip shrink the images of a shader of this name.
bool R_PicmipAllowedForPath(std::string_view name);

/// The stages of a shader that has no script, for the way in which it is lit.
void R_AddImplicitStages(ShaderDraft& draft, Image* image);

/// Derives all that a script leaves open, and registers the result. The default shader when the table is full.
Shader* R_FinalizeShader(ShaderDraft& draft);
