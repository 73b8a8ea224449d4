/*
 * Stores the packets of the static world and finds which packet, and which indirect draw command,
 * a run of queued indexes belongs to. A cache note with no surfaces resets the state; each packet
 * added after it is stored, entered in the item map and, where its index range allows, given a
 * command. At draw time a queue is noted first and analyzed second, and the analysis classifies
 * every usable run and joins neighbours with consecutive commands into spans. All of this works on
 * the shared glxWorld, whose counters the reports read.
 */
#include <algorithm>
#include <cstring>

#include "base/math/scalar.h"
#include "base/text/text.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/world/component.h"
#include "renderer/glx/world/world.h"

namespace {

using namespace cvar_row;

// Each row ties a field of glxWorldCvars to its console name, default and help text. The switches
// start at "0" and the draw policy at "full", so registering the table turns none of these paths
// on by itself.
constexpr CvarRow kCvars[] = {
    DeveloperCvar(&glxWorldCvars.worldRenderer, "r_glxWorldRenderer", "0",
                  "Enable the compatibility-first GLx static world renderer bundle. Preserves legacy stage setup and "
                  "falls back per draw."),
    DeveloperCvar(&glxWorldCvars.arena, "r_glxStaticWorldArena", "0",
                  "Upload the packed legacy static world VBO/IBO payload into a GLx-owned arena for the shipped GLx "
                  "static-world path."),
    DeveloperCvar(
        &glxWorldCvars.arenaDraw, "r_glxStaticWorldArenaDraw", "0",
        "Bind the GLx-owned static world arena for static-world VBO draws when available, falling back per draw."),
    DeveloperCvar(&glxWorldCvars.draw, "r_glxStaticWorldDraw", "0",
                  "Submit static-world device-index VBO runs through the GLx draw dispatcher with packet validation."),
    DeveloperCvar(
        &glxWorldCvars.softDraw, "r_glxStaticWorldSoftDraw", "0",
        "Submit static-world CPU-index fallback runs through the GLx draw dispatcher. Implied by r_glxWorldRenderer."),
    DeveloperCvar(&glxWorldCvars.drawPolicy, "r_glxStaticWorldDrawPolicy", "full",
                  "Controls GLx static-world draw submission: full, contained, or all. r_glxWorldRenderer uses all."),
    DeveloperCvar(&glxWorldCvars.multiDraw, "r_glxStaticWorldMultiDraw", "0",
                  "Submit same-state static-world device-index VBO runs with glMultiDrawElements when available."),
    DeveloperCvar(&glxWorldCvars.packetBatch, "r_glxStaticWorldPacketBatch", "0",
                  "Split static-world GLx batches into ordered manifest-packet spans so full packets submit from "
                  "packet-owned offsets before falling back to legacy run spans."),
    DeveloperCvar(&glxWorldCvars.indirectBuffer, "r_glxStaticWorldIndirectBuffer", "0",
                  "Upload the GLx static-world packet command manifest into a GL_DRAW_INDIRECT_BUFFER at map load when "
                  "draw-indirect is available."),
    DeveloperCvar(&glxWorldCvars.indirectDraw, "r_glxStaticWorldIndirectDraw", "0",
                  "Submit full static-world manifest packets with glDrawElementsIndirect when the GLx indirect command "
                  "buffer is ready."),
    DeveloperCvar(&glxWorldCvars.multiDrawIndirect, "r_glxStaticWorldMultiDrawIndirect", "0",
                  "Submit contiguous full-packet static-world command spans with glMultiDrawElementsIndirect when the "
                  "GLx indirect command buffer is ready."),
    DeveloperCvar(&glxWorldCvars.multiDrawIndirectCompact, "r_glxStaticWorldMultiDrawIndirectCompact", "0",
                  "Upload compact visible full-packet static-world command batches for glMultiDrawElementsIndirect "
                  "when static command slots are not adjacent or not uploaded. Experimental and off by default."),
    DeveloperCvar(
        &glxWorldCvars.multiDrawIndirectSpans, "r_glxStaticWorldMultiDrawIndirectSpans", "0",
        "Split filtered static-world multidraw batches into full-manifest MDI spans and fallback multidraw spans."),
};

// Marks an item that no packet has claimed. Zero can't serve, because it is the number of the
// first packet.
constexpr int16_t kNone = -1;
/// Bigger draws are refused whole.
constexpr int64_t kLargestDrawBytes = 0x7FFFFFFF;

// A reference, so assigning an empty value to it in GLX_StaticWorldReset clears glxWorld itself
// and not a copy.
GLxStaticWorld& world = glxWorld;

// The three positions go to -1 after the wipe because 0 is a real run or command number and would
// read as an event at the first one.
void ClearDrawStatistics() {
    world.draws = {};
    world.draws.filtered.lastBarrierRun = -1;
    world.draws.mdi.lastFirstCommand = -1;
    world.draws.mdi.lastRejectCommand = -1;
}

// Enters the packet's items in the item map; the first packet to claim an item keeps it, and a
// later claim by another packet only counts as a mismatch. Item numbers start at 1, so a packet
// without a positive first item and count stays out of the map and can be found by LinearLookup
// alone.
void MapItems(const GLxStaticWorldPacket& packet, int number) {
    GLxItemLookup& lookup = world.lookup;
    if (packet.firstItem <= 0 || packet.itemCount <= 0) return;
    if (packet.firstItem > kGLxLastMappedItem) return GLX_Add(lookup.overflows, packet.itemCount);
    // The sum is made in 64 bits so that a large item count can't wrap. First item 10 with 4 items
    // ends at 13; if the map stopped at 12, one item would count as overflow and 10 to 12 would
    // still be entered.
    const int64_t end = int64_t{packet.firstItem} + packet.itemCount - 1;
    if (end > kGLxLastMappedItem) GLX_Add(lookup.overflows, end - kGLxLastMappedItem);
    const int last = static_cast<int>(std::min<int64_t>(end, kGLxLastMappedItem));
    lookup.highestItem = std::max(lookup.highestItem, last);
    for (int item = packet.firstItem; item <= last; ++item) {
        int16_t& owner = lookup.packetOf[item];
        if (owner == kNone) {
            owner = static_cast<int16_t>(number);
            GLX_Add(lookup.mapped, 1);
        } else if (owner != number) {
            GLX_Add(lookup.mismatches, 1);
        }
    }
}

// Turns the packet's byte range into an indirect command. The index size is derived: 600 bytes for
// 300 indexes gives 2, and byte offset 1200 then becomes firstIndex 600. A division with a
// remainder leaves size 0 and counts as invalid; an offset that is no multiple of the size counts
// as misaligned. A refused packet stays in the table without a command.
void BuildCommand(const GLxStaticWorldPacket& packet, int number) {
    GLxManifest& manifest = world.manifest;
    const bool exact = packet.indexes > 0 && packet.indexBytes % packet.indexes == 0;
    const int indexSize = exact ? packet.indexBytes / packet.indexes : 0;
    if (packet.indexes < 1 || packet.indexOffset < 0 || indexSize < 1) return GLX_Add(manifest.invalid, 1);
    if (packet.indexOffset % indexSize) return GLX_Add(manifest.misaligned, 1);
    if (manifest.count >= kGLxMostPackets) return GLX_Add(manifest.invalid, 1);
    // Commands are numbered without gaps, so one refused packet makes packet and command numbers
    // drift apart. The two arrays written below translate in both directions and must be kept in
    // step.
    const int command = manifest.count++;
    manifest.commands[command] = {.count = static_cast<uint32_t>(packet.indexes),
                                  .instanceCount = 1,
                                  .firstIndex = static_cast<uint32_t>(packet.indexOffset / indexSize)};
    manifest.commandOfPacket[number] = static_cast<int16_t>(command);
    manifest.packetOfCommand[command] = static_cast<int16_t>(number);
    GLX_Add(manifest.indexes, packet.indexes);
    GLX_Add(manifest.bytes, kGLxCommandBytes);
}

// Judges bytes, sort and shader name first and item numbers last, so kItemMismatch means that the
// geometry fits but the items don't. For a packet at bytes 100 to 200, a range of 100 to 200 can
// be full, 120 to 160 is at best partial and 180 to 220 is a miss. Names are compared only when
// both sides have one.
GLxLookupKind ClassifyAgainst(const GLxWorldRange& range, const GLxStaticWorldPacket& packet) {
    using enum GLxLookupKind;
    if (packet.indexBytes <= 0) return kMiss;
    const int64_t start = packet.indexOffset;
    const int64_t end = start + packet.indexBytes;
    const int64_t rangeEnd = range.indexOffset + range.indexBytes;
    if (range.indexOffset < start || rangeEnd > end || range.sort != packet.sort) return kMiss;
    const bool named = range.shaderName && *range.shaderName && *packet.shaderName;
    if (named && std::strcmp(range.shaderName, packet.shaderName) != 0) return kMiss;
    // Both ends are one past the last item. An item range inside the packet but not equal to it is
    // partial even when the bytes coincide; without item numbers on both sides the bytes alone
    // decide.
    if (range.firstItem > 0 && range.itemCount > 0 && packet.firstItem > 0 && packet.itemCount > 0) {
        const int64_t rangeLast = int64_t{range.firstItem} + range.itemCount;
        const int64_t packetLast = int64_t{packet.firstItem} + packet.itemCount;
        if (range.firstItem < packet.firstItem || rangeLast > packetLast) return kItemMismatch;
        if (range.firstItem != packet.firstItem || range.itemCount != packet.itemCount) return kPartial;
    }
    return range.indexOffset == start && rangeEnd == end ? kFull : kPartial;
}

/// The packet that the item map names for the range, or -1 after counting why there is none.
int MappedPacket(const GLxWorldRange& range) {
    GLxItemLookup& lookup = world.lookup;
    if (range.firstItem <= 0 || range.itemCount <= 0) {
        GLX_Add(lookup.misses, 1);
        return -1;
    }
    const int64_t last = int64_t{range.firstItem} + range.itemCount - 1;
    if (last > kGLxLastMappedItem) {
        GLX_Add(lookup.overflows, 1);
        GLX_Add(lookup.misses, 1);
        return -1;
    }
    // Only the two end items are looked up; the caller then tests the whole range against the
    // packet with ClassifyAgainst.
    const int first = lookup.packetOf[range.firstItem];
    const int final = lookup.packetOf[last];
    if (first == kNone || final == kNone) {
        GLX_Add(lookup.misses, 1);
        return -1;
    }
    if (first != final || first >= world.table.count) {
        GLX_Add(lookup.mismatches, 1);
        return -1;
    }
    return first;
}

// Goes through the packets in order of their numbers and stops at the first that is not a miss, so
// an earlier partial match or item mismatch is taken before a later full one.
GLxLookup LinearLookup(const GLxWorldRange& range) {
    for (int packet = 0; packet < world.table.count; ++packet) {
        const GLxLookupKind kind = ClassifyAgainst(range, world.table.packets[packet]);
        if (kind != GLxLookupKind::kMiss) return {kind, packet};
    }
    return {};
}

/// An open run of consecutive commands in a queue.
struct CommandRun {
    GLxStaticWorldSpan span;
    // Has a meaning only while the span holds a command; JoinRun looks at the count before it
    // compares.
    int lastCommand = -1;
};

// Books the open run and empties it. Closing an empty run books nothing, so callers needn't check
// first. When the span store is full the run still counts in the figures, and only its span is
// dropped.
void CloseRun(CommandRun& run, GLxQueueFigures& figures) {
    if (run.span.commandCount > 0) {
        GLX_Add(figures.commandRuns, 1);
        GLX_Raise(figures.largestCommands, run.span.commandCount);
        GLX_Raise(figures.largestCommandIndexes, run.span.indexes);
        GLxQueueStatistics& queue = world.queue;
        if (queue.spanCount < kGLxMostSpans) {
            queue.spans[queue.spanCount++] = run.span;
        } else {
            GLX_Add(queue.spanOverflows, 1);
        }
    }
    run = {};
}

// Adds a command to the open run, or starts a new one when the number doesn't follow on. Commands
// 4, 5, 6, 9 give a span of three from 4, one break, and a new span at 9.
void JoinRun(CommandRun& run, int command, int packet, int queueRun, GLxQueueFigures& figures) {
    if (run.span.commandCount > 0 && command != run.lastCommand + 1) {
        CloseRun(run, figures);
        GLX_Add(figures.breaks, 1);
    }
    GLxStaticWorldSpan& span = run.span;
    if (span.commandCount == 0) span = {.firstCommand = command, .firstPacket = packet, .firstQueueRun = queueRun};
    ++span.commandCount;
    const uint32_t indexes = world.manifest.commands[command].count;
    GLX_Add(span.indexes, indexes);
    GLX_Add(figures.commands, 1);
    GLX_Add(figures.commandIndexes, indexes);
    span.lastPacket = packet;
    span.lastQueueRun = queueRun;
    run.lastCommand = command;
}

// The offsets are byte offsets held in pointers, so a null pointer is offset 0 and valid. The
// caller loops over the counts, which is why only the other three lengths are tested. The size is
// multiplied in 64 bits before it meets the limit.
bool RunUsable(const GLxWorldRuns& runs, size_t run) {
    if (run >= runs.offsets.size() || run >= runs.firstItems.size() || run >= runs.itemCounts.size()) return false;
    const auto offset = reinterpret_cast<intptr_t>(runs.offsets[run]);
    const int64_t bytes = int64_t{runs.counts[run]} * runs.indexSize;
    return runs.counts[run] > 0 && offset >= 0 && runs.indexSize > 0 && bytes <= kLargestDrawBytes;
}

// Leaves out items, vertices, indexes and the device and soft split, which
// GLX_StaticWorldNoteQueue has already added; adding them here would count them twice. Largest
// values are raised, not summed.
void AddQueueTotals(const GLxQueueFigures& queue) {
    GLxQueueFigures& total = world.queue.total;
    GLX_Add(total.full, queue.full);
    GLX_Add(total.partial, queue.partial);
    GLX_Add(total.misses, queue.misses);
    GLX_Add(total.mismatches, queue.mismatches);
    GLX_Add(total.commandRuns, queue.commandRuns);
    GLX_Add(total.commands, queue.commands);
    GLX_Add(total.commandIndexes, queue.commandIndexes);
    GLX_Add(total.breaks, queue.breaks);
    GLX_Raise(total.largestCommands, queue.largestCommands);
    GLX_Raise(total.largestCommandIndexes, queue.largestCommandIndexes);
}

}  // namespace

