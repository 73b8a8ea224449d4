/*
 * Follows draws from their classification to the GL call, and checks which are drawn, refused,
 * counted or turned into indirect draws. The draw functions return whether they drew, and the
 * tests compare that result with the executor's counters and with what the fake driver recorded.
 * Two fixtures build on each other: the first counts indexes through a fake glDrawElements, the
 * second adds fake buffers and GLSL programs for lit draws from the stream. Light sources,
 * counters and entry points are global, so the tests and fixtures reset them around each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "renderer/glx/draws/draws.h"
#include "renderer/glx/draws/projected_lights.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/lights/projected_mdi.h"
#include "renderer/glx/stream/component.h"
#include "renderer/glx/timing/timing_state.h"
#include "renderer/glx/world/component.h"
#include "renderer/glx/world/world.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/unit/renderer/glx/fake_buffers.h"
#include "tests/unit/renderer/glx/fake_glsl.h"

namespace {

int drawnIndexes = 0;

// Adds up indexes rather than calls, so a refused draw shows as an unchanged sum.
void APIENTRY FakeDrawElements(GLenum, GLsizei count, GLenum, const void*) { drawnIndexes += count; }

class GLxDraws : public testing::Test {
protected:
    GLxDraws() {
        GLX_DrawRegisterOwnershipCvar();
        GLX_DrawRegisterDlightCvars();
        // Starts the counters from zero on the highest tier, so the figures expected below belong
        // to one test.
        GLX_IrReset(GLxTier::kGL46);
        gl.DrawElements = FakeDrawElements;
        drawnIndexes = 0;
        glxTiming.delegation = {};
    }
    ~GLxDraws() override { gl = {}; }

    static bool DrawGeneric() {
        return GLX_DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, GLxDelegation::kGeneric, GLxOwner::kGeneric);
    }

    FakeEngine engine;
};

TEST(GLxDrawPlace, FirstMatchingRuleWins) {
    struct Case {
        uint32_t stageFlags, drawClass;
        GLxDrawRole role;
        GLxPassKind pass;
    };
    // Several rows set two flags to pin the precedence: light beats shadow, and shadow beats beam.
    // The stage flag and the draw class each suffice alone to make a draw a light draw.
    const Case cases[] = {
        {kGLxStageDlight | kGLxStageShadow, 0, GLxDrawRole::kDlight, GLxPassKind::kDynamicLights},
        {0, kGLxClassDlight, GLxDrawRole::kDlight, GLxPassKind::kDynamicLights},
        {kGLxStageShadow | kGLxStageBeam, 0, GLxDrawRole::kShadow, GLxPassKind::kDynamicScene},
        {0, kGLxClassSpecial, GLxDrawRole::kBeam, GLxPassKind::kDynamicScene},
        {kGLxStagePostProcess, 0, GLxDrawRole::kPost, GLxPassKind::kPostprocess},
        {kGLxStageBlended, 0, GLxDrawRole::kGeneric, GLxPassKind::kDynamicScene},
    };
    for (const Case& c : cases) {
        const GLxDrawPlace place = GLX_ClassifyDraw(c.stageFlags, c.drawClass);
        EXPECT_EQ(place.role, c.role) << std::hex << c.stageFlags << " " << c.drawClass;
        EXPECT_EQ(place.pass, c.pass);
    }
}

TEST_F(GLxDraws, OwnershipRunsRefuseHandedOverDraws) {
    EXPECT_TRUE(DrawGeneric());
    EXPECT_EQ(drawnIndexes, 6);
    engine.SetCvar("r_glxRequireOwnership", "1");
    EXPECT_FALSE(DrawGeneric());
    EXPECT_EQ(drawnIndexes, 6);
    // The refused draw still counts as handed over: 2 calls and 6 + 6 = 12 indexes, while the
    // executor saw just the first one.
    EXPECT_EQ(glxTiming.delegation.calls, 2u);
    EXPECT_EQ(glxTiming.delegationKinds[0].amount, 12u);
    EXPECT_EQ(GLX_IrCounters().dynamicDraws, 1u);
}

TEST_F(GLxDraws, GuardedProjectedLightsFallBackWithoutPrograms) {
    // The second light has no radius, and the mask 0x1 selects the first alone.
    const PackedLight lights[] = {{.origin = {1, 2, 3}, .radius = 100, .color = {1, 1, 1}},
                                  {.origin = {0, 0, 0}, .radius = 0, .color = {1, 1, 1}}};
    GLX_SetProjectedLightSources(lights);
    const auto drawLit = [](uint32_t mask) {
        return GLX_DrawElementsWithLights(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, GLxDelegation::kNone,
                                          GLxOwner::kGeneric, kGLxStageDlight, 0, mask);
    };
    EXPECT_TRUE(drawLit(0x1));
    // With the program asked for but none built, the draw is refused. The count below stays at the
    // one light of the first call.
    engine.SetCvar("r_glxDlightProjectedProgram", "1");
    EXPECT_FALSE(drawLit(0x1));
    EXPECT_EQ(GLX_IrCounters().projectedDynamicLights, 1u);
    GLX_ResetProjectedFrame();
}

// Each view sends its own lights; a packet noted under the lights of an earlier view must not keep them.
TEST_F(GLxDraws, NewLightSourcesForgetThePacketsLitByTheOldOnes) {
    InstallFakeBuffers();
    GLX_StaticWorldRegisterCvars();
    GLX_StaticWorldInit(true, true);
    // The packet covers items 1 and 2, the two surfaces noted below. Its index 0 is what the later
    // calls use to ask for its lights.
    ASSERT_EQ(GLX_StaticWorldAddPacket({.surfaces = 2, .firstItem = 1, .itemCount = 2}), 0);
    const PackedLight first[] = {{.origin = {1, 0, 0}, .radius = 100, .color = {1, 1, 1}},
                                 {.origin = {2, 0, 0}, .radius = 100, .color = {1, 1, 1}}};
    const PackedLight second[] = {{.origin = {5, 0, 0}, .radius = 100, .color = {1, 1, 1}},
                                  {.origin = {6, 0, 0}, .radius = 100, .color = {1, 1, 1}}};
    GLX_SetProjectedLightSources(first);
    GLX_NoteSurfaceProjectedLights(1, 0x1);
    ASSERT_EQ(GLX_PacketProjectedLights(0).count, 1);

    GLX_SetProjectedLightSources(second);
    EXPECT_EQ(GLX_PacketProjectedLights(0).count, 0);
    // Bit 1 of the mask now means the second light of the new set, the one at x = 6. Had the old
    // note survived, the packet would hold a record of the earlier view too.
    GLX_NoteSurfaceProjectedLights(2, 0x2);
    const auto records = GLX_ProjectedLightRecords(GLX_PacketProjectedLights(0));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].origin[0], 6);
    GLX_ResetProjectedFrame();
    // Shut down while the fake buffer calls are still in glx. The fixture clears gl but not glx,
    // so the test does that itself.
    GLX_StaticWorldShutdown();
    glx = {};
}

/// Lit draws from the stream on a context that draws indirectly, with four lights that need the storage buffer.
class GLxIndirectLightDraws : public GLxDraws {
protected:
    GLxIndirectLightDraws() {
        // The programs member is built before this body runs and has already put its GLSL fakes
        // into glx; false keeps them. The call also replaces the base fixture's DrawElements, so
        // draws land in fakeBuffers.draws and drawnIndexes no longer moves.
        InstallFakeBuffers(false);
        glxCaps = {.productTier = GLxTier::kGL46, .multiDrawIndirect = true};
        GLX_StreamRegisterCvars();
        // Each cvar is set between its registration and the init call that follows.
        engine.SetCvar("r_glxStreamMode", "orphan");
        GLX_StreamInit();
        engine.SetCvar("r_glxDlightProjectedProgram", "1");
        GLX_DlightProgramsInit();
        const PackedLight lights[] = {{.origin = {1, 0, 0}, .radius = 100, .color = {1, 1, 1}},
                                      {.origin = {2, 0, 0}, .radius = 100, .color = {1, 1, 1}},
                                      {.origin = {3, 0, 0}, .radius = 100, .color = {1, 1, 1}},
                                      {.origin = {4, 0, 0}, .radius = 100, .color = {1, 1, 1}}};
        GLX_SetProjectedLightSources(lights);
    }
    ~GLxIndirectLightDraws() override {
        // Everything that may call GL is torn down before glx is emptied. The programs member and
        // the base fixture clean up after this body.
        GLX_ResetProjectedFrame();
        GLX_DlightProgramsShutdown();
        GLX_StreamShutdown();
        glxCaps = {};
        glx = {};
    }

    /// Indexes of the stream, 64 bytes into its buffer.
    static bool DrawLit(int count = 12, uintptr_t offset = 64) {
        // The mask 0xF selects all four lights set by the constructor.
        return GLX_DrawElementsWithLights(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset),
                                          GLxDelegation::kNone, GLxOwner::kStream, kGLxStageDlight, 0, 0xF);
    }

    static int Draws(FakeDraw::Kind kind) {
        return static_cast<int>(std::ranges::count(fakeBuffers.draws, kind, &FakeDraw::kind));
    }

    FakeGlsl programs;
};

TEST_F(GLxIndirectLightDraws, StorageLitDrawsBecomeCandidatesAndDrawIndirectlyWhenAsked) {
    ASSERT_TRUE(DrawLit());
    // A candidate is counted even while indirect drawing is off; the draw itself still goes out as
    // a plain one.
    EXPECT_EQ(GLX_IrCounters().gl46.mdiCandidateDraws, 1u);
    EXPECT_EQ(GLX_IrCounters().gl46.mdiCandidateIndexes, 12u);
    EXPECT_EQ(GLX_IrCounters().gl46.mdiCandidateRecords, 4u);
    EXPECT_EQ(Draws(FakeDraw::kElements), 1);
    EXPECT_EQ(Draws(FakeDraw::kMultiIndirect), 0);

    engine.SetCvar("r_glxDlightProjectedMdi", "1");
    // Starts at byte 64 + 12 * 4 = 112, right behind the 12 four-byte indexes of the first draw.
    // Divided by 4 that gives first index 28, the 16 + 12 expected below.
    ASSERT_TRUE(DrawLit(6, 64 + 12 * 4));
    EXPECT_EQ(Draws(FakeDraw::kElements), 1);
    ASSERT_EQ(Draws(FakeDraw::kMultiIndirect), 1);
    // The reference holds only until another draw is recorded, because the vector may then move
    // its elements.
    const FakeDraw& indirect = fakeBuffers.draws.back();
    GLxIndirectCommand command;
    // The command is copied out of raw bytes, at the offset and from the buffer that were in use
    // when the draw was made.
    std::memcpy(&command, fakeBuffers.contents[indirect.commandBuffer].data() + indirect.offset, sizeof(command));
    EXPECT_EQ(command.count, 6u);
    EXPECT_EQ(command.firstIndex, 16u + 12u);
    EXPECT_EQ(command.instanceCount, 1u);
    EXPECT_EQ(GLX_IrCounters().dynamicDraws, 2u);
    // The second command went on where the first ended, so the two could have been one multi-draw.
    EXPECT_EQ(GLX_DlightMergeFigures().runLength, 2);

    EXPECT_TRUE(DrawLit(6, 2));
    EXPECT_EQ(GLX_IrCounters().gl46.mdiCandidateDraws, 2u) << "an offset between two indexes is no candidate";
    // The last candidate ended at byte 112 + 6 * 4 = 136, so byte 400 leaves a gap. The run breaks
    // on the offsets and starts again at 1.
    EXPECT_TRUE(DrawLit(3, 400));
    EXPECT_EQ(GLX_DlightMergeFigures().lastBreak, GLxMdiBreak::kOffsets);
    EXPECT_EQ(GLX_DlightMergeFigures().runLength, 1);
}

TEST_F(GLxIndirectLightDraws, WithoutIndirectDrawsTheExecutorDrawsAlone) {
    engine.SetCvar("r_glxDlightProjectedMdi", "1");
    // The fake entry point is still there and the cvar asks for it; the capability alone decides,
    // and the draw is not even counted as a candidate.
    glxCaps.multiDrawIndirect = false;
    ASSERT_TRUE(DrawLit());
    EXPECT_EQ(Draws(FakeDraw::kElements), 1);
    EXPECT_EQ(Draws(FakeDraw::kMultiIndirect), 0);
    EXPECT_EQ(GLX_IrCounters().gl46.mdiCandidateDraws, 0u);
}

TEST_F(GLxDraws, LegacyLightCountersTakeOnlyWhatIsPositive) {
    engine.TakePrinted();
    // The negative number must leave its counter at 0 instead of lowering it, and kCount, which is
    // no counter, must change nothing.
    GLX_CountDlightBuild({.lights = 2, .skipped = -4});
    GLX_CountDlightState(GLxDlightCounter::kCount);
    GLX_CountDlightState(GLxDlightCounter::kLegacyPass);
    GLX_DlightPrintLegacyFrameLines();
    const std::string printed = engine.TakePrinted();
    EXPECT_NE(printed.find("glx: dlight build legacy lights 2, skipped 0,"), std::string::npos);
    EXPECT_NE(printed.find("glx: dlight state legacy passes 1,"), std::string::npos);
}

}  // namespace
