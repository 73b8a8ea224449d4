#pragma once

#include "renderer/gl/api/opengl.h"

// The entry points that GLx needs beyond those in `gl`: glx.UseProgram(...). A driver may hand out an address for a
// function that the context lacks, so ask `glxCaps` as well.

// clang-format off
#define ZARN_GLX_GLSL(F) \
    F(CreateShader) F(ShaderSource) F(CompileShader) F(GetShaderiv) F(GetShaderInfoLog) F(CreateProgram) \
    F(AttachShader) F(LinkProgram) F(GetProgramiv) F(GetProgramInfoLog) F(UseProgram) F(GetUniformLocation) \
    F(Uniform1i) F(Uniform1f) F(Uniform4f) F(Uniform4fv) F(DeleteProgram) F(DeleteShader)
#define ZARN_GLX_BUFFERS(F) F(GenBuffers) F(DeleteBuffers) F(BindBuffer) F(BufferData)
#define ZARN_GLX_SYNC(F) F(FenceSync) F(ClientWaitSync) F(DeleteSync)
#define ZARN_GLX_QUERIES(F) F(GenQueries) F(DeleteQueries) F(BeginQuery) F(EndQuery) F(GetQueryObjectiv)
#define ZARN_GLX_OTHERS(F) \
    F(BufferSubData) F(BufferStorage) F(MapBufferRange) F(UnmapBuffer) F(BindBufferRange) \
    F(GetQueryObjectuiv) F(GetQueryObjectui64v) F(QueryCounter) \
    F(MultiDrawElements) F(DrawElementsIndirect) F(MultiDrawElementsIndirect) \
    F(Enable) F(Disable) F(DebugMessageCallback) F(DebugMessageControl) F(ObjectLabel) F(PushDebugGroup) \
    F(PopDebugGroup)
#define ZARN_GLX_ALL(F) ZARN_GLX_GLSL(F) ZARN_GLX_BUFFERS(F) ZARN_GLX_SYNC(F) ZARN_GLX_QUERIES(F) ZARN_GLX_OTHERS(F)
// clang-format on

/// Any of them may be null.
struct GLxFunctions {
#define ZARN_GLX_MEMBER(name) decltype(&::gl##name) name;
    ZARN_GLX_ALL(ZARN_GLX_MEMBER)
#undef ZARN_GLX_MEMBER

#define ZARN_GLX_FOUND(name) &&name
    bool HasGlsl() const { return true ZARN_GLX_GLSL(ZARN_GLX_FOUND); }
    bool HasBuffers() const { return true ZARN_GLX_BUFFERS(ZARN_GLX_FOUND); }
    bool HasSync() const { return true ZARN_GLX_SYNC(ZARN_GLX_FOUND); }
    bool HasQueries() const { return true ZARN_GLX_QUERIES(ZARN_GLX_FOUND); }
#undef ZARN_GLX_FOUND
};

/// Filled from the bootstrap to the shutdown.
inline GLxFunctions glx;

/// Tries each core name, then its ARB and EXT forms. Needs `glxCaps`.
void GLX_ResolveFunctions();
