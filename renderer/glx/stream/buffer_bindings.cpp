/*
 * Keeps a copy of which buffer is bound to the array and element targets, so that a binding can be
 * swapped and put back without a driver query. Each entry has a buffer and a known flag; an
 * unknown entry is filled from the driver at its first read. Changes to the array target are also
 * passed to the GL state cache, so the two records must move together. Binds made elsewhere and
 * deleted buffers have to be reported here, or a needed bind would be skipped.
 */
#include "renderer/glx/stream/buffer_bindings.h"

#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/stream/stream_state.h"

namespace {

/// How many pending errors are read before a buffer operation.
constexpr int kPendingErrorReads = 8;

// Null for any other target, which makes the public functions return 0 or do nothing.
GLxCachedBinding* CacheOf(GLenum target) {
    if (target == GL_ARRAY_BUFFER) return &glxStream.arrayBinding;
    if (target == GL_ELEMENT_ARRAY_BUFFER) return &glxStream.elementBinding;
    return nullptr;
}

// Anything but the array target is taken as the element target, so call it only after CacheOf has
// accepted the target.
GLenum QueryOf(GLenum target) {
    return target == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING;
}

/// The array pointers are read against the array binding, so the GL state cache follows it too.
void Follow(GLenum target, GLuint buffer) {
    if (target == GL_ARRAY_BUFFER) GL_NoteArrayBuffer(buffer);
}

void Bind(GLenum target, GLxCachedBinding& cache, GLuint buffer) {
    if (glx.BindBuffer) {
        glx.BindBuffer(target, buffer);
        Follow(target, buffer);
    }
    cache = {buffer, true};
}

}  // namespace

void GLX_DiscardPendingErrors() {
    if (!gl.GetError) return;
    // The limit ends the loop even if the driver reports an error at every read.
    for (int i = 0; i < kPendingErrorReads && gl.GetError() != GL_NO_ERROR; ++i) continue;
}

GLuint GLX_BufferBinding(GLenum target) {
    GLxCachedBinding* cache = CacheOf(target);
    if (!cache) return 0;
    if (cache->known) {
        GLX_Add(glxStream.counted.bindingHits, 1);
        return cache->buffer;
    }
    GLint bound = 0;
    if (gl.GetIntegerv) gl.GetIntegerv(QueryOf(target), &bound);
    GLX_Add(glxStream.counted.bindingQueries, 1);
    *cache = {static_cast<GLuint>(bound), true};
    // Without GetIntegerv the 0 is only assumed, so the GL state cache is not told of it.
    if (gl.GetIntegerv) Follow(target, cache->buffer);
    return cache->buffer;
}

GLuint GLX_SwapBufferBinding(GLenum target, GLuint buffer) {
    GLxCachedBinding* cache = CacheOf(target);
    if (!cache) return 0;
    const GLuint previous = GLX_BufferBinding(target);
    if (previous != buffer) {
        Bind(target, *cache, buffer);
    } else if (glx.BindBuffer) {
        // No bind is needed, but the GL state cache may hold another array buffer and is brought
        // into line.
        Follow(target, buffer);
    }
    return previous;
}

void GLX_RestoreBufferBinding(GLenum target, GLuint buffer) {
    GLxCachedBinding* cache = CacheOf(target);
    // An unknown binding is bound again even if it might be right, since nothing proves that it
    // is.
    if (!cache || (cache->known && cache->buffer == buffer)) return;
    Bind(target, *cache, buffer);
    GLX_Add(glxStream.counted.restores, 1);
}

void GLX_ForgetDeletedBuffer(GLuint buffer) {
    if (!buffer) return;
    GL_ForgetDeletedArrayBuffer(buffer);
    for (GLxCachedBinding* cache : {&glxStream.arrayBinding, &glxStream.elementBinding}) {
        // GL resets a binding to 0 when its buffer is deleted, so the entry stays known. Without
        // this, if buffer 7 were deleted and the driver gave out 7 again, a swap to the new 7
        // would look already done and be skipped.
        if (cache->known && cache->buffer == buffer) cache->buffer = 0;
    }
}

// Only records a bind that has already happened; it makes no GL call.
void GLX_NoteBufferBinding(GLenum target, GLuint buffer) {
    GLxCachedBinding* cache = CacheOf(target);
    if (!cache) return;
    *cache = {buffer, true};
    Follow(target, buffer);
    GLX_Add(glxStream.counted.externalBindings, 1);
}

GLuint GLX_ExchangeArrayBuffer(GLuint buffer) { return GLX_SwapBufferBinding(GL_ARRAY_BUFFER, buffer); }
GLuint GLX_ExchangeElementBuffer(GLuint buffer) { return GLX_SwapBufferBinding(GL_ELEMENT_ARRAY_BUFFER, buffer); }
GLuint GLX_StreamBindArrayBuffer(const GLxStreamSlice& slice) {
    return GLX_SwapBufferBinding(GL_ARRAY_BUFFER, slice.buffer);
}
GLuint GLX_StreamBindElementBuffer(const GLxStreamSlice& slice) {
    return GLX_SwapBufferBinding(GL_ELEMENT_ARRAY_BUFFER, slice.buffer);
}
