/*
 * Drives the GLx debug output against fake GL entry points and checks what is switched on, in
 * which order, and what is undone at the end. The fakes write into one file-wide record, as GL
 * calls plain functions that carry no test object. The fixture puts them into the global glx
 * table, allows debug output and sets r_glxDebug; a test then picks KHR or ARB through
 * glxCaps.khrDebug and calls GLX_DebugInit. The fixture shuts debugging down before it empties the
 * table, so the shutdown still finds the fakes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/hooks.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

/// What the fake driver was asked to switch, and whether a callback is set.
struct FakeDebugDriver {
    std::vector<GLenum> enabled, disabled;
    bool callbackSet = false;
    // Pushes minus pops, so 0 means that the groups are balanced.
    int openGroups = 0;
} driver;

void APIENTRY Enable(GLenum capability) { driver.enabled.push_back(capability); }
void APIENTRY Disable(GLenum capability) { driver.disabled.push_back(capability); }
void APIENTRY SetCallback(GLDEBUGPROC callback, const void*) { driver.callbackSet = callback != nullptr; }
void APIENTRY Push(GLenum, GLuint, GLsizei, const GLchar*) { ++driver.openGroups; }
void APIENTRY Pop() { --driver.openGroups; }

class GLxDebug : public testing::Test {
protected:
    GLxDebug() {
        driver = {};
        GLX_DebugRegisterCvars();
        // Each lookup by name comes back null, which leaves the entry points set by hand below as
        // the ones to be found.
        services.LookupGLFunction = [](const char*) -> void* { return nullptr; };
        glxCaps.debugOutput = true;
        glx = {};
        glx.Enable = Enable;
        glx.Disable = Disable;
        glx.DebugMessageCallback = SetCallback;
        glx.PushDebugGroup = Push;
        glx.PopDebugGroup = Pop;
        engine.SetCvar("r_glxDebug", "1");
        // Drops what the set-up printed, so a warning found later comes from the test itself.
        engine.TakePrinted();
    }
    ~GLxDebug() override {
        GLX_DebugShutdown();
        glx = {};
        glxCaps = {};
    }

    FakeEngine engine;
};

TEST_F(GLxDebug, KhrDebugTurnsOnBothOutputsAndArbOnlyTheSynchronousOne) {
    for (const bool khr : {true, false}) {
        // Without this the second round would still hold the two capabilities enabled by the
        // first, and the comparison would fail.
        driver = {};
        glxCaps.khrDebug = khr;
        GLX_DebugInit();
        EXPECT_TRUE(GLX_DebugCallbackInstalled());
        EXPECT_TRUE(driver.callbackSet);
        const std::vector<GLenum> expected = khr ? std::vector<GLenum>{GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS}
                                                 : std::vector<GLenum>{GL_DEBUG_OUTPUT_SYNCHRONOUS};
        EXPECT_EQ(driver.enabled, expected);
        GLX_DebugShutdown();
        EXPECT_FALSE(driver.callbackSet);
    }
}

TEST_F(GLxDebug, MissingEntryPointsWarnAndLeaveTheOutputOff) {
    struct Case {
        bool enable, callback;
        const char* warning;
    };
    const Case cases[] = {
        {true, false, "GLx debug requested, but debug-output callback functions are unavailable.\n"},
        {false, true, "GLx KHR_debug requested, but glEnable is unavailable.\n"},
    };
    glxCaps.khrDebug = true;
    // Each case removes one entry point and expects the other to stay unused: no Enable without a
    // callback setter, no callback without Enable. Both must therefore be checked before either is
    // called.
    for (const Case& c : cases) {
        driver = {};
        glx.Enable = c.enable ? Enable : nullptr;
        glx.DebugMessageCallback = c.callback ? SetCallback : nullptr;
        GLX_DebugInit();
        EXPECT_FALSE(GLX_DebugCallbackInstalled());
        EXPECT_FALSE(driver.callbackSet);
        EXPECT_TRUE(driver.enabled.empty());
        EXPECT_NE(engine.TakePrinted().find(c.warning), std::string::npos) << c.warning;
    }
}

TEST_F(GLxDebug, SwitchingOffPopsEveryOpenGroupFirst) {
    glxCaps.khrDebug = true;
    engine.SetCvar("r_glxDebugGroups", "1");
    GLX_DebugInit();
    GLX_PushShaderDebugGroup("walls", 4, 6, 1);
    // A null name still opens a group, hence the count of 2.
    GLX_PushShaderDebugGroup(nullptr, 4, 6, 1);
    ASSERT_EQ(driver.openGroups, 2);
    engine.SetCvar("r_glxDebug", "0");
    glxCaps.glConfig = &display.config;
    GLX_DebugFrame();
    EXPECT_EQ(driver.openGroups, 0);
    EXPECT_FALSE(GLX_DebugCallbackInstalled());
    // The outputs go off in the reverse of the order in which they were switched on.
    EXPECT_EQ(driver.disabled, (std::vector<GLenum>{GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEBUG_OUTPUT}));
}

}  // namespace
