#pragma once

#include "renderer/common/shaders/draft.h"

/// Marks the texture that per-pixel lights shine on, unless the script has. The mark survives the collapse of stages.
void R_MarkDlightTexture(ShaderDraft& draft);
/// Tells the shader where the marked texture has ended up.
void R_LocateDlightTexture(ShaderDraft& draft);
