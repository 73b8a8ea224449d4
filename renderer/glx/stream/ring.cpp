/*
 * Owns one GL buffer that is used as a ring for streamed data, and picks how bytes reach it:
 * through a lasting mapping, by mapping a range per slice, or by orphaning and glBufferSubData.
 * Data takes the path reserve, write, commit, and a slice has to be committed before the GPU uses
 * it, because the commit ends a range mapping. GLX_StreamMarkFrame rewinds the ring and fences
 * what the frame wrote; the first reservation after it waits for that fence. GLX_StreamEndFrame
 * rebuilds the ring when its mode or size cvar has changed. The state is in the shared glxStream,
 * and a strategy that fails is replaced by a simpler one until the next set-up.
 */
#include <algorithm>
#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/stream/buffer_bindings.h"
#include "renderer/glx/stream/component.h"
#include "renderer/glx/stream/ring.h"
#include "renderer/glx/stream/stream_state.h"

namespace {

using namespace cvar_row;

// The default and both limits are repeated as text in the r_glxStreamMegabytes row below, so the
// two places have to change together.
constexpr int kDefaultMegabytes = 8;
constexpr int kFewestMegabytes = 1;
constexpr int kMostMegabytes = 128;

/// Storage that stays mapped for writing while the GPU reads it.
constexpr GLbitfield kPersistentStorage =
    GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT | GL_DYNAMIC_STORAGE_BIT;
// The mapping may only ask for access that the storage was created with, so these bits must remain
// a subset of kPersistentStorage.
constexpr GLbitfield kPersistentMapping = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
/// A slice behind the start of the ring leaves the earlier slices of the frame alone.
constexpr GLbitfield kLaterSliceMapping = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
/// The first slice of a frame gives the driver the whole buffer back.
constexpr GLbitfield kFirstSliceMapping = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
// One second, the longest that a single call to GLX_StreamWaitFence can block.
constexpr GLuint64 kFenceTimeoutNanoseconds = 1000000000;

constexpr int kTestBytes = 256;
constexpr uint8_t kTestPattern = 0x5A;

// Looked up by GLxStreamStrategy, so the order must follow the enumerators.
constexpr const char* kStrategyNames[] = {"orphan-subdata", "map-range", "persistent-map"};

// Only the first two rows shape the ring itself. Their modification counts are watched by
// CvarsChanged, and a change to any other row does not rebuild the buffer.
constexpr CvarRow kCvars[] = {
    {&glxStreamCvars.mode, "r_glxStreamMode", "auto", kSavedForDevelopers, kAny, kNeverLatched,
     "Select GLx dynamic geometry streaming strategy: auto, persistent, maprange, or orphan. Applies at the next safe "
     "frame boundary."},
    {&glxStreamCvars.megabytes, "r_glxStreamMegabytes", "8", kSavedForDevelopers, Integers("1", "128"), kNeverLatched,
     "Target GLx dynamic stream ring size in megabytes. Applies at the next safe frame boundary."},
    DeveloperCvar(
        &glxStreamCvars.tess, "r_glxStreamTess", "0",
        "Shadow-upload legacy tessellation vertex/index data through the GLx stream ring without drawing from it."),
    DeveloperCvar(&glxStreamCvars.draw, "r_glxStreamDraw", "0",
                  "Draw eligible generic shader stages from the GLx stream ring. Enabled by the GLx RC profile."),
    DeveloperCvar(&glxStreamCvars.keyMode, "r_glxStreamDrawKeyMode", "0",
                  "Filter GLx streamed draw material keys: 0 plain plus explicit gates, 1 computed, 2 broad "
                  "single-texture keys."),
    DeveloperCvar(&glxStreamCvars.multitexture, "r_glxStreamDrawMultitexture", "0",
                  "Allow GLx streamed draws for eligible fixed-function multitexture shader stages. Enabled by the GLx "
                  "RC profile."),
    DeveloperCvar(&glxStreamCvars.fog, "r_glxStreamDrawFog", "0",
                  "Allow GLx streamed draws for fog-only passes. Enabled by the GLx RC profile."),
    DeveloperCvar(&glxStreamCvars.depthFragment, "r_glxStreamDrawDepthFragment", "0",
                  "Allow GLx streamed draws for eligible depthFragment stages. Enabled by the GLx RC profile."),
    DeveloperCvar(
        &glxStreamCvars.texMods, "r_glxStreamDrawTexMods", "0",
        "Allow GLx streamed draws for stages whose texture coordinates were modified by the legacy CPU texmod path."),
    DeveloperCvar(&glxStreamCvars.environment, "r_glxStreamDrawEnvironment", "0",
                  "Allow GLx streamed draws for stages using legacy CPU-computed environment texture coordinates."),
    DeveloperCvar(&glxStreamCvars.dynamicLights, "r_glxStreamDrawDynamicLights", "0",
                  "Allow GLx streamed draws for dynamic-light map stages: 0 off, 1 forced, auto on GL3X+ when the "
                  "stream is ready."),
    DeveloperCvar(&glxStreamCvars.screenMaps, "r_glxStreamDrawScreenMaps", "0",
                  "Allow GLx streamed draws for screen-map stages. Experimental and off by default."),
    DeveloperCvar(&glxStreamCvars.videoMaps, "r_glxStreamDrawVideoMaps", "0",
                  "Allow GLx streamed draws for video-map stages. Experimental and off by default."),
    DeveloperCvar(&glxStreamCvars.shadows, "r_glxStreamDrawShadows", "0",
                  "Allow GLx streamed draws for stencil shadow-volume passes. Enabled by the GLx RC profile."),
    DeveloperCvar(
        &glxStreamCvars.beams, "r_glxStreamDrawBeams", "0",
        "Allow GLx streamed draws for immediate beam entity draw-array passes. Enabled by the GLx RC profile."),
    DeveloperCvar(
        &glxStreamCvars.postProcess, "r_glxStreamDrawPostProcess", "0",
        "Allow GLx streamed draws for fullscreen postprocess draw-array passes. Enabled by the GLx RC profile."),
};

GLxStream& stream = glxStream;

// Copies the text into the stream's own array, cut to its size, so callers may pass text that does
// not last. The latest reason replaces the one before.
void SetReason(const char* reason) { B_strncpyz(stream.reason, reason, sizeof stream.reason); }

// An unregistered cvar counts as 0, so it never looks changed.
int ModificationsOf(const CvarRecord* cvar) { return cvar ? cvar->modificationCount : 0; }

void RememberCvars() {
    stream.modeModifications = ModificationsOf(glxStreamCvars.mode);
    stream.megabyteModifications = ModificationsOf(glxStreamCvars.megabytes);
}

bool CvarsChanged() {
    return stream.modeModifications != ModificationsOf(glxStreamCvars.mode) ||
           stream.megabyteModifications != ModificationsOf(glxStreamCvars.megabytes);
}

// Each step down is counted and leaves its reason behind, so the report shows the last step and
// the number of steps.
void Downgrade(GLxStreamStrategy strategy, const char* reason) {
    stream.strategy = strategy;
    SetReason(reason);
    GLX_Add(stream.counted.forcedFallbacks, 1);
}

/// The strategy that the entry points found can carry out.
bool SettleStrategy() {
    // Set before the strategy is judged, and for the other strategies too, because
    // GLX_StreamWaitFence and GLX_StreamMarkFrame rely on it later.
    stream.syncAvailable = glxCaps.sync && glx.HasSync();
    using enum GLxStreamStrategy;
    // Without fences nothing would tell when the GPU has finished with mapped memory, so
    // persistent mapping is given up even if the storage itself could be made.
    if (stream.strategy == kPersistentMap && !stream.syncAvailable) {
        if (glxCaps.mapBufferRange && glx.MapBufferRange) {
            Downgrade(kMapRange, "persistent sync functions unavailable, using map range");
        } else {
            Downgrade(kOrphanSubData, "persistent sync functions unavailable, using orphan/subdata");
        }
    }
    // Reached also by a strategy that was chosen from the capabilities alone. A request for
    // "persistent" that became map-range there and finds no entry point here counts two forced
    // fallbacks.
    if (stream.strategy == kMapRange && !glx.MapBufferRange)
        Downgrade(kOrphanSubData, "map range function unavailable, using orphan/subdata");
    // The last resort has nothing below it, so this is the one case in which the set-up stops
    // here. The reason is already set, and SetUp leaves it as it is.
    if (stream.strategy == kOrphanSubData && !glx.BufferSubData) {
        SetReason("buffer subdata function unavailable");
        return false;
    }
    return true;
}

GLuint NewBuffer() {
    GLuint buffer = 0;
    glx.GenBuffers(1, &buffer);
    return buffer;
}

// A deleted name may be handed out again by glGenBuffers, so the binding cache has to forget it or
// it could take the new buffer for the old one. A name of 0 is ignored.
void DeleteBuffer(GLuint buffer) {
    if (!buffer) return;
    glx.DeleteBuffers(1, &buffer);
    GLX_ForgetDeletedBuffer(buffer);
}

// Works on the buffer bound to GL_ARRAY_BUFFER. Allocate binds the ring and clears older errors
// first, so the error read here belongs to the storage call. After a failure the buffer may
// already have fixed storage, which is why AbandonPersistent has to follow.
bool AllocatePersistent() {
    glx.BufferStorage(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.ringBytes), nullptr, kPersistentStorage);
    const GLenum error = gl.GetError();
    if (error != GL_NO_ERROR) {
        GLX_Add(stream.counted.allocationFailures, 1);
        if (error == GL_OUT_OF_MEMORY)
            R_DeveloperPrint("GLx stream persistent allocation hit GL_OUT_OF_MEMORY; falling back.\n");
        return false;
    }
    void* mapped =
        glx.MapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(stream.ringBytes), kPersistentMapping);
    if (!mapped) {
        GLX_Add(stream.counted.mapFailures, 1);
        return false;
    }
    stream.persistent = static_cast<std::byte*>(mapped);
    stream.persistentlyMapped = true;
    return true;
}

