#pragma once

#include "renderer/common/shaders/draft.h"

// The permanent shaders: by handle, in drawing order and by name.

void R_ClearShaderTable();
/// Copies a finished draft onto the hunk. The default shader when the table is full.
Shader* GeneratePermanentShader(const ShaderDraft& draft);

/// The newest shader of a name, or the next older one than `after`; null when there is none.
Shader* R_NextShaderNamed(std::string_view name, const Shader* after = nullptr);
