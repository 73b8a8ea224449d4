#pragma once

#include <cstdint>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/hooks.h"

// The GLSL material renderer as the rest of GLx drives it. All but the first find `glxCaps` and `glx` filled.

void GLX_MaterialRegisterCvars();
void GLX_MaterialInit();
/// Forgets what belonged to the frame that ended.
void GLX_MaterialEndFrame();
void GLX_MaterialShutdown();
bool GLX_MaterialReady();

/// The command "glxmaterial", and the same lines in glxinfo.
void GLX_MaterialPrintStatus();
/// The line of glxcaps that begins "  material renderer: ".
void GLX_MaterialPrintSummary();
/// The frame report's lines "glx: material renderer" and "glx: material parameters".
void GLX_MaterialPrintFrameLines();

/// What the material language makes of a stage on a tier: the reason bits against it (0 when none), and whether its
/// key could be built. The dynamic stream asks it before it draws a stage.
struct GLxMaterialVerdict {
    uint32_t reasons = 0;
    bool built = false;
};
GLxMaterialVerdict GLX_MaterialJudgeStage(const GLxStageDescription& stage, GLxTier tier);
/// The text of the lowest of the reason bits; "none" for none.
const char* GLX_MaterialReasonText(uint32_t reasons);
