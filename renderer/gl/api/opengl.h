#pragma once

// OpenGL's types and numbers, and the table through which the module calls the driver: gl.BindTexture(...).
// Nothing links against the driver. The prototypes only give the table its types.

// With these two defined, the headers below do without those of the operating system.
#if defined(__stdcall) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI
#endif
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

// clang-format off
/// Without any one of these the renderer does not start.
#define ZARN_GL_CORE(F) \
    F(AlphaFunc) F(BindTexture) F(BlendFunc) F(Clear) F(ClearColor) F(ClearDepth) F(Color4f) F(ColorMask) \
    F(ColorPointer) F(CopyTexSubImage2D) F(CullFace) F(DeleteTextures) F(DepthFunc) F(DepthMask) F(DepthRange) \
    F(Disable) F(DisableClientState) F(DrawArrays) F(DrawBuffer) F(DrawElements) F(Enable) F(EnableClientState) \
    F(Finish) F(GenTextures) F(GetBooleanv) F(GetError) F(GetIntegerv) F(GetString) F(LineWidth) F(LoadIdentity) \
    F(LoadMatrixf) F(MatrixMode) F(NormalPointer) F(PixelStorei) F(PolygonMode) F(PolygonOffset) F(PopMatrix) \
    F(PushMatrix) F(ReadBuffer) F(ReadPixels) F(Scissor) F(ShadeModel) F(StencilFunc) F(StencilMask) F(StencilOp) \
    F(TexCoordPointer) F(TexEnvi) F(TexImage2D) F(TexParameteri) F(TexSubImage2D) F(VertexPointer) F(Viewport)

// Each of the other groups is resolved whole or not at all. See `glCaps`.
#define ZARN_GL_MULTITEXTURE(F) F(MultiTexCoord2fARB) F(ActiveTextureARB) F(ClientActiveTextureARB)
#define ZARN_GL_LOCKED_ARRAYS(F) F(LockArraysEXT) F(UnlockArraysEXT)
#define ZARN_GL_PROGRAMS(F) \
    F(GenProgramsARB) F(DeleteProgramsARB) F(ProgramStringARB) F(BindProgramARB) F(ProgramLocalParameter4fARB) \
    F(ProgramLocalParameter4fvARB)
#define ZARN_GL_BUFFERS(F) F(GenBuffersARB) F(DeleteBuffersARB) F(BindBufferARB) F(BufferDataARB)
#define ZARN_GL_QUERIES(F) F(GenQueriesARB) F(DeleteQueriesARB) F(BeginQueryARB) F(EndQueryARB) F(GetQueryObjectuivARB)
#define ZARN_GL_FRAMEBUFFERS(F) \
    F(BindRenderbuffer) F(DeleteFramebuffers) F(DeleteRenderbuffers) F(GenRenderbuffers) F(RenderbufferStorage) \
    F(GetRenderbufferParameteriv) F(IsFramebuffer) F(BindFramebuffer) F(GenFramebuffers) F(CheckFramebufferStatus) \
    F(FramebufferTexture2D) F(FramebufferRenderbuffer) F(GetFramebufferAttachmentParameteriv) F(BlitFramebuffer)
/// Any of these may be null by itself.
#define ZARN_GL_FRAMEBUFFER_EXTRAS(F) F(RenderbufferStorageMultisample) F(GetInternalformativ)
// clang-format on

struct GlFunctions {
#define ZARN_GL_MEMBER(name) decltype(&::gl##name) name;
    ZARN_GL_CORE(ZARN_GL_MEMBER)
    ZARN_GL_MULTITEXTURE(ZARN_GL_MEMBER)
    ZARN_GL_LOCKED_ARRAYS(ZARN_GL_MEMBER)
    ZARN_GL_PROGRAMS(ZARN_GL_MEMBER)
    ZARN_GL_BUFFERS(ZARN_GL_MEMBER)
    ZARN_GL_QUERIES(ZARN_GL_MEMBER)
    ZARN_GL_FRAMEBUFFERS(ZARN_GL_MEMBER)
    ZARN_GL_FRAMEBUFFER_EXTRAS(ZARN_GL_MEMBER)
#undef ZARN_GL_MEMBER
};

/// All null without a context.
inline GlFunctions gl;

/// A place in the bound buffer, in the form that the array and draw functions take.
inline const void* GL_BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
