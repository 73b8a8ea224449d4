/*
 * Draws static world geometry, singly or in batches, and counts the outcome in the shared world
 * statistics. Except on the soft path, which looks nothing up, a run is checked, classified
 * against the packet table and held to the draw policy. Runs of a batch that pass become
 * candidates, which are handed on when the array fills, a run is refused or the list ends. They go
 * through the split ways, then one indirect multi-draw, then one plain multi-draw. A way that
 * returns zero or false counts as having drawn nothing, so the next may take the same candidates
 * without drawing them twice.
 */
#include <algorithm>
#include <array>

#include "base/text/text.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/stream/buffer_bindings.h"
#include "renderer/glx/world/world.h"

namespace {

/// A batch longer than this is drawn in parts.
constexpr int kMostCandidates = 256;
/// Bigger draws are refused whole.
constexpr int64_t kLargestDrawBytes = 0x7FFFFFFF;

// Indexed by the number that Reject stores in lastReject, so the order has to follow the values of
// GLxMdiReject. A stored 5, for instance, reads as "noncontiguous".
constexpr const char* kRejectNames[] = {"none",           "short-batch",     "unsupported",
                                        "nonmanifest",    "missing-command", "noncontiguous",
                                        "compact-buffer", "compact-upload",  "draw-error"};
// Indexed by the number of a GLxBarrier, as stored in lastBarrier; a new barrier kind needs its
// name at the same position.
constexpr const char* kBarrierNames[] = {"none", "invalid", "policy"};
constexpr const char* kPolicyNames[] = {"full", "contained", "all"};

// One accepted spelling of a policy. Several words may lead to the same policy: "packet" means the
// same as "contained", and "legacy" the same as "all".
struct PolicyWord {
    const char* word;
    GLxDrawPolicy policy;
};
constexpr PolicyWord kPolicyWords[] = {
    {"full", GLxDrawPolicy::kFull}, {"contained", GLxDrawPolicy::kContained}, {"packet", GLxDrawPolicy::kContained},
    {"all", GLxDrawPolicy::kAll},   {"legacy", GLxDrawPolicy::kAll},
};

// Stored as a plain number in mdi.lastSource after an indirect multi-draw succeeds, telling which
// command buffer fed it.
enum class MdiSource { kNone, kStatic, kCompact };

// Both names are references to the one global world, not copies, so every count made through them
// is seen at once by the other users of glxWorld.
GLxStaticWorld& world = glxWorld;
GLxWorldDrawStatistics& counted = world.draws;

/// One run of a batch that passed the policy.
struct Candidate {
    // Position in the caller's batch, used as the index into Batch::drawn.
    int run;
    // The count and offset the caller asked for. They are ignored when the candidate is full;
    // DrawCount and DrawOffset pick the right pair, so drawing code should go through them.
    int count;
    int64_t offset;  ///< Bytes.
    GLxLookupKind kind;
    // May be out of range when the lookup found no packet. It is only used as an unchecked index
    // when `full` is set, because IsFull has then tested it.
    int packet;
    bool full;  ///< It covers its packet whole, and draws the packet's own range.
};

/// What the runs of one batch share.
struct Batch {
    // Passed to GL as it stands; the size of one index is checked apart from it, before a
    // candidate is made.
    GLenum indexType;
    // Only chooses which source counter goes up; it does not change how anything is drawn.
    bool fromArena;
    // Borrowed from the caller and indexed by run number. Entries are only ever set to true here,
    // so clearing them beforehand is up to whoever owns them.
    std::span<bool> drawn;
};

/// The parts of a multi-draw call, gathered without allocating.
struct Scratch {
    // The arrays are shared by every multi-draw and overwritten by the next one, so they hold good
    // only until the GL call that reads them. They have no bounds check of their own: callers must
    // pass at most kMostCandidates candidates, which the batch loop ensures by submitting as soon
    // as its array is full.
    std::array<GLsizei, kMostCandidates> counts;
    std::array<const void*, kMostCandidates> offsets;
    std::array<GLxIndirectCommand, kMostCandidates> commands;
} scratch;

/// How one way of splitting candidates went.
struct SplitResult {
    // Runs that reached GL. Zero is the signal that the next way may still draw all the
    // candidates.
    uint32_t drawn = 0;
    uint32_t segments = 0;
    uint32_t mdiRuns = 0;
    uint32_t packetRuns = 0;
    // Runs drawn some other way than the one the split was made for, such as a lone candidate or a
    // plain multi-draw.
    uint32_t fallbackRuns = 0;
    // Segments of length one that were found, whereas singleDraws counts those that
    // DrawSingleSegment really drew. PacketBatches fills only the first of the two.
    uint32_t singles = 0;
    uint32_t singleDraws = 0;
    uint32_t indirectSingleDraws = 0;
};

// Null for a packet number outside the table, which is how a lookup without a packet can be passed
// along unchecked.
const GLxStaticWorldPacket* PacketOf(int packet) {
    return B_InRange(packet, world.table.count) ? &world.table.packets[packet] : nullptr;
}

// The lookup's word alone is not enough: the packet must also exist and have a usable range of its
// own, since that range replaces the one asked for. This test is what lets DrawCount and
// DrawOffset index the table without checking.
bool IsFull(GLxLookupKind kind, int packet) {
    const GLxStaticWorldPacket* owner = PacketOf(packet);
    return kind == GLxLookupKind::kFull && owner && owner->indexes > 0 && owner->indexOffset >= 0;
}

// A full candidate takes the packet's count and DrawOffset takes the packet's offset. The two must
// be used together, or a count from one range would be paired with the start of another.
int DrawCount(const Candidate& candidate) {
    return candidate.full ? world.table.packets[candidate.packet].indexes : candidate.count;
}

int64_t DrawOffset(const Candidate& candidate) {
    return candidate.full ? world.table.packets[candidate.packet].indexOffset : candidate.offset;
}

// The policies widen step by step: a partial hit is refused under kFull and accepted under
// kContained, while a miss or an item mismatch passes only under kAll.
bool Accepts(GLxDrawPolicy policy, GLxLookupKind kind) {
    switch (policy) {
        case GLxDrawPolicy::kFull: return kind == GLxLookupKind::kFull;
        case GLxDrawPolicy::kContained: return kind == GLxLookupKind::kFull || kind == GLxLookupKind::kPartial;
        default: return true;
    }
}

// The product is taken in 64 bits so that it cannot overflow before the comparison. With 4-byte
// indexes, a count of 536870911 gives 2147483644 bytes and passes, while 536870912 gives
// 2147483648 and is refused.
bool Valid(int count, int64_t offset, int indexSize) {
    return count > 0 && offset >= 0 && indexSize > 0 && int64_t{count} * indexSize <= kLargestDrawBytes;
}

void CountSource(bool fromArena) { GLX_Add(fromArena ? counted.dispatch.fromArena : counted.dispatch.fromLegacy, 1); }

/// Counts one drawn range against its packet.
void NoteDraw(GLxLookupKind kind, int packet, int count, int64_t offset, bool manifest) {
    if (count <= 0) return;
    auto& dispatch = counted.dispatch;
    // Looked up again instead of through PacketOf because the usage counters are written here and
    // PacketOf returns a const pointer.
    GLxStaticWorldPacket* owner = B_InRange(packet, world.table.count) ? &world.table.packets[packet] : nullptr;
    switch (kind) {
        // The totals go up even when there is no owner; the packet's own usage is counted only
        // when the number is in the table.
        case GLxLookupKind::kFull:
            GLX_Add(dispatch.fullHits, 1);
            if (owner) GLX_Add(owner->usage.drawFull, 1);
            break;
        case GLxLookupKind::kPartial:
            GLX_Add(dispatch.partialHits, 1);
            if (owner) GLX_Add(owner->usage.drawPartial, 1);
            break;
        case GLxLookupKind::kItemMismatch: GLX_Add(dispatch.mismatches, 1); break;
        default: GLX_Add(dispatch.misses, 1); break;
    }
    if (owner) {
        GLX_Add(owner->usage.drawnIndexes, count);
        if (manifest) GLX_Add(owner->usage.manifestDraws, 1);
    }
    GLX_Add(dispatch.indexes, count);
    GLX_Raise(dispatch.largest, count);
    dispatch.lastOffset = static_cast<uint32_t>(offset);
    dispatch.lastCount = static_cast<uint32_t>(count);
}

/// Counts a multi-draw of the candidates, and marks their runs drawn.
void NoteMultiDraw(const Batch& batch, std::span<const Candidate> candidates) {
    auto& dispatch = counted.dispatch;
    // Attempts count runs and draws count GL calls, so a multi-draw of five candidates adds five
    // to the first and one to the second.
    GLX_Add(dispatch.attempts, std::ssize(candidates));
    GLX_Add(dispatch.draws, 1);
    CountSource(batch.fromArena);
    GLX_Add(counted.multiDraw.calls, 1);
    GLX_Add(counted.multiDraw.runs, std::ssize(candidates));
    for (const Candidate& candidate : candidates) {
        const int count = DrawCount(candidate);
        GLX_Add(counted.multiDraw.indexes, count);
        if (candidate.full) {
            GLX_Add(dispatch.manifestRuns, 1);
            GLX_Add(dispatch.manifestIndexes, count);
        }
        NoteDraw(candidate.kind, candidate.packet, count, DrawOffset(candidate), candidate.full);
        // Set only after the GL call was made. The flag is what tells a drawn run from one that
        // still has to be drawn.
        batch.drawn[candidate.run] = true;
    }
}

// Sums what would really be drawn, so a full candidate adds its packet's index count and not the
// count that was asked for.
uint32_t IndexSum(std::span<const Candidate> candidates) {
    uint32_t sum = 0;
    for (const Candidate& candidate : candidates) GLX_Add(sum, DrawCount(candidate));
    return sum;
}

/// Draws a packet's stored command from the static command buffer; false when it did not.
bool DrawStoredCommand(int command, GLenum indexType) {
    auto& single = counted.singleIndirect;
    const GLxIndirectBuffers& indirect = world.indirect;
    if (!indirect.ready || !GLX_StaticWorldHasBufferFunctions() || !glx.DrawElementsIndirect) return false;
    // The range tests come first, so the command table is never indexed with a negative number or
    // one beyond the uploaded commands. A command that is not Drawable is turned down the same
    // way.
    if (command < 0 || command >= static_cast<int>(indirect.uploadedCommands) ||
        !world.manifest.commands[command].Drawable()) {
        GLX_Add(single.noCommand, 1);
        return false;
    }
    const GLuint previous = GLX_StaticWorldIndirectBinding();
    // Errors left by earlier calls must go first; otherwise the check after the draw would blame
    // this command for them and the packet would be drawn a second time by the fallback.
    GLX_DiscardPendingErrors();
    GLX_StaticWorldBindIndirect(indirect.staticBuffer);
    // With an indirect buffer bound, GL reads the pointer as a byte offset into it, so command 3
    // begins three command sizes from the start.
    glx.DrawElementsIndirect(GL_TRIANGLES, indexType, GL_BufferOffset(size_t(command) * kGLxCommandBytes));
    const bool failed = gl.GetError() != GL_NO_ERROR;
    // The error is read before the old binding is put back, and the binding is put back on failure
    // as well as success, so the caller's indirect buffer is kept either way.
    GLX_StaticWorldRestoreIndirect(previous);
    if (failed) {
        GLX_Add(single.errors, 1);
        return false;
    }
    GLX_Add(single.draws, 1);
    GLX_Add(single.indexes, world.manifest.commands[command].count);
    return true;
}

/// A full packet drawn with its stored command, when r_glxStaticWorldIndirectDraw asks for it.
bool DrawSingleIndirect(int packet, GLenum indexType) {
    auto& single = counted.singleIndirect;
    // With the switch off nothing is counted, so attempts covers only packets for which the
    // indirect path was wanted. False always means that the caller has to draw the packet with a
    // plain call.
    if (!GLX_WorldCvarSet(glxWorldCvars.indirectDraw) || !world.drawIndirect) return false;
    GLX_Add(single.attempts, 1);
    if (!PacketOf(packet)) {
        GLX_Add(single.skips, 1);
        return false;
    }
    if (DrawStoredCommand(GLX_StaticWorldCommandOf(packet), indexType)) return true;
    GLX_Add(single.fallbacks, 1);
    return false;
}

/// Draws one candidate by itself; `indirect` tells whether it came from a stored command.
bool DrawSingle(const Batch& batch, const Candidate& candidate, bool& indirect) {
    indirect = false;
    // Checked before the indirect try as well, because the plain call is its fallback. On false
    // nothing was drawn, counted or marked.
    if (!gl.DrawElements) return false;
    const int count = DrawCount(candidate);
    const int64_t offset = DrawOffset(candidate);
    indirect = candidate.full && DrawSingleIndirect(candidate.packet, batch.indexType);
    // The fallback for both a candidate that is not full and a stored command that failed. Count
    // and offset come from the same source, so a full candidate covers its packet's range here
    // too.
    if (!indirect) gl.DrawElements(GL_TRIANGLES, count, batch.indexType, GL_BufferOffset(size_t(offset)));
    GLX_Add(counted.dispatch.attempts, 1);
    GLX_Add(counted.dispatch.draws, 1);
    CountSource(batch.fromArena);
    NoteDraw(candidate.kind, candidate.packet, count, offset, candidate.full);
    batch.drawn[candidate.run] = true;
    return true;
}

// Draws all the candidates in one call or none of them; the result is their number or zero. Full
// candidates use their packets' ranges and the rest the ranges asked for, so both kinds can be
// mixed.
uint32_t PlainMultiDraw(const Batch& batch, std::span<const Candidate> candidates) {
    if (candidates.empty() || !glx.MultiDrawElements) return 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        scratch.counts[i] = DrawCount(candidates[i]);
        scratch.offsets[i] = GL_BufferOffset(size_t(DrawOffset(candidates[i])));
    }
    glx.MultiDrawElements(GL_TRIANGLES, scratch.counts.data(), batch.indexType, scratch.offsets.data(),
                          static_cast<GLsizei>(candidates.size()));
    GLX_Add(counted.filtered.batches, 1);
    GLX_Add(counted.filtered.runs, std::ssize(candidates));
    NoteMultiDraw(batch, candidates);
    return static_cast<uint32_t>(candidates.size());
}

