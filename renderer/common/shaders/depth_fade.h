#pragma once

#include "renderer/common/shaders/draft.h"

/// Finds how a shader that asks for it, or is a known effect, can fade out near what lies behind it.
void R_AssignDepthFade(ShaderDraft& draft);
