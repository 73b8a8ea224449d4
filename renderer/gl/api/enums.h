#pragma once

#include "renderer/gl/api/opengl.h"

/// The name of an error, a type, a format or a framebuffer status. Up to eight results can be in use at once.
const char* GL_EnumName(GLenum value);

struct PixelFormat {
    GLenum format;
    GLenum type;
};
/// What to name when a texture of this internal format is made without data.
PixelFormat GL_PixelFormatForInternalFormat(GLenum internalFormat);

/// A pending error is fatal, unless r_ignoreGLErrors is set.
void GL_CheckErrors();
/// Forgets the pending errors, so that the next one can be pinned on its call.
void GL_DrainErrors();