/// Records why the candidates were not drawn indirectly. Always false.
bool Reject(GLxMdiReject reason, uint32_t* counter, std::span<const Candidate> candidates, int command) {
    auto& mdi = counted.mdi;
    // The caller passes the counter for the outcome, skips or fallbacks, while the switch counts
    // the cause. A null counter leaves only the cause counted.
    if (counter) GLX_Add(*counter, 1);
    switch (reason) {
        case GLxMdiReject::kShortBatch: GLX_Add(mdi.shortBatches, 1); break;
        case GLxMdiReject::kUnsupported: GLX_Add(mdi.unsupported, 1); break;
        case GLxMdiReject::kNonManifest: GLX_Add(mdi.nonManifest, 1); break;
        case GLxMdiReject::kMissingCommand: GLX_Add(mdi.missingCommands, 1); break;
        case GLxMdiReject::kNoncontiguous: GLX_Add(mdi.noncontiguous, 1); break;
        // The compact buffer and draw errors have no counter of their own here; their callers
        // raise errors, and failures where the compact buffer was used.
        default: break;
    }
    mdi.lastReject = static_cast<int>(reason);
    mdi.lastRejectRuns = static_cast<uint32_t>(candidates.size());
    mdi.lastRejectIndexes = IndexSum(candidates);
    // The command number that stopped the draw, or the first of the batch; -1 when no single
    // command can be named.
    mdi.lastRejectCommand = command;
    return false;
}

