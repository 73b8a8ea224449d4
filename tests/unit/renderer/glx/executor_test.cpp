/*
 * Tests the executor that takes pass schedules, uploads, draws, post nodes and outputs, and
 * accepts or refuses each by the current tier. Each test picks a tier with GLX_IrReset, which also
 * zeroes the counters, then submits records and reads GLX_IrCounters. A refusal shows in three
 * places: the false result, the reject count and, for a missing feature, a counter under
 * unsupported. Accepted draws reach a fake glDrawArrays that adds up vertices, which tells drawing
 * apart from mere recording.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "renderer/glx/ir/executor.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

int drawnVertices = 0;

void APIENTRY FakeDrawArrays(GLenum, GLint, GLsizei count) { drawnVertices += count; }

class GLxExecutor : public testing::Test {
protected:
    GLxExecutor() {
        gl.DrawArrays = FakeDrawArrays;
        drawnVertices = 0;
    }
    ~GLxExecutor() override { gl = {}; }

    // Each call builds a new copy, so a test may change its entries without touching another's.
    static std::array<GLxPassScheduleEntry, kGLxSchedulePasses> Standard() {
        std::array<GLxPassScheduleEntry, kGLxSchedulePasses> entries;
        EXPECT_TRUE(GLX_IrBuildStandardSchedule(entries));
        return entries;
    }

    // Six vertices and no indexes, which sends the draw through glDrawArrays. Role and pass keep
    // their defaults unless a test sets them.
    static GLxDrawRecord Draw(GLxUploadRecord upload) { return {.mode = GL_TRIANGLES, .count = 6, .upload = upload}; }

    FakeEngine engine;
};

constexpr GLxUploadRecord kStreamSlice = {.source = GLxUploadSource::kStreamSlice,
                                          .capacity = 128,
                                          .used = 96,
                                          .alignment = kGLxUploadAlignment,
                                          .sync = GLxSyncMode::kFenced};
// Same slice as above, but through a persistent mapping with the matching fence mode. These two
// fields are what the lower tiers refuse.
constexpr GLxUploadRecord kPersistent = {.source = GLxUploadSource::kStreamSlice,
                                         .strategy = GLxUploadStrategy::kPersistentMap,
                                         .capacity = 128,
                                         .used = 96,
                                         .alignment = kGLxUploadAlignment,
                                         .sync = GLxSyncMode::kFencedPersistent};

TEST_F(GLxExecutor, StandardScheduleIsValidOnceAndPrintsItsHash) {
    GLX_IrReset(GLxTier::kGL46);
    EXPECT_TRUE(GLX_IrInstallSchedule(Standard()));
    const GLxPassSchedule& schedule = GLX_IrSchedule();
    // The ten pass names have 136 characters and the nine separators between them make 145. The
    // hash is pinned as well, so a changed name or order fails here.
    EXPECT_EQ(std::string(schedule.text.data()).size(), 145u);
    EXPECT_EQ(schedule.hash, 0x541629f7u);
    EXPECT_EQ(GLX_IrCounters().passes, 10u);
    engine.TakePrinted();
    GLX_IrPrintScheduleLine("GLx pass schedule:");
    EXPECT_EQ(engine.TakePrinted(),
              "GLx pass schedule: valid 10/541629f7 frame-setup>sky-opaque-world>opaque-entities>dynamic-lights>"
              "dynamic-scene>transparent-layers>first-person-weapon>hud-2d>postprocess>output-export\n");
    // A second schedule is refused although it is valid in itself: only one can be installed after
    // a reset.
    EXPECT_FALSE(GLX_IrInstallSchedule(Standard()));
    EXPECT_EQ(GLX_IrCounters().rejects, 1u);
}

TEST_F(GLxExecutor, ScheduleInKindOrderIsInvalid) {
    GLX_IrReset(GLxTier::kGL3X);
    auto entries = Standard();
    // Swaps dynamic-lights with dynamic-scene. All ten passes are still present, so it is the
    // order alone that makes the schedule invalid and leaves its hash at 0.
    std::swap(entries[3].kind, entries[4].kind);
    EXPECT_FALSE(GLX_IrInstallSchedule(entries));
    EXPECT_FALSE(GLX_IrSchedule().valid);
    EXPECT_EQ(GLX_IrSchedule().hash, 0u);
    EXPECT_EQ(GLX_IrCounters().rejects, 1u);
}

TEST_F(GLxExecutor, TiersRefuseWhatTheyCannotRun) {
    GLX_IrReset(GLxTier::kGL12);
    EXPECT_FALSE(GLX_IrSubmitDynamicDraw(Draw(kStreamSlice)));
    EXPECT_EQ(GLX_IrCounters().unsupported.streamUploads, 1u);
    // Data in client memory is the path that the lowest tier does accept.
    EXPECT_TRUE(GLX_IrSubmitDynamicDraw(Draw({.source = GLxUploadSource::kClientMemory})));
    EXPECT_EQ(GLX_IrCounters().gl12.clientMemory, 1u);

    GLX_IrReset(GLxTier::kGL3X);
    EXPECT_FALSE(GLX_IrSubmitUpload(kPersistent));
    EXPECT_EQ(GLX_IrCounters().unsupported.persistentUploads, 1u);

    GLX_IrReset(GLxTier::kGL46);
    EXPECT_TRUE(GLX_IrSubmitUpload(kPersistent));
    EXPECT_EQ(GLX_IrCounters().gl46.persistentUploads, 1u);
    // One persistent upload raises two counters, its own and the general one for dynamic buffers.
    EXPECT_EQ(GLX_IrCounters().gl46.dynamicBuffers, 1u);
    // Zero despite the refusals above, because each reset starts the count again.
    EXPECT_EQ(GLX_IrCounters().rejects, 0u);
}

TEST_F(GLxExecutor, PointsAndMissingEntryPointsAreNeverDrawn) {
    for (const GLxTier tier : {GLxTier::kGL12, GLxTier::kGL2X, GLxTier::kGL3X, GLxTier::kGL41, GLxTier::kGL46}) {
        GLX_IrReset(tier);
        GLxDrawRecord points = Draw({});
        points.mode = GL_POINTS;
        EXPECT_FALSE(GLX_IrSubmitDynamicDraw(points));
    }
    gl.DrawArrays = nullptr;
    EXPECT_FALSE(GLX_IrSubmitDynamicDraw(Draw({})));
    // Recording counts a draw that is issued elsewhere, so it works without the entry point and
    // draws nothing.
    EXPECT_TRUE(GLX_IrRecordDynamicDraw(Draw({})));
    EXPECT_EQ(drawnVertices, 0);
    // One for the points on the last tier of the loop, whose reset dropped the earlier ones, and
    // one for the missing glDrawArrays.
    EXPECT_EQ(GLX_IrCounters().rejects, 2u);
}

TEST_F(GLxExecutor, AcceptedDrawsAreCountedByRoleAndPass) {
    GLX_IrReset(GLxTier::kGL41);
    GLxDrawRecord beam = Draw(kStreamSlice);
    beam.role = GLxDrawRole::kBeam;
    GLxDrawRecord light = Draw({});
    light.role = GLxDrawRole::kDlight;
    light.pass = GLxPassKind::kDynamicLights;
    // Only the count of 2 goes into the light counter; first is the place of the records in the
    // arena.
    light.lights = {.first = 4, .count = 2};
    ASSERT_TRUE(GLX_IrSubmitDynamicDraw(beam));
    ASSERT_TRUE(GLX_IrSubmitDynamicDraw(light));
    EXPECT_EQ(drawnVertices, 12);
    const GLxIrCounters& counted = GLX_IrCounters();
    EXPECT_EQ(counted.perRole[GLxDrawRole::kBeam].vertices, 6u);
    EXPECT_EQ(counted.perPass[GLxPassKind::kDynamicLights].draws, 1u);
    EXPECT_EQ(counted.projectedDynamicLights, 2u);
    EXPECT_EQ(counted.gl41.draws, 2u);
    // Of the two draws only the beam carries a fenced upload.
    EXPECT_EQ(counted.gl41.syncUploads, 1u);
    engine.TakePrinted();
    GLX_IrPrintReport();
    const std::string report = engine.TakePrinted();
    EXPECT_NE(report.find("  GL41 mac-modern executor: active yes, FBO postprocess yes"), std::string::npos);
    EXPECT_NE(report.find("macOS 4.1 ceiling yes\n"), std::string::npos);
    // The beam kept its default pass and is therefore listed under scene. Each entry starts with
    // the draws and ends with the vertices.
    EXPECT_NE(report.find("  render IR dynamic passes: dlight 1/0/6, scene 1/0/6, post 0/0/0, other 0/0/0\n"),
              std::string::npos);
}

// The programmable tier refuses persistent data, so its stream count follows the draws fed from stream slices.
TEST_F(GLxExecutor, ProgrammableTierCountsDrawsFromTheStream) {
    GLX_IrReset(GLxTier::kGL2X);
    ASSERT_TRUE(GLX_IrSubmitDynamicDraw(Draw(kStreamSlice)));
    ASSERT_TRUE(GLX_IrSubmitDynamicDraw(Draw({})));
    // Refused as an advanced upload, so neither the draws nor the stream draws grow.
    EXPECT_FALSE(GLX_IrSubmitDynamicDraw(Draw(kPersistent)));
    const GLxIrCounters& counted = GLX_IrCounters();
    EXPECT_EQ(counted.gl2x.draws, 2u);
    EXPECT_EQ(counted.gl2x.streamUploadDraws, 1u);
    EXPECT_EQ(counted.unsupported.advancedUploads, 1u);
}

TEST(GLxLightRange, StaysInsideTheArena) {
    struct Case {
        GLxLightRange range;
        bool valid;
    };
    // A range may end exactly at 16384: 16379 + 5 fits, 16380 + 5 does not. It holds at most 32
    // lights, and an empty range is valid only with first at 0.
    const Case cases[] = {
        {{0, 0}, true},  {{3, 0}, false},  {{16379, 5}, true}, {{16380, 5}, false},
        {{0, 32}, true}, {{0, 33}, false}, {{-1, 1}, false},   {{16384, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.range.Valid(), c.valid) << c.range.first << "+" << c.range.count;
}

TEST_F(GLxExecutor, PostNodesAndOutputsNeedTheTier) {
    const GLxOutputRecord display = {.valid = true, .displayReferred = true, .srgbTransfer = true, .hash = 7};
    const GLxOutputRecord wide = {.valid = true, .displayReferred = false, .srgbTransfer = false, .hash = 9};
    GLX_IrReset(GLxTier::kGL12);
    // The lowest tier refuses the bloom node but takes the gamma blit, although both carry the
    // same output.
    EXPECT_FALSE(GLX_IrSubmitPostNode({.kind = GLxPostNodeKind::kBloomFinal, .output = display}));
    EXPECT_TRUE(GLX_IrSubmitPostNode({.kind = GLxPostNodeKind::kGammaBlit, .output = display, .hash = 5}));
    EXPECT_FALSE(GLX_IrSubmitOutput(wide));
    EXPECT_EQ(GLX_IrCounters().unsupported.postNodes, 1u);
    EXPECT_EQ(GLX_IrCounters().unsupported.outputs, 1u);
    // The node's own hash is kept, not the 7 of the output inside it.
    EXPECT_EQ(GLX_IrCounters().lastPostNodeHash, 5u);
    GLX_IrReset(GLxTier::kGL3X);
    // The output refused before is accepted one reset later; only the tier has changed.
    EXPECT_TRUE(GLX_IrSubmitOutput(wide));
    EXPECT_EQ(GLX_IrCounters().lastOutputHash, 9u);
}

}  // namespace