/// Persistent storage is fixed once made, so a failed attempt needs a buffer of its own.
void AbandonPersistent() {
    if (stream.persistentlyMapped) glx.UnmapBuffer(GL_ARRAY_BUFFER);
    stream.persistent = nullptr;
    stream.persistentlyMapped = false;
    DeleteBuffer(stream.buffer);
    const bool mapRange = glx.MapBufferRange != nullptr;
    Downgrade(mapRange ? GLxStreamStrategy::kMapRange : GLxStreamStrategy::kOrphanSubData,
              mapRange ? "persistent allocation unavailable, using map range"
                       : "persistent allocation unavailable, using orphan/subdata");
    // The new name takes the place of the old one under the same binding, so that Allocate can go
    // on with glBufferData as if persistent mapping had not been tried. Errors left by the attempt
    // are dropped, or they would be blamed on that call.
    stream.buffer = NewBuffer();
    GLX_SwapBufferBinding(GL_ARRAY_BUFFER, stream.buffer);
    GLX_DiscardPendingErrors();
}

// Leaves the strategy, the reason and the counters alone, so that a report can still tell why
// there is no ring.
void ClearBufferState() {
    stream.ringBytes = 0;
    stream.head = 0;
    stream.persistent = nullptr;
    stream.fence = nullptr;
    stream.buffer = 0;
    stream.arrayBinding = {};
    stream.elementBinding = {};
    stream.ready = false;
    stream.persistentlyMapped = false;
    stream.usedThisFrame = false;
}