/// A failure of the compact buffer: an error, a fallback and a failure.
bool RejectCompact(GLxMdiReject reason, std::span<const Candidate> candidates) {
    auto& mdi = counted.mdi;
    GLX_Add(mdi.errors, 1);
    GLX_Add(mdi.failures, 1);
    return Reject(reason, &mdi.fallbacks, candidates, -1);
}

/// Uploads the gathered commands into the compact buffer, which is left bound.
bool UploadCompact(size_t commands) {
    auto& mdi = counted.mdi;
    GLxIndirectBuffers& indirect = world.indirect;
    // Created at first use and kept in the world for later batches.
    if (!indirect.compactBuffer) glx.GenBuffers(1, &indirect.compactBuffer);
    if (!indirect.compactBuffer) return false;
    GLX_StaticWorldBindIndirect(indirect.compactBuffer);
    const auto bytes = static_cast<uint32_t>(commands * kGLxCommandBytes);
    // Counts growth only over an earlier allocation, so the first upload does not count. The size
    // is recorded by the caller, after it has checked for errors; true from this function does not
    // yet mean that the upload succeeded.
    if (indirect.compactAllocated && indirect.compactAllocated < bytes) GLX_Add(mdi.grows, 1);
    // Gives the buffer a new data store on every upload, so commands that an earlier draw may
    // still be reading are not overwritten.
    glx.BufferData(GL_DRAW_INDIRECT_BUFFER, bytes, scratch.commands.data(), GL_STREAM_DRAW);
    GLX_Add(mdi.orphans, 1);
    return true;
}

