/*
 * Prints the state and counters of the static world as console text and hands a few of them out as
 * plain figures. The helpers each print one group of lines from glxWorld, and the public functions
 * combine them into a full report, a shorter summary, a frame report and limited listings of
 * packets, commands and spans. Lines that appear in several reports come from shared helpers that
 * take the heading as an argument. The state is read through const references, so printing changes
 * no counter and can be repeated at will.
 */
#include <algorithm>
#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/world/component.h"
#include "renderer/glx/world/world.h"

namespace {

/// The commands that a listing shows at most.
constexpr int kListedCommands = 512;

// Indexed by the lastSource value of the indirect multidraw statistics, so the order of the names
// is the mapping and must follow that of the sources.
constexpr const char* kSourceNames[] = {"none", "static", "compact"};

// These refer to the globals themselves. A reset assigns into glxWorld in place, so they stay
// valid and show the cleared state afterwards.
const GLxStaticWorld& world = glxWorld;
const GLxStaticWorldCvars& cvars = glxWorldCvars;
const GLxWorldDrawStatistics& counted = world.draws;

// Answers for the cvar through GLX_WorldCvarSet. Other switches are printed through
// GLX_WorldSwitch instead, so keep the call a field uses when moving it to another line.
const char* YesNo(const CvarRecord* cvar) { return GLX_YesNo(GLX_WorldCvarSet(cvar)); }

// Turns a requested limit into a loop bound. With 40 available, a limit of 16 gives 16, 100 gives
// 40 and -1 gives 0, so a negative limit lists nothing.
int Shown(int available, int limit) { return std::max(0, std::min(available, limit)); }

/// A packet number as the listings show it: from 1, and 0 for none.
int Listed(int packet) { return packet >= 0 ? packet + 1 : 0; }

// The first operand is widened before the addition, so the sum of the two sizes is made in 64
// bits.
uint64_t ArenaBytes() { return uint64_t{world.arena.vertexBytes} + world.arena.indexBytes; }

// The sizes and the generation count come from GLX_StaticWorldNoteCache; that function doesn't set
// the batch, surface mix and pass figures. Generations are the one number here that survives a
// reset between maps.
void PrintCacheLines() {
    const GLxStaticWorldCache& cache = world.cache;
    R_Print("  static world cache: %i surfaces, %i verts, %i indexes, %.2f MB\n", cache.surfaces, cache.vertices,
            cache.indexes, GLX_StaticWorldCacheMegabytes());
    R_Print("  static world batches: %i, largest %i surfaces\n", cache.batches, cache.largestBatchSurfaces);
    R_Print("  static world surface mix: %i faces, %i grids, %i triangle meshes\n", cache.faces, cache.grids,
            cache.triangleMeshes);
    R_Print("  static world shader stages: %i total passes, max %i per shader\n", cache.totalPasses, cache.maxPasses);
    R_Print("  static world cache generations: %u\n", cache.generations);
}

/// The lookup and indirect lines; the bootstrap report heads them with "GLx" like its other static world lines.
void PrintLookupLines(const char* lead) {
    const GLxItemLookup& lookup = world.lookup;
    const GLxManifest& manifest = world.manifest;
    const GLxIndirectBuffers& indirect = world.indirect;
    // Counts draws of one packet by one indirect command; the indirect multidraw has its own
    // counters, printed by PrintIndirectLines.
    const auto& single = counted.singleIndirect;
    // Misses come from the item map alone. A range that misses there may still be found by the
    // linear search, which is counted under fallbacks.
    R_Print("%spacket lookup: %u mapped, max item %i/%i, hits %u, misses %u, fallbacks %u, mismatches %u, "
            "overflows %u\n",
            lead, lookup.mapped, lookup.highestItem, kGLxLastMappedItem, lookup.hits, lookup.misses, lookup.fallbacks,
            lookup.mismatches, lookup.overflows);
    // Invalid and misaligned packets are those that BuildCommand refused, so they are not part of
    // the command count. The count is an int and is cast to suit %u.
    R_Print("%sindirect packets: %u commands, %u indexes, %u bytes, invalid %u, misaligned %u\n", lead,
            static_cast<unsigned>(manifest.count), manifest.indexes, manifest.bytes, manifest.invalid,
            manifest.misaligned);
    R_Print("%sindirect caps: draw %s, multidraw %s\n", lead, GLX_YesNo(world.drawIndirect),
            GLX_YesNo(world.multiDrawIndirect));
    // The uploaded figures describe the buffer, while the line above it but one describes the
    // manifest on the CPU side; the two can differ when nothing was uploaded.
    R_Print("%sindirect buffer: %s, builds %u, skips %u, unsupported %u, failures %u, %u commands, %u bytes\n", lead,
            GLX_YesNo(indirect.ready), indirect.builds, indirect.skips, indirect.unsupported, indirect.failures,
            indirect.uploadedCommands, indirect.uploadedBytes);
    R_Print("%sindirect draw: %s, %u/%u calls, %u indexes, fallbacks %u, skips %u, no-command %u, errors %u\n", lead,
            YesNo(cvars.indirectDraw), single.draws, single.attempts, single.indexes, single.fallbacks, single.skips,
            single.noCommand, single.errors);
}

// The sums of surfaces, vertices and indexes also cover packets that overflowed the table, so they
// can exceed what the stored packets add up to.
void PrintManifestLines() {
    const GLxPacketTable& table = world.table;
    R_Print("  static world packets: %i stored, %i overflow, %i surfaces, %i verts, %i indexes\n", table.count,
            table.overflows, table.surfaces, table.vertices, table.indexes);
    PrintLookupLines("  static world ");
    // Until a packet with surfaces has been added, the largest packet holds no data worth
    // printing.
    if (!table.hasLargest) {
        R_Print("  static world largest packet: n/a\n");
    } else {
        // This is a copy kept beside the table, so it may describe a packet that found no slot and
        // appears in no listing. Pairs such as 64+32 are a start and a length.
        const GLxStaticWorldPacket& p = table.largest;
        R_Print("  static world largest packet: %s, items %i+%i, %i surfaces, %i verts, %i indexes, vbo %i+%i, ibo "
                "%i+%i, %i passes\n",
                GLX_ShaderLabel(p.shaderName), p.firstItem, p.itemCount, p.surfaces, p.vertices, p.indexes,
                p.vertexOffset, p.vertexBytes, p.indexOffset, p.indexBytes, p.passes);
    }
}

// Kept apart from PrintDispatchLines because the summary prints these three lines without the
// dispatch details.
void PrintOwnershipLines() {
    const GLxArena& arena = world.arena;
    const auto& dispatch = counted.dispatch;
    R_Print("  static world GLx arena: %s, builds %u, skips %u, failures %u, binds v%u/i%u, draw skips %u, %.2f MB\n",
            GLX_YesNo(arena.ready), arena.builds, arena.skips, arena.failures, arena.vertexBinds, arena.indexBinds,
            arena.drawSkips, GLX_Megabytes(ArenaBytes()));
    R_Print("  static world GLx renderer: %s, arena upload %s, arena draw %s\n", YesNo(cvars.worldRenderer),
            GLX_YesNo(GLX_WorldSwitch(cvars.arena)), GLX_YesNo(GLX_WorldSwitch(cvars.arenaDraw)));
    // In "%u/%u calls" the draws come first and the attempts second, so 90/100 means that 90 of
    // 100 attempts drew.
    R_Print("  static world GLx draw: %s, soft %s, policy %s, %u/%u calls, %u indexes, fallbacks %u, policy skips %u\n",
            GLX_YesNo(GLX_WorldSwitch(cvars.draw)), GLX_YesNo(GLX_WorldSwitch(cvars.softDraw)),
            GLX_StaticWorldPolicyName(GLX_StaticWorldPolicyMode()), dispatch.draws, dispatch.attempts, dispatch.indexes,
            dispatch.fallbacks, dispatch.policySkips);
}

// Starts with the ownership lines and then adds how the dispatched draws matched packets, which
// buffers they used and how the soft draws went.
void PrintDispatchLines() {
    const auto& dispatch = counted.dispatch;
    const auto& soft = counted.soft;
    PrintOwnershipLines();
    R_Print("  static world GLx draw packets: hits %u full/%u partial, misses %u, item mismatches %u\n",
            dispatch.fullHits, dispatch.partialHits, dispatch.misses, dispatch.mismatches);
    // The pair after "last" is the offset and the count of the latest draw, not a sum over draws.
    R_Print("  static world GLx draw source: arena %u, legacy-buffer %u, largest %u indexes, last %u+%u\n",
            dispatch.fromArena, dispatch.fromLegacy, dispatch.largest, dispatch.lastOffset, dispatch.lastCount);
    R_Print("  static world GLx manifest draws: %u packet runs, %u indexes\n", dispatch.manifestRuns,
            dispatch.manifestIndexes);
    R_Print("  static world GLx soft draws: %u/%u calls, %u indexes, fallbacks %u, largest %u indexes\n", soft.draws,
            soft.attempts, soft.indexes, soft.fallbacks, soft.largest);
}

// A helper of its own because the full report and the summary both print this line, each with
// different lines after it.
void PrintMultiDrawLine() {
    const auto& multi = counted.multiDraw;
    R_Print("  static world GLx multidraw: %s, %u calls, %u runs, %u indexes, attempts %u, fallbacks %u\n",
            GLX_YesNo(GLX_WorldSwitch(cvars.multiDraw)), multi.calls, multi.runs, multi.indexes, multi.attempts,
            multi.fallbacks);
}

// Shared by the same two reports. The value after "packet runs" is followed by the indexes that
// those runs hold, so the slash here doesn't separate successes from attempts.
void PrintPacketBatchLine() {
    const auto& packets = counted.packetBatches;
    R_Print("  static world GLx packet batches: %s, attempts %u, batches %u, packet runs %u/%u indexes, fallback runs "
            "%u, singles %u\n",
            YesNo(cvars.packetBatch), packets.attempts, packets.batches, packets.packetRuns, packets.packetIndexes,
            packets.fallbackRuns, packets.singles);
}

// Places the filtered multidraw lines between the two shared lines, so the full report shows the
// plain, filtered and packet batch paths in that order.
void PrintMultiDrawLines() {
    const auto& filtered = counted.filtered;
    const auto& packets = counted.packetBatches;
    PrintMultiDrawLine();
    R_Print("  static world GLx filtered multidraw: attempts %u, batches %u, runs %u, candidates %u, skips %u\n",
            filtered.attempts, filtered.batches, filtered.runs, filtered.candidates, filtered.skips);
    // The run is printed signed because ClearDrawStatistics sets it to -1, which then stands for
    // no barrier since the reset.
    R_Print("  static world GLx filtered multidraw barriers: %u total, invalid %u, policy %u, last %s at run %i\n",
            filtered.barriers, filtered.invalidBarriers, filtered.policyBarriers,
            GLX_StaticWorldBarrierName(filtered.lastBarrier), filtered.lastBarrierRun);
    PrintPacketBatchLine();
    // The "last" figures describe the latest batch and the largest one is a maximum; the running
    // sums are in the line before.
    R_Print("  static world GLx packet batch shape: last %u segments, packet runs %u, fallback runs %u, singles %u, "
            "largest %u segments\n",
            packets.lastSegments, packets.lastPacketRuns, packets.lastFallbackRuns, packets.lastSingles,
            packets.largestSegments);
}

/// The indirect lines that the status and the frame reports share. The status report puts a colon after a line's
/// heading; the frame report does not.
constexpr const char* kIndirectLead = "  static world GLx multidraw indirect ";
// Passed together with kIndirectLead, so a line begins "multidraw indirect reasons: unsupported".
constexpr const char* kStatusColon = ": ";
// Passed together with kFrameColon, which is a space and not empty, so that the heading and the
// first word don't run together: "glx: static MDI reasons unsupported".
constexpr const char* kFrameLead = "glx: static MDI ";
constexpr const char* kFrameColon = " ";

// Both reports use this with their own lead and separator. The command is signed, since -1 means
// that no command was recorded with a rejection.
void PrintLastReject(const char* lead, const char* colon) {
    const auto& mdi = counted.mdi;
    R_Print("%slast reject%s%s, %u runs, %u indexes, command %i\n", lead, colon,
            GLX_StaticWorldRejectName(mdi.lastReject), mdi.lastRejectRuns, mdi.lastRejectIndexes,
            mdi.lastRejectCommand);
}

// Prints two kinds of split, outer spans and command spans, and then the counts of the reasons for
// rejection. The lead must end in a space and the colon argument must supply the gap before the
// values, as the format strings contain neither.
void PrintSpanLines(const char* lead, const char* colon) {
    const auto& mdi = counted.mdi;
    const auto& outer = counted.outerSpans;
    const auto& spans = counted.commandSpans;
    R_Print("%sspan shape%slast %u segments, %u mdi runs, %u fallback runs, %u singles; largest %u segments\n", lead,
            colon, outer.lastSegments, outer.lastMdiRuns, outer.lastFallbackRuns, outer.lastSingles,
            outer.largestSegments);
    // The singleton pair puts all singleton draws first and the indirect ones second, the reverse
    // of the "calls" pairs, where the draws stand before the attempts.
    R_Print("%scommand spans%sattempts %u, batches %u, mdi runs %u, fallback runs %u, singleton draws %u/%u indirect, "
            "singleton blocks %u\n",
            lead, colon, spans.attempts, spans.batches, spans.mdiRuns, spans.fallbackRuns, spans.singletonDraws,
            spans.indirectSingletonDraws, spans.singletonBlocks);
    R_Print("%scommand span shape%slast %u segments, %u mdi runs, %u fallback runs, %u singleton draws; largest %u "
            "segments\n",
            lead, colon, spans.lastSegments, spans.lastMdiRuns, spans.lastFallbackRuns, spans.lastSingletonDraws,
            spans.largestSegments);
    R_Print("%sreasons%sunsupported %u, short %u, nonmanifest %u, missing-command %u, noncontiguous %u\n", lead, colon,
            mdi.unsupported, mdi.shortBatches, mdi.nonManifest, mdi.missingCommands, mdi.noncontiguous);
}

// The first lines spell out their heading because only this report and the summary print them in
// this form. The rejection and span lines go through helpers shared with the frame report.
void PrintIndirectLines() {
    const auto& mdi = counted.mdi;
    const auto& outer = counted.outerSpans;
    const GLxIndirectBuffers& indirect = world.indirect;
    R_Print("  static world GLx multidraw indirect: %s, %u/%u calls, %u runs, %u indexes, fallbacks %u, skips %u, "
            "errors %u, largest %u\n",
            YesNo(cvars.multiDrawIndirect), mdi.calls, mdi.attempts, mdi.runs, mdi.indexes, mdi.fallbacks, mdi.skips,
            mdi.errors, mdi.largestRuns);
    // The source name says whether the latest batch used static or compact commands. The first
    // command is signed because it starts at -1 after a reset.
    R_Print("  static world GLx multidraw indirect shape: last %s %u runs/%u indexes/first command %i, largest %u "
            "runs/%u indexes\n",
            GLX_NameIn(kSourceNames, mdi.lastSource), mdi.lastRuns, mdi.lastIndexes, mdi.lastFirstCommand,
            mdi.largestRuns, mdi.largestIndexes);
    // The yes or no in the middle is the compact switch, with the number of compact calls right
    // after it. The last pair is the used and the allocated size of the compact buffer.
    R_Print("  static world GLx multidraw indirect sources: static %u, compact %s/%u calls, uploads %u, subdata %u, "
            "orphans %u, grows %u, upload bytes %u, failures %u, buffer %u/%u bytes\n",
            mdi.staticCalls, YesNo(cvars.multiDrawIndirectCompact), mdi.compactCalls, mdi.compactUploads,
            mdi.subDataUploads, mdi.orphans, mdi.grows, mdi.uploadBytes, mdi.failures, indirect.compactUsed,
            indirect.compactAllocated);
    PrintLastReject(kIndirectLead, kStatusColon);
    // The outer spans come in two parts: totals here, and the shape of the latest split in
    // PrintSpanLines.
    R_Print("  static world GLx multidraw indirect spans: %s, attempts %u, batches %u, mdi runs %u, fallback runs %u, "
            "singles %u, single draws %u/%u indirect\n",
            YesNo(cvars.multiDrawIndirectSpans), outer.attempts, outer.batches, outer.mdiRuns, outer.fallbackRuns,
            outer.singles, outer.singleDraws, outer.indirectSingleDraws);
    PrintSpanLines(kIndirectLead, kStatusColon);
}

// Mixes running totals with figures of the latest queue, which the word "last" introduces. The
// latest ones are complete only after the queue has been both noted and analyzed.
void PrintQueueLines() {
    const GLxQueueStatistics& queue = world.queue;
    const GLxQueueFigures& total = queue.total;
    const GLxQueueFigures& last = queue.last;
    R_Print("  static world queue batches: %u, last %u items, %u verts, %u indexes\n", queue.batches, last.items,
            last.vertices, last.indexes);
    R_Print("  static world queue split: device %u indexes in %u runs, soft %u indexes, largest run %u indexes\n",
            total.deviceIndexes, total.deviceRuns, total.softIndexes, total.largestRun);
    R_Print("  static world queue packets: full %u, partial %u, misses %u, item mismatches %u; last full %u, partial "
            "%u, misses %u\n",
            total.full, total.partial, total.misses, total.mismatches, last.full, last.partial, last.misses);
    // Commands are counted one by one and runs are groups of consecutive commands, so commands 4,
    // 5, 6 and 9 make 4 commands in 2 runs. The stored spans are those of the latest queue, while
    // the overflow count goes on growing from queue to queue.
    R_Print("  static world queue indirect commands: %u commands in %u runs, %u indexes, breaks %u, largest %u cmds/%u "
            "idx; last %u commands/%u runs/%u indexes, breaks %u, largest %u cmds/%u idx, stored spans %u+%u "
            "overflow\n",
            total.commands, total.commandRuns, total.commandIndexes, total.breaks, total.largestCommands,
            total.largestCommandIndexes, last.commands, last.commandRuns, last.commandIndexes, last.breaks,
            last.largestCommands, last.largestCommandIndexes, static_cast<unsigned>(queue.spanCount),
            queue.spanOverflows);
}

/// How much the frames have used a packet, weighing full draws above partial ones.
uint64_t HeatOf(const GLxStaticWorldPacket& packet) {
    const GLxPacketUsage& u = packet.usage;
    // At least 1, so that a used packet with no indexes keeps a heat above zero and isn't taken
    // for an unused one.
    const uint64_t m = static_cast<uint64_t>(std::max(packet.indexes, 1));
    // With 300 indexes, 2 full queue matches, 1 full draw and 1 manifest draw give (2 + 2 + 4) *
    // 300 = 2400. One partial queue match adds 151, one partial draw 301, and 300 drawn indexes
    // add 600, for a heat of 3452. The additions of 1 keep partial use above zero even for a
    // packet of one index. Widening each counter first keeps the products in 64 bits.
    return (uint64_t{u.queueFull} + 2 * uint64_t{u.drawFull} + 4 * uint64_t{u.manifestDraws}) * m +
           uint64_t{u.queuePartial} * (m / 2 + 1) + uint64_t{u.drawPartial} * (m + 1) + 2 * uint64_t{u.drawnIndexes};
}

// Pairs the heat with the number of the packet, so that sorting moves small records and leaves the
// packet table in its order.
struct HotPacket {
    uint64_t heat;
    int packet;
};

}  // namespace

