/*
 * Checks how named sets of cvars are applied, by command or at startup, and how the active one is
 * recognised from current values. All state lives in the fake engine's cvars, so each step in a
 * test builds on the values left by the one before.
 */
#include <gtest/gtest.h>

#include <string>

#include "renderer/common/engine/services.h"
#include "renderer/glx/profiles/profiles.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

class GLxProfiles : public testing::Test {
protected:
    GLxProfiles() { GLX_ProfileRegisterCvars(); }

    std::string Text(const char* name) { return services.GetCvarString(name); }

    FakeEngine engine;
};

TEST_F(GLxProfiles, NamesInAnyCase) {
    // Aliases map to a profile: parity means rc and compat means off.
    EXPECT_EQ(GLX_ParseProfileName("Parity"), GLxProfile::kRc);
    EXPECT_EQ(GLX_ParseProfileName("COMPAT"), GLxProfile::kOff);
    EXPECT_EQ(GLX_ParseProfileName("manual"), std::nullopt);
    EXPECT_EQ(GLX_ParseProfileName(""), std::nullopt);
}

TEST_F(GLxProfiles, CommandAppliesAndStatusRecognises) {
    engine.RunCommand(GLX_ProfileCommand, {"glxprofile", "Stress"});
    EXPECT_EQ(Text("r_glxProfile"), "stress");
    EXPECT_EQ(Text("r_glxStaticWorldMultiDrawIndirectCompact"), "1");
    EXPECT_STREQ(GLX_ActiveProfileName(), "stress");
    engine.RunCommand(GLX_ProfileCommand, {"glxprofile", "rc"});
    EXPECT_STREQ(GLX_ActiveProfileName(), "rc");
    // One value that departs from the set is enough to lose the name.
    engine.SetCvar("r_glxStreamDraw", "0");
    EXPECT_STREQ(GLX_ActiveProfileName(), "custom");

    engine.TakePrinted();
    engine.RunCommand(GLX_ProfileCommand, {"glxprofile", "clear"});
    EXPECT_EQ(engine.TakePrinted(), "glxprofile: startup profile cleared; current cvars unchanged\n");
    EXPECT_EQ(Text("r_glxProfile"), "");
    // Still 0 from the change above: clearing empties the startup name and resets no cvar.
    EXPECT_EQ(Text("r_glxStreamDraw"), "0");

    engine.RunCommand(GLX_ProfileCommand, {"glxprofile", "fast"});
    EXPECT_EQ(engine.TakePrinted().find("glxprofile: unknown profile 'fast'\nusage: glxprofile"), 0u);
}

TEST_F(GLxProfiles, StartupProfileIsAppliedWithoutWritingItBack) {
    engine.SetCvar("r_glxProfile", "parity");
    engine.TakePrinted();
    GLX_ApplyStartupProfile();
    EXPECT_EQ(engine.TakePrinted(), "glxprofile: applied rc startup profile\n");
    // The alias stays as the user wrote it, whereas the command stores the profile's own name.
    EXPECT_EQ(Text("r_glxProfile"), "parity");
    EXPECT_EQ(Text("r_bloom"), "2");

    // Accepted in any case, and silently: nothing is applied or printed.
    engine.SetCvar("r_glxProfile", "CUSTOM");
    GLX_ApplyStartupProfile();
    EXPECT_EQ(engine.TakePrinted(), "");
    engine.SetCvar("r_glxProfile", "turbo");
    GLX_ApplyStartupProfile();
    EXPECT_NE(engine.TakePrinted().find("glxprofile: unknown r_glxProfile 'turbo'; expected off, rc, stress"),
              std::string::npos);
}

}  // namespace
