#pragma once

#include <cstddef>
#include <span>

#include "renderer/glx/materials/stage_language.h"

// The GLSL 1.20 program text of a stage language. Each key's words become preprocessor definitions, so that every
// language gets a program of its own, while the pixels are those that the fixed-function path would give.

/// The definitions never take more than this, whatever the buffer holds.
constexpr size_t kGLxMaterialDefinesSize = 12288;
constexpr size_t kGLxMaterialSourceSize = 32768;

/// Each gives false when the text did not fit whole.
bool GLX_MaterialDefines(const GLxMaterialKey& key, std::span<char> buffer);
bool GLX_MaterialVertexSource(const GLxMaterialKey& key, std::span<char> buffer);
bool GLX_MaterialFragmentSource(const GLxMaterialKey& key, std::span<char> buffer);