// May be called with no ring at all. The order matters: the fence goes first, and the mapping is
// ended while the buffer still exists.
void ReleaseBuffer() {
    if (stream.fence && glx.DeleteSync) glx.DeleteSync(stream.fence);
    stream.fence = nullptr;
    if (stream.buffer && glx.HasBuffers()) {
        if (stream.persistentlyMapped && glx.UnmapBuffer) {
            const GLuint previous = GLX_SwapBufferBinding(GL_ARRAY_BUFFER, stream.buffer);
            glx.UnmapBuffer(GL_ARRAY_BUFFER);
            // If the ring itself was bound before, 0 is bound instead, as the buffer is about to
            // be deleted.
            GLX_RestoreBufferBinding(GL_ARRAY_BUFFER, previous == stream.buffer ? 0 : previous);
        }
        DeleteBuffer(stream.buffer);
    }
    const int megabytes = stream.megabytes;
    // ClearBufferState zeroes the ring size, but the size asked for should still be there after a
    // failed allocation.
    const size_t ringBytes = stream.ringBytes;
    ClearBufferState();
    stream.megabytes = megabytes;
    stream.ringBytes = ringBytes;
}

// Expects ready to be false on entry, as ReleaseBuffer leaves it, since a true value would skip
// glBufferData. Persistent storage is tried first if it was chosen; whenever that does not work
// out, the same call goes on to allocate ordinary storage.
bool Allocate() {
    stream.buffer = NewBuffer();
    if (!stream.buffer) {
        GLX_Add(stream.counted.allocationFailures, 1);
        return false;
    }
    const GLuint previous = GLX_SwapBufferBinding(GL_ARRAY_BUFFER, stream.buffer);
    GLX_DiscardPendingErrors();
    if (stream.strategy == GLxStreamStrategy::kPersistentMap) {
        if (glx.BufferStorage && glx.MapBufferRange && glx.UnmapBuffer) {
            stream.ready = AllocatePersistent();
            if (!stream.ready) AbandonPersistent();
        } else {
            const bool mapRange = glx.MapBufferRange != nullptr;
            Downgrade(mapRange ? GLxStreamStrategy::kMapRange : GLxStreamStrategy::kOrphanSubData,
                      mapRange ? "persistent functions unavailable, using map range"
                               : "persistent functions unavailable, using orphan/subdata");
        }
    }
    // Still not ready means either another strategy or a failed persistent attempt, and both need
    // ordinary storage that can be orphaned later.
    if (!stream.ready) {
        glx.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.ringBytes), nullptr, GL_STREAM_DRAW);
        if (gl.GetError() == GL_NO_ERROR) {
            stream.ready = true;
        } else {
            GLX_Add(stream.counted.allocationFailures, 1);
        }
    }
    GLX_RestoreBufferBinding(GL_ARRAY_BUFFER, previous == stream.buffer ? 0 : previous);
    if (stream.ready) return true;
    ReleaseBuffer();
    return false;
}

