#include <gtest/gtest.h>

#include "renderer/glx/draws/draws.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/timing/timing_state.h"
#include "renderer/glx/world/component.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

int drawnIndexes = 0;

void APIENTRY FakeDrawElements(GLenum, GLsizei count, GLenum, const void*) { drawnIndexes += count; }

class GLxDraws : public testing::Test {
protected:
    GLxDraws() {
        GLX_DrawRegisterOwnershipCvar();
        GLX_DrawRegisterDlightCvars();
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
    EXPECT_EQ(glxTiming.delegation.calls, 2u);
    EXPECT_EQ(glxTiming.delegationKinds[0].amount, 12u);
    EXPECT_EQ(GLX_IrCounters().dynamicDraws, 1u);
}

TEST_F(GLxDraws, GuardedProjectedLightsFallBackWithoutPrograms) {
    const PackedLight lights[] = {{.origin = {1, 2, 3}, .radius = 100, .color = {1, 1, 1}},
                                  {.origin = {0, 0, 0}, .radius = 0, .color = {1, 1, 1}}};
    GLX_SetProjectedLightSources(lights);
    const auto drawLit = [](uint32_t mask) {
        return GLX_DrawElementsWithLights(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, GLxDelegation::kNone,
                                          GLxOwner::kGeneric, kGLxStageDlight, 0, mask);
    };
    EXPECT_TRUE(drawLit(0x1));
    engine.SetCvar("r_glxDlightProjectedProgram", "1");
    EXPECT_FALSE(drawLit(0x1));
    EXPECT_EQ(GLX_IrCounters().projectedDynamicLights, 1u);
    GLX_ResetProjectedFrame();
}

TEST_F(GLxDraws, LegacyLightCountersTakeOnlyWhatIsPositive) {
    engine.TakePrinted();
    GLX_CountDlightBuild({.lights = 2, .skipped = -4});
    GLX_CountDlightState(GLxDlightCounter::kCount);
    GLX_CountDlightState(GLxDlightCounter::kLegacyPass);
    GLX_DlightPrintLegacyFrameLines();
    const std::string printed = engine.TakePrinted();
    EXPECT_NE(printed.find("glx: dlight build legacy lights 2, skipped 0,"), std::string::npos);
    EXPECT_NE(printed.find("glx: dlight state legacy passes 1,"), std::string::npos);
}

}  // namespace
