/*
 * Runs the Awesomium back end against a fake runtime library that is copied to disk and loaded
 * like the real one. The fixture lays out the folders, opens the same copy itself and so gets a
 * control block, through which a test stages failures and reads what the back end asked for. The
 * usual order is to install the files, connect to the library, set the controls and then start.
 * Later tests go through scripts, keys, the bridge's request signal and the avatar source, where
 * the fake plays the page by sending requests and collecting the answers.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/webui/awesomium/retail_backend.h"
#include "engine/webui/awesomium/utf16.h"
#include "tests/support/core/test_core.h"
#include "tests/support/web_runtime/fake_web_runtime.h"

namespace {

using namespace zarn::webui;
namespace fs = std::filesystem;

constexpr char kFullRuntime[] = ZARN_FAKE_WEB_RUNTIME;
// Built without one of the exports that the back end requires, to test how a missing one is
// reported.
constexpr char kRuntimeWithoutStop[] = ZARN_FAKE_WEB_RUNTIME_WITHOUT_STOP;

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // One byte of content is enough where only the presence of a file counts. It also makes a
    // library file that exists but cannot be loaded.
    std::ofstream(path, std::ios::binary) << "x";
}

/// A back end over a copy of the fake runtime in a folder of its own, so that each test has a fresh runtime.
class RetailBackend : public ::testing::Test {
protected:
    // Use it once per folder: `copy_file` throws if the library is already there. Leaving out the
    // child process gives a folder that the search has to pass over.
    void Install(const char* library, const fs::path& folder, bool withChild = true) {
        fs::create_directories(folder);
        fs::copy_file(library, folder / kWebRuntimeLibraryFile);
        if (withChild) Touch(folder / kWebRuntimeChildFile);
    }

    /// The runtime in "base", the web pack beside it, and the fake's controls.
    void InstallDefault(const char* library = kFullRuntime) {
        // The files must be in place before `Connect`, which opens the library from the folder.
        Install(library, base);
        Touch(base / "web.pak");
        Connect(base);
    }

    // Opening a library that is already loaded from the same file gives the same instance, so the
    // back end and the test share one set of globals, whichever opens it first. The folder must
    // therefore be the one that the back end will choose. The handle is kept open, which keeps
    // `control` usable after the back end has stopped.
    void Connect(const fs::path& folder) {
        handle = dlopen((folder / kWebRuntimeLibraryFile).c_str(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
        control = reinterpret_cast<FakeWebRuntimeControlFunction>(dlsym(handle, kFakeWebRuntimeControl))();
        request = reinterpret_cast<FakeWebRuntimeRequestFunction>(dlsym(handle, kFakeWebRuntimeRequest));
    }

    WebBackendResult Start() {
        // The path texts are kept in fixture members, so they outlast this call even where the
        // config only refers to them. A test sets other fields, such as the avatars, before
        // calling this.
        config.baseDirectory = baseText = base.string();
        config.profileDirectory = profileText = profile.string();
        config.width = 64;
        config.height = 32;
        return backend->start(config);
    }

    void TearDown() override {
        // Also runs for tests whose start failed or that stopped in the middle, so `stop` has to
        // accept a back end that is not running.
        backend->stop();
        unsetenv("ZARN_WEBUI_VERBOSE_LOG");
    }

    // Must stay above the two paths, whose initialisers ask it for its root folder.
    TestCore core;
    fs::path base = fs::path(core.Root()) / "base";
    fs::path profile = fs::path(core.Root()) / "profile";
    std::string baseText, profileText;
    WebBackendStartConfig config;
    std::unique_ptr<RetailAwesomiumBackend> backend = std::make_unique<RetailAwesomiumBackend>();
    void* handle = nullptr;
    FakeWebRuntimeControl* control = nullptr;
    FakeWebRuntimeRequestFunction request = nullptr;
};

TEST_F(RetailBackend, SaysWhatIsMissingWithoutTheRuntime) {
    WebBackendResult result = Start();
    EXPECT_EQ(result.code, WebBackendCode::kUnavailable);
    EXPECT_EQ(result.message, "retail awesomium.dll and awesomium_process.exe were not found together");

    // Library and child are now both present, which moves the failure on to the next thing looked
    // for, the web pack.
    Install(kFullRuntime, base);
    result = Start();
    EXPECT_EQ(result.code, WebBackendCode::kResourceFailed);
    EXPECT_EQ(result.message, "retail web.pak was not found under the configured BL paths");
    EXPECT_TRUE(backend->name().Usable()) << "availability is decided only by a start";
}

TEST_F(RetailBackend, TakesTheFirstFolderThatHoldsBothFilesAndFindsThePackElsewhere) {
    // The base folder has the library but not the child, so it must be skipped in favour of the
    // steam folder, which has both. The pack lies in a third place to show that it is searched for
    // separately.
    Install(kFullRuntime, base, false);
    const fs::path steam = fs::path(core.Root()) / "steam";
    Install(kFullRuntime, steam);
    Touch(profile / "web.pak");
    // Connects to the copy that is expected to be loaded; the one in the base folder would have
    // its own globals and show nothing.
    Connect(steam);
    const std::string steamText = steam.string();
    config.steamDirectory = steamText;

    ASSERT_TRUE(Start().Succeeded());
    EXPECT_EQ(backend->LibraryPath(), (steam / kWebRuntimeLibraryFile).string());
    EXPECT_EQ(backend->PackageDirectory(), profile.string());
    EXPECT_EQ(control->packPath, Utf8ToWide((profile / "web.pak").string()));
    // Without an avatar supply only two sources are registered. The avatar test below expects a
    // third.
    EXPECT_EQ(control->sourceHosts, (std::vector<std::u16string>{u"BL", u"zarnbridge"}));
    const WebBackendStatus status = backend->status();
    EXPECT_TRUE(status.viewAlive && status.viewStarted && status.focused);
    EXPECT_EQ(status.surfaceWidth, 64);
}

TEST_F(RetailBackend, SaysWhyTheLibraryDidNotLoad) {
    // Passes the search because the file exists, but one byte is no library, so the loader is what
    // refuses it.
    Touch(base / kWebRuntimeLibraryFile);
    Touch(base / kWebRuntimeChildFile);
    Touch(base / "web.pak");
    const WebBackendResult result = Start();
    EXPECT_EQ(result.code, WebBackendCode::kUnavailable);
    EXPECT_TRUE(result.message.starts_with("could not load retail awesomium.dll (")) << result.message;
    EXPECT_NE(result.message.find(kWebRuntimeLibraryFile), std::string_view::npos) << "the loader's own words";
}

TEST_F(RetailBackend, NamesAMissingExportOnEveryStartWithoutLoadingAgain) {
    InstallDefault(kRuntimeWithoutStop);
    // The library is deleted after the first attempt. The second can give the same message only if
    // the loaded library was kept, since there is no file left to open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const WebBackendResult result = Start();
        EXPECT_EQ(result.code, WebBackendCode::kInterfaceMismatch);
        EXPECT_EQ(result.message, "retail awesomium.dll is missing required export _Awe_WebView_Stop@4");
        // The loaded library is kept: only the child process is looked for again.
        fs::remove(base / kWebRuntimeLibraryFile);
    }
    // The loaded library alone does not suffice: without the child process the start fails earlier
    // and with another code.
    fs::remove(base / kWebRuntimeChildFile);
    EXPECT_EQ(Start().code, WebBackendCode::kUnavailable);
}

TEST_F(RetailBackend, LogsVerboselyOnlyForAShortValueThatIsNotZero) {
    InstallDefault();
    struct Case {
        const char* value;
        int32_t level;
    };
    // Only "1" switches verbose logging on. "0" and the empty value do not, and the eight
    // characters of the last case are too long to be accepted.
    for (const Case c : {Case{"1", kAweLogVerbose}, Case{"0", -1}, Case{"", -1}, Case{"12345678", -1}}) {
        // Put back before each start, so that -1 means the back end did not ask for a level this
        // time, instead of showing the level of the previous round.
        control->logLevel = -1;
        setenv("ZARN_WEBUI_VERBOSE_LOG", c.value, 1);
        ASSERT_TRUE(Start().Succeeded());
        EXPECT_EQ(control->logLevel, c.level) << "\"" << c.value << "\"";
    }
}

TEST_F(RetailBackend, ReportsAFailedCreationAndLeavesNothingAlive) {
    InstallDefault();
    control->refuseView = true;
    const WebBackendResult result = Start();
    EXPECT_EQ(result.code, WebBackendCode::kViewLost);
    EXPECT_EQ(result.message, "could not create the offscreen Awesomium WebView");
    // As many shutdowns as starts: the core that was started before the view was refused is taken
    // down again.
    EXPECT_EQ(control->coreShutdowns, control->coreStarts);
    EXPECT_EQ(backend->pump().code, WebBackendCode::kWrongState);
}

TEST_F(RetailBackend, APumpAfterTheChildDiedReportsTheCrash) {
    InstallDefault();
    ASSERT_TRUE(Start().Succeeded());
    EXPECT_TRUE(backend->pump().Succeeded());
    // Set between two pumps, as a child process can die at any time. The pump that notices it also
    // drops the view, which the status then shows.
    control->crashed = true;
    const WebBackendResult result = backend->pump();
    EXPECT_EQ(result.code, WebBackendCode::kCrashed);
    EXPECT_EQ(result.message, "the retail Awesomium child process crashed");
    EXPECT_FALSE(backend->status().viewAlive);
}

TEST_F(RetailBackend, HandsBackAStringThatFitsItsDestinationExactly) {
    InstallDefault();
    ASSERT_TRUE(Start().Succeeded());
    control->stringResult = u"h\u00e9";  // 3 bytes of UTF-8 and the terminator
    char buffer[8];
    // "h" takes one byte, the accented letter two and the terminator one, so 4 is the smallest
    // buffer that works. The length returned is 3, without the terminator.
    const WebStringResult fits = backend->evaluateString({"s", ""}, std::span(buffer, 4));
    EXPECT_TRUE(fits.result.Succeeded());
    EXPECT_EQ(fits.length, 3u);
    EXPECT_STREQ(buffer, "h\xC3\xA9");
    const WebStringResult tight = backend->evaluateString({"s", ""}, std::span(buffer, 3));
    EXPECT_EQ(tight.result.code, WebBackendCode::kInvalidRequest);
    // The buffer still held the earlier text, so a refused transfer must empty it rather than
    // leave an old answer to be read as the new one.
    EXPECT_EQ(buffer[0], '\0');

    // 4096 characters would fit the 8192 bytes given, so the limit met here is that of the
    // transfer inside the back end, not the caller's buffer.
    control->stringResult = std::u16string(4096, u'a');
    char large[8192];
    EXPECT_EQ(backend->evaluateString({"s", ""}, large).result.message,
              "Awesomium string result was missing or exceeded its transfer buffer");
    // Half of a surrogate pair on its own is no character and has no UTF-8 form, so the conversion
    // is refused.
    control->stringResult = u"\xDC00";
    EXPECT_EQ(backend->evaluateString({"s", ""}, large).result.code, WebBackendCode::kInvalidRequest);
    EXPECT_EQ(backend->evaluateString({"s", ""}, {}).result.message, "invalid string script destination");
}

TEST_F(RetailBackend, TurnsAFailureInsideTheRuntimeIntoAResult) {
    InstallDefault();
    ASSERT_TRUE(Start().Succeeded());
    // The fake throws from inside the script calls. The exception has to end in the back end and
    // come out as a result, with a different message for running and for evaluating.
    control->throwFromScripts = true;
    EXPECT_EQ(backend->executeScript({"1", ""}).message, "failed to execute JavaScript in the retail Awesomium view");
    EXPECT_EQ(backend->evaluateInteger({"1", ""}).result.message,
              "failed to evaluate JavaScript in the retail Awesomium view");
    control->throwFromScripts = false;
    // The throw is switched off first, so this message can come only from the absent result.
    control->noScriptResult = true;
    EXPECT_EQ(backend->evaluateInteger({"1", ""}).result.message, "Awesomium returned no JavaScript result");
    control->noScriptResult = false;
    control->integerResult = 42;
    EXPECT_EQ(backend->evaluateInteger({"1", ""}).value, 42);
}

TEST_F(RetailBackend, MakesTheKeyDataOfAKeyWithoutIt) {
    InstallDefault();
    ASSERT_TRUE(Start().Succeeded());
    ASSERT_TRUE(backend->keyEvent({WebKeyEventType::kKeyUp, 39, 0}).Succeeded());
    EXPECT_EQ(control->lastKey.message, kAweKeyUp);
    // Built from the Windows layout: repeat count 1, scan code 0x4D from bit 16, the extended mark
    // in bit 24, and bits 30 and 31 for a key that was down and is now released. Together that
    // gives 0xC14D0001.
    EXPECT_EQ(control->lastKey.keyData, 0xC14D0001u) << "right arrow: scan code 0x4D, extended, released";
    ASSERT_TRUE(backend->keyEvent({WebKeyEventType::kKeyDown, 'A', 0}).Succeeded());
    // A plain key press has only the scan code 0x1E and the count of 1.
    EXPECT_EQ(control->lastKey.keyData, 0x001E0001u);
    ASSERT_TRUE(backend->keyEvent({WebKeyEventType::kCharacter, 0x263A, 0}).Succeeded());
    // A character event has no scan code to look up, which leaves just the repeat count.
    EXPECT_EQ(control->lastKey.keyData, 1u);
    ASSERT_TRUE(backend->keyEvent({WebKeyEventType::kKeyDown, 17, 0x1D0001}).Succeeded());
    // Key data that the caller supplies is passed on untouched; it is made up only when it is 0.
    EXPECT_EQ(control->lastKey.keyData, 0x1D0001u);
    EXPECT_EQ(backend->keyEvent({static_cast<WebKeyEventType>(3), 65, 0}).message, "unknown WebUI keyboard event type");
    ASSERT_TRUE(backend->mouseWheel({1, -2}).Succeeded());
    // One wheel step is 30 units: the first value, 1, becomes 30 horizontally and the second, -2,
    // becomes -60 vertically.
    EXPECT_EQ(control->wheelVertical, -60);
    EXPECT_EQ(control->wheelHorizontal, 30);
}

TEST_F(RetailBackend, TheBridgeSourceSignalsOnlyForAWellFormedStamp) {
    InstallDefault();
    ASSERT_TRUE(Start().Succeeded());
    struct Case {
        const char16_t* path;
        bool signals;
    };
    // A stamp is two runs of digits joined by one dash after "pending/". The refused ones lack the
    // dash, have one too many, lack a side, have 21 digits in a run or use another folder.
    const Case cases[] = {
        {u"asset://zarnbridge/pending/1-2", true},
        {u"/pending/1700000000000-17", true},
        {u"pending/12", false},
        {u"pending/1-2-3", false},
        {u"pending/-12", false},
        {u"pending/123456789012345678901-1", false},
        {u"pending/1-", false},
        {u"other/1-2", false},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        // Clears the signal of the previous case, so that a refused stamp cannot pass for an
        // accepted one.
        ASSERT_TRUE(backend->takeNativeRequestSignal().Succeeded());
        request(u"zarnbridge", ++id, c.path);
        EXPECT_EQ(backend->status().nativeRequestPending, c.signals) << id;
        // Each request is answered at once and exactly once, so the number of answers equals the
        // id just used. The answer is the same whether or not the stamp was accepted.
        ASSERT_EQ(control->responses.size(), static_cast<size_t>(id));
        EXPECT_EQ(control->responses.back().bytes, "1");
        EXPECT_EQ(control->responses.back().mimeType, u"text/plain");
    }
    EXPECT_TRUE(backend->status().nativeRequestSignalling);
    ASSERT_TRUE(backend->navigate("asset://bl/index.html").Succeeded());
    // A new page has not yet shown that it can signal, so navigating takes the mark back until it
    // does.
    EXPECT_FALSE(backend->status().nativeRequestSignalling);
    EXPECT_EQ(control->lastUrl, u"asset://bl/index.html");
}

struct AvatarSupply {
    int fetches = 0;
    int releases = 0;
    bool succeed = true;
    std::string png = "\x89PNG";
};

// Lends the picture without copying it: the payload points into `supply.png`, which must stay
// unchanged until the release. A failed fetch returns before touching the payload.
bool Fetch(void* user, const char*, uint32_t, WebAvatarPayload* payload) {
    auto& supply = *static_cast<AvatarSupply*>(user);
    ++supply.fetches;
    if (!supply.succeed) return false;
    *payload = {supply.png.data(), static_cast<uint32_t>(supply.png.size()), &supply};
    return true;
}

void Release(void* user, const WebAvatarPayload*) { ++static_cast<AvatarSupply*>(user)->releases; }

TEST_F(RetailBackend, ServesOneFetchOfAnAvatarToEveryRequestForIt) {
    InstallDefault();
    AvatarSupply supply;
    config.avatars = {&supply, Fetch, Release};
    ASSERT_TRUE(Start().Succeeded());
    EXPECT_EQ(control->sourceHosts, (std::vector<std::u16string>{u"BL", u"steam", u"zarnbridge"}));

    // The two requests differ in form and in query but name the same avatar, so they share one
    // fetch. Neither is answered before the next pump.
    request(u"steam", 1, u"asset://steam/avatar/large/76561197960287930?a=1");
    request(u"steam", 2, u"/avatar/large/76561197960287930?b=2");
    request(u"steam", 3, u"asset://steam/picture/1");
    ASSERT_EQ(control->responses.size(), 1u) << "a path outside the avatars is answered at once";
    // The third request is answered first, with an empty picture, so the answers are not in the
    // order of the requests.
    EXPECT_EQ(control->responses[0].requestId, 3);
    EXPECT_EQ(control->responses[0].bytes, "");
    EXPECT_EQ(control->responses[0].mimeType, u"image/png");

    ASSERT_TRUE(backend->pump().Succeeded());
    EXPECT_EQ(supply.fetches, 1);
    // One release for one fetch, although two requests were answered from its bytes.
    EXPECT_EQ(supply.releases, 1);
    ASSERT_EQ(control->responses.size(), 3u);
    EXPECT_EQ(control->responses[1].bytes, supply.png);
    EXPECT_EQ(control->responses[2].bytes, supply.png);
}

TEST_F(RetailBackend, AnswersWaitingAvatarsEmptyWhenThePageGoes) {
    InstallDefault();
    AvatarSupply supply;
    supply.succeed = false;
    config.avatars = {&supply, Fetch, Release};
    ASSERT_TRUE(Start().Succeeded());
    request(u"steam", 5, u"steam://avatar/5");
    ASSERT_TRUE(backend->pump().Succeeded());
    EXPECT_EQ(supply.fetches, 1);
    EXPECT_TRUE(control->responses.empty()) << "a failed fetch waits for its retry";
    // Reloading removes the page that was waiting. Its request gets an empty picture instead of
    // being left open, and no further pump is needed for that.
    ASSERT_TRUE(backend->reload(true).Succeeded());
    ASSERT_EQ(control->responses.size(), 1u);
    EXPECT_EQ(control->responses[0].requestId, 5);
    EXPECT_EQ(control->responses[0].bytes, "");
}

}  // namespace
