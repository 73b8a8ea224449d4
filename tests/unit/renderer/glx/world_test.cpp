/*
 * Checks the static world: its packet table, the lookup from items to packets, the draw commands,
 * queue analysis, batched drawing, the buffer arena and the console listings. Each test adds
 * packets with Add or AddPackets, builds a queue of draws with Runs, and hands it to the world
 * code. Results are read from the global `glxWorld` and from `fakeBuffers`, which records the GL
 * draws, buffer contents and bindings. Most numbers follow from AddPackets' regular layout of 30
 * indexes and 2 items per packet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text/text.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/diagnostics/reports.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/world/component.h"
#include "renderer/glx/world/world.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/unit/renderer/glx/fake_buffers.h"

namespace {

// Bytes per index, matching the GL_UNSIGNED_INT passed to the draws. Offsets here are in bytes,
// while counts are in indexes.
constexpr int kIndexSize = 4;
constexpr int kSort = 3;

/// Packets of `indexes` indexes each, one after another, each with `items` items.
class GLxWorld : public testing::Test {
protected:
    GLxWorld() {
        GLX_StaticWorldRegisterCvars();
        InstallFakeBuffers();
        // `glxWorld` is global, so it is shut down before the start as well as after each test.
        GLX_StaticWorldShutdown();
        GLX_StaticWorldInit(true, true);
    }
    ~GLxWorld() override {
        // Has to come before the GL tables are cleared, while the fake entry points can still be
        // called.
        GLX_StaticWorldShutdown();
        glx = {};
        gl = {};
    }

    // Returns the new packet's number, counted from 0, or -1 when the table is full.
    static int Add(const char* name, int firstItem, int itemCount, int indexOffset, int indexes) {
        GLxStaticWorldPacket packet = {.sort = kSort,
                                       .surfaces = itemCount,
                                       .vertices = indexes,
                                       .indexes = indexes,
                                       .firstItem = firstItem,
                                       .itemCount = itemCount,
                                       .indexOffset = indexOffset,
                                       .indexBytes = indexes * kIndexSize};
        B_strncpyz(packet.shaderName, name, sizeof packet.shaderName);
        return GLX_StaticWorldAddPacket(packet);
    }

    /// `count` packets of 30 indexes and 2 items each.
    static void AddPackets(int count) {
        // Packet i holds items 1 + 2i and 2 + 2i and starts at byte 120i, so neighbours touch in
        // both items and indexes. Packet 2, for example, has items 5 and 6 at byte 240.
        for (int i = 0; i < count; ++i) Add("wall", 1 + 2 * i, 2, i * 30 * kIndexSize, 30);
    }

    /// Runs that cover the packets whole, or the first half of them where `partial` is set.
    struct Runs {
        std::vector<GLsizei> counts;
        std::vector<const void*> offsets;
        std::vector<int> firstItems, itemCounts;
        std::vector<bool> flags;
        std::unique_ptr<bool[]> drawn;

        // A partial run starts where the packet starts but has 15 of its 30 indexes and one of its
        // two items.
        void Add(int packet, bool partial = false) {
            counts.push_back(partial ? 15 : 30);
            offsets.push_back(GL_BufferOffset(packet * 30 * kIndexSize));
            firstItems.push_back(1 + 2 * packet);
            itemCounts.push_back(partial ? 1 : 2);
        }
        // One triangle outside the layout of AddPackets, meant to match no packet.
        void AddMiss(int item, int offset) {
            counts.push_back(3);
            offsets.push_back(GL_BufferOffset(offset));
            firstItems.push_back(item);
            itemCounts.push_back(1);
        }
        GLxWorldRuns View() const { return {counts, offsets, firstItems, itemCounts, kIndexSize, "wall", kSort}; }
        // Returns how many runs the world code drew; the rest are left to the caller.
        int Draw() {
            // A plain bool array, because std::vector<bool> packs its bits and cannot be viewed as
            // a span of bool. It is new and all false for each call, so a true was set by this
            // draw.
            drawn = std::make_unique<bool[]>(counts.size());
            return GLX_StaticWorldDrawBatch(View(), std::span(drawn.get(), counts.size()), GL_UNSIGNED_INT, false);
        }
    };

    FakeEngine engine;
    // A reference to the live counters: it shows every later change without being read again.
    const GLxWorldDrawStatistics& counted = glxWorld.draws;
};

TEST_F(GLxWorld, PacketsBeyondTheTableAreCountedAndTheLargestKept) {
    AddPackets(kGLxMostPackets);
    // One packet too many. It gets no slot, no item mapping and no command, but with 900 indexes
    // against 30 it is still remembered as the largest.
    EXPECT_EQ(Add("huge", 5000, 1, 0, 900), -1);
    const GLxPacketTable& table = glxWorld.table;
    EXPECT_EQ(table.count, kGLxMostPackets);
    EXPECT_EQ(table.overflows, 1);
    EXPECT_STREQ(table.largest.shaderName, "huge");
    // This tells something only while the stored packets' items, which reach 2 * kGLxMostPackets,
    // stay below 5000.
    EXPECT_EQ(GLX_StaticWorldPacketOfSurface(5000), -1);
    EXPECT_EQ(glxWorld.manifest.count, kGLxMostPackets);
}

TEST_F(GLxWorld, ItemsAndCommandsGoToTheFirstClaimant) {
    EXPECT_EQ(Add("a", 1, 4, 0, 12), 0);
    EXPECT_EQ(Add("b", 4, 2, 48, 6), 1);  // item 4 is a's already
    EXPECT_EQ(Add("", 7, 1, 6, 3), 2);    // an offset of a half index
    // No indexes: the packet is stored, but its command is invalid and left out.
    EXPECT_EQ(Add("c", 8, 1, 60, 0), 3);
    // Items 65535 to 65538. Two of the four overflow the lookup, so 65536 is the last one mapped.
    EXPECT_EQ(Add("d", 65535, 4, 72, 3), 4);
    const GLxItemLookup& lookup = glxWorld.lookup;
    EXPECT_EQ(GLX_StaticWorldPacketOfSurface(4), 0);
    EXPECT_EQ(GLX_StaticWorldPacketOfSurface(5), 1);
    EXPECT_EQ(lookup.mismatches, 1u);
    EXPECT_EQ(lookup.overflows, 2u);
    EXPECT_EQ(lookup.highestItem, kGLxLastMappedItem);
    EXPECT_STREQ(glxWorld.table.packets[2].shaderName, "<unnamed>");
    const GLxManifest& manifest = glxWorld.manifest;
    EXPECT_EQ(manifest.misaligned, 1u);
    EXPECT_EQ(manifest.invalid, 1u);
    EXPECT_EQ(GLX_StaticWorldCommandOf(1), 1);
    EXPECT_EQ(GLX_StaticWorldCommandOf(2), -1);
    // Commands are packed without gaps. Packets 2 and 3 have none, so packet 4 gets command 2, and
    // packet numbers must not be used as command numbers.
    EXPECT_EQ(GLX_StaticWorldCommandOf(4), 2);
    // The byte offset turned into indexes: 48 / 4.
    EXPECT_EQ(manifest.commands[1].firstIndex, 12u);
}

TEST_F(GLxWorld, DrawsAreClassifiedAgainstTheirPackets) {
    // Packet a covers bytes 0 to 48 and items 1 to 4; b follows directly with bytes 48 to 72 and
    // items 5 and 6.
    Add("a", 1, 4, 0, 12);
    Add("b", 5, 2, 48, 6);
    struct Case {
        GLxWorldRange range;
        GLxLookupKind kind;
        int packet;
    };
    using enum GLxLookupKind;
    // Each row changes one thing about a draw of packet a or b. A wrong name or sort, or 52 bytes
    // where the packet has 48, is a miss. Half the bytes with half the items is partial. The right
    // bytes with one item too many still finds the packet, but as an item mismatch.
    const Case cases[] = {
        {{0, 48, 1, 4, "a", kSort}, kFull, 0},      {{0, 48, 1, 4, "x", kSort}, kMiss, -1},
        {{0, 48, 1, 4, "a", kSort + 1}, kMiss, -1}, {{0, 24, 1, 2, "a", kSort}, kPartial, 0},
        {{48, 24, 5, 2, "", kSort}, kFull, 1},      {{0, 48, 1, 5, "a", kSort}, kItemMismatch, 0},
        {{0, 52, 1, 4, "a", kSort}, kMiss, -1},
    };
    for (const Case& c : cases) {
        const GLxLookup found = GLX_StaticWorldClassify(c.range);
        EXPECT_EQ(found.kind, c.kind) << c.range.indexOffset << "+" << c.range.indexBytes << " " << c.range.shaderName;
        EXPECT_EQ(found.packet, c.packet);
    }
    // Items 1 to 5 end in another packet: the lookup falls back to every packet, and counts why.
    const GLxItemLookup& lookup = glxWorld.lookup;
    // The three full and partial rows are hits; the other four fall back.
    EXPECT_EQ(lookup.hits, 3u);
    EXPECT_EQ(lookup.fallbacks, 4u);
    EXPECT_EQ(lookup.mismatches, 4u);
}

TEST_F(GLxWorld, QueuesAreCutIntoCommandSpans) {
    AddPackets(4);
    Runs runs;
    runs.Add(0);
    runs.Add(1);
    // Packet 3 does not follow packet 1, so its command cannot join their span. That is the one
    // break, and it starts the second span.
    runs.Add(3);
    runs.Add(2, true);
    // The item count reported here is the 7 that turns up in the analysed queue below, so the note
    // has to come first.
    GLX_StaticWorldNoteQueue({.items = 7, .deviceRuns = 4});
    GLX_StaticWorldAnalyzeQueue(runs.View());
    const GLxQueueStatistics& queue = glxWorld.queue;
    EXPECT_EQ(queue.last.full, 3u);
    EXPECT_EQ(queue.last.partial, 1u);
    EXPECT_EQ(queue.last.breaks, 1u);
    EXPECT_EQ(queue.last.commandRuns, 2u);
    EXPECT_EQ(queue.last.items, 7u);
    ASSERT_EQ(queue.spanCount, 2);
    EXPECT_EQ(queue.spans[0].firstCommand, 0);
    EXPECT_EQ(queue.spans[0].commandCount, 2);
    // Packets 0 and 1 with 30 indexes each.
    EXPECT_EQ(queue.spans[0].indexes, 60u);
    // A position in the queue, not a packet number: packet 3 is the third run.
    EXPECT_EQ(queue.spans[1].firstQueueRun, 2);
    EXPECT_EQ(glxWorld.table.packets[2].usage.queuePartial, 1u);
}

TEST_F(GLxWorld, APolicyBarrierEndsTheBatch) {
    AddPackets(4);
    engine.SetCvar("r_glxStaticWorldMultiDraw", "1");
    Runs runs;
    runs.Add(0);
    runs.Add(1);
    // With no draw policy set, a partial run is not allowed into the batch, and so it becomes the
    // barrier.
    runs.Add(2, true);
    runs.Add(3);
    EXPECT_EQ(runs.Draw(), 2);
    ASSERT_EQ(fakeBuffers.draws.size(), 1u);
    EXPECT_EQ(fakeBuffers.draws[0].kind, FakeDraw::kMulti);
    EXPECT_EQ(fakeBuffers.draws[0].counts, (std::vector<int>{30, 30}));
    EXPECT_TRUE(runs.drawn[1]);
    // Run 3 is a whole packet and would qualify, but the batch is not taken up again after the
    // barrier.
    EXPECT_FALSE(runs.drawn[3]);
    EXPECT_EQ(counted.filtered.lastBarrier, static_cast<int>(GLxBarrier::kPolicy));
    EXPECT_EQ(counted.filtered.lastBarrierRun, 2);

    // A lone candidate before a barrier is left to the caller, and so is a batch of one run.
    Runs lone;
    lone.Add(0);
    lone.Add(1, true);
    EXPECT_EQ(lone.Draw(), 0);
    EXPECT_EQ(counted.filtered.skips, 3u);
    Runs single;
    single.Add(0);
    EXPECT_EQ(single.Draw(), 0);
    // Three queues have been offered by now, but only two count as attempts.
    EXPECT_EQ(counted.filtered.attempts, 2u);
}

TEST_F(GLxWorld, TheWorldRendererDrawsMissesInPartsOf256) {
    engine.SetCvar("r_glxWorldRenderer", "1");
    engine.SetCvar("r_glxStaticWorldDrawPolicy", "full");
    Runs runs;
    // No packets were added, so all 300 runs are misses. Each is 3 indexes, or 12 bytes, and
    // starts where the last one ended.
    for (int i = 0; i < 300; ++i) runs.AddMiss(1000 + i, 12 * i);
    EXPECT_EQ(runs.Draw(), 300);
    ASSERT_EQ(fakeBuffers.draws.size(), 2u);
    EXPECT_EQ(fakeBuffers.draws[0].count, 256);
    // What is left after the first full part: 300 - 256.
    EXPECT_EQ(fakeBuffers.draws[1].count, 44);
    EXPECT_EQ(counted.dispatch.misses, 300u);

    const GLxWorldDraw miss = {3, 36, 2000, 1, GL_UNSIGNED_INT, kIndexSize, "wall", kSort, false};
    EXPECT_TRUE(GLX_StaticWorldDrawRun(miss));
    EXPECT_EQ(fakeBuffers.draws.back().offset, 36u);
    engine.SetCvar("r_glxWorldRenderer", "0");
    // False hands the run back to the caller: without the world renderer, a run that has no packet
    // is not drawn here.
    EXPECT_FALSE(GLX_StaticWorldDrawRun(miss));
}

TEST_F(GLxWorld, FullPacketsDrawFromTheirStoredCommands) {
    AddPackets(8);
    engine.SetCvar("r_glxStaticWorldIndirectBuffer", "1");
    engine.SetCvar("r_glxStaticWorldMultiDraw", "1");
    engine.SetCvar("r_glxStaticWorldMultiDrawIndirect", "1");
    // Built after the packets are added and the cvars set, since it stores the commands of the
    // packets known by then.
    GLX_StaticWorldBuildIndirectBuffer(true);
    ASSERT_TRUE(glxWorld.indirect.ready);
    const GLuint staticBuffer = glxWorld.indirect.staticBuffer;
    EXPECT_EQ(fakeBuffers.contents[staticBuffer].size(), 8u * kGLxCommandBytes);

    Runs contiguous;
    for (int packet : {5, 6, 7}) contiguous.Add(packet);
    EXPECT_EQ(contiguous.Draw(), 3);
    // Refers to the last recorded draw, so it is read before the next Draw, which may move the
    // records.
    const FakeDraw& indirect = fakeBuffers.draws.back();
    EXPECT_EQ(indirect.kind, FakeDraw::kMultiIndirect);
    EXPECT_EQ(indirect.count, 3);
    // Command 5 at 20 bytes a command: the draw starts inside the stored buffer, and nothing is
    // copied.
    EXPECT_EQ(indirect.offset, 100u);
    EXPECT_EQ(indirect.commandBuffer, staticBuffer);
    // The indirect binding must be put back, or later indirect draws elsewhere would read from
    // this buffer.
    EXPECT_EQ(fakeBuffers.bound[GL_DRAW_INDIRECT_BUFFER], 0u);

    Runs gapped;
    // Commands 5 and 7 are not neighbours, so one range of the stored buffer cannot cover them and
    // the draw falls back to an ordinary multi-draw.
    for (int packet : {5, 7}) gapped.Add(packet);
    EXPECT_EQ(gapped.Draw(), 2);
    EXPECT_EQ(fakeBuffers.draws.back().kind, FakeDraw::kMulti);
    EXPECT_EQ(counted.mdi.noncontiguous, 1u);

    // With compaction on, the same two commands are copied side by side into a second buffer and
    // drawn from its start.
    engine.SetCvar("r_glxStaticWorldMultiDrawIndirectCompact", "1");
    EXPECT_EQ(gapped.Draw(), 2);
    const FakeDraw& compact = fakeBuffers.draws.back();
    EXPECT_EQ(compact.kind, FakeDraw::kMultiIndirect);
    EXPECT_EQ(compact.offset, 0u);
    ASSERT_EQ(compact.commandBuffer, glxWorld.indirect.compactBuffer);
    GLxIndirectCommand second;
    // The buffer is raw bytes, so the command is copied out instead of being read through a cast
    // pointer.
    std::memcpy(&second, fakeBuffers.contents[compact.commandBuffer].data() + kGLxCommandBytes, sizeof second);
    EXPECT_EQ(second.firstIndex, 7u * 30);
    EXPECT_EQ(counted.mdi.compactCalls, 1u);
    // The compacted commands are not a range of the stored ones, so there is no first command to
    // report.
    EXPECT_EQ(counted.mdi.lastFirstCommand, -1);

    engine.SetCvar("r_glxStaticWorldDraw", "1");
    engine.SetCvar("r_glxStaticWorldIndirectDraw", "1");
    EXPECT_TRUE(
        GLX_StaticWorldDrawRun({30, 2 * 30 * kIndexSize, 5, 2, GL_UNSIGNED_INT, kIndexSize, "wall", kSort, true}));
    EXPECT_EQ(fakeBuffers.draws.back().kind, FakeDraw::kIndirect);
    EXPECT_EQ(fakeBuffers.draws.back().offset, 2u * kGLxCommandBytes);
    EXPECT_EQ(counted.dispatch.fromArena, 1u);
}

TEST_F(GLxWorld, TheArenaCopiesTheWorldBuffersWhenAskedTo) {
    const std::vector<uint8_t> vertices(64, 7), indexes(12, 1);
    // Stands for a buffer the caller has bound, which building the arena must leave in place.
    fakeBuffers.bound[GL_ARRAY_BUFFER] = 42;
    GLX_StaticWorldBuildArena(vertices, indexes);
    EXPECT_EQ(glxWorld.arena.skips, 1u);
    engine.SetCvar("r_glxStaticWorldArena", "1");
    fakeBuffers.nextError = GL_OUT_OF_MEMORY;
    // A failed build must leave no buffer behind, as the empty contents below show.
    GLX_StaticWorldBuildArena(vertices, indexes);
    EXPECT_FALSE(glxWorld.arena.ready);
    EXPECT_EQ(glxWorld.arena.failures, 1u);
    EXPECT_EQ(fakeBuffers.contents.size(), 0u);

    // Nothing is reset in between: the fake reports its error once, and a failed build does not
    // block a later one.
    GLX_StaticWorldBuildArena(vertices, indexes);
    ASSERT_TRUE(glxWorld.arena.ready);
    EXPECT_EQ(fakeBuffers.contents[glxWorld.arena.vertexBuffer], vertices);
    EXPECT_EQ(fakeBuffers.bound[GL_ARRAY_BUFFER], 42u);
    // A finished arena is still not offered for drawing until its own cvar is on; 0 means it is
    // not to be used.
    EXPECT_EQ(GLX_StaticWorldVertexArena(), 0u);
    engine.SetCvar("r_glxStaticWorldArenaDraw", "1");
    EXPECT_EQ(GLX_StaticWorldIndexArena(), glxWorld.arena.indexBuffer);
    EXPECT_EQ(glxWorld.arena.indexBinds, 1u);
}

TEST_F(GLxWorld, ListingsShowPacketsByNumberAndHeat) {
    AddPackets(3);
    glxWorld.table.packets[2].usage.drawFull = 1;
    glxWorld.table.packets[1].usage.queuePartial = 1;
    engine.TakePrinted();
    GLX_StaticWorldPrintPackets(1);
    // Listings number packets from 1, while the table counts from 0. "ibo 0+120" is the index
    // range in bytes, 30 * 4.
    EXPECT_EQ(engine.TakePrinted(),
              "  static world packet list: showing 1 of 3\n"
              "    #1: wall sort 3, items 1+2, 2 surfaces, 30 verts, 30 indexes, vbo 0+0, ibo 0+120, passes 0, flags "
              "0x0, cmd 0, q 0/0, d 0/0, manifest 0/0\n");
    GLX_StaticWorldPrintHotPackets(16);
    const std::string hot = engine.TakePrinted();
    // Packet 1 was never used, so it is not hot. One full draw gives more heat than one partial
    // queue entry, which puts table entry 2, printed as packet 3, on top.
    EXPECT_NE(hot.find("showing 2 of 2 hot packets from 3 stored\n    #1 heat 60: packet 3 wall"), std::string::npos);
    EXPECT_NE(hot.find("    #2 heat 16: packet 2 wall"), std::string::npos);
}

TEST_F(GLxWorld, TheCommandPicksItsListingByWordAndClampsTheNumber) {
    AddPackets(3);
    glxWorld.table.packets[0].usage.drawFull = 1;
    glxWorld.table.packets[2].usage.drawFull = 1;
    struct Case {
        std::vector<std::string> commandLine;
        const char* heading;
    };
    // Words match in any case and have synonyms. A number above what is stored shows everything,
    // and a negative one shows nothing.
    const Case cases[] = {
        {{"glxstaticworld"}, "  static world packet list: showing 3 of 3\n"},
        {{"glxstaticworld", "2"}, "  static world packet list: showing 2 of 3\n"},
        {{"glxstaticworld", "-5"}, "  static world packet list: showing 0 of 3\n"},
        {{"glxstaticworld", "HOT", "1"}, "  static world hot packets: showing 1 of 2 hot packets from 3 stored\n"},
        {{"glxstaticworld", "top"}, "  static world hot packets: showing 2 of 2 hot packets from 3 stored\n"},
        {{"glxstaticworld", "Cmds", "200"}, "  static world indirect command list: showing 3 of 3 commands\n"},
        {{"glxstaticworld", "commands", "1"}, "  static world indirect command list: showing 1 of 3 commands\n"},
        {{"glxstaticworld", "mdi"}, "  static world MDI diagnostics\n"},
        {{"glxstaticworld", "SPANS"}, "  static world MDI diagnostics\n"},
    };
    for (const Case& c : cases) {
        engine.TakePrinted();
        engine.RunCommand(GLX_StaticWorldCommand, c.commandLine);
        const std::string printed = engine.TakePrinted();
        // The summary is printed before every kind of listing, so it is checked in each case.
        EXPECT_NE(printed.find("  static world cache:"), std::string::npos) << c.commandLine.back();
        EXPECT_NE(printed.find(c.heading), std::string::npos) << c.commandLine.back() << "\n" << printed;
    }
}

}  // namespace
