#pragma once

#include "renderer/gl/api/opengl.h"

// Every GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER binding that GLx makes goes through this cache, so that a routine
// that changes a binding can give the earlier one back without asking the driver each time. The cache forgets both
// bindings at every frame end.

/// Reads and drops the errors that wait, so that the next one read belongs to the next call.
void GLX_DiscardPendingErrors();

/// The buffer bound to the array or the element target: the cached one, else the driver's answer, which is then kept.
GLuint GLX_BufferBinding(GLenum target);
/// Binds the buffer unless it is bound already, and gives the one that was bound before.
GLuint GLX_SwapBufferBinding(GLenum target, GLuint buffer);
/// Binds an earlier buffer again, unless it is bound already.
void GLX_RestoreBufferBinding(GLenum target, GLuint buffer);
/// A buffer has been deleted: a target that held it now holds 0.
void GLX_ForgetDeletedBuffer(GLuint buffer);