// Negative sizes count as 0, because a cast of -1 to 64 unsigned bits would report an enormous
// cache.
float GLX_StaticWorldCacheMegabytes() {
    const uint64_t bytes =
        uint64_t(std::max(world.cache.vertexBytes, 0)) + uint64_t(std::max(world.cache.indexBytes, 0));
    return static_cast<float>(GLX_Megabytes(bytes));
}

// The order follows the data: what was cached, the packets and commands built from it, the draws
// made with them, and last the queues that asked for them.
void GLX_StaticWorldReport() {
    PrintCacheLines();
    PrintManifestLines();
    PrintDispatchLines();
    PrintMultiDrawLines();
    PrintIndirectLines();
    PrintQueueLines();
}

// Gathers everything that decides whether an indirect multidraw happens: capabilities, switches,
// the latest success and rejection, and the splits. The limit applies only to the spans at the
// end; the lines before them are printed even for a limit of 0.
void GLX_StaticWorldPrintMdi(int limit) {
    const auto& mdi = counted.mdi;
    const auto& filtered = counted.filtered;
    const auto& packets = counted.packetBatches;
    const auto& outer = counted.outerSpans;
    const auto& spans = counted.commandSpans;
    const GLxIndirectBuffers& indirect = world.indirect;
    const GLxQueueStatistics& queue = world.queue;
    R_Print("  static world MDI diagnostics\n");
    R_Print("    caps: draw-indirect %s, multi-draw-indirect %s, static buffer %s (%u commands/%u bytes)\n",
            GLX_YesNo(world.drawIndirect), GLX_YesNo(world.multiDrawIndirect), GLX_YesNo(indirect.ready),
            indirect.uploadedCommands, indirect.uploadedBytes);
    // A capability in the line above says what the context offers, and a gate says what the
    // settings ask for; the reader needs both to explain a missing draw.
    R_Print("    gates: multidraw %s, packet-batch %s, indirect %s, compact %s, spans %s, single indirect %s\n",
            GLX_YesNo(GLX_WorldSwitch(cvars.multiDraw)), YesNo(cvars.packetBatch), YesNo(cvars.multiDrawIndirect),
            YesNo(cvars.multiDrawIndirectCompact), YesNo(cvars.multiDrawIndirectSpans), YesNo(cvars.indirectDraw));
    // Success and rejection are kept separately, so these two lines can describe different batches
    // and don't tell which came later.
    R_Print("    last success: %s %u runs/%u indexes, first static command %i; largest %u runs/%u indexes\n",
            GLX_NameIn(kSourceNames, mdi.lastSource), mdi.lastRuns, mdi.lastIndexes, mdi.lastFirstCommand,
            mdi.largestRuns, mdi.largestIndexes);
    R_Print("    last reject: %s, %u runs/%u indexes, command %i\n", GLX_StaticWorldRejectName(mdi.lastReject),
            mdi.lastRejectRuns, mdi.lastRejectIndexes, mdi.lastRejectCommand);
    R_Print("    sources: static %u calls, compact %u calls/%u uploads/%u subdata/%u orphan/%u grow/%u bytes, failures "
            "%u, scratch %u/%u bytes\n",
            mdi.staticCalls, mdi.compactCalls, mdi.compactUploads, mdi.subDataUploads, mdi.orphans, mdi.grows,
            mdi.uploadBytes, mdi.failures, indirect.compactUsed, indirect.compactAllocated);
    R_Print("    filtered barriers: %u total, invalid %u, policy %u, last %s at run %i\n", filtered.barriers,
            filtered.invalidBarriers, filtered.policyBarriers, GLX_StaticWorldBarrierName(filtered.lastBarrier),
            filtered.lastBarrierRun);
    R_Print(
        "    packet batches: attempts %u, batches %u, packet runs %u/%u indexes, fallback runs %u, singles %u; last "
        "%u segments/%u packet/%u fallback/%u singles, largest %u segments\n",
        packets.attempts, packets.batches, packets.packetRuns, packets.packetIndexes, packets.fallbackRuns,
        packets.singles, packets.lastSegments, packets.lastPacketRuns, packets.lastFallbackRuns, packets.lastSingles,
        packets.largestSegments);
    R_Print("    outer spans: attempts %u, batches %u, mdi runs %u, fallback runs %u, singles %u, single draws %u/%u "
            "indirect; last %u segments/%u mdi/%u fallback/%u singles, largest %u segments\n",
            outer.attempts, outer.batches, outer.mdiRuns, outer.fallbackRuns, outer.singles, outer.singleDraws,
            outer.indirectSingleDraws, outer.lastSegments, outer.lastMdiRuns, outer.lastFallbackRuns, outer.lastSingles,
            outer.largestSegments);
    R_Print(
        "    command spans: attempts %u, batches %u, mdi runs %u, fallback runs %u, singleton draws %u/%u indirect, "
        "singleton blocks %u; last %u segments/%u mdi/%u fallback/%u singleton, largest %u segments\n",
        spans.attempts, spans.batches, spans.mdiRuns, spans.fallbackRuns, spans.singletonDraws,
        spans.indirectSingletonDraws, spans.singletonBlocks, spans.lastSegments, spans.lastMdiRuns,
        spans.lastFallbackRuns, spans.lastSingletonDraws, spans.largestSegments);
    R_Print("    rejections: unsupported %u, short %u, nonmanifest %u, missing-command %u, noncontiguous %u, GL errors "
            "%u\n",
            mdi.unsupported, mdi.shortBatches, mdi.nonManifest, mdi.missingCommands, mdi.noncontiguous, mdi.errors);
    // The count is held to the capacity of the store before the caller's limit applies, so the
    // loop below can't index past the array.
    const int shown = Shown(std::min(queue.spanCount, kGLxMostSpans), limit);
    R_Print("    last queue command spans: showing %i of %u, overflow %u, largest %u commands/%u indexes\n", shown,
            static_cast<unsigned>(queue.spanCount), queue.spanOverflows, queue.last.largestCommands,
            queue.last.largestCommandIndexes);
    for (int i = 0; i < shown; ++i) {
        const GLxStaticWorldSpan& span = queue.spans[i];
        // Spans and packets are shown counting from 1, but commands and queue runs from 0, as they
        // are stored. A span of 3 commands from 4 over packets 5 to 7 prints "cmd 4+3, packets
        // 6..8".
        R_Print("      span %i: cmd %i+%i, packets %i..%i, queue runs %i..%i, %u indexes\n", i + 1, span.firstCommand,
                span.commandCount, Listed(span.firstPacket), Listed(span.lastPacket), span.firstQueueRun,
                span.lastQueueRun, span.indexes);
    }
}