// The buffers are released first, while the state still describes them. Capabilities and the
// generation count outlive a reset between maps, but not a shutdown.
void GLX_StaticWorldReset(bool shutdown) {
    GLX_StaticWorldReleaseArena();
    GLX_StaticWorldReleaseIndirect();
    const bool drawIndirect = world.drawIndirect;
    const bool multiDrawIndirect = world.multiDrawIndirect;
    const uint32_t generations = world.cache.generations;
    world = {};
    ClearDrawStatistics();
    if (shutdown) return;
    world.drawIndirect = drawIndirect;
    world.multiDrawIndirect = multiDrawIndirect;
    world.cache.generations = generations;
}

// Zero surfaces announces a new cache and resets everything, packets included. The first call with
// totals after that counts one generation; further calls only replace the totals.
void GLX_StaticWorldNoteCache(int surfaces, int vertices, int indexes, int vertexBytes, int indexBytes) {
    GLxStaticWorldCache& cache = world.cache;
    if (surfaces == 0) {
        GLX_StaticWorldReset(false);
        world.cache.awaitingTotals = true;
        return;
    }
    if (cache.awaitingTotals) GLX_Add(cache.generations, 1);
    cache.awaitingTotals = false;
    cache.surfaces = surfaces;
    cache.vertices = vertices;
    cache.indexes = indexes;
    cache.vertexBytes = vertexBytes;
    cache.indexBytes = indexBytes;
}