void ClearCounters() {
    stream.counted = {};
    stream.draws = {};
    stream.shape = {};
    stream.uploadedBytes = 0;
    stream.tessBytes = 0;
    stream.framesObserved = 0;
}

// Run by GLX_StreamInit with fresh counters and by GLX_StreamEndFrame with the old ones kept.
// Every way out before Allocate succeeds leaves ready false and a reason that says why.
void SetUp(bool resetCounters) {
    stream.strategy = GLxStreamStrategy::kOrphanSubData;
    if (resetCounters) ClearCounters();
    stream.tier = glxCaps.productTier;
    const int wanted = R_CvarIntegerOr(glxStreamCvars.megabytes, kDefaultMegabytes);
    // A wish of 0 becomes 1 and a wish of 500 becomes 128.
    stream.megabytes = std::clamp(wanted, kFewestMegabytes, kMostMegabytes);
    stream.ringBytes = static_cast<size_t>(stream.megabytes) * kGLxMegabyte;
    // Noted before any early return. Otherwise a set-up that ends without a ring would look like a
    // pending change and be repeated at each GLX_StreamEndFrame.
    RememberCvars();
    if (stream.tier == GLxTier::kGL12) {
        SetReason("GL12 fixed-function tier uses client-memory draw submission");
        stream.ready = false;
        return;
    }
    const char* mode = glxStreamCvars.mode ? glxStreamCvars.mode->text : "auto";
    const GLxStreamChoice choice = GLX_StreamChooseStrategy(mode, glxCaps);
    if (choice.unknownMode) R_Warn("Unknown r_glxStreamMode '%s', using auto.\n", mode);
    stream.strategy = choice.strategy;
    // Has to come after ClearCounters, or the fallbacks of this very choice would be lost.
    GLX_Add(stream.counted.forcedFallbacks, choice.forcedFallbacks);
    SetReason(choice.reason);
    if (!glx.HasBuffers()) return SetReason("buffer functions unavailable");
    if (!SettleStrategy()) return;
    if (Allocate()) return;
    SetReason("stream buffer allocation failed");
    R_DeveloperPrint("GLx dynamic stream buffer allocation failed.\n");
}

/// The next multiple of an alignment that need not be a power of two.
size_t AlignedHead(size_t head, int alignment) {
    // An alignment of 1 or less leaves the head as it is, which also keeps the division below away
    // from zero. For a head of 100 and an alignment of 48, (100 + 47) / 48 is 3, so the slice
    // starts at 144.
    if (alignment <= 1) return head;
    const auto step = static_cast<size_t>(alignment);
    return (head + step - 1) / step * step;
}

