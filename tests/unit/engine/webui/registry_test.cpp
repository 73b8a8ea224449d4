/*
 * Tests the host functions that stand between the game and a web back end: installing one,
 * launching it, forwarding calls and recording the last error. The registry they work on is
 * reached by reference and outlives a test, so the fixture puts it back to idle with the built-in
 * back end around each one. A scripted back end takes the place of a browser; tests change its
 * fields to stage a failure and read its counters to see whether a call got through. Most of the
 * checks depend on that difference between a request refused by the host and one that reached the
 * back end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/webui/backend/registry.h"
#include "tests/support/core/test_core.h"

namespace {

using namespace zarn::webui;

/// A back end that does what the test says and counts what it was asked.
class ScriptedBackend final : public Backend {
public:
    // Handed out by `name()` as it stands, so a test can change the version, the availability or
    // the feature bits at any moment, even while running.
    WebBackendInfo info{kWebBackendInterfaceVersion, "Scripted", kWebFeatureSoftwareSurface | kWebFeatureIntegerResults,
                        true};
    WebBackendStatus live{.viewAlive = true, .viewStarted = true, .surfaceWidth = 64, .surfaceHeight = 32};
    // Counts as success when left at its default. A failing value here also keeps `running_`
    // false, so the status stays empty after a refused start.
    WebBackendResult startResult;
    // Makes a start report success and yet leave a crashed view behind. The mark goes into `live`
    // and nothing in this class takes it out again.
    bool crashOnStart = false;
    int starts = 0, stops = 0, resizes = 0, copies = 0, navigations = 0;
    std::string lastUrl;
    int32_t integer = 7;

    WebBackendInfo name() override { return info; }
    WebBackendResult start(const WebBackendStartConfig&) override {
        ++starts;
        running_ = startResult.Succeeded();
        if (crashOnStart) live.crashed = true;
        return startResult;
    }
    void stop() override {
        ++stops;
        running_ = false;
    }
    WebBackendStatus status() override { return running_ ? live : WebBackendStatus{}; }
    WebBackendResult navigate(std::string_view url) override {
        ++navigations;
        lastUrl = url;
        return {};
    }
    WebBackendResult pump() override { return {}; }
    WebBackendResult resize(int32_t width, int32_t height) override {
        ++resizes;
        live.surfaceWidth = width;
        live.surfaceHeight = height;
        return {};
    }
    WebBackendResult executeScript(const WebScriptRequest&) override { return {}; }
    WebIntegerResult evaluateInteger(const WebScriptRequest&) override { return {{}, integer}; }
    WebStringResult evaluateString(const WebScriptRequest&, std::span<char>) override { return {}; }
    WebBackendResult copySurface(const WebSurfaceTarget&) override {
        ++copies;
        return {};
    }
    WebBackendResult setZoom(int32_t) override { return {}; }
    WebBackendResult setRenderingPaused(bool) override { return {}; }
    WebBackendResult setFocused(bool) override { return {}; }
    WebBackendResult takeNativeRequestSignal() override { return {}; }
    void touchBridgeResponse(std::string_view) override {}
    WebBackendResult mouseMove(WebMousePosition) override { return {}; }
    WebBackendResult mouseButton(WebMouseButtonEvent) override { return {}; }
    WebBackendResult mouseWheel(WebMouseWheelEvent) override { return {}; }
    WebBackendResult keyEvent(WebKeyEvent) override { return {}; }
    WebBackendResult stopNavigation() override { return {}; }
    WebBackendResult clearCache() override { return {}; }
    WebBackendResult reload(bool) override { return {}; }

private:
    bool running_ = false;
};

class Registry : public ::testing::Test {
protected:
    // Forces the idle state before installing, since a candidate is refused in the other states.
    void SetUp() override {
        registry.state = WebBackendState::kIdle;
        registry.active = &registry.builtIn;
        CL_WebHost_InstallCandidate(registry, backend);
    }
    // Takes the pointer to `backend` out of the registry before the fixture, and the back end with
    // it, is destroyed. Without this the registry would keep pointing at a dead object.
    void TearDown() override {
        registry.state = WebBackendState::kIdle;
        registry.active = &registry.builtIn;
    }

    WebBackendResult Launch(int width = 64, int height = 32) {
        WebBackendStartConfig config;
        config.width = width;
        config.height = height;
        return CL_WebHost_LaunchBackend(config);
    }

    // Declared first, so it is built before the registry is asked for and destroyed after the back
    // end.
    TestCore core;
    WebBackendRegistry& registry = CL_WebHost_ActiveBackend();
    ScriptedBackend backend;
};

// 400 characters go in and 383 come out, both in the returned result and in the registry's stored
// text.
TEST_F(Registry, KeepsTheFirst383BytesOfAMessage) {
    const std::string message(400, 'm');
    const WebBackendResult result = CL_WebHost_RecordBackendResult(WebBackendCode::kViewLost, message);
    EXPECT_EQ(result.message.size(), 383u);
    EXPECT_EQ(std::string(registry.lastMessage), std::string(383, 'm'));
    // The earlier result is used as input, so recording must cope with a message that it produced
    // itself and keep both code and text.
    const WebBackendResult again = CL_WebHost_RecordBackendResult(result);
    EXPECT_EQ(again.code, WebBackendCode::kViewLost);
    EXPECT_EQ(again.message, std::string(383, 'm')) << "a recorded result can be recorded again";
    // An empty message has to wipe the old one; otherwise a success would still show the text of
    // the previous failure.
    EXPECT_EQ(CL_WebHost_RecordBackendResult(WebBackendCode::kSuccess, {}).message.size(), 0u);
    EXPECT_EQ(registry.lastMessage[0], '\0');
}

TEST_F(Registry, InstallsOnlyAUsableBackendWhileIdle) {
    EXPECT_EQ(registry.active, &backend);
    EXPECT_STREQ(CL_WebHost_BackendDisplayName(), "Scripted");

    // This local is gone before `TearDown` runs, which is fine because `TearDown` overwrites the
    // registry's pointer without following it.
    ScriptedBackend other;
    for (const WebBackendState state :
         {WebBackendState::kStarting, WebBackendState::kRunning, WebBackendState::kFailed}) {
        // Sets the state by hand, as the refusal depends on the state alone and no launch is
        // needed to reach it.
        registry.state = state;
        CL_WebHost_InstallCandidate(registry, other);
        EXPECT_EQ(registry.active, &backend);
        EXPECT_EQ(registry.lastCode, WebBackendCode::kWrongState);
        EXPECT_STREQ(registry.lastMessage, "cannot replace a running WebUI backend");
    }
    registry.state = WebBackendState::kIdle;
    other.info.interfaceVersion = 2;
    CL_WebHost_InstallCandidate(registry, other);
    EXPECT_EQ(registry.lastCode, WebBackendCode::kInterfaceMismatch);
    // The version is right again and only availability is missing, so the refusal can be traced to
    // that flag. Turning it on next is enough to install, and the empty name is then replaced by a
    // fallback text.
    other.info = {kWebBackendInterfaceVersion, "", 0, false};
    CL_WebHost_InstallCandidate(registry, other);
    EXPECT_EQ(registry.lastCode, WebBackendCode::kUnavailable);
    other.info.available = true;
    CL_WebHost_InstallCandidate(registry, other);
    EXPECT_EQ(registry.active, &other);
    EXPECT_STREQ(registry.backendName, "Unnamed WebUI backend");
}

TEST_F(Registry, StartsOnceAndThenOnlyResizes) {
    ASSERT_TRUE(Launch().Succeeded());
    EXPECT_EQ(registry.state, WebBackendState::kRunning);
    EXPECT_TRUE(Launch(64, 32).Succeeded());
    // A zero width while running is accepted but not passed on as a resize. The same kind of size
    // is an invalid request when a real start is needed, as the next test shows.
    EXPECT_TRUE(Launch(0, 32).Succeeded());
    EXPECT_EQ(backend.starts, 1);
    EXPECT_EQ(backend.resizes, 0);
    // Only a usable size that differs from the current 64 by 32 reaches the back end, and it does
    // so as a resize, not as a second start.
    EXPECT_TRUE(Launch(128, 64).Succeeded());
    EXPECT_EQ(backend.resizes, 1);
    EXPECT_EQ(backend.starts, 1);
}

TEST_F(Registry, AStartThatFailsOrLeavesNoLiveViewEndsFailed) {
    backend.startResult = {WebBackendCode::kUnavailable, "no runtime here"};
    EXPECT_EQ(Launch().code, WebBackendCode::kUnavailable);
    EXPECT_STREQ(registry.lastMessage, "no runtime here");
    EXPECT_EQ(registry.state, WebBackendState::kFailed);
    // A refused start is still followed by a stop, so that whatever the back end had set up gets
    // released.
    EXPECT_EQ(backend.stops, 1);

    // The start itself now reports success, so only the look at the view afterwards can make this
    // launch fail.
    backend.startResult = {};
    backend.crashOnStart = true;
    const WebBackendResult crashed = Launch();
    EXPECT_EQ(crashed.code, WebBackendCode::kCrashed);
    EXPECT_EQ(crashed.message, "WebUI backend started without a live browser view");
    EXPECT_EQ(registry.state, WebBackendState::kFailed);
    // One stop from the first failure, one before the new start because the registry was in the
    // failed state, and one after the crash was seen: 1 + 1 + 1 = 3.
    EXPECT_EQ(backend.stops, 3) << "a failed back end is stopped before it starts again, and after";

    EXPECT_EQ(Launch(0, 0).code, WebBackendCode::kInvalidRequest);
}

TEST_F(Registry, TheBuiltInBackendCannotStart) {
    // Put in place directly, without an install. Launching it reports a failure but leaves the
    // registry idle, unlike a back end whose start was tried and failed.
    registry.active = &registry.builtIn;
    const WebBackendResult result = Launch();
    EXPECT_EQ(result.code, WebBackendCode::kUnavailable);
    EXPECT_EQ(result.message, "Awesomium runtime backend is unavailable in this build.");
    EXPECT_EQ(registry.state, WebBackendState::kIdle);
    EXPECT_STREQ(CL_WebHost_BackendDisplayName(), "Unavailable");
}

TEST_F(Registry, ALostViewFailsTheViewCheck) {
    EXPECT_EQ(CL_WebHost_CheckBrowserView().code, WebBackendCode::kWrongState);
    ASSERT_TRUE(Launch().Succeeded());
    EXPECT_TRUE(CL_WebHost_CheckBrowserView().Succeeded());
    // The view disappears without any call telling the host. The check has to ask for the status,
    // and it moves the registry to failed as well as reporting the loss.
    backend.live.viewAlive = false;
    const WebBackendResult lost = CL_WebHost_CheckBrowserView();
    EXPECT_EQ(lost.code, WebBackendCode::kViewLost);
    EXPECT_EQ(lost.message, "WebUI browser view is no longer available");
    EXPECT_EQ(registry.state, WebBackendState::kFailed);
}

TEST_F(Registry, ChecksASurfaceCopysDestinationBeforeTheBackendSeesIt) {
    ASSERT_TRUE(Launch().Succeeded());
    // Exactly enough for the surface: 64 pixels of 4 bytes make a row of 256, and 32 rows make
    // 8192 bytes. Each case below spoils one property of this valid target.
    std::vector<uint8_t> pixels(64 * 4 * 32);
    WebSurfaceTarget target{pixels.data(), static_cast<uint32_t>(pixels.size()), 64 * 4, 64, 32, kWebPixelsRgba};
    EXPECT_TRUE(CL_WebHost_CopySurface(target).Succeeded());

    WebSurfaceTarget narrow = target;
    // 255 bytes cannot hold a row of 256.
    narrow.stride = 64 * 4 - 1;
    EXPECT_EQ(CL_WebHost_CopySurface(narrow).code, WebBackendCode::kInvalidRequest);
    WebSurfaceTarget small = target;
    // 8191 bytes, one short of the last pixel's end.
    small.capacity -= 1;
    EXPECT_EQ(CL_WebHost_CopySurface(small).code, WebBackendCode::kInvalidRequest);
    WebSurfaceTarget otherSize = target;
    // Half the height needs less memory, so stride and capacity still pass. What fails is the
    // comparison with the live surface, and that has a code of its own.
    otherSize.height = 16;
    EXPECT_EQ(CL_WebHost_CopySurface(otherSize).code, WebBackendCode::kSurfaceMismatch);
    // Still the one good copy from the start: the three refused targets never got to the back end.
    EXPECT_EQ(backend.copies, 1);

    // Changed after the launch and still noticed, so the features must be looked up when copying
    // and not remembered from the start.
    backend.info.features = 0;
    EXPECT_EQ(CL_WebHost_CopySurface(target).code, WebBackendCode::kUnsupported);
}

TEST_F(Registry, HostCallsReportTheirOutcomeAsTheLastError) {
    // Starts at -1 to show that a failed evaluation writes 0 to the output instead of leaving it
    // as it was.
    int value = -1;
    EXPECT_EQ(CL_WebHost_EvaluateInteger("1", "", value), 0) << "nothing runs";
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(Launch().Succeeded());

    // 1000 is the highest zoom accepted, and 1001 is the first one refused.
    EXPECT_EQ(CL_WebHost_SetZoom(1000), 1);
    EXPECT_EQ(CL_WebHost_SetZoom(1001), 0);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI zoom percentage is out of range");
    EXPECT_EQ(CL_WebHost_ExecuteScript(nullptr, nullptr), 0);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI script source is empty");
    EXPECT_EQ(CL_WebHost_EvaluateInteger("1", nullptr, value), 1);
    EXPECT_EQ(value, 7);
    // A success replaces the error left by the null script above, so the last error describes the
    // latest call, not the latest failure.
    EXPECT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kSuccess);
    EXPECT_EQ(CL_WebHost_SendKeyEvent(2, 0, 0), 0);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI keyboard event has no key or character");
    // The key code is valid here, so the refusal comes from the type, 3, which is not a known kind
    // of key event.
    EXPECT_EQ(CL_WebHost_SendKeyEvent(3, 65, 0), 0);

    backend.info.features = 0;
    EXPECT_EQ(CL_WebHost_EvaluateInteger("1", nullptr, value), 0);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI backend does not support integer script results");
}

TEST_F(Registry, NavigatesOnlyWithinTheWebPack) {
    ASSERT_TRUE(Launch().Succeeded());
    // A null address opens the start page of the pack.
    EXPECT_EQ(CL_WebHost_OpenPackUrl(nullptr), 1);
    EXPECT_EQ(backend.lastUrl, "asset://bl/index.html");
    // Each address fails in its own way: a foreign scheme, a local file, a capital letter in the
    // scheme, a control character at the end, and a host that begins with "bl" but goes on before
    // the slash.
    for (const char* refused : {"https://example.com/", "file:///etc/passwd", "Asset://bl/index.html",
                                "asset://bl/index.html\t", "asset://blue/index.html"}) {
        EXPECT_EQ(CL_WebHost_OpenPackUrl(refused), 0) << refused;
        EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI navigation is restricted to asset://bl/");
    }
    // Only the null call above navigated; the refused addresses stopped in the host.
    EXPECT_EQ(backend.navigations, 1);
    EXPECT_TRUE(CL_WebHost_IsPackUrl("asset://bl/"));
    // Bytes above 0x7F are allowed, so a path may hold UTF-8 text such as this accented letter.
    EXPECT_TRUE(CL_WebHost_IsPackUrl("asset://bl/caf\xC3\xA9.html"));

    // The address is a good one this time, so the error shown is the back end's and not the
    // restriction's.
    registry.active = &registry.builtIn;
    EXPECT_EQ(CL_WebHost_OpenPackUrl("asset://bl/index.html"), 0);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "Awesomium runtime backend is unavailable in this build.");
}

TEST_F(Registry, APumpThatLosesTheViewLeavesTheRegistryFailed) {
    EXPECT_TRUE(CL_WebHost_PumpBackend().Succeeded()) << "nothing to pump";
    ASSERT_TRUE(Launch().Succeeded());
    backend.live.loading = true;
    EXPECT_TRUE(CL_WebHost_BrowserLoading());
    EXPECT_TRUE(CL_WebHost_BrowserViewStarted());
    EXPECT_TRUE(CL_WebHost_PumpBackend().Succeeded());
    backend.crashOnStart = false;
    // The fake's `pump` goes on returning success, so the host can learn of the crash only by
    // reading the status around the pump.
    backend.live.crashed = true;
    const WebBackendResult lost = CL_WebHost_PumpBackend();
    EXPECT_EQ(lost.code, WebBackendCode::kCrashed);
    EXPECT_EQ(registry.state, WebBackendState::kFailed);
    EXPECT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kCrashed);
    EXPECT_FALSE(CL_WebHost_BrowserViewStarted());
}

TEST_F(Registry, StoppingReturnsToIdle) {
    ASSERT_TRUE(Launch().Succeeded());
    CL_WebHost_StopBackend();
    EXPECT_EQ(registry.state, WebBackendState::kIdle);
    EXPECT_EQ(backend.stops, 1);
    EXPECT_FALSE(CL_WebHost_BackendStatus().viewAlive);
}

}  // namespace