// Lists packets in the order in which they were added. The note about overflow warns that further
// packets were offered and aren't in the list.
void GLX_StaticWorldPrintPackets(int limit) {
    const GLxPacketTable& table = world.table;
    const int shown = Shown(table.count, limit);
    R_Print("  static world packet list: showing %i of %i%s\n", shown, table.count,
            table.overflows ? " (overflowed)" : "");
    for (int i = 0; i < shown; ++i) {
        const GLxStaticWorldPacket& p = table.packets[i];
        const GLxPacketUsage& u = p.usage;
        // The command is looked up for each packet, since refused packets shift the numbering; -1
        // marks a packet without one. The pairs after q and d are full and partial matches, while
        // the manifest pair is draws and drawn indexes.
        R_Print("    #%i: %s sort %i, items %i+%i, %i surfaces, %i verts, %i indexes, vbo %i+%i, ibo %i+%i, passes %i, "
                "flags 0x%x, cmd %i, q %u/%u, d %u/%u, manifest %u/%u\n",
                i + 1, GLX_ShaderLabel(p.shaderName), p.sort, p.firstItem, p.itemCount, p.surfaces, p.vertices,
                p.indexes, p.vertexOffset, p.vertexBytes, p.indexOffset, p.indexBytes, p.passes, p.flags,
                GLX_StaticWorldCommandOf(i), u.queueFull, u.queuePartial, u.drawFull, u.drawPartial, u.manifestDraws,
                u.drawnIndexes);
    }
}

