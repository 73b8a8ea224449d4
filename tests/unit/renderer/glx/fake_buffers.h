/*
 * Stands in for the driver's buffer side: uploads go into byte vectors, draws are logged, and
 * fences and errors answer as a test has set them. All fakes share the one global fakeBuffers,
 * where bound maps a target to a buffer name and contents maps that name to its bytes. A test
 * calls InstallFakeBuffers first, which resets this state and fills the driver tables, then runs
 * the GLx code and inspects the record.
 */
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "renderer/glx/core/driver.h"

// Buffer objects, draws and fences in memory, for the parts of GLx that stream and draw from buffers.

/// One draw call: elements, multi-draw, indirect or multi-draw indirect.
struct FakeDraw {
    enum Kind { kElements, kMulti, kIndirect, kMultiIndirect } kind;
    int count;      ///< Indexes; the number of draws for the multi-draws.
    size_t offset;  ///< Bytes into the bound index or command buffer.
    GLuint commandBuffer;
    std::vector<int> counts;  ///< Of a multi-draw.
};

struct FakeBuffers {
    // Starts at 1 because 0 means that no buffer is bound.
    GLuint next = 1;
    std::map<GLuint, std::vector<uint8_t>> contents;
    std::map<GLenum, GLuint> bound;
    std::vector<FakeDraw> draws;
    GLenum nextError = GL_NO_ERROR;  ///< Raised by the next data upload.
    // Makes Map return null until a test sets it back.
    bool mapFails = false;
    GLenum waitResult = GL_ALREADY_SIGNALED;
    int fences = 0;
    int binds = 0;
    int queries = 0;
    // The pending error, held until Error reads it.
    GLenum error = GL_NO_ERROR;
};
inline FakeBuffers fakeBuffers;

