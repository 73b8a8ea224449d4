#pragma once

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
