#pragma once

#include "renderer/glx/draws/light_binding.h"

// How the back end's draws become GLx products, and the counters of its dynamic-light passes.

/// r_glxProfile's neighbour: registered right after it.
void GLX_DrawRegisterOwnershipCvar();
void GLX_DrawRegisterDlightCvars();
/// r_glxDlightProgram is set.
bool GLX_DlightProgramWanted();
/// r_glxDlightProjectedMdi is set.
bool GLX_DlightProjectedMdiWanted();

/// The bodies of the draw hooks.
bool GLX_SubmitArraysDraw(GLenum mode, int first, int count, GLxDelegation delegation, GLxOwner owner,
                          uint32_t stageFlags, uint32_t drawClass);
bool GLX_SubmitElementsDraw(GLenum mode, int count, GLenum indexType, const void* indexes, GLxDelegation delegation,
                            GLxOwner owner, uint32_t stageFlags, uint32_t drawClass, uint32_t lightMask);

/// The role and the pass of a draw, from its stage's flags and its class.
struct GLxDrawPlace {
    GLxDrawRole role;
    GLxPassKind pass;
};
GLxDrawPlace GLX_ClassifyDraw(uint32_t stageFlags, uint32_t drawClass);

/// Clears the lists and the figures of the frame that ended.
void GLX_ResetProjectedFrame();

/// The lines of glxinfo that end " compact", for the legacy light passes.
void GLX_DlightPrintLegacyStatus();
/// The full lines of glxinfo, for the legacy light passes.
void GLX_DlightPrintLegacyDetail();
/// The frame report's lines of the legacy light passes.
void GLX_DlightPrintLegacyFrameLines();