// Draws all the candidates with one indirect call or reports false with the reason recorded. Every
// candidate must be full and have a drawable command. Commands that are uploaded and follow one
// another are read straight from the static buffer; others are copied into the compact buffer if
// that is allowed.
bool MultiDrawIndirect(const Batch& batch, std::span<const Candidate> candidates) {
    auto& mdi = counted.mdi;
    if (!GLX_WorldCvarSet(glxWorldCvars.multiDrawIndirect) || !world.multiDrawIndirect) return false;
    GLX_Add(mdi.attempts, 1);
    const bool compactAllowed = GLX_WorldCvarSet(glxWorldCvars.multiDrawIndirectCompact);
    if (candidates.size() < 2) return Reject(GLxMdiReject::kShortBatch, &mdi.skips, candidates, -1);
    if (!GLX_StaticWorldHasBufferFunctions() || !glx.MultiDrawElementsIndirect)
        return Reject(GLxMdiReject::kUnsupported, &mdi.fallbacks, candidates, -1);

    int first = -1;
    bool contiguous = true;
    uint32_t indexes = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        // A stored command covers a whole packet, so one partial candidate rules out the call for
        // the entire group.
        if (!candidate.full) return Reject(GLxMdiReject::kNonManifest, &mdi.skips, candidates, -1);
        const int command = GLX_StaticWorldCommandOf(candidate.packet);
        if (command < 0 || !world.manifest.commands[command].Drawable())
            return Reject(GLxMdiReject::kMissingCommand, &mdi.skips, candidates, command);
        if (i == 0) first = command;
        // Commands 7, 8, 9 are contiguous, but 7, 9 or 9, 8 are not: the static buffer can only be
        // read forwards without gaps.
        contiguous = contiguous && command == first + static_cast<int>(i);
        // Copied on every pass, even if the static buffer ends up being used, because contiguity
        // is not known until the last candidate.
        scratch.commands[i] = world.manifest.commands[command];
        GLX_Add(indexes, scratch.commands[i].count);
    }

    const GLxIndirectBuffers& indirect = world.indirect;
    const auto n = static_cast<int>(candidates.size());
    // For commands 7, 8 and 9 the sum is 10, so at least ten commands must have been uploaded; the
    // last one read is number 9.
    const bool fromStatic = contiguous && indirect.ready && first + n <= static_cast<int>(indirect.uploadedCommands);
    if (!fromStatic && !compactAllowed) {
        // A contiguous group gets here only because the static buffer is not ready or too short,
        // which is why it is reported as unsupported and not as noncontiguous.
        return Reject(contiguous ? GLxMdiReject::kUnsupported : GLxMdiReject::kNoncontiguous, &mdi.skips, candidates,
                      first);
    }
    // Saved before either buffer is bound. Every exit below this point has to restore it.
    const GLuint previous = GLX_StaticWorldIndirectBinding();
    GLX_DiscardPendingErrors();
    size_t offset = 0;
    if (fromStatic) {
        GLX_StaticWorldBindIndirect(indirect.staticBuffer);
        offset = size_t(first) * kGLxCommandBytes;
    } else {
        if (!UploadCompact(candidates.size())) {
            GLX_StaticWorldRestoreIndirect(previous);
            return RejectCompact(GLxMdiReject::kCompactBuffer, candidates);
        }
        // Pending errors were discarded above, so an error found here comes from creating, binding
        // or filling the compact buffer.
        if (gl.GetError() != GL_NO_ERROR) {
            GLX_StaticWorldRestoreIndirect(previous);
            world.indirect.compactUsed = 0;
            // Forgetting the size makes the next upload count as a first allocation and not as
            // growth.
            world.indirect.compactAllocated = 0;
            return RejectCompact(GLxMdiReject::kCompactUpload, candidates);
        }
        const auto bytes = static_cast<uint32_t>(n * kGLxCommandBytes);
        GLX_Add(mdi.compactUploads, 1);
        world.indirect.compactUsed = bytes;
        // Keeps the largest size so far, so a small batch after a large one does not make the next
        // large one count as growth.
        world.indirect.compactAllocated = std::max(world.indirect.compactAllocated, bytes);
        GLX_Add(mdi.uploadBytes, bytes);
    }
    // The last argument is the stride; zero tells GL that the commands are tightly packed.
    glx.MultiDrawElementsIndirect(GL_TRIANGLES, batch.indexType, GL_BufferOffset(offset), n, 0);
    const bool failed = gl.GetError() != GL_NO_ERROR;
    GLX_StaticWorldRestoreIndirect(previous);
    // Nothing has been counted as drawn or marked yet, so the caller can still draw the same
    // candidates another way.
    if (failed) {
        GLX_Add(mdi.errors, 1);
        if (!fromStatic) GLX_Add(mdi.failures, 1);
        return Reject(GLxMdiReject::kDrawError, &mdi.fallbacks, candidates, fromStatic ? first : -1);
    }

    // A success clears the last rejection, so these fields describe the latest attempt and not an
    // older failure.
    mdi.lastReject = 0;
    mdi.lastRejectRuns = 0;
    mdi.lastRejectIndexes = 0;
    mdi.lastRejectCommand = -1;
    GLX_Add(counted.filtered.batches, 1);
    GLX_Add(counted.filtered.runs, n);
    NoteMultiDraw(batch, candidates);
    GLX_Add(mdi.calls, 1);
    GLX_Add(fromStatic ? mdi.staticCalls : mdi.compactCalls, 1);
    GLX_Add(mdi.runs, n);
    GLX_Add(mdi.indexes, indexes);
    GLX_Raise(mdi.largestRuns, n);
    GLX_Raise(mdi.largestIndexes, indexes);
    mdi.lastRuns = static_cast<uint32_t>(n);
    mdi.lastIndexes = indexes;
    mdi.lastSource = static_cast<int>(fromStatic ? MdiSource::kStatic : MdiSource::kCompact);
    // Command numbers refer to the static buffer, so a compact draw has none to report.
    mdi.lastFirstCommand = fromStatic ? first : -1;
    return true;
}