GLxStreamStalls StallsNow() {
    const GLxStreamCounters& counted = stream.counted;
    return {counted.wraps, counted.sameFrameRejects, counted.fenceWaits, counted.fenceTimeouts, counted.syncFailures};
}

// The difference between two snapshots tells what a single reservation ran into, though the
// counters themselves cover the whole ring.
GLxStreamStalls StallsSince(const GLxStreamStalls& before) {
    const GLxStreamStalls now = StallsNow();
    return {now.wraps - before.wraps, now.sameFrameRejects - before.sameFrameRejects, now.waits - before.waits,
            now.timeouts - before.timeouts, now.syncFailures - before.syncFailures};
}

/// Where in the ring a reservation goes; false when it cannot go anywhere this frame.
bool PlaceReservation(size_t size, int alignment, size_t& offset) {
    // A head of 0 means that the slice would overwrite the start of the ring, which the GPU may
    // still be reading for the fenced frame. If the wait fails, the fence stays and the
    // reservation is refused. Later slices of the frame start behind the head and need no wait.
    if (stream.head == 0 && stream.fence && !GLX_StreamWaitFence()) return false;
    if (!stream.ready || !stream.buffer || size > stream.ringBytes) return false;
    offset = AlignedHead(stream.head, alignment);
    if (offset + size <= stream.ringBytes) return true;
    GLX_Add(stream.counted.wraps, 1);
    // Going back to the start would overwrite slices that this frame has already handed out. With
    // 100 bytes left in the ring, a slice of 200 bytes is therefore refused for the rest of the
    // frame, while one of 64 that still fits after alignment is accepted.
    if (stream.usedThisFrame) {
        GLX_Add(stream.counted.sameFrameRejects, 1);
        return false;
    }
    offset = 0;
    return true;
}

/// Maps or orphans what a slice needs before it is written.
void PrepareSlice(GLxStreamSlice& slice) {
    if (stream.strategy == GLxStreamStrategy::kPersistentMap) {
        // The mapping covers the whole ring, so the slice's own offset is added here. A range
        // mapping already begins at the slice, and so mapped points to the slice's first byte in
        // both cases.
        slice.mapped = stream.persistent + slice.offset;
        return;
    }
    const GLuint previous = GLX_SwapBufferBinding(GL_ARRAY_BUFFER, stream.buffer);
    if (stream.strategy == GLxStreamStrategy::kMapRange && glx.MapBufferRange && glx.UnmapBuffer) {
        // Sizes are above 0 and the head only grows within a frame, so offset 0 belongs to the
        // first slice alone. Invalidating the whole buffer there lets the GPU keep reading the old
        // contents; doing it for a later slice would throw away what the frame has written.
        const GLbitfield access = slice.offset > 0 ? kLaterSliceMapping : kFirstSliceMapping;
        slice.mapped = static_cast<std::byte*>(glx.MapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(slice.offset),
                                                                  static_cast<GLsizeiptr>(slice.size), access));
        if (!slice.mapped) {
            GLX_Add(stream.counted.mapFailures, 1);
            // Changed in the stream for later slices and in this slice as well, because the test
            // below and GLX_StreamCommitSlice go by the slice's copy.
            stream.strategy = GLxStreamStrategy::kOrphanSubData;
            slice.strategy = GLxStreamStrategy::kOrphanSubData;
            SetReason("map range reservation failed, using orphan/subdata");
        }
    }
    // Also reached by a first slice whose mapping has just failed. glBufferData with no data gives
    // the ring new storage, so glBufferSubData need not wait for draws that still read the old
    // one.
    if (slice.strategy == GLxStreamStrategy::kOrphanSubData && slice.offset == 0) {
        glx.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.ringBytes), nullptr, GL_STREAM_DRAW);
        GLX_Add(stream.counted.orphans, 1);
    }
    GLX_RestoreBufferBinding(GL_ARRAY_BUFFER, previous);
}