// Returns the packet's number, or -1 when it has no surfaces or the table is full. Sums and the
// largest packet are updated before the capacity test, so they also cover packets that found no
// slot. A tie in indexes keeps the earlier packet as largest.
int GLX_StaticWorldAddPacket(const GLxStaticWorldPacket& offered) {
    GLxPacketTable& table = world.table;
    if (offered.surfaces < 1) return -1;
    table.surfaces += offered.surfaces;
    table.vertices += std::max(offered.vertices, 0);
    table.indexes += std::max(offered.indexes, 0);
    table.passes += std::max(offered.passes, 0);
    if (!table.hasLargest || offered.indexes > table.largest.indexes) {
        table.largest = offered;
        table.largest.usage = {};
        table.hasLargest = true;
    }
    if (table.count >= kGLxMostPackets) {
        ++table.overflows;
        return -1;
    }
    const int number = table.count;
    GLxStaticWorldPacket& packet = table.packets[number];
    packet = offered;
    // Usage belongs to this table, so whatever the caller's copy holds is dropped.
    packet.usage = {};
    B_strncpyz(packet.shaderName, GLX_ShaderLabel(offered.shaderName), sizeof packet.shaderName);
    MapItems(packet, number);
    BuildCommand(packet, number);
    ++table.count;
    return number;
}

