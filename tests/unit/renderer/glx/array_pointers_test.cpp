/*
 * Checks that the state cache sends an array pointer to the driver only when something about it
 * has changed. Fake driver functions record each call that gets through, together with the buffer
 * bound at that moment, and the tests compare this record with the calls they expect. Buffer
 * bindings matter because a pointer is an offset into the bound buffer: the same arguments mean
 * other data once the binding differs. The record, the client unit and the driver tables are
 * global, so the fixture sets them up and clears them for each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "renderer/common/renderer_globals.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/stream/buffer_bindings.h"
#include "renderer/glx/stream/component.h"
#include "tests/unit/renderer/glx/fake_buffers.h"

namespace {

/// What the driver was told: the array, its buffer and where in it.
struct PointerCall {
    // One of v, c and n for vertices, colours and normals, or the digit of the client unit for
    // texture coordinates.
    char array;
    GLuint buffer;
    const void* pointer;

    // Lets a test compare the whole record at once, order included.
    bool operator==(const PointerCall&) const = default;
};
std::vector<PointerCall> calls;
GLuint clientUnit = 0;

// Read when a pointer is set, as GL does: binding another buffer later does not move the array.
GLuint ArrayBuffer() { return fakeBuffers.bound[GL_ARRAY_BUFFER]; }
void APIENTRY Vertex(GLint, GLenum, GLsizei, const void* p) { calls.push_back({'v', ArrayBuffer(), p}); }
void APIENTRY Color(GLint, GLenum, GLsizei, const void* p) { calls.push_back({'c', ArrayBuffer(), p}); }
void APIENTRY Normal(GLenum, GLsizei, const void* p) { calls.push_back({'n', ArrayBuffer(), p}); }
void APIENTRY TexCoord(GLint, GLenum, GLsizei, const void* p) {
    calls.push_back({static_cast<char>('0' + clientUnit), ArrayBuffer(), p});
}
void APIENTRY ClientUnit(GLenum unit) { clientUnit = unit - GL_TEXTURE0_ARB; }

class ArrayPointers : public testing::Test {
protected:
    ArrayPointers() {
        InstallFakeBuffers();
        GLX_StreamShutdown();
        gl.VertexPointer = Vertex;
        gl.ColorPointer = Color;
        gl.NormalPointer = Normal;
        gl.TexCoordPointer = TexCoord;
        gl.ClientActiveTextureARB = ClientUnit;
        // Two units are needed for the test that switches between them.
        display.config.textureUnitCount = 2;
        GL_ClearStateCache();
        // The record is emptied last, so calls made by the set-up itself do not count.
        calls.clear();
        clientUnit = 0;
    }
    ~ArrayPointers() override {
        // The cache is cleared while the fakes are still installed; the tables are emptied after
        // it.
        GL_ClearStateCache();
        display = {};
        glx = {};
        gl = {};
    }

    std::array<float, 16> memory{};
    const void* at = memory.data();
};

TEST_F(ArrayPointers, TheSamePointerReachesTheDriverOnce) {
    GLX_ExchangeArrayBuffer(0);
    for (int draw = 0; draw < 3; ++draw) {
        GL_VertexPointer(3, GL_FLOAT, 16, at);
        GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, at);
        GL_NormalPointer(GL_FLOAT, 16, at);
    }
    EXPECT_EQ(calls, (std::vector<PointerCall>{{'v', 0, at}, {'c', 0, at}, {'n', 0, at}}));

    // Any difference in the layout is sent.
    GL_ColorPointer(4, GL_FLOAT, 0, at);
    GL_ColorPointer(4, GL_FLOAT, 16, at);
    GL_ColorPointer(3, GL_FLOAT, 16, at);
    GL_ColorPointer(3, GL_FLOAT, 16, &memory[4]);
    // Three calls come from the loop and four from the changes of type, stride, size and address,
    // each made alone.
    EXPECT_EQ(calls.size(), 7u);
}

TEST_F(ArrayPointers, EachClientUnitHasCoordinatesOfItsOwn) {
    GLX_ExchangeArrayBuffer(0);
    GL_SelectClientTexture(0);
    GL_TexCoordPointer(2, GL_FLOAT, 0, at);
    GL_SelectClientTexture(1);
    GL_TexCoordPointer(2, GL_FLOAT, 0, at);
    GL_TexCoordPointer(2, GL_FLOAT, 0, at);
    // Going back to unit 0 must not send its pointer again, because the cache remembers one for
    // each unit.
    GL_SelectClientTexture(0);
    GL_TexCoordPointer(2, GL_FLOAT, 0, at);
    EXPECT_EQ(calls, (std::vector<PointerCall>{{'0', 0, at}, {'1', 0, at}}));
}

TEST_F(ArrayPointers, AnOffsetIsReadAgainstTheBufferBoundWithIt) {
    // Not an address but a distance of 64 bytes into whichever buffer is bound.
    const auto offset = reinterpret_cast<const void*>(64);
    GLuint first = 0, second = 0;
    glx.GenBuffers(1, &first);
    glx.GenBuffers(1, &second);
    GLX_ExchangeArrayBuffer(first);
    GL_VertexPointer(3, GL_FLOAT, 16, offset);
    GLX_ExchangeArrayBuffer(second);
    GL_VertexPointer(3, GL_FLOAT, 16, offset);
    // A binding made outside GLx and told to it counts the same.
    glx.BindBuffer(GL_ARRAY_BUFFER, first);
    // The bind above went straight to the driver table, so without this note the next pointer
    // would be compared under the wrong buffer.
    GLX_NoteBufferBinding(GL_ARRAY_BUFFER, first);
    GL_VertexPointer(3, GL_FLOAT, 16, offset);
    GL_VertexPointer(3, GL_FLOAT, 16, offset);
    // Four requests with equal arguments give three calls; only the last one repeats both the
    // offset and the buffer.
    EXPECT_EQ(calls, (std::vector<PointerCall>{{'v', first, offset}, {'v', second, offset}, {'v', first, offset}}));
}

TEST_F(ArrayPointers, AnUnknownBindingThatStaysKeepsThePointers) {
    // A context kept from before: its binding is not known, but nothing binds meanwhile.
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, at);
    // Unlike the other tests, this one never exchanges the array buffer first. The repeated
    // pointer must still be dropped.
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, at);
    EXPECT_EQ(calls.size(), 1u);
    // Clearing the cache forgets the pointers, so the same one has to be sent once more.
    GL_ClearStateCache();
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, at);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ArrayPointers, ADeletedBufferLeavesNoPointerBehind) {
    GLuint buffer = 0;
    glx.GenBuffers(1, &buffer);
    GLX_ExchangeArrayBuffer(buffer);
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    glx.DeleteBuffers(1, &buffer);
    // The deletion went directly to the driver table, so the cache has to be told before it
    // compares another pointer.
    GLX_ForgetDeletedBuffer(buffer);
    // The name may come back for a new buffer; the array no longer reads the old one.
    glx.GenBuffers(1, &buffer);
    GLX_ExchangeArrayBuffer(buffer);
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    // Nor does memory read with buffer 0, which the deletion left bound, count as pointed at before it.
    GL_VertexPointer(3, GL_FLOAT, 16, at);
    glx.DeleteBuffers(1, &buffer);
    GLX_ForgetDeletedBuffer(buffer);
    GL_VertexPointer(3, GL_FLOAT, 16, at);
    // The fake hands out the names 1 and 2, and deleting the bound buffer leaves 0 bound. Both
    // pairs of equal requests therefore reach the driver twice, each time with another buffer.
    EXPECT_EQ(calls, (std::vector<PointerCall>{{'c', 1, nullptr}, {'c', 2, nullptr}, {'v', 2, at}, {'v', 0, at}}));
}

}  // namespace