// The caller has checked the range. In mapped memory the offset counts from the slice, while
// glBufferSubData counts from the start of the ring and needs both offsets added.
bool CopyIntoSlice(const GLxStreamSlice& slice, size_t offset, const void* data, size_t length) {
    if (slice.mapped) {
        std::memcpy(slice.mapped + offset, data, length);
        return true;
    }
    if (!glx.BufferSubData) return false;
    const GLuint previous = GLX_SwapBufferBinding(GL_ARRAY_BUFFER, slice.buffer);
    // Old errors are dropped so that the check below speaks for this upload only.
    GLX_DiscardPendingErrors();
    glx.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(slice.offset + offset), static_cast<GLsizeiptr>(length),
                      data);
    const bool written = gl.GetError() == GL_NO_ERROR;
    GLX_RestoreBufferBinding(GL_ARRAY_BUFFER, previous);
    return written;
}

// The one place where uploads are tallied. Passing the result through lets a refused write and a
// failed one count alike.
bool CountUpload(bool written, size_t length) {
    if (!written) {
        GLX_Add(stream.counted.uploadFailures, 1);
        return false;
    }
    GLX_Add(stream.counted.uploads, 1);
    stream.uploadedBytes += length;
    return true;
}

/// Reserves, writes and commits one block; false when any step failed.
bool StreamBlock(const void* data, size_t bytes) {
    GLxStreamSlice slice;
    if (!GLX_StreamReserveSlice(bytes, kGLxStreamAlignment, slice)) return false;
    const bool written = GLX_StreamWriteSlice(slice, data, bytes);
    // Commits even after a failed write, because the slice may still be mapped and only the commit
    // ends that mapping.
    GLX_StreamCommitSlice(slice);
    return written;
}

}  // namespace

// Decides from the mode text and the capabilities alone and changes no state; SetUp prints the
// warning and counts the fallbacks. A mode that cannot be met steps down and reports it:
// "persistent" with only map-range support gives kMapRange and 1 forced fallback.
GLxStreamChoice GLX_StreamChooseStrategy(const char* mode, const GLxCapabilities& caps) {
    using enum GLxStreamStrategy;
    constexpr const char* kForced = "forced by r_glxStreamMode";
    constexpr const char* kUnavailable = "requested strategy unavailable, using orphan/subdata";
    const bool persistent = caps.bufferStorage && caps.sync;
    // A null mode becomes an empty text, which matches no mode and is thus treated as "auto" but
    // flagged as unknown.
    const char* text = mode ? mode : "";
    if (B_SameTextNoCase(text, "orphan")) return {kOrphanSubData, kForced};
    if (B_SameTextNoCase(text, "persistent")) {
        if (persistent) return {kPersistentMap, kForced};
        if (caps.mapBufferRange) return {kMapRange, "persistent unavailable, map range available", 1};
        return {kOrphanSubData, kUnavailable, 1};
    }
    if (B_SameTextNoCase(text, "maprange")) {
        if (caps.mapBufferRange) return {kMapRange, kForced};
        return {kOrphanSubData, kUnavailable, 1};
    }
    const bool unknown = !B_SameTextNoCase(text, "auto");
    if (persistent) return {kPersistentMap, "buffer storage and sync objects available", 0, unknown};
    if (caps.mapBufferRange) return {kMapRange, "map buffer range available", 0, unknown};
    return {kOrphanSubData, "portable orphan/subdata fallback", 0, unknown};
}

// True means that the start of the ring may be written again, which also holds when there is no
// fence. After a timeout or a failure the fence is kept, so the next caller waits for it again.
bool GLX_StreamWaitFence() {
    if (!stream.fence) return true;
    if (!stream.syncAvailable) {
        GLX_Add(stream.counted.syncFailures, 1);
        return false;
    }
    // The flush bit makes sure that the fence is actually sent to the GPU; without it the wait
    // could run its full time for a command still sitting in the queue.
    switch (glx.ClientWaitSync(stream.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNanoseconds)) {
        case GL_ALREADY_SIGNALED:
        case GL_CONDITION_SATISFIED:
            GLX_Add(stream.counted.fenceWaits, 1);
            glx.DeleteSync(stream.fence);
            stream.fence = nullptr;
            return true;
        case GL_TIMEOUT_EXPIRED: GLX_Add(stream.counted.fenceTimeouts, 1); return false;
        default: GLX_Add(stream.counted.syncFailures, 1); return false;
    }
}