namespace fake_buffers {

// A target that was never bound resolves to name 0, whose entry is created on the spot. The
// reference stays good until that buffer is deleted.
inline std::vector<uint8_t>& Bound(GLenum target) { return fakeBuffers.contents[fakeBuffers.bound[target]]; }

inline void APIENTRY Gen(GLsizei count, GLuint* names) {
    // Indexing the map creates the empty buffer, so a name exists from here on even before it is
    // bound.
    for (GLsizei i = 0; i < count; ++i) fakeBuffers.contents[names[i] = fakeBuffers.next++];
}
inline void APIENTRY Delete(GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        fakeBuffers.contents.erase(names[i]);
        // Deleting a bound buffer also unbinds it, as GL does; otherwise a later Bound would bring
        // the dead name back to life.
        for (auto& [target, buffer] : fakeBuffers.bound) {
            if (buffer == names[i]) buffer = 0;
        }
    }
}
inline void APIENTRY Bind(GLenum target, GLuint buffer) {
    fakeBuffers.bound[target] = buffer;
    ++fakeBuffers.binds;
}
inline void APIENTRY Data(GLenum target, GLsizeiptr size, const void* data, GLenum) {
    // nextError strikes once: it moves into error, the upload leaves the old bytes alone, and the
    // following upload works again.
    fakeBuffers.error = fakeBuffers.nextError;
    fakeBuffers.nextError = GL_NO_ERROR;
    if (fakeBuffers.error) return;
    auto& bytes = Bound(target);
    bytes.assign(static_cast<size_t>(size), 0);
    if (data) std::memcpy(bytes.data(), data, static_cast<size_t>(size));
}
inline void APIENTRY Storage(GLenum target, GLsizeiptr size, const void* data, GLbitfield) {
    // Goes through Data, so a planned error hits immutable storage in the same way.
    Data(target, size, data, 0);
}
inline void APIENTRY SubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    std::memcpy(Bound(target).data() + offset, data, static_cast<size_t>(size));
}
inline void* APIENTRY Map(GLenum target, GLintptr offset, GLsizeiptr, GLbitfield) {
    // Points straight into the buffer's bytes, so writes show at once, without Unmap. A new Data
    // call on the buffer may move the bytes and end the pointer's use.
    return fakeBuffers.mapFails ? nullptr : Bound(target).data() + offset;
}
inline GLboolean APIENTRY Unmap(GLenum) { return GL_TRUE; }
// Reading the error clears it, as glGetError does.
inline GLenum APIENTRY Error() { return std::exchange(fakeBuffers.error, GL_NO_ERROR); }
inline void APIENTRY Integer(GLenum query, GLint* value) {
    ++fakeBuffers.queries;
    // Any query other than the two named here is answered with the indirect buffer's binding.
    const GLenum target = query == GL_ARRAY_BUFFER_BINDING           ? GL_ARRAY_BUFFER
                          : query == GL_ELEMENT_ARRAY_BUFFER_BINDING ? GL_ELEMENT_ARRAY_BUFFER
                                                                     : GL_DRAW_INDIRECT_BUFFER;
    *value = static_cast<GLint>(fakeBuffers.bound[target]);
}
inline void APIENTRY Elements(GLenum, GLsizei count, GLenum, const void* offset) {
    fakeBuffers.draws.push_back({FakeDraw::kElements, count, reinterpret_cast<size_t>(offset), 0, {}});
}
inline void APIENTRY MultiElements(GLenum, const GLsizei* counts, GLenum, const void* const*, GLsizei n) {
    // The counts are copied because the caller's array need not outlive the call. The offsets are
    // not recorded.
    fakeBuffers.draws.push_back({FakeDraw::kMulti, n, 0, 0, std::vector<int>(counts, counts + n)});
}
inline void APIENTRY Indirect(GLenum, GLenum, const void* offset) {
    fakeBuffers.draws.push_back(
        {FakeDraw::kIndirect, 1, reinterpret_cast<size_t>(offset), fakeBuffers.bound[GL_DRAW_INDIRECT_BUFFER], {}});
}
inline void APIENTRY MultiIndirect(GLenum, GLenum, const void* offset, GLsizei n, GLsizei) {
    fakeBuffers.draws.push_back({FakeDraw::kMultiIndirect,
                                 n,
                                 reinterpret_cast<size_t>(offset),
                                 fakeBuffers.bound[GL_DRAW_INDIRECT_BUFFER],
                                 {}});
}
inline GLsync APIENTRY Fence(GLenum, GLbitfield) {
    ++fakeBuffers.fences;
    // The running count serves as the handle; it is raised first, so the first fence is 1 and not
    // null.
    return reinterpret_cast<GLsync>(static_cast<uintptr_t>(fakeBuffers.fences));
}
// The same answer for each fence, so a test makes the GPU look busy by changing waitResult.
inline GLenum APIENTRY Wait(GLsync, GLbitfield, GLuint64) { return fakeBuffers.waitResult; }
inline void APIENTRY DeleteFence(GLsync) {}

}  // namespace fake_buffers

/// Fills `gl` and `glx` with the fakes, all of them found; the rest of `glx` stays as it is unless cleared.
inline void InstallFakeBuffers(bool clearDriver = true) {
    using namespace fake_buffers;
    // Forgets old buffers, draws and planned errors, and names start at 1 again. Settings such as
    // mapFails must therefore be made after this call.
    fakeBuffers = {};
    gl.GetError = Error;
    gl.GetIntegerv = Integer;
    gl.DrawElements = Elements;
    if (clearDriver) glx = {};
    glx.GenBuffers = Gen;
    glx.DeleteBuffers = Delete;
    glx.BindBuffer = Bind;
    glx.BufferData = Data;
    glx.BufferSubData = SubData;
    glx.BufferStorage = Storage;
    glx.MapBufferRange = Map;
    glx.UnmapBuffer = Unmap;
    glx.MultiDrawElements = MultiElements;
    glx.DrawElementsIndirect = Indirect;
    glx.MultiDrawElementsIndirect = MultiIndirect;
    glx.FenceSync = Fence;
    glx.ClientWaitSync = Wait;
    glx.DeleteSync = DeleteFence;
}
