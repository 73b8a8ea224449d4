#pragma once

#include <cstdint>

struct Shader;

/// `mode` is the value of r_liquid.
bool R_LiquidContentsMatch(int32_t contentFlags, int mode);
/// Whether the back end's view is to copy the scene for this shader's sake.
bool R_ShaderUsesLiquidEffect(const Shader& shader);
bool RB_BatchWantsLiquidEffect();
/// The pre-pass goes under the shader's stages, and the other over them.
void RB_DrawLiquidEffect(bool prePass);