/// The length of the segment that starts at `from`: candidates alike in `same`.
template <typename Same>
size_t SegmentLength(std::span<const Candidate> candidates, size_t from, Same same) {
    // Starts past `from`, so the length is at least one and the loops that step by it always move
    // on. `from` must lie inside the span. Neighbours are compared with each other, not with the
    // first, which is what lets a test for consecutive commands work.
    size_t end = from + 1;
    while (end < candidates.size() && same(candidates[end - 1], candidates[end])) ++end;
    return end - from;
}

bool SameFullness(const Candidate& a, const Candidate& b) { return a.full == b.full; }

/// Hands each run of candidates alike in fullness to `draw`, counting the runs and the lone candidates.
template <typename DrawRun>
void ForEachFullnessRun(std::span<const Candidate> candidates, SplitResult& result, DrawRun draw) {
    for (size_t at = 0; at < candidates.size();) {
        // Candidates full, full, partial, full give segments of lengths 2, 1 and 1, hence three
        // segments and two singles. Order is kept; equal candidates that are apart are not brought
        // together.
        const size_t length = SegmentLength(candidates, at, SameFullness);
        const auto segment = candidates.subspan(at, length);
        at += length;
        ++result.segments;
        if (length == 1) ++result.singles;
        draw(segment);
    }
}

/// A lone candidate drawn by itself and counted as a fallback run.
void DrawSingleSegment(const Batch& batch, const Candidate& candidate, SplitResult& result) {
    bool indirectDraw = false;
    // When the draw is not possible the run stays unmarked and adds to no draw count.
    if (!DrawSingle(batch, candidate, indirectDraw)) return;
    ++result.drawn;
    ++result.fallbackRuns;
    ++result.singleDraws;
    if (indirectDraw) ++result.indirectSingleDraws;
}

/// A segment drawn with one plain multi-draw and counted as fallback runs.
void DrawPlainSegment(const Batch& batch, std::span<const Candidate> segment, SplitResult& result) {
    const uint32_t drawn = PlainMultiDraw(batch, segment);
    result.drawn += drawn;
    result.fallbackRuns += drawn;
}

/// Adds a split's fallbacks and singles to its way's counters and keeps its shape as the last one.
template <typename Counters>
void RecordSplit(Counters& counters, const SplitResult& result) {
    // The way's totals add up over batches, while the last values are replaced each time. Any
    // counter type with these field names will do.
    GLX_Add(counters.fallbackRuns, result.fallbackRuns);
    GLX_Add(counters.singles, result.singles);
    counters.lastSegments = result.segments;
    counters.lastFallbackRuns = result.fallbackRuns;
    counters.lastSingles = result.singles;
    GLX_Raise(counters.largestSegments, result.segments);
}

