#pragma once

#include <cstdint>

#include "renderer/common/shaders/liquid_contents.h"

struct Shader;

/// Whether the back end's view is to copy the scene for this shader's sake.
bool R_ShaderUsesLiquidEffect(const Shader& shader);
bool RB_BatchWantsLiquidEffect();
/// The pre-pass goes under the shader's stages, and the other over them.
void RB_DrawLiquidEffect(bool prePass);