// Ranks the packets by HeatOf and leaves out those with no recorded use, so the list can be
// shorter than the limit even when many packets are stored.
void GLX_StaticWorldPrintHotPackets(int limit) {
    const GLxPacketTable& table = world.table;
    // Has a slot for each packet that the table can hold, so the fill loop needs no bounds test.
    // Only the first hotCount entries are ever written, and the sort and the printing must stay
    // within them.
    std::array<HotPacket, kGLxMostPackets> hot;
    int hotCount = 0;
    for (int i = 0; i < table.count; ++i) {
        const uint64_t heat = HeatOf(table.packets[i]);
        if (heat) hot[hotCount++] = {heat, i};
    }
    // A stable sort keeps packets of equal heat in the order of their numbers, so the same
    // counters give the same list each time.
    std::stable_sort(hot.begin(), hot.begin() + hotCount,
                     [](const HotPacket& a, const HotPacket& b) { return a.heat > b.heat; });
    const int shown = Shown(hotCount, limit);
    R_Print("  static world hot packets: showing %i of %i hot packets from %i stored\n", shown, hotCount, table.count);
    for (int rank = 0; rank < shown; ++rank) {
        const int i = hot[rank].packet;
        const GLxStaticWorldPacket& p = table.packets[i];
        const GLxPacketUsage& u = p.usage;
        // The rank and the packet number both count from 1, and the packet number matches the one
        // in GLX_StaticWorldPrintPackets. The heat is cast because the type behind uint64_t
        // differs between platforms while %llu expects one type.
        R_Print("    #%i heat %llu: packet %i %s sort %i, cmd %i, items %i+%i, %i surfaces, %i indexes, q %u/%u, d "
                "%u/%u, manifest %u/%u\n",
                rank + 1, static_cast<unsigned long long>(hot[rank].heat), i + 1, GLX_ShaderLabel(p.shaderName), p.sort,
                GLX_StaticWorldCommandOf(i), p.firstItem, p.itemCount, p.surfaces, p.indexes, u.queueFull,
                u.queuePartial, u.drawFull, u.drawPartial, u.manifestDraws, u.drawnIndexes);
    }
}