/// Full candidates, cut where their command numbers stop following one another.
SplitResult CommandSpans(const Batch& batch, std::span<const Candidate> candidates) {
    auto& spans = counted.commandSpans;
    const GLxIndirectBuffers& indirect = world.indirect;
    // An empty result means nothing was drawn, and the caller then offers the whole segment to
    // another way. For that reason every test that can give up comes before the first draw.
    if (!indirect.ready || !GLX_StaticWorldHasBufferFunctions() || !glx.MultiDrawElementsIndirect) return {};
    GLX_Add(spans.attempts, 1);
    const auto uploaded = static_cast<int>(indirect.uploadedCommands);
    for (const Candidate& candidate : candidates) {
        const int command = GLX_StaticWorldCommandOf(candidate.packet);
        // One candidate without an uploaded command calls off the whole split, so that each longer
        // segment below can be read from the static buffer.
        if (!candidate.full || command < 0 || command >= uploaded) return {};
    }
    const auto consecutive = [](const Candidate& a, const Candidate& b) {
        return GLX_StaticWorldCommandOf(b.packet) == GLX_StaticWorldCommandOf(a.packet) + 1;
    };
    // A first pass only measures. Commands 4, 5, 6, 9, 11, 12 give three segments of lengths 3, 1
    // and 2, with one singleton.
    uint32_t runs = 0, singletons = 0;
    for (size_t at = 0; at < candidates.size(); ++runs) {
        const size_t length = SegmentLength(candidates, at, consecutive);
        if (length == 1) ++singletons;
        at += length;
    }
    // With a single segment there is nothing to split; the caller's own indirect multi-draw can
    // take it whole.
    if (runs <= 1) return {};
    if (singletons && !gl.DrawElements) {
        GLX_Add(spans.singletonBlocks, singletons);
        return {};
    }
    SplitResult result{.segments = runs};
    for (size_t at = 0; at < candidates.size();) {
        const size_t length = SegmentLength(candidates, at, consecutive);
        const auto segment = candidates.subspan(at, length);
        at += length;
        if (length == 1) {
            DrawSingleSegment(batch, segment[0], result);
        } else if (MultiDrawIndirect(batch, segment)) {
            result.drawn += static_cast<uint32_t>(length);
            result.mdiRuns += static_cast<uint32_t>(length);
        } else {
            // The indirect call turned this segment down, but earlier segments may be drawn
            // already, so it is finished here with a plain multi-draw instead of giving up the
            // split.
            DrawPlainSegment(batch, segment, result);
        }
    }
    if (!result.drawn) return result;
    GLX_Add(spans.batches, 1);
    GLX_Add(spans.mdiRuns, result.mdiRuns);
    GLX_Add(spans.fallbackRuns, result.fallbackRuns);
    GLX_Add(spans.singletonDraws, result.singleDraws);
    GLX_Add(spans.indirectSingletonDraws, result.indirectSingleDraws);
    spans.lastSegments = result.segments;
    spans.lastMdiRuns = result.mdiRuns;
    spans.lastFallbackRuns = result.fallbackRuns;
    spans.lastSingletonDraws = result.singleDraws;
    GLX_Raise(spans.largestSegments, result.segments);
    return result;
}

/// Segments of full and of other candidates, each offered to the ways that suit it.
uint32_t OuterSpans(const Batch& batch, std::span<const Candidate> candidates) {
    auto& outer = counted.outerSpans;
    GLX_Add(outer.attempts, 1);
    const bool compactAllowed = GLX_WorldCvarSet(glxWorldCvars.multiDrawIndirectCompact);
    SplitResult result;
    ForEachFullnessRun(candidates, result, [&](std::span<const Candidate> segment) {
        if (segment.size() == 1) {
            DrawSingleSegment(batch, segment[0], result);
            return;
        }
        if (!segment[0].full) {
            DrawPlainSegment(batch, segment, result);
            return;
        }
        uint32_t drawn = 0;
        // With the compact buffer allowed, commands with gaps can still go out in one call, so
        // cutting the segment at the gaps is only tried without it.
        if (!compactAllowed) {
            const SplitResult spans = CommandSpans(batch, segment);
            result.mdiRuns += spans.mdiRuns;
            result.fallbackRuns += spans.fallbackRuns;
            drawn = spans.drawn;
        }
        // Reached with zero drawn both when the split was not tried and when it gave up; a segment
        // that was split must not be offered again.
        if (!drawn && MultiDrawIndirect(batch, segment)) {
            drawn = static_cast<uint32_t>(segment.size());
            result.mdiRuns += drawn;
        } else if (!drawn) {
            drawn = PlainMultiDraw(batch, segment);
            result.fallbackRuns += drawn;
        }
        result.drawn += drawn;
    });
    // Zero sends SubmitCandidates on to its next way with all the candidates still undrawn.
    if (!result.drawn) return 0;
    GLX_Add(outer.batches, 1);
    GLX_Add(outer.mdiRuns, result.mdiRuns);
    GLX_Add(outer.singleDraws, result.singleDraws);
    GLX_Add(outer.indirectSingleDraws, result.indirectSingleDraws);
    outer.lastMdiRuns = result.mdiRuns;
    RecordSplit(outer, result);
    return result.drawn;
}

/// Full packets drawn from their own ranges, the other candidates as they come.
uint32_t PacketBatches(const Batch& batch, std::span<const Candidate> candidates) {
    auto& packets = counted.packetBatches;
    if (!GLX_WorldCvarSet(glxWorldCvars.packetBatch)) return 0;
    GLX_Add(packets.attempts, 1);
    const bool anyFull = std::ranges::any_of(candidates, &Candidate::full);
    // Both functions are needed because segments may be of length one or longer. Without a full
    // candidate the split would gain nothing over one plain multi-draw.
    if (!anyFull || !gl.DrawElements || !glx.MultiDrawElements) return 0;
    SplitResult result;
    ForEachFullnessRun(candidates, result, [&](std::span<const Candidate> segment) {
        if (segment.size() == 1) {
            bool indirectDraw = false;
            if (!DrawSingle(batch, segment[0], indirectDraw)) return;
            ++result.drawn;
            // A lone full candidate still counts as a packet run, unlike in OuterSpans, where a
            // lone candidate is always a fallback run.
            ++(segment[0].full ? result.packetRuns : result.fallbackRuns);
        } else if (!segment[0].full) {
            DrawPlainSegment(batch, segment, result);
        } else if (std::ranges::all_of(segment, [](const Candidate& c) { return DrawCount(c) > 0; })) {
            const uint32_t drawn = PlainMultiDraw(batch, segment);
            result.drawn += drawn;
            result.packetRuns += drawn;
            GLX_Add(packets.batches, 1);
            GLX_Add(packets.packetIndexes, IndexSum(segment));
        }
    });
    if (!result.drawn) return 0;
    GLX_Add(packets.packetRuns, result.packetRuns);
    packets.lastPacketRuns = result.packetRuns;
    RecordSplit(packets, result);
    return result.drawn;
}