// Tries the item map first and scans all packets only when that fails, so a call adds to either
// hits or fallbacks. A mapped packet that the range doesn't fit counts as a mismatch before the
// scan.
GLxLookup GLX_StaticWorldClassify(const GLxWorldRange& range) {
    GLxItemLookup& lookup = world.lookup;
    const int mapped = MappedPacket(range);
    if (mapped >= 0) {
        const GLxLookupKind kind = ClassifyAgainst(range, world.table.packets[mapped]);
        if (kind != GLxLookupKind::kMiss) {
            GLX_Add(lookup.hits, 1);
            return {kind, mapped};
        }
        GLX_Add(lookup.mismatches, 1);
    }
    GLX_Add(lookup.fallbacks, 1);
    return LinearLookup(range);
}

// A negative result means that there is no command to submit for the packet;
// GLX_StaticWorldAnalyzeQueue tests for it before joining a run.
int GLX_StaticWorldCommandOf(int packet) {
    return B_InRange(packet, world.table.count) ? world.manifest.commandOfPacket[packet] : -1;
}

// Must come before GLX_StaticWorldAnalyzeQueue for the same queue, as that call keeps the figures
// noted here. An empty queue clears the last figures but counts no batch.
void GLX_StaticWorldNoteQueue(const GLxWorldQueueNote& note) {
    GLxQueueStatistics& queue = world.queue;
    queue.last = {};
    queue.spanCount = 0;
    if (note.items <= 0) return;
    GLX_Add(queue.batches, 1);
    GLxQueueFigures& total = queue.total;
    GLX_Add(total.items, note.items);
    GLX_Add(total.vertices, note.vertices);
    GLX_Add(total.indexes, note.indexes);
    GLX_Add(total.deviceRuns, note.deviceRuns);
    GLX_Add(total.deviceIndexes, note.deviceIndexes);
    GLX_Add(total.softIndexes, note.softIndexes);
    GLX_Raise(queue.largestIndexes, note.indexes);
    GLX_Raise(total.largestRun, note.largestRun);
    // Clamps before the cast, since a negative int would turn into a huge unsigned count.
    const auto positive = [](int value) { return static_cast<uint32_t>(std::max(value, 0)); };
    queue.last.items = positive(note.items);
    queue.last.vertices = positive(note.vertices);
    queue.last.indexes = positive(note.indexes);
    queue.last.deviceRuns = positive(note.deviceRuns);
    queue.last.deviceIndexes = positive(note.deviceIndexes);
    queue.last.softIndexes = positive(note.softIndexes);
    queue.last.largestRun = positive(note.largestRun);
}