bool GLX_StreamReserveSlice(size_t size, int alignment, GLxStreamSlice& slice) {
    // Cleared first, so that after a failure the buffer is 0, and writing to or committing the
    // slice is refused.
    slice = {};
    // Taken before the placement, because the fence wait and the wrap both happen inside
    // PlaceReservation. The stalls are stored even when the reservation fails.
    const GLxStreamStalls before = StallsNow();
    size_t offset = 0;
    const bool placed = size > 0 && PlaceReservation(size, alignment, offset);
    slice.stalls = StallsSince(before);
    if (!placed) {
        GLX_Add(stream.counted.reservationFailures, 1);
        return false;
    }
    slice.buffer = stream.buffer;
    slice.offset = offset;
    slice.size = size;
    slice.strategy = stream.strategy;
    // The space is taken at once, not at the commit, so a second slice may be reserved while this
    // one is open and will not overlap it.
    stream.head = offset + size;
    stream.usedThisFrame = true;
    stream.shape.lastSize = static_cast<uint32_t>(size);
    stream.shape.lastOffset = static_cast<uint32_t>(offset);
    stream.shape.lastStrategy = stream.strategy;
    GLX_Raise(stream.shape.largest, static_cast<int64_t>(size));
    PrepareSlice(slice);
    GLX_Add(stream.counted.reservations, 1);
    return true;
}

bool GLX_StreamWriteSliceAt(GLxStreamSlice& slice, size_t offset, const void* data, size_t length) {
    // The length is compared with the room left instead of adding it to the offset, since that sum
    // could overflow. In a slice of 256 bytes, 56 bytes fit at offset 200 and 57 do not. A
    // committed slice is refused because its mapping may be gone.
    const bool fits = slice.buffer && data && !slice.committed && offset <= slice.size && length <= slice.size - offset;
    return CountUpload(fits && CopyIntoSlice(slice, offset, data, length), length);
}

bool GLX_StreamWriteSlice(GLxStreamSlice& slice, const void* data, size_t length) {
    return GLX_StreamWriteSliceAt(slice, 0, data, length);
}

// Works once per slice; a second call, or a slice that was never reserved, returns false and
// counts nothing.
bool GLX_StreamCommitSlice(GLxStreamSlice& slice) {
    if (!slice.buffer || slice.committed) return false;
    // Only a range mapping ends here, since GL does not let a draw read a buffer that is mapped in
    // this way. A persistent mapping stays for the life of the ring.
    if (slice.strategy == GLxStreamStrategy::kMapRange && slice.mapped && glx.UnmapBuffer) {
        const GLuint previous = GLX_SwapBufferBinding(GL_ARRAY_BUFFER, slice.buffer);
        if (!glx.UnmapBuffer(GL_ARRAY_BUFFER)) GLX_Add(stream.counted.unmapFailures, 1);
        GLX_RestoreBufferBinding(GL_ARRAY_BUFFER, previous);
        slice.mapped = nullptr;
    }
    slice.committed = true;
    GLX_Add(stream.counted.commits, 1);
    return true;
}

void GLX_StreamUploadTessShadow(std::span<const std::byte> vertices, std::span<const std::byte> indexes) {
    if (!GLX_StreamCvarSet(glxStreamCvars.tess)) return;
    // An open switch without a ring or without data counts as a skip, whereas a closed switch
    // counts nothing.
    if (!stream.ready || vertices.empty() || indexes.empty()) return GLX_Add(stream.counted.tessSkips, 1);
    // The index block is not tried if the vertex block failed. If only the index block fails, the
    // vertex bytes stay in the general upload count but not in the tessellation count.
    if (!StreamBlock(vertices.data(), vertices.size()) || !StreamBlock(indexes.data(), indexes.size()))
        return GLX_Add(stream.counted.tessFailures, 1);
    GLX_Add(stream.counted.tessBatches, 1);
    stream.tessBytes += vertices.size() + indexes.size();
}

void GLX_StreamRegisterCvars() { R_RegisterCvars(kCvars); }

void GLX_StreamInit() {
    // Must come before the state is blanked, or the names of an earlier buffer and fence would be
    // lost without being freed.
    ReleaseBuffer();
    stream = {};
    // Lets GLX_StreamEndFrame act on cvar changes; it stays set even if no ring could be made, so
    // a new mode or size can bring one up later.
    stream.bootstrapped = true;
    SetUp(true);
}

void GLX_StreamShutdown() {
    ReleaseBuffer();
    stream = {};
}