// Tries the ways in turn and stops at the first that drew anything, so no run is drawn twice. The
// plain multi-draw comes last because it takes any mix of candidates.
uint32_t SubmitCandidates(const Batch& batch, std::span<const Candidate> candidates) {
    const bool outerSpans = GLX_WorldCvarSet(glxWorldCvars.multiDrawIndirect) && world.multiDrawIndirect &&
                            GLX_WorldCvarSet(glxWorldCvars.multiDrawIndirectSpans);
    if (outerSpans) {
        if (const uint32_t drawn = OuterSpans(batch, candidates)) return drawn;
    }
    if (const uint32_t drawn = PacketBatches(batch, candidates)) return drawn;
    if (MultiDrawIndirect(batch, candidates)) return static_cast<uint32_t>(candidates.size());
    return PlainMultiDraw(batch, candidates);
}

/// Draws what has gathered before a barrier or at the end. A lone candidate is left to the caller.
uint32_t SubmitPending(const Batch& batch, std::span<const Candidate> pending) {
    if (pending.size() == 1) GLX_Add(counted.filtered.skips, 1);
    return pending.size() >= 2 ? SubmitCandidates(batch, pending) : 0;
}

}  // namespace

GLxDrawPolicy GLX_StaticWorldPolicyMode() {
    // This switch overrides the policy text altogether.
    if (GLX_WorldCvarSet(glxWorldCvars.worldRenderer)) return GLxDrawPolicy::kAll;
    const char* text = glxWorldCvars.drawPolicy ? glxWorldCvars.drawPolicy->text : "";
    for (const auto& [word, policy] : kPolicyWords) {
        if (B_SameTextNoCase(text, word)) return policy;
    }
    // A word that is not in the table falls back to the strictest policy.
    return GLxDrawPolicy::kFull;
}

const char* GLX_StaticWorldPolicyName(GLxDrawPolicy policy) { return GLX_NameIn(kPolicyNames, policy); }

// Takes the plain number kept in the statistics; one outside the table reads as "none" and is
// never used as an index.
const char* GLX_StaticWorldRejectName(int reason) {
    return B_InRange(reason, std::ssize(kRejectNames)) ? kRejectNames[reason] : "none";
}

const char* GLX_StaticWorldBarrierName(int kind) {
    return B_InRange(kind, std::ssize(kBarrierNames)) ? kBarrierNames[kind] : "none";
}

// Draws one run outside a batch. False means that nothing was drawn and the run is still the
// caller's to draw; this covers the switch being off, an unusable range and a refusal by the
// policy.
bool GLX_StaticWorldDrawRun(const GLxWorldDraw& run) {
    auto& dispatch = counted.dispatch;
    if (!GLX_WorldSwitch(glxWorldCvars.draw)) return false;
    GLX_Add(dispatch.attempts, 1);
    if (!Valid(run.count, run.indexOffset, run.indexSize) || !gl.DrawElements) {
        GLX_Add(dispatch.fallbacks, 1);
        return false;
    }
    const GLxLookup found = GLX_StaticWorldClassify({.indexOffset = run.indexOffset,
                                                     .indexBytes = int64_t{run.count} * run.indexSize,
                                                     .firstItem = run.firstItem,
                                                     .itemCount = run.itemCount,
                                                     .shaderName = run.shaderName,
                                                     .sort = run.sort});
    if (!Accepts(GLX_StaticWorldPolicyMode(), found.kind)) {
        GLX_Add(dispatch.fallbacks, 1);
        // A refusal by the policy also counts as a fallback, so policySkips is a part of fallbacks
        // here, not an addition to it.
        GLX_Add(dispatch.policySkips, 1);
        return false;
    }
    const bool full = IsFull(found.kind, found.packet);
    // The run number is a placeholder, as there are no drawn flags for a single run; the candidate
    // is built only so that DrawCount and DrawOffset can choose the range.
    const Candidate candidate = {0, run.count, run.indexOffset, found.kind, found.packet, full};
    const int count = DrawCount(candidate);
    const int64_t offset = DrawOffset(candidate);
    if (full) {
        GLX_Add(dispatch.manifestRuns, 1);
        GLX_Add(dispatch.manifestIndexes, count);
    }
    // The plain call serves both a run that is not full and a full one whose stored command could
    // not be used.
    if (!full || !DrawSingleIndirect(found.packet, run.indexType))
        gl.DrawElements(GL_TRIANGLES, count, run.indexType, GL_BufferOffset(size_t(offset)));
    GLX_Add(dispatch.draws, 1);
    CountSource(run.fromArena);
    NoteDraw(found.kind, found.packet, count, offset, full);
    return true;
}