// Only full matches with a command join a span; anything else closes the open one, so a span never
// reaches across a run that must be drawn another way.
void GLX_StaticWorldAnalyzeQueue(const GLxWorldRuns& runs) {
    world.queue.spanCount = 0;
    GLxQueueFigures figures;
    CommandRun open;
    for (size_t run = 0; run < runs.counts.size(); ++run) {
        if (!RunUsable(runs, run)) {
            GLX_Add(figures.misses, 1);
            CloseRun(open, figures);
            continue;
        }
        const GLxWorldRange range = {.indexOffset = reinterpret_cast<intptr_t>(runs.offsets[run]),
                                     .indexBytes = int64_t{runs.counts[run]} * runs.indexSize,
                                     .firstItem = runs.firstItems[run],
                                     .itemCount = runs.itemCounts[run],
                                     .shaderName = runs.shaderName,
                                     .sort = runs.sort};
        const GLxLookup found = GLX_StaticWorldClassify(range);
        if (found.kind != GLxLookupKind::kFull) {
            CloseRun(open, figures);
            if (found.kind == GLxLookupKind::kPartial) {
                GLX_Add(figures.partial, 1);
                GLX_Add(world.table.packets[found.packet].usage.queuePartial, 1);
            } else {
                GLX_Add(found.kind == GLxLookupKind::kMiss ? figures.misses : figures.mismatches, 1);
            }
            continue;
        }
        GLX_Add(figures.full, 1);
        GLX_Add(world.table.packets[found.packet].usage.queueFull, 1);
        const int command = GLX_StaticWorldCommandOf(found.packet);
        // The packet matched in full but was refused a command, so this counts both as a full
        // match and as a break.
        if (command < 0) {
            CloseRun(open, figures);
            GLX_Add(figures.breaks, 1);
            continue;
        }
        JoinRun(open, command, found.packet, static_cast<int>(run), figures);
    }
    CloseRun(open, figures);
    AddQueueTotals(figures);
    GLxQueueFigures& last = world.queue.last;
    // The analysis leaves these seven figures at zero, so they are saved before the overwrite and
    // put back after it.
    const GLxQueueFigures noted = last;
    last = figures;
    last.items = noted.items;
    last.vertices = noted.vertices;
    last.indexes = noted.indexes;
    last.deviceRuns = noted.deviceRuns;
    last.deviceIndexes = noted.deviceIndexes;
    last.softIndexes = noted.softIndexes;
    last.largestRun = noted.largestRun;
}

// What the rest of GLx asks.

void GLX_StaticWorldRegisterCvars() { R_RegisterCvars(kCvars); }

// Sets the capabilities that a reset between maps carries over.
void GLX_StaticWorldInit(bool drawIndirect, bool multiDrawIndirect) {
    world.drawIndirect = drawIndirect;
    world.multiDrawIndirect = multiDrawIndirect;
}

void GLX_StaticWorldShutdown() { GLX_StaticWorldReset(true); }

// Uses the surface number as an item number, so 0 and numbers past the map give -1, as does an
// item without an owner.
int GLX_StaticWorldPacketOfSurface(int surface) {
    if (surface <= 0 || surface > kGLxLastMappedItem) return -1;
    return world.lookup.packetOf[surface];
}

int GLX_StaticWorldPacketCount() { return world.table.count; }
