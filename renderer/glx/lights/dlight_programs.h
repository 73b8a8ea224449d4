#pragma once

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/draws/light_binding.h"
#include "renderer/glx/lights/dlight_source.h"

// The cache of dynamic-light programs: one for each variant, made when first asked for.

struct GLxDlightProgram;

/// None while r_glxDlightProgram is 0 or the programs are not ready, and when the variant cannot be made.
const GLxDlightProgram* GLX_DlightFindProgram(const GLxDlightVariant& variant);
/// Set, ready, and a tier with programs.
bool GLX_DlightProgramUsable(GLxTier tier);
/// Counts the lights that a draw or a packet brings, and gives whether a program can take them.
bool GLX_DlightCountProjectedInput(const GLxLightBinding& binding);
/// Forgets the projected sources, their list and the indirect command ring.
void GLX_DlightResetFrame();

/// The lines of glxcaps that end " compact": the programs, then the projected-light pipeline.
void GLX_DlightPrintCompactProgram();
void GLX_DlightPrintCompactProjected();