// Two limits apply, the fixed one and the caller's. With 2000 commands, a limit of 1000 shows 512
// and a limit of 20 shows 20; the heading still gives the full count.
void GLX_StaticWorldPrintCommands(int limit) {
    const GLxManifest& manifest = world.manifest;
    const int shown = Shown(std::min(manifest.count, kListedCommands), limit);
    R_Print("  static world indirect command list: showing %i of %u commands%s\n", shown,
            static_cast<unsigned>(manifest.count), world.indirect.ready ? " (buffer ready)" : "");
    for (int command = 0; command < shown; ++command) {
        const int packet = manifest.packetOfCommand[command];
        // The packet number indexes the table below, so it is checked first. A command with a
        // count of 0 draws nothing and is reported the same way, and the listing goes on with the
        // next command.
        if (!B_InRange(packet, world.table.count) || !manifest.commands[command].count) {
            R_Print("    cmd %i: invalid packet %i\n", command, packet);
            continue;
        }
        const GLxStaticWorldPacket& p = world.table.packets[packet];
        const GLxIndirectCommand& c = manifest.commands[command];
        // The count and firstIndex are in indexes, but the ibo pair is in bytes: firstIndex 600
        // with 2-byte indexes belongs to ibo offset 1200.
        R_Print("    cmd %i: packet %i %s sort %i, count %u, firstIndex %u, baseVertex %i, baseInstance %u, items "
                "%i+%i, ibo %i+%i\n",
                command, packet + 1, GLX_ShaderLabel(p.shaderName), p.sort, c.count, c.firstIndex, c.baseVertex,
                c.baseInstance, p.firstItem, p.itemCount, p.indexOffset, p.indexBytes);
    }
}

