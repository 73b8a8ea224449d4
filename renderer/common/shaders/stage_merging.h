#pragma once

#include "renderer/common/shaders/draft.h"

// Ways to draw a shader of several stages in fewer.

/// Leaves the one stage that looks most like the whole, lit by the vertices.
void R_CollapseForVertexLighting(ShaderDraft& draft);
/// Removes a first or second stage that only multiplies by white.
void R_MergeWhiteStages(ShaderDraft& draft);
