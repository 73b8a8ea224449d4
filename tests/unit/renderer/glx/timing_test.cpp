/*
 * Drives the GLx GPU timers and the batch and stage statistics against fake GL timer queries, then
 * checks counters, hot lists and printed text. The fixture fills the global `glx` table with the
 * fakes and starts the timing code; the tests call the hooks and read the global `glxTiming`. Fake
 * timestamps advance one millisecond per call, so a pass's duration follows from the order of
 * calls alone. Because `glxTiming` is global, lifetime counters are compared with values read
 * beforehand, and the batch and material figures are cleared first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/timing/gpu_timing.h"
#include "renderer/glx/timing/timing_state.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

/// Queries whose results are ready at once: a timestamp is the number of the call that wrote it, in milliseconds.
struct FakeQueries {
    // Names start at 1 because GL reserves 0 for "no query".
    GLuint next = 1;
    uint64_t clock = 0;
    // Indexed directly by query name with no bounds check, so a test may use names up to 63.
    std::vector<uint64_t> results = std::vector<uint64_t>(64);
    // Query names in the order they were stamped, which lets a test tell which slot a begin or an
    // end used.
    std::vector<GLuint> stamped;
} fake;

constexpr uint64_t kMillisecond = 1000000;

void APIENTRY Gen(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) names[i] = fake.next++;
}
void APIENTRY Delete(GLsizei, const GLuint*) {}
void APIENTRY Begin(GLenum, GLuint) {}
void APIENTRY End(GLenum) {}
// Answers 1 to whatever is asked, so a poll for availability succeeds at once and no test has to
// wait for a result.
void APIENTRY ReadInt(GLuint, GLenum, GLint* value) { *value = 1; }
void APIENTRY Read64(GLuint query, GLenum, GLuint64* value) { *value = fake.results[query]; }
void APIENTRY Stamp(GLuint query, GLenum) {
    fake.stamped.push_back(query);
    // GL timestamps are in nanoseconds: the first stamp reads 1000000, the second 2000000, and two
    // neighbouring stamps are 1 ms apart.
    fake.results[query] = (fake.clock += kMillisecond);
}

class GLxTiming : public testing::Test {
protected:
    // The order matters: the capability flag and the entry points must be in place before
    // GLX_GpuTimingInit, which decides from them what can be timed. Clearing `glx` first leaves
    // every entry point null except the seven set here.
    GLxTiming() {
        fake = {};
        GLX_GpuTimingRegisterCvars();
        services.LookupGLFunction = [](const char*) -> void* { return nullptr; };
        glxCaps.timerQuery = true;
        glx = {};
        glx.GenQueries = Gen;
        glx.DeleteQueries = Delete;
        glx.BeginQuery = Begin;
        glx.EndQuery = End;
        glx.GetQueryObjectiv = ReadInt;
        glx.GetQueryObjectui64v = Read64;
        glx.QueryCounter = Stamp;
        GLX_GpuTimingInit();
    }
    ~GLxTiming() override {
        // Shut down while the fakes are still installed; the table is cleared only afterwards.
        GLX_GpuTimingShutdown();
        glx = {};
        glxCaps = {};
    }

    // As a member it is built before the constructor body registers cvars and destroyed after the
    // destructor body has shut timing down, so both run with an engine present.
    FakeEngine engine;
};

TEST_F(GLxTiming, PassesNestEightDeepAndCloseTheInnermost) {
    ASSERT_TRUE(GLX_GpuPassTimingActive());
    const uint32_t skipsBefore = glxTiming.lifetime.passRingSkips;
    for (int i = 0; i < 8; ++i) GLX_BeginPassTimer(GLxPass::kBloom);
    // The ninth begin finds all eight levels taken: it writes no timestamp and raises the skip
    // counter.
    GLX_BeginPassTimer(GLxPass::kFlares);
    EXPECT_EQ(glxTiming.lifetime.passRingSkips, skipsBefore + 1);
    EXPECT_EQ(fake.stamped.size(), 8u);
    // This end pairs with the skipped begin, so it must not stamp. If it did, it would close the
    // innermost bloom pass and shift every later end by one level.
    GLX_EndPassTimer(GLxPass::kFlares);
    EXPECT_EQ(fake.stamped.size(), 8u);
    GLX_EndPassTimer(GLxPass::kBloom);
    ASSERT_EQ(fake.stamped.size(), 9u);
    // The eighth begin wrote the fifteenth name: slot 7's begin query. Its end query comes next.
    EXPECT_EQ(fake.stamped.back(), fake.stamped[7] + 1);
    const uint32_t samplesBefore = glxTiming.passes[static_cast<int>(GLxPass::kBloom)].samples;
    GLX_GpuTimingEndFrame();
    // Seven bloom passes are still open here, so the one closed pair gives exactly one sample.
    EXPECT_EQ(glxTiming.passes[static_cast<int>(GLxPass::kBloom)].samples, samplesBefore + 1);
    engine.TakePrinted();
    GLX_GpuTimingPrintPasses("  pass GPU timings:");
    const std::string printed = engine.TakePrinted();
    // The innermost begin was stamp 8 and its end stamp 9, so the pass lasted 9 - 8 = 1 ms.
    EXPECT_NE(printed.find(" bloom=1.000ms/" + std::to_string(samplesBefore + 1)), std::string::npos) << printed;
    EXPECT_NE(printed.find(" flare=n/a/0"), std::string::npos) << printed;
}

TEST_F(GLxTiming, BackendTimerFollowsItsCvar) {
    // The cvar takes effect without a restart: it is switched off and on again under the same
    // initialised timers.
    engine.SetCvar("r_glxGpuTiming", "0");
    EXPECT_STREQ(GLX_GpuTimingStatusText(), "disabled");
    EXPECT_FALSE(GLX_GpuPassTimingActive());
    const uint32_t before = glxTiming.lifetime.backendQueries;
    GLX_BeginBackendTimer();
    GLX_EndBackendTimer();
    EXPECT_EQ(glxTiming.lifetime.backendQueries, before);
    engine.SetCvar("r_glxGpuTiming", "1");
    EXPECT_STREQ(GLX_GpuTimingStatusText(), "pending");
    GLX_BeginBackendTimer();
    GLX_EndBackendTimer();
    EXPECT_EQ(glxTiming.lifetime.backendQueries, before + 1);
}

TEST_F(GLxTiming, TheLifetimeCountersOutliveARestartOnTheSameLibrary) {
    GLX_BeginBackendTimer();
    GLX_EndBackendTimer();
    GLX_GpuTimingEndFrame();
    // A copy, not a reference: the calls below change the live counters, and a reference would
    // compare them with themselves.
    const GLxTimingLifetime before = glxTiming.lifetime;
    GLX_GpuTimingShutdown();
    GLX_GpuTimingInit();
    EXPECT_STREQ(GLX_GpuTimingStatusText(), "pending");
    GLX_BeginBackendTimer();
    GLX_EndBackendTimer();
    GLX_GpuTimingEndFrame();
    EXPECT_EQ(glxTiming.lifetime.backendQueries, before.backendQueries + 1);
    EXPECT_EQ(glxTiming.lifetime.framesObserved, before.framesObserved + 1);
}

TEST_F(GLxTiming, WithoutCountersThereIsNoPassTiming) {
    // The fixture has already started timing with timestamps present, so it has to be stopped and
    // started again to notice the missing entry point. Begin and end queries are still there,
    // which is why timing as a whole stays available.
    GLX_GpuTimingShutdown();
    glx.QueryCounter = nullptr;
    GLX_GpuTimingInit();
    EXPECT_TRUE(GLX_GpuTimingAvailable());
    EXPECT_FALSE(GLX_GpuPassTimingActive());
    engine.TakePrinted();
    GLX_GpuTimingReport();
    EXPECT_NE(engine.TakePrinted().find("  pass timer queries: active no,"), std::string::npos);
}

TEST_F(GLxTiming, HotShadersKeepTheHeaviest) {
    glxTiming.batches = {};
    // Eight shaders with 10 to 17 indexes each, followed by one lighter and one far heavier.
    for (int i = 0; i < 8; ++i) GLX_StatsRecordShaderBatch(B_FormatTemp("s%i", i), 3, 1, 4, 10 + i, 0);
    GLX_StatsRecordShaderBatch("light", 3, 1, 4, 5, 0);
    GLX_StatsRecordShaderBatch("heavy", 40, 12, 4, 50, kGLxBatchWorldBuffer);
    // Ties with heavy at 50 indexes, so the name checks below also show that an equal batch does
    // not take the top place.
    GLX_StatsRecordShaderBatch(nullptr, 3, 1, 0, 50, 0);
    const auto& batches = glxTiming.batches;
    EXPECT_EQ(batches.batches, 10u);
    EXPECT_STREQ(batches.hot[0].name, "heavy");
    EXPECT_STREQ(batches.largestName, "heavy");
    EXPECT_EQ(batches.otherSorts, 1u);
    // Heavy has 12 passes, yet it is counted in bucket 8.
    EXPECT_EQ(batches.passHistogram[8], 1u);
    EXPECT_EQ(batches.worldBuffer, 1u);
}

TEST_F(GLxTiming, HotShadersGoByTheNameNotByWhereItIsKept) {
    glxTiming.batches = {};
    char name[16] = "alpha";
    GLX_StatsRecordShaderBatch(name, 3, 1, 4, 30, 0);
    GLX_StatsRecordShaderBatch("alpha", 3, 1, 4, 30, 0);
    // Overwrites the buffer that the first call passed in. An entry that pointed into it would now
    // read "beta" instead of "alpha".
    std::snprintf(name, sizeof name, "beta");
    GLX_StatsRecordShaderBatch(name, 3, 1, 4, 20, 0);
    const auto& hot = glxTiming.batches.hot;
    EXPECT_STREQ(hot[0].name, "alpha");
    // One call passed the buffer and one a literal, so two addresses with the same text must share
    // an entry.
    EXPECT_EQ(hot[0].batches, 2u);
    EXPECT_STREQ(hot[1].name, "beta");
    EXPECT_EQ(hot[1].indexes, 20u);

    // A shader pushed out of the list by a heavier one starts again from nothing when it comes back.
    for (int i = 0; i < kGLxHotShaders; ++i) GLX_StatsRecordShaderBatch(B_FormatTemp("heavy%i", i), 3, 1, 4, 100, 0);
    GLX_StatsRecordShaderBatch(name, 3, 1, 4, 200, 0);
    const auto beta =
        std::ranges::find_if(hot, [](const GLxHotShader& entry) { return !std::strcmp(entry.name, "beta"); });
    ASSERT_NE(beta, hot.end());
    EXPECT_EQ(beta->batches, 1u);
    // 200 and not 220: the 20 indexes from before the eviction are gone.
    EXPECT_EQ(beta->indexes, 200u);
}

TEST_F(GLxTiming, HotStageKeysCountEachShapeInOnePlace) {
    glxTiming.materials = {};
    const GLxStageStatistics plain{.verts = 4, .indexes = 6};
    // The two shapes differ in their state bits alone, which must be enough to keep them apart.
    GLxStageStatistics blended = plain;
    blended.stateBits = 0x65;
    // Alternating the shapes means no stage repeats the one before it, so each has to find its
    // entry again instead of opening a new one.
    for (int pass = 0; pass < 3; ++pass) {
        GLX_StatsRecordMaterialStage(plain);
        GLX_StatsRecordMaterialStage(blended);
    }
    const auto& hot = glxTiming.materials.hot;
    EXPECT_EQ(hot[0].stages, 3u);
    EXPECT_EQ(hot[1].stages, 3u);
    EXPECT_EQ(hot[1].key.stateBits, 0x65u);
    EXPECT_EQ(hot[2].stages, 0u);
}

TEST_F(GLxTiming, AStageKeyOutsideTheHottestTakesThePlaceOfTheCoolestOnceItIsHotter) {
    glxTiming.materials = {};
    for (uint32_t key = 0; key < kGLxHotMaterialKeys; ++key) {
        // Key 0 is the coolest with 100 indexes, and each later key has one more.
        GLX_StatsRecordMaterialStage({.stateBits = key, .verts = 4, .indexes = 100 + static_cast<int>(key)});
    }
    const GLxStageStatistics outside{.stateBits = 0x100, .verts = 3, .indexes = 6};
    const GLxStageStatistics heavier{.stateBits = 0x100, .verts = 3, .indexes = 300};
    // The first two stages bring 6 indexes each and cannot displace key 0; the third brings 300
    // and can.
    for (const GLxStageStatistics* stage : {&outside, &outside, &heavier, &heavier}) {
        GLX_StatsRecordMaterialStage(*stage);
    }
    GLX_StatsPrintFrameStages();
    const GLxHotMaterialKey& coolest = glxTiming.materials.hot[0];
    EXPECT_EQ(coolest.key.stateBits, 0x100u);
    EXPECT_EQ(coolest.stages, 2u);
    // Only the two heavier stages are in the entry, 2 * 300. The earlier 12 indexes are not
    // carried over, though the total below still counts all four stages.
    EXPECT_EQ(coolest.indexes, 600u);
    EXPECT_EQ(glxTiming.materials.stages, kGLxHotMaterialKeys + 4u);
}

TEST_F(GLxTiming, StagesOfOneShapeInARowCountAsEachOnItsOwn) {
    glxTiming.materials = {};
    const GLxStageStatistics lit{.featureFlags = kGLxStageMultitexture | kGLxStageLightmap,
                                 .rgbGen = 2,
                                 .coordGen0 = 3,
                                 .coordGen1 = 2,
                                 .verts = 4,
                                 .indexes = 6};
    const GLxStageStatistics plain{.rgbGen = 9, .coordGen0 = 3, .coordGen1 = 7, .verts = 10, .indexes = 30};
    // The last two stages are still one run when the frame's line is printed.
    for (const GLxStageStatistics* stage : {&lit, &lit, &lit, &plain, &plain, &lit, &lit}) {
        GLX_StatsRecordMaterialStage(*stage);
    }
    engine.TakePrinted();
    GLX_StatsPrintFrameStages();
    // rfind with position 0 matches only at the very start, so this checks the line's prefix.
    EXPECT_EQ(engine.TakePrinted().rfind("glx: material stages 7 generic/7 vbo/0 mt/5 ", 0), 0u);
    const auto& materials = glxTiming.materials;
    EXPECT_EQ(materials.stages, 7u);
    // Five lit stages of 4 vertices and two plain ones of 10: 20 + 20. The indexes are 5 * 6 + 2 *
    // 30 = 90.
    EXPECT_EQ(materials.verts, 40u);
    EXPECT_EQ(materials.indexes, 90u);
    EXPECT_EQ(materials.generic, 7u);
    EXPECT_EQ(materials.features[0], 5u);
    EXPECT_EQ(materials.features[5], 5u);
    EXPECT_EQ(materials.rgbGens[2], 5u);
    EXPECT_EQ(materials.rgbGens[9], 2u);
    // Both shapes have 3 as their first coordinate source, so all seven stages land here.
    EXPECT_EQ(materials.coordGens[3], 7u);
    // Only a stage with a second texture counts its second coordinates.
    EXPECT_EQ(materials.coordGens[2], 5u);
    EXPECT_EQ(materials.coordGens[7], 0u);
    EXPECT_EQ(materials.texModHistogram[0], 7u);
    EXPECT_EQ(materials.hot[0].stages, 5u);
    EXPECT_EQ(materials.hot[0].indexes, 30u);
    // Plain has 60 indexes against 30 for lit but stays second: entries keep the order of arrival
    // and are not sorted by weight.
    EXPECT_EQ(materials.hot[1].stages, 2u);
    EXPECT_EQ(materials.hot[1].verts, 20u);

    // Figures cleared in the middle of a run lose what came before, and count what follows.
    GLX_StatsRecordMaterialStage(plain);
    GLX_StatsRecordMaterialStage(plain);
    glxTiming.materials = {};
    GLX_StatsRecordMaterialStage(plain);
    GLX_StatsRecordMaterialStage(plain);
    engine.TakePrinted();
    GLX_GpuTimingReport();
    EXPECT_NE(engine.TakePrinted().find("  material stages: 2, verts 20, indexes 60\n"), std::string::npos);
    // `materials` still refers to the same object after the clear, and plain now holds slot 0,
    // where lit was. A slot remembered from before the clear would count in the wrong place.
    EXPECT_EQ(materials.hot[0].stages, 2u);
}

}  // namespace