// What the rest of GLx asks.

GLxStaticWorldFigures GLX_StaticWorldFigures() {
    const GLxStaticWorldCache& cache = world.cache;
    // Clamped like the sizes in GLX_StaticWorldCacheMegabytes, but handed out as exact bytes
    // without the rounding of a float.
    const uint64_t bytes = uint64_t(std::max(cache.vertexBytes, 0)) + uint64_t(std::max(cache.indexBytes, 0));
    // multiDraws takes the calls counter and multiDrawCalls the attempts counter, both of the
    // indirect multidraw alone; the plain multidraw isn't included. The arena state points to
    // string literals, so the caller may keep the pointer.
    return {.batches = cache.batches,
            .packets = world.table.count,
            .surfaces = cache.surfaces,
            .vertices = cache.vertices,
            .indexes = cache.indexes,
            .bytes = bytes,
            .arenaState = world.arena.ready ? "ready" : "off",
            .arenaBytes = ArenaBytes(),
            .multiDraws = counted.mdi.calls,
            .multiDrawCalls = counted.mdi.attempts,
            .multiDrawIndexes = counted.mdi.indexes};
}

// The status is the full report, so a line added there shows up here and ahead of the listings
// too.
void GLX_StaticWorldPrintStatus() { GLX_StaticWorldReport(); }

