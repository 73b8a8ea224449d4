#pragma once

#include "renderer/glx/core/driver.h"

// The driver's debug messages, groups and object labels.

void GLX_DebugRegisterCvars();
void GLX_DebugInit();
/// Follows changes to the cvars.
void GLX_DebugFrame();
void GLX_DebugShutdown();
bool GLX_DebugCallbackInstalled();
void GLX_DebugPrintStatus();

/// `identifier` is GL_BUFFER, GL_PROGRAM or the like. False when no label was set.
bool GLX_DebugLabelObject(GLenum identifier, GLuint name, const char* label);
