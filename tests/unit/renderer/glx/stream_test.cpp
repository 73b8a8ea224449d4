/*
 * Drives the ring buffer for streamed vertex data, and the gates and counters of the draws that
 * use it, over fake GL buffers. Initialisation picks an upload strategy from the cvars and
 * capabilities. A slice is then reserved, written and committed, and marking the frame allows the
 * ring to start over. Everything is kept in the global glxStream, whose counters the tests compare
 * exactly, so the number and order of calls in a test matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/stream/buffer_bindings.h"
#include "renderer/glx/stream/component.h"
#include "renderer/glx/stream/gates.h"
#include "renderer/glx/stream/ring.h"
#include "renderer/glx/stream/stream_state.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/unit/renderer/glx/fake_buffers.h"

namespace {

constexpr size_t kMegabyte = 1 << 20;

// Offers map-range but neither buffer storage nor sync; a test that wants persistent mapping adds
// them before it calls Start. At the end the stream is shut down first, while the GL tables it may
// call through are still filled.
class GLxStreamTest : public testing::Test {
protected:
    GLxStreamTest() {
        GLX_StreamRegisterCvars();
        InstallFakeBuffers();
        glxCaps = {};
        glxCaps.productTier = GLxTier::kGL3X;
        glxCaps.mapBufferRange = true;
    }
    ~GLxStreamTest() override {
        GLX_StreamShutdown();
        glx = {};
        gl = {};
        glxCaps = {};
    }

    // The cvars come first because the initialisation reads them.
    void Start(const char* mode, const char* megabytes = "1") {
        engine.SetCvar("r_glxStreamMode", mode);
        engine.SetCvar("r_glxStreamMegabytes", megabytes);
        GLX_StreamInit();
    }

    // Commits at once and returns the offset, for tests that care about where a slice lands and
    // not about its contents.
    static size_t Reserve(size_t size, int alignment = 1) {
        GLxStreamSlice slice;
        EXPECT_TRUE(GLX_StreamReserveSlice(size, alignment, slice));
        GLX_StreamCommitSlice(slice);
        return slice.offset;
    }

    FakeEngine engine;
};

TEST(GLxStreamStrategy, ModesFallBackToWhatTheContextOffers) {
    using enum GLxStreamStrategy;
    const GLxCapabilities none{}, mapOnly{.mapBufferRange = true},
        all{.mapBufferRange = true, .bufferStorage = true, .sync = true};
    // The capabilities are held by reference, so the sets above must outlive the table. A fallback
    // is counted when a strategy asked for by name isn't available; auto settling for less counts
    // none. An unknown word is flagged and then treated like auto.
    struct Case {
        const char* mode;
        const GLxCapabilities& caps;
        GLxStreamStrategy strategy;
        const char* reason;
        int fallbacks;
        bool unknown;
    };
    const Case cases[] = {
        {"ORPHAN", all, kOrphanSubData, "forced by r_glxStreamMode", 0, false},
        {"persistent", all, kPersistentMap, "forced by r_glxStreamMode", 0, false},
        {"persistent", mapOnly, kMapRange, "persistent unavailable, map range available", 1, false},
        {"persistent", none, kOrphanSubData, "requested strategy unavailable, using orphan/subdata", 1, false},
        {"maprange", none, kOrphanSubData, "requested strategy unavailable, using orphan/subdata", 1, false},
        {"auto", all, kPersistentMap, "buffer storage and sync objects available", 0, false},
        {"Auto", mapOnly, kMapRange, "map buffer range available", 0, false},
        {"fastest", none, kOrphanSubData, "portable orphan/subdata fallback", 0, true},
    };
    for (const Case& c : cases) {
        const GLxStreamChoice choice = GLX_StreamChooseStrategy(c.mode, c.caps);
        EXPECT_EQ(choice.strategy, c.strategy) << c.mode;
        EXPECT_STREQ(choice.reason, c.reason) << c.mode;
        EXPECT_EQ(choice.forcedFallbacks, c.fallbacks) << c.mode;
        EXPECT_EQ(choice.unknownMode, c.unknown) << c.mode;
    }
}

TEST_F(GLxStreamTest, TheRingRefusesWhatWouldWrapWithinAFrame) {
    Start("orphan");
    ASSERT_TRUE(glxStream.ready);
    EXPECT_EQ(glxStream.ringBytes, kMegabyte);
    GLxStreamSlice slice;
    // Larger than the whole ring, so it can't fit at any position. It counts as a failed
    // reservation but not as a wrap.
    EXPECT_FALSE(GLX_StreamReserveSlice(kMegabyte + 1, 1, slice));
    EXPECT_EQ(glxStream.counted.reservationFailures, 1u);

    EXPECT_EQ(Reserve(10), 0u);
    // The first slice ends at 10, which aligned to 64 gives offset 64. This one therefore ends at
    // 164.
    EXPECT_EQ(Reserve(100, 64), 64u);
    // From 164 the request would end at 1048640, 64 bytes past the ring's 1048576. It would have
    // to start over at 0, where this frame's own data lies that the GPU may not have read yet, so
    // it is refused. The attempt still counts as a wrap.
    EXPECT_FALSE(GLX_StreamReserveSlice(kMegabyte - 100, 1, slice));
    EXPECT_EQ(glxStream.counted.wraps, 1u);
    EXPECT_EQ(glxStream.counted.sameFrameRejects, 1u);
    EXPECT_EQ(glxStream.counted.reservationFailures, 2u);
    EXPECT_EQ(slice.stalls.sameFrameRejects, 1u);

    GLX_StreamMarkFrame();
    // With the frame marked, the same request may take the start of the ring.
    EXPECT_EQ(Reserve(kMegabyte - 100), 0u);
    // Orphan-subdata gives the driver the buffer back at every start of the ring.
    EXPECT_EQ(glxStream.counted.orphans, 2u);
}

TEST_F(GLxStreamTest, WritesLandInTheSliceAndStopAtItsEnd) {
    for (const char* mode : {"orphan", "maprange"}) {
        Start(mode);
        GLxStreamSlice slice;
        ASSERT_TRUE(GLX_StreamReserve(64, 64, slice));
        const uint8_t bytes[] = {1, 2, 3, 4};
        // Bytes 60 to 63 just fit into the slice of 64. An offset of 61 would end at 65 and is
        // refused, as is a negative one. With the write after the commit, that makes the 3
        // failures counted below.
        EXPECT_TRUE(GLX_StreamWrite(slice, 60, bytes, 4)) << mode;
        EXPECT_FALSE(GLX_StreamWrite(slice, 61, bytes, 4)) << mode;
        EXPECT_FALSE(GLX_StreamWrite(slice, -1, bytes, 1)) << mode;
        GLX_StreamCommit(slice);
        EXPECT_FALSE(GLX_StreamWrite(slice, 0, bytes, 1)) << mode;
        // The slice starts at 0, so position 63 holds the last of the four bytes.
        EXPECT_EQ(fakeBuffers.contents[glxStream.buffer][63], 4) << mode;
        EXPECT_EQ(glxStream.counted.uploads, 1u) << mode;
        EXPECT_EQ(glxStream.counted.uploadFailures, 3u) << mode;
    }
}

TEST_F(GLxStreamTest, AFailedMapTurnsTheStreamToSubData) {
    Start("maprange");
    ASSERT_EQ(glxStream.strategy, GLxStreamStrategy::kMapRange);
    fakeBuffers.mapFails = true;
    GLxStreamSlice slice;
    // The reservation succeeds in spite of the failed map, because the stream changes its strategy
    // within the same call. The caller sees it from the slice.
    ASSERT_TRUE(GLX_StreamReserveSlice(16, 1, slice));
    EXPECT_EQ(slice.strategy, GLxStreamStrategy::kOrphanSubData);
    EXPECT_STREQ(glxStream.reason, "map range reservation failed, using orphan/subdata");
    // Mapping would work again, but the change is lasting: the next slice isn't mapped and no
    // second map failure is counted.
    fakeBuffers.mapFails = false;
    ASSERT_TRUE(GLX_StreamReserveSlice(16, 1, slice));
    EXPECT_EQ(slice.mapped, nullptr);
    EXPECT_EQ(glxStream.counted.mapFailures, 1u);
}

TEST_F(GLxStreamTest, PersistentFramesAreFencedAndWaitedFor) {
    // Must precede Start, as the strategy is chosen there.
    glxCaps.bufferStorage = glxCaps.sync = true;
    Start("auto");
    ASSERT_TRUE(glxStream.persistentlyMapped);
    Reserve(32);
    // The persistent mapping stays writable while the GPU reads from it, so a fence marks the end
    // of the frame's data.
    GLX_StreamMarkFrame();
    EXPECT_EQ(glxStream.counted.fences, 1u);
    // An expired wait means that the GPU may still be reading. The reservation is refused rather
    // than letting new data overwrite the old.
    fakeBuffers.waitResult = GL_TIMEOUT_EXPIRED;
    GLxStreamSlice slice;
    EXPECT_FALSE(GLX_StreamReserveSlice(32, 1, slice));
    EXPECT_EQ(glxStream.counted.fenceTimeouts, 1u);
    // Once the wait is satisfied, the same request goes through and the fence is given up.
    fakeBuffers.waitResult = GL_CONDITION_SATISFIED;
    EXPECT_TRUE(GLX_StreamReserveSlice(32, 1, slice));
    EXPECT_EQ(slice.stalls.waits, 1u);
    EXPECT_EQ(glxStream.fence, nullptr);
}

TEST_F(GLxStreamTest, SizeAndModeChangesRebuildAtTheFrameEnd) {
    Start("orphan", "4");
    EXPECT_EQ(glxStream.megabytes, 4);
    Reserve(100);
    // Below the smallest size, so it is raised to 1 megabyte.
    engine.SetCvar("r_glxStreamMegabytes", "0");
    GLX_StreamMarkFrame();
    // Changed cvars take effect here. Replacing the buffer in the middle of a frame would pull it
    // away from slices already handed out.
    GLX_StreamEndFrame();
    EXPECT_EQ(glxStream.megabytes, 1);
    EXPECT_EQ(fakeBuffers.contents[glxStream.buffer].size(), kMegabyte);
    // Counters survive the rebuild: this is the reservation made in the old buffer.
    EXPECT_EQ(glxStream.counted.reservations, 1u);

    glxCaps.productTier = GLxTier::kGL12;
    // The new mode is what makes the frame end rebuild, and the rebuild then meets the lowered
    // tier.
    engine.SetCvar("r_glxStreamMode", "auto");
    GLX_StreamEndFrame();
    EXPECT_FALSE(glxStream.ready);
    EXPECT_STREQ(glxStream.reason, "GL12 fixed-function tier uses client-memory draw submission");
}

TEST_F(GLxStreamTest, TheBindingCacheAsksOnceAndRestores) {
    Start("orphan");
    // Written straight into the fake driver, so the cache knows nothing of it. Marking the frame
    // makes the cache ask again.
    fakeBuffers.bound[GL_ARRAY_BUFFER] = 7;
    GLX_StreamMarkFrame();
    const int queries = fakeBuffers.queries;
    EXPECT_EQ(GLX_ExchangeArrayBuffer(3), 7u);
    EXPECT_EQ(GLX_ExchangeArrayBuffer(7), 3u);
    // The first exchange had to query the driver for 7. The second knew that 3 was bound and asked
    // nothing.
    EXPECT_EQ(fakeBuffers.queries, queries + 1);
    EXPECT_EQ(fakeBuffers.bound[GL_ARRAY_BUFFER], 7u);
    // Reports a binding made elsewhere. The cache takes it on trust: 9 was not bound in the fake
    // driver.
    GLX_NoteBufferBinding(GL_ELEMENT_ARRAY_BUFFER, 9);
    EXPECT_EQ(GLX_BufferBinding(GL_ELEMENT_ARRAY_BUFFER), 9u);
    EXPECT_EQ(glxStream.counted.externalBindings, 1u);
    // The ring binds its own buffer for its work and must put the caller's 7 back.
    Reserve(16);
    EXPECT_EQ(fakeBuffers.bound[GL_ARRAY_BUFFER], 7u);
}

TEST_F(GLxStreamTest, TessShadowsAndTheSelfTestUpload) {
    Start("orphan");
    const std::byte vertices[100]{}, indexes[12]{};
    // The switch is off, so neither a batch nor a skip is counted.
    GLX_StreamUploadTessShadow(vertices, indexes);
    EXPECT_EQ(glxStream.counted.tessBatches, 0u);
    engine.SetCvar("r_glxStreamTess", "1");
    // Without indexes there is nothing to draw, so the batch is skipped and adds no bytes. The 112
    // below are the 100 + 12 of the next call.
    GLX_StreamUploadTessShadow(vertices, {});
    GLX_StreamUploadTessShadow(vertices, indexes);
    EXPECT_EQ(glxStream.counted.tessSkips, 1u);
    EXPECT_EQ(glxStream.counted.tessBatches, 1u);
    EXPECT_EQ(glxStream.tessBytes, 112u);

    engine.TakePrinted();
    engine.RunCommand(GLX_StreamTestCommand, {"glxstreamtest"});
    // The offset depends on the shadow upload above, which already took the start of the ring.
    // Other sizes there may move it.
    EXPECT_EQ(engine.TakePrinted(), "GLx stream test: uploaded 256 bytes at offset 192 using orphan-subdata.\n");
    // The second byte of the test pattern, 0x5B.
    EXPECT_EQ(fakeBuffers.contents[glxStream.buffer][192 + 1], 1 ^ 0x5A);
}

TEST_F(GLxStreamTest, GatesNeedTheRingAndTheDrawSwitch) {
    Start("orphan");
    engine.SetCvar("r_glxStreamDrawBeams", "1");
    engine.SetCvar("r_glxStreamDrawDynamicLights", "auto");
    // Both gates are asked for, yet stay shut while the general draw switch is off.
    EXPECT_FALSE(GLX_StreamDrawBeamsEnabled());
    EXPECT_FALSE(GLX_StreamGateOpen(GLxStreamGate::kDlight));
    engine.SetCvar("r_glxStreamDraw", "1");
    EXPECT_TRUE(GLX_StreamDrawBeamsEnabled());
    EXPECT_TRUE(GLX_StreamGateOpen(GLxStreamGate::kDlight));
    EXPECT_FALSE(GLX_StreamDrawShadowsEnabled());
    // Changed in the live state without a new start, which shows that an automatic gate looks at
    // the tier each time it is asked: open on GL3X, shut on GL2X.
    glxStream.tier = GLxTier::kGL2X;
    EXPECT_FALSE(GLX_StreamGateOpen(GLxStreamGate::kDlight));
}

// The second argument is the numeric value of the same text and decides when the text is no known
// word. So "off" wins over 1, "7" is on through its number, and "maybe" is off through its 0.
TEST(GLxTriState, WordsAndNumbers) {
    EXPECT_EQ(GLX_ParseTriState("AUTO", 0), GLxTriState::kAuto);
    EXPECT_EQ(GLX_ParseTriState("Enabled", 0), GLxTriState::kOn);
    EXPECT_EQ(GLX_ParseTriState("off", 1), GLxTriState::kOff);
    EXPECT_EQ(GLX_ParseTriState("7", 7), GLxTriState::kOn);
    EXPECT_EQ(GLX_ParseTriState("maybe", 0), GLxTriState::kOff);
}

TEST_F(GLxStreamTest, BroadKeysWaiveTheSingleTextureGatesOnly) {
    Start("orphan");
    engine.SetCvar("r_glxStreamDraw", "1");
    const GLxStreamKeyRequest environment = {.stageFlags = kGLxStageEnvironment, .keyBuilt = true};
    const GLxStreamKeyRequest multitexture = {.stageFlags = kGLxStageMultitexture | kGLxStageCoords1, .keyBuilt = true};
    const GLxStreamKeyRequest texMods = {.texMods = {0, 2}, .keyBuilt = true};
    EXPECT_FALSE(GLX_StreamEvaluateDrawKey(environment));
    EXPECT_FALSE(GLX_StreamEvaluateDrawKey(texMods));
    engine.SetCvar("r_glxStreamDrawKeyMode", "1");
    EXPECT_TRUE(GLX_StreamEvaluateDrawKey(texMods));
    // Clamped to 2, the broadest mode, as the status line further down shows.
    engine.SetCvar("r_glxStreamDrawKeyMode", "9");
    EXPECT_TRUE(GLX_StreamEvaluateDrawKey(environment));
    // Two textures need their own switch even in the broadest mode.
    EXPECT_FALSE(GLX_StreamEvaluateDrawKey(multitexture));
    engine.SetCvar("r_glxStreamDrawMultitexture", "1");
    EXPECT_TRUE(GLX_StreamEvaluateDrawKey(multitexture));
    // A second set of coordinates without the multitexture flag is refused although the
    // multitexture gate is open.
    EXPECT_FALSE(GLX_StreamEvaluateDrawKey({.stageFlags = kGLxStageCoords1, .keyBuilt = true}));
    EXPECT_FALSE(GLX_StreamEvaluateDrawKey({.reasons = 0x1}));

    const GLxStreamDrawStatistics& counted = glxStream.draws;
    EXPECT_EQ(counted.gates[GLxStreamGate::kEnvironment].rejected, 1u);
    EXPECT_EQ(counted.gates[GLxStreamGate::kEnvironment].accepted, 1u);
    EXPECT_EQ(counted.gates[GLxStreamGate::kMultitexture].rejected, 1u);
    // Of the eight requests above, three pass and five are refused. The one that carries a reason
    // and no built key is also booked as refused by the compiler.
    EXPECT_EQ(counted.keys.accepted, 3u);
    EXPECT_EQ(counted.compilerRejections, 1u);
    engine.TakePrinted();
    GLX_StreamPrintStatus();
    const std::string printed = engine.TakePrinted();
    EXPECT_NE(printed.find("  dynamic stream draw key mode: 2 (broad-single-texture), accepted 3, rejected 5\n"),
              std::string::npos);
    EXPECT_NE(printed.find("  dynamic stream material compiler: rejected 1, last unsupported 0x1 (invalid material "
                           "IR)\n"),
              std::string::npos);
}

TEST_F(GLxStreamTest, DrawsAreCountedByCategoryAndRole) {
    GLX_StreamRecordDraw({.vertices = 4, .bytes = 64, .drawn = true});
    // Not drawn, so it counts as a fallback, and in two categories at once, 0 and 7. Its 32 bytes
    // go to the dynamic-light attempts and not to the vertex bytes, which stay at the 64 of the
    // first draw.
    GLX_StreamRecordDraw({.bytes = 32, .stageFlags = kGLxStageDlight, .drawClass = 0x1});
    GLX_StreamRecordDraw({.stageFlags = kGLxStageBeam, .drawn = true});
    // Adds to the total of skips but leaves the fog count alone.
    GLX_StreamCountSkip(9);
    GLX_StreamCountSkip(static_cast<int>(GLxStreamSkip::kFog));
    const GLxStreamDrawStatistics& counted = glxStream.draws;
    EXPECT_EQ(counted.categories[8].draws, 1u);
    EXPECT_EQ(counted.categories[0].fallbacks, 1u);
    EXPECT_EQ(counted.categories[7].fallbacks, 1u);
    EXPECT_EQ(counted.categories[6].draws, 1u);
    EXPECT_EQ(counted.roles[GLxDrawRole::kGeneric].draws, 1u);
    EXPECT_EQ(counted.roles[GLxDrawRole::kDlight].fallbacks, 1u);
    EXPECT_EQ(counted.roles[GLxDrawRole::kBeam].draws, 1u);
    EXPECT_EQ(counted.dlight.attempts, 1u);
    EXPECT_EQ(counted.dlightAttemptBytes, 32u);
    EXPECT_EQ(counted.total.draws, 2u);
    EXPECT_EQ(counted.total.fallbacks, 1u);
    EXPECT_EQ(counted.vertexBytes, 64u);
    EXPECT_EQ(counted.skips, 2u);
    EXPECT_EQ(counted.skipReasons[GLxStreamSkip::kFog], 1u);
}

}  // namespace