// Closes a frame of streaming. The next reservation starts at offset 0 again, and the fence set
// here is what it has to wait for.
void GLX_StreamMarkFrame() {
    // Only persistent mapping writes straight into memory that the GPU may be reading. The other
    // strategies get new storage from the driver with the first slice, so they need no fence.
    const bool fenced =
        stream.syncAvailable && stream.usedThisFrame && stream.strategy == GLxStreamStrategy::kPersistentMap;
    if (fenced && stream.fence) {
        GLX_Add(stream.counted.pendingFenceSkips, 1);
    } else if (fenced) {
        stream.fence = glx.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        GLX_Add(stream.fence ? stream.counted.fences : stream.counted.syncFailures, 1);
    }
    GLX_Add(stream.framesObserved, 1);
    GLX_Add(stream.counted.invalidations, 1);
    stream.head = 0;
    stream.usedThisFrame = false;
    // Bindings are not trusted across frames; both have to be learned again.
    stream.arrayBinding.known = false;
    stream.elementBinding.known = false;
}

// Rebuilds the ring only if nothing was reserved since the last GLX_StreamMarkFrame and the GPU is
// done with it. Until then the modification counts stay as they were, so the next call tries
// again.
void GLX_StreamEndFrame() {
    if (!stream.bootstrapped || !CvarsChanged()) return;
    if (stream.usedThisFrame) return SetReason("stream cvar change pending frame boundary");
    if (stream.fence && !GLX_StreamWaitFence()) return SetReason("stream cvar change pending GPU fence");
    ReleaseBuffer();
    SetUp(false);
}

GLuint GLX_StreamRingBuffer() { return stream.buffer; }

const char* GLX_StreamStrategyName(GLxStreamStrategy strategy) { return GLX_NameIn(kStrategyNames, strategy); }
const char* GLX_StreamStrategyName() { return GLX_StreamStrategyName(stream.strategy); }

// Takes the same path as real data, so the test uses up ring space in the current frame and shows
// in the reservation and upload counters.
void GLX_StreamTestCommand() {
    if (!stream.ready) return R_Print("GLx stream test: stream buffer is not ready.\n");
    GLX_Add(stream.counted.selfTests, 1);
    GLxStreamSlice slice;
    if (!GLX_StreamReserveSlice(kTestBytes, kGLxStreamAlignment, slice))
        return R_Warn("GLx stream test: reservation failed.\n");
    std::array<uint8_t, kTestBytes> pattern;
    // Gives all 256 byte values once each: byte 0 is 0x5A, byte 1 is 0x5B, byte 2 is 0x58.
    for (int i = 0; i < kTestBytes; ++i) pattern[i] = static_cast<uint8_t>(i ^ kTestPattern);
    const bool written = GLX_StreamWriteSlice(slice, pattern.data(), pattern.size());
    GLX_StreamCommitSlice(slice);
    if (!written) return R_Warn("GLx stream test: upload failed.\n");
    R_Print("GLx stream test: uploaded %u bytes at offset %u using %s.\n", static_cast<unsigned>(slice.size),
            static_cast<unsigned>(slice.offset), GLX_StreamStrategyName(slice.strategy));
}

// The bridge hooks.

bool GLX_StreamReserve(int size, int alignment, GLxStreamSlice& slice) {
    // Checked while the numbers are still signed, since a size of -1 would turn into a huge
    // size_t.
    if (size <= 0 || alignment <= 0) {
        slice = {};
        GLX_Add(stream.counted.reservationFailures, 1);
        return false;
    }
    return GLX_StreamReserveSlice(static_cast<size_t>(size), alignment, slice);
}

bool GLX_StreamWrite(GLxStreamSlice& slice, int offset, const void* data, int length) {
    // A length of 0 counts as a failed upload here, just like a negative one.
    if (offset < 0 || length <= 0) return CountUpload(false, 0);
    return GLX_StreamWriteSliceAt(slice, static_cast<size_t>(offset), data, static_cast<size_t>(length));
}

void GLX_StreamCommit(GLxStreamSlice& slice) { GLX_StreamCommitSlice(slice); }

void GLX_StreamUploadShadowBatch(std::span<const Vec4> positions, std::span<const uint32_t> indexes) {
    GLX_StreamUploadTessShadow(std::as_bytes(positions), std::as_bytes(indexes));
}