// Leaves out the cache, packet table and queue lines. The lead ends in "GLx ", so the shared
// lookup lines match the headings of the lines around them.
void GLX_StaticWorldPrintSummary() {
    PrintOwnershipLines();
    PrintLookupLines("  static world GLx ");
    PrintMultiDrawLine();
    PrintPacketBatchLine();
    PrintIndirectLines();
}

// The full report comes first whichever list is asked for, and the count limits only the list
// after it. Any value without a case of its own gets the plain packet list.
void GLX_StaticWorldPrintList(GLxStaticWorldList list, int count) {
    GLX_StaticWorldReport();
    switch (list) {
        case GLxStaticWorldList::kHottest: return GLX_StaticWorldPrintHotPackets(count);
        case GLxStaticWorldList::kCommands: return GLX_StaticWorldPrintCommands(count);
        case GLxStaticWorldList::kSpans: return GLX_StaticWorldPrintMdi(count);
        default: return GLX_StaticWorldPrintPackets(count);
    }
}

// A compact form of the full report in which each line starts with "glx:". Apart from the figures
// marked "last", it prints counters as they stand and clears none, so to get the work of a single
// frame the reader must compare two outputs.
void GLX_StaticWorldPrintFrameLines() {
    const GLxQueueStatistics& queue = world.queue;
    const GLxQueueFigures& total = queue.total;
    const GLxQueueFigures& last = queue.last;
    const GLxItemLookup& lookup = world.lookup;
    const GLxManifest& manifest = world.manifest;
    const GLxIndirectBuffers& indirect = world.indirect;
    const auto& dispatch = counted.dispatch;
    const auto& single = counted.singleIndirect;
    const auto& multi = counted.multiDraw;
    const auto& filtered = counted.filtered;
    const auto& mdi = counted.mdi;
    const auto& outer = counted.outerSpans;
    // Describes the latest queue except for the first number, which counts all queues noted since
    // the reset; the two lines after it use the running totals.
    R_Print("glx: static queues %u, last %u items/%u verts/%u indexes, device %u runs/%u indexes, soft %u indexes\n",
            queue.batches, last.items, last.vertices, last.indexes, last.deviceRuns, last.deviceIndexes,
            last.softIndexes);
    R_Print("glx: static queue packets full %u, partial %u, misses %u, item mismatches %u\n", total.full, total.partial,
            total.misses, total.mismatches);
    R_Print("glx: static indirect queue %u commands in %u runs, %u indexes, breaks %u, spans %u+%u overflow\n",
            total.commands, total.commandRuns, total.commandIndexes, total.breaks,
            static_cast<unsigned>(queue.spanCount), queue.spanOverflows);
    R_Print("glx: static packet lookup %u mapped, hits %u, misses %u, fallbacks %u, mismatches %u, overflows %u\n",
            lookup.mapped, lookup.hits, lookup.misses, lookup.fallbacks, lookup.mismatches, lookup.overflows);
    R_Print("glx: static indirect packets %u commands, %u indexes, invalid %u, misaligned %u\n",
            static_cast<unsigned>(manifest.count), manifest.indexes, manifest.invalid, manifest.misaligned);
    R_Print("glx: static indirect caps draw %s, multidraw %s\n", GLX_YesNo(world.drawIndirect),
            GLX_YesNo(world.multiDrawIndirect));
    R_Print("glx: static indirect buffer %s, %u commands, %u bytes, builds %u, failures %u\n",
            GLX_YesNo(indirect.ready), indirect.uploadedCommands, indirect.uploadedBytes, indirect.builds,
            indirect.failures);
    R_Print("glx: static indirect draw %u/%u calls, %u indexes, fallbacks %u, no-command %u, errors %u\n", single.draws,
            single.attempts, single.indexes, single.fallbacks, single.noCommand, single.errors);
    // Ends with the soft draws, again as draws out of attempts, so this one line covers both the
    // device index and the CPU index path.
    R_Print("glx: static draw %u/%u calls, %u indexes, fallbacks %u, policy skips %u, arena %u, legacy-buffer %u, soft "
            "%u/%u\n",
            dispatch.draws, dispatch.attempts, dispatch.indexes, dispatch.fallbacks, dispatch.policySkips,
            dispatch.fromArena, dispatch.fromLegacy, counted.soft.draws, counted.soft.attempts);
    R_Print("glx: static multidraw %u calls, %u runs, %u indexes, fallbacks %u\n", multi.calls, multi.runs,
            multi.indexes, multi.fallbacks);
    R_Print("glx: static filtered multidraw attempts %u, batches %u, runs %u, candidates %u, skips %u\n",
            filtered.attempts, filtered.batches, filtered.runs, filtered.candidates, filtered.skips);
    R_Print("glx: static filtered multidraw barriers %u, invalid %u, policy %u, last %s at run %i\n", filtered.barriers,
            filtered.invalidBarriers, filtered.policyBarriers, GLX_StaticWorldBarrierName(filtered.lastBarrier),
            filtered.lastBarrierRun);
    R_Print("glx: static MDI %u/%u calls, %u runs, %u indexes, fallbacks %u, skips %u, errors %u\n", mdi.calls,
            mdi.attempts, mdi.runs, mdi.indexes, mdi.fallbacks, mdi.skips, mdi.errors);
    R_Print("glx: static MDI shape last %s %u runs/%u indexes/first command %i, largest %u runs/%u indexes\n",
            GLX_NameIn(kSourceNames, mdi.lastSource), mdi.lastRuns, mdi.lastIndexes, mdi.lastFirstCommand,
            mdi.largestRuns, mdi.largestIndexes);
    R_Print(
        "glx: static MDI sources static %u, compact %u, uploads %u, orphans %u, grows %u, upload bytes %u, failures "
        "%u\n",
        mdi.staticCalls, mdi.compactCalls, mdi.compactUploads, mdi.orphans, mdi.grows, mdi.uploadBytes, mdi.failures);
    // The frame lead and separator give these lines the same figures as the status report under a
    // shorter heading, so a change to the helper alters both reports.
    PrintLastReject(kFrameLead, kFrameColon);
    R_Print("glx: static MDI spans attempts %u, batches %u, mdi runs %u, fallback runs %u, singles %u, single draws "
            "%u/%u indirect\n",
            outer.attempts, outer.batches, outer.mdiRuns, outer.fallbackRuns, outer.singles, outer.singleDraws,
            outer.indirectSingleDraws);
    PrintSpanLines(kFrameLead, kFrameColon);
}
