/*
 * Builds and frees the GL buffers of the static world: the arena's vertex and index buffers, and
 * the indirect buffer that holds the manifest's commands. Everything works on the shared glxWorld
 * state. Both builds follow the same path: they release what was there, upload with old GL errors
 * discarded, put the caller's binding back, and set `ready` only once GL has reported no error.
 * The indirect binding is also cached here, so that a draw can swap it and put it back without
 * asking the driver again.
 */
#include <vector>

#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/stream/buffer_bindings.h"
#include "renderer/glx/world/world.h"

namespace {

GLxStaticWorld& world = glxWorld;

// The name starts at 0 and stays 0 when GL generates none; the builds take 0 as failure.
GLuint NewBuffer() {
    GLuint buffer = 0;
    glx.GenBuffers(1, &buffer);
    return buffer;
}

// GL may hand a deleted name out again, so the name is reported as deleted before it is zeroed.
// Calling this twice is harmless, since 0 is skipped.
void DeleteBuffer(GLuint& buffer) {
    if (buffer && glx.DeleteBuffers) {
        glx.DeleteBuffers(1, &buffer);
        GLX_ForgetDeletedBuffer(buffer);
    }
    buffer = 0;
}

/// Creates a buffer on the target and fills it; false after any GL error.
bool Upload(GLenum target, GLuint& buffer, std::span<const uint8_t> data) {
    // On failure the buffer may still hold a name, which the caller has to delete. The buffer also
    // stays bound on the target, so the caller restores the binding.
    buffer = NewBuffer();
    if (!buffer) return false;
    GLX_SwapBufferBinding(target, buffer);
    glx.BufferData(target, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    // Any error raised earlier and not yet read would show up here, which is why the caller
    // discards pending errors first.
    return gl.GetError() == GL_NO_ERROR;
}

void ClearArena() {
    GLxArena& arena = world.arena;
    DeleteBuffer(arena.vertexBuffer);
    DeleteBuffer(arena.indexBuffer);
    arena.vertexBytes = 0;
    arena.indexBytes = 0;
    arena.ready = false;
}

/// Gathers the manifest's commands in command order; false when one of them cannot be drawn.
bool GatherCommands(std::vector<GLxIndirectCommand>& commands) {
    const GLxManifest& manifest = world.manifest;
    for (int command = 0; command < manifest.count; ++command) {
        const int packet = manifest.packetOfCommand[command];
        // A packet number has to index the packet table: with three packets, 0 to 2 pass and 3
        // fails the whole build. The commands gathered up to then stay in the vector, and the
        // caller drops them.
        if (packet < 0 || packet >= world.table.count || !manifest.commands[command].Drawable()) return false;
        commands.push_back(manifest.commands[command]);
    }
    return true;
}

// Resets the figures and `ready` but not the buffer names or the cached binding, so buffers must
// be deleted or their names dropped before this runs.
void ForgetIndirectState() {
    GLxIndirectBuffers& indirect = world.indirect;
    indirect.uploadedCommands = 0;
    indirect.uploadedBytes = 0;
    indirect.compactUsed = 0;
    indirect.compactAllocated = 0;
    indirect.ready = false;
}

/// One of the arena's buffers, when the arena draws and is ready; 0, after counting a skip when it is not ready,
/// otherwise.
GLuint ArenaBufferToDraw(uint32_t& binds, GLuint buffer) {
    GLxArena& arena = world.arena;
    if (!GLX_WorldSwitch(glxWorldCvars.arenaDraw)) return 0;
    if (!arena.ready) {
        GLX_Add(arena.drawSkips, 1);
        return 0;
    }
    // Counted when the name is handed out; the bind itself is left to the caller.
    GLX_Add(binds, 1);
    return buffer;
}

}  // namespace

bool GLX_StaticWorldHasBufferFunctions() { return glx.HasBuffers() && gl.GetIntegerv && gl.GetError; }

// Queries GL only while the binding is unknown. The cached value holds as long as changes to this
// target go through the functions here, or clear `bindingKnown`; a direct glBindBuffer would leave
// it stale.
GLuint GLX_StaticWorldIndirectBinding() {
    GLxIndirectBuffers& indirect = world.indirect;
    if (indirect.bindingKnown) {
        GLX_Add(indirect.bindingHits, 1);
        return indirect.binding;
    }
    GLint bound = 0;
    gl.GetIntegerv(GL_DRAW_INDIRECT_BUFFER_BINDING, &bound);
    GLX_Add(indirect.bindingQueries, 1);
    indirect.binding = static_cast<GLuint>(bound);
    indirect.bindingKnown = true;
    return indirect.binding;
}

// Returns the earlier binding for GLX_StaticWorldRestoreIndirect. With 7 bound and 7 asked for, no
// GL call is made. The lookup has already set `bindingKnown`.
GLuint GLX_StaticWorldBindIndirect(GLuint buffer) {
    GLxIndirectBuffers& indirect = world.indirect;
    const GLuint previous = GLX_StaticWorldIndirectBinding();
    if (previous != buffer) glx.BindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
    indirect.binding = buffer;
    return previous;
}

// Never queries: an unknown binding is simply overwritten. A restore is counted even when the
// buffer was bound already.
void GLX_StaticWorldRestoreIndirect(GLuint buffer) {
    GLxIndirectBuffers& indirect = world.indirect;
    if (!indirect.bindingKnown || indirect.binding != buffer) glx.BindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
    indirect.binding = buffer;
    indirect.bindingKnown = true;
    GLX_Add(indirect.restores, 1);
}

void GLX_StaticWorldReleaseArena() {
    if (GLX_StaticWorldHasBufferFunctions()) {
        ClearArena();
        return;
    }
    // With the names zeroed first, ClearArena makes no GL calls and only resets the fields.
    world.arena.vertexBuffer = 0;
    world.arena.indexBuffer = 0;
    ClearArena();
}

void GLX_StaticWorldBuildArena(std::span<const uint8_t> vertices, std::span<const uint8_t> indexes) {
    GLxArena& arena = world.arena;
    if (!GLX_WorldSwitch(glxWorldCvars.arena)) return GLX_Add(arena.skips, 1);
    // The old arena goes before the input is checked, so a failed build leaves no arena rather
    // than an outdated one. Only the switch above is tested earlier, and it leaves an existing
    // arena as it is.
    GLX_StaticWorldReleaseArena();
    if (!GLX_StaticWorldHasBufferFunctions() || vertices.empty() || indexes.empty()) return GLX_Add(arena.failures, 1);
    const GLuint vertexBinding = GLX_BufferBinding(GL_ARRAY_BUFFER);
    const GLuint indexBinding = GLX_BufferBinding(GL_ELEMENT_ARRAY_BUFFER);
    GLX_DiscardPendingErrors();
    // If the vertex upload fails, the index upload is not tried and its name stays 0 from the
    // release. ClearArena copes with either half.
    const bool built = Upload(GL_ARRAY_BUFFER, arena.vertexBuffer, vertices) &&
                       Upload(GL_ELEMENT_ARRAY_BUFFER, arena.indexBuffer, indexes);
    GLX_RestoreBufferBinding(GL_ARRAY_BUFFER, vertexBinding);
    GLX_RestoreBufferBinding(GL_ELEMENT_ARRAY_BUFFER, indexBinding);
    if (!built) {
        ClearArena();
        return GLX_Add(arena.failures, 1);
    }
    GLX_Add(arena.builds, 1);
    arena.vertexBytes = static_cast<uint32_t>(vertices.size());
    arena.indexBytes = static_cast<uint32_t>(indexes.size());
    arena.ready = true;
}

void GLX_StaticWorldReleaseIndirect() {
    GLxIndirectBuffers& indirect = world.indirect;
    const bool held = indirect.staticBuffer || indirect.compactBuffer;
    if (held && GLX_StaticWorldHasBufferFunctions()) {
        // Binding 0 first also tells what was bound. With buffers 5 and 6 held, an earlier binding
        // of 5 is restored as 0, because that name is gone by then, while an earlier 9 comes back
        // as 9.
        const GLuint before = GLX_StaticWorldBindIndirect(0);
        const bool ours = before == indirect.staticBuffer || before == indirect.compactBuffer;
        DeleteBuffer(indirect.staticBuffer);
        DeleteBuffer(indirect.compactBuffer);
        GLX_StaticWorldRestoreIndirect(ours ? 0 : before);
    } else if (held) {
        indirect.staticBuffer = 0;
        indirect.compactBuffer = 0;
        // The names are dropped without GL calls here, and the cached binding could still be one
        // of them, so the next lookup has to ask GL.
        indirect.bindingKnown = false;
    }
    ForgetIndirectState();
}

void GLX_StaticWorldBuildIndirectBuffer(bool drawIndirectCapable) {
    GLxIndirectBuffers& indirect = world.indirect;
    // Stored ahead of every early return, because GLX_CreateStaticWorldArena passes this field
    // back in when it builds again.
    world.drawIndirect = drawIndirectCapable;
    GLX_StaticWorldReleaseIndirect();
    if (!GLX_WorldCvarSet(glxWorldCvars.indirectBuffer)) return GLX_Add(indirect.skips, 1);
    if (!drawIndirectCapable) return GLX_Add(indirect.unsupported, 1);
    if (world.manifest.count == 0 || world.table.count == 0) return GLX_Add(indirect.skips, 1);
    if (!GLX_StaticWorldHasBufferFunctions()) return GLX_Add(indirect.failures, 1);
    std::vector<GLxIndirectCommand> commands;
    if (!GatherCommands(commands)) return GLX_Add(indirect.failures, 1);

    const GLuint before = GLX_StaticWorldIndirectBinding();
    GLX_DiscardPendingErrors();
    indirect.staticBuffer = NewBuffer();
    GLX_StaticWorldBindIndirect(indirect.staticBuffer);
    // This many bytes are read from the vector, so kGLxCommandBytes must match the size of a
    // GLxIndirectCommand.
    const auto bytes = static_cast<GLsizeiptr>(commands.size() * kGLxCommandBytes);
    glx.BufferData(GL_DRAW_INDIRECT_BUFFER, bytes, commands.data(), GL_STATIC_DRAW);
    const bool uploaded = indirect.staticBuffer && gl.GetError() == GL_NO_ERROR;
    // Done on success and failure alike, and before the delete below, so that the cached binding
    // does not end up naming a deleted buffer.
    GLX_StaticWorldRestoreIndirect(before);
    if (!uploaded) {
        DeleteBuffer(indirect.staticBuffer);
        indirect.uploadedCommands = 0;
        return GLX_Add(indirect.failures, 1);
    }
    GLX_Add(indirect.builds, 1);
    indirect.ready = true;
    indirect.uploadedCommands = static_cast<uint32_t>(commands.size());
    indirect.uploadedBytes = static_cast<uint32_t>(bytes);
}

GLuint GLX_StaticWorldVertexArenaBuffer() {
    return ArenaBufferToDraw(world.arena.vertexBinds, world.arena.vertexBuffer);
}

GLuint GLX_StaticWorldIndexArenaBuffer() { return ArenaBufferToDraw(world.arena.indexBinds, world.arena.indexBuffer); }