// Draws indexes without looking for a packet, so neither the policy nor the hit, miss and packet
// usage counts take part. The totals still go into the dispatch counters next to the soft ones.
bool GLX_StaticWorldDrawSoft(int count, const void* indexes, GLenum indexType, int indexSize, bool fromArena) {
    auto& soft = counted.soft;
    auto& dispatch = counted.dispatch;
    if (!GLX_WorldSwitch(glxWorldCvars.softDraw)) return false;
    GLX_Add(soft.attempts, 1);
    GLX_Add(dispatch.attempts, 1);
    // A null pointer is refused, so this path cannot draw from byte offset 0 of a bound index
    // buffer.
    if (count <= 0 || !indexes || indexSize <= 0 || !gl.DrawElements) {
        GLX_Add(soft.fallbacks, 1);
        GLX_Add(dispatch.fallbacks, 1);
        return false;
    }
    gl.DrawElements(GL_TRIANGLES, count, indexType, indexes);
    GLX_Add(dispatch.draws, 1);
    CountSource(fromArena);
    GLX_Add(soft.draws, 1);
    GLX_Add(soft.indexes, count);
    GLX_Add(dispatch.indexes, count);
    GLX_Raise(soft.largest, count);
    GLX_Raise(dispatch.largest, count);
    dispatch.lastCount = static_cast<uint32_t>(count);
    dispatch.lastOffset = 0;
    return true;
}

// Returns how many runs were drawn and marks each in `drawn`; the rest are left to the caller. The
// first refused run ends the work: if run 3 of six is invalid, runs 0 to 2 are submitted and runs
// 3 to 5 are not drawn.
int GLX_StaticWorldDrawBatch(const GLxWorldRuns& runs, std::span<bool> drawn, GLenum indexType, bool fromArena) {
    auto& filtered = counted.filtered;
    const size_t n = runs.counts.size();
    if (!GLX_WorldSwitch(glxWorldCvars.multiDraw) || n < 2) return 0;
    GLX_Add(filtered.attempts, 1);
    filtered.lastBarrier = static_cast<int>(GLxBarrier::kNone);
    filtered.lastBarrierRun = -1;
    // The number of counts sets the length of the batch. The other arrays may be longer but not
    // shorter, since they are indexed by the same run number.
    const bool arrays = runs.offsets.size() >= n && runs.firstItems.size() >= n && runs.itemCounts.size() >= n;
    if (!arrays || drawn.size() < n || !glx.MultiDrawElements) {
        GLX_Add(counted.multiDraw.fallbacks, 1);
        return 0;
    }
    const Batch batch = {indexType, fromArena, drawn};
    const GLxDrawPolicy policy = GLX_StaticWorldPolicyMode();
    // Left uninitialised; only the first pendingCount entries hold candidates, so it is passed on
    // as a span cut to that length.
    std::array<Candidate, kMostCandidates> pending;
    size_t pendingCount = 0;
    uint32_t total = 0;
    for (size_t run = 0; run < n; ++run) {
        // The pointers carry byte offsets into the index buffer, so they are turned back into
        // numbers for the checks and the lookup.
        const auto offset = reinterpret_cast<intptr_t>(runs.offsets[run]);
        const int count = runs.counts[run];
        GLxBarrier barrier = GLxBarrier::kNone;
        GLxLookup found;
        if (!Valid(count, offset, runs.indexSize) || runs.firstItems[run] <= 0 || runs.itemCounts[run] <= 0) {
            barrier = GLxBarrier::kInvalid;
        } else {
            found = GLX_StaticWorldClassify({.indexOffset = offset,
                                             .indexBytes = int64_t{count} * runs.indexSize,
                                             .firstItem = runs.firstItems[run],
                                             .itemCount = runs.itemCounts[run],
                                             .shaderName = runs.shaderName,
                                             .sort = runs.sort});
            if (!Accepts(policy, found.kind)) barrier = GLxBarrier::kPolicy;
        }
        if (barrier != GLxBarrier::kNone) {
            // What has gathered came before the barrier and is still good, so it is submitted
            // before the function returns. A lone candidate is only counted as skipped.
            total += SubmitPending(batch, std::span(pending).first(pendingCount));
            GLX_Add(filtered.skips, 1);
            GLX_Add(filtered.barriers, 1);
            if (barrier == GLxBarrier::kPolicy) {
                GLX_Add(filtered.policyBarriers, 1);
                GLX_Add(counted.dispatch.policySkips, 1);
            } else {
                GLX_Add(filtered.invalidBarriers, 1);
            }
            filtered.lastBarrier = static_cast<int>(barrier);
            filtered.lastBarrierRun = static_cast<int>(run);
            return static_cast<int>(total);
        }
        GLX_Add(filtered.candidates, 1);
        pending[pendingCount++] = {static_cast<int>(run),           count, offset, found.kind, found.packet,
                                   IsFull(found.kind, found.packet)};
        // Submitting at once keeps the next write inside the array and the scratch arrays large
        // enough. Of 600 runs, 256, 256 and 88 go out; of 257, the last is left alone and stays
        // undrawn.
        if (pendingCount == pending.size()) {
            total += SubmitCandidates(batch, pending);
            pendingCount = 0;
        }
    }
    total += SubmitPending(batch, std::span(pending).first(pendingCount));
    return static_cast<int>(total);
}
