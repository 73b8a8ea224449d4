// The runtime library as the engine uses it, over the real browser: pages served from memory and from a pack,
// calls from the page to the engine, input, frames with alpha, a hostile page, and a browser that dies.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "abi/webui/runtime_api.h"
#include "tests/unit/tools/web_runtime/pack_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kBrowserProgram[] = "/usr/lib/chromium/chromium";
// This bounds a wait and doesn't set its length: PumpUntil returns as soon as its condition holds,
// so the full twenty seconds pass only when something fails.
constexpr auto kPatience = std::chrono::seconds(20);

// Turns UTF-16 from the runtime into UTF-8, so that tests can compare it with plain string
// literals.
std::string Utf8(std::u16string_view units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate joins the unit after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. The increment inside the expression skips the second half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: U+00F6 becomes C3 B6.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+4F60 becomes E4 BD A0, the bytes that the round
            // trip through the engine later expects.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Widens byte by byte without decoding, so the input must be ASCII. Text beyond ASCII has to be
// written as a u"" literal instead.
std::u16string Units(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// What the engine's callbacks saw.
thread_local std::u16string handedString;
// Given to the runtime as its string callback. The returned pointer lasts until the next call on
// the same thread, so callers copy the text at once. A null string stays null, which keeps "no
// string" distinct from an empty one.
const char16_t* KeepString(const char16_t* units, int32_t length) {
    if (!units) return nullptr;
    handedString.assign(units, static_cast<size_t>(length));
    return handedString.c_str();
}

// A request waiting for its answer; the id must go back with the response so that the runtime can
// match the two.
struct EngineRequest {
    int32_t id;
    std::string path;
};
// Shared by all tests in the process, so SetUp empties it. There is no lock: the callback has to
// arrive on the thread that pumps the core.
std::vector<EngineRequest> engineRequests;
// Only takes the request down. The answer follows from AnswerRequests, after the update has
// returned, so nothing is sent from inside the callback.
void OnEngineRequest(int32_t requestId, const char16_t* path) { engineRequests.push_back({requestId, Utf8(path)}); }

/// The runtime library, bound as the engine binds it.
struct RuntimeLibrary {
    void* handle = nullptr;
    WebRuntimeApi api{};
    // Holds the loader's error, or the names that were not found, each followed by a space. Empty
    // means that every slot in the table is bound.
    std::string missing;

    RuntimeLibrary() {
        // RTLD_NOW resolves the library's own undefined functions here, so a broken build fails
        // with a message at load and not at some later call.
        handle = dlopen(ZARN_WEB_RUNTIME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            missing = dlerror();
            return;
        }
        for (const WebRuntimeExport& entry : kWebRuntimeExports) {
            std::string name = entry.name;
            // The table spells its names with '@' while the library exports them with the mark
            // character in its place, so the name is translated before the lookup.
            std::replace(name.begin(), name.end(), '@', kWebRuntimeArgumentBytesMark);
            void* symbol = dlsym(handle, name.c_str());
            if (!symbol) missing += name + " ";
            // The struct is filled as an array of pointers, with the slot as the index. This holds
            // only while WebRuntimeApi consists of function pointers alone, in the order of the
            // slots. A missing function leaves null in its slot.
            reinterpret_cast<void**>(&api)[entry.slot] = symbol;
        }
    }
};

// Loaded at the first use and shared by every test; the library is not closed between tests.
RuntimeLibrary& Library() {
    static RuntimeLibrary library;
    return library;
}

// Runs without the fixture, so a missing export shows even on a machine that has no browser.
TEST(WebRuntimeLibrary, ExportsEveryFunctionThatTheEngineBinds) {
    EXPECT_TRUE(Library().handle) << Library().missing;
    EXPECT_EQ(Library().missing, "");
}

/// One web core with a session whose "bl" and "zarnbridge" hosts the test answers, and a view over it.
class WebRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves api_ null, which tells TearDown that there is nothing to undo.
        if (access(kBrowserProgram, X_OK) != 0) GTEST_SKIP() << "no browser: install the package chromium";
        ASSERT_EQ(Library().missing, "");
        api_ = &Library().api;
        // The process id and the test's name keep runs that happen side by side out of each
        // other's folders.
        folder_ =
            std::filesystem::temp_directory_path() / ("web_runtime_test." + std::to_string(getpid()) + "." +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        engineRequests.clear();
    }

    // Undoes Start in reverse: the view goes before the core, and the folder last, since the log
    // inside it is still read on failure. A test that closes the view or the core itself must set
    // the pointer to null, or it would be closed twice here.
    void TearDown() override {
        if (!api_) return;
        if (HasFailure()) {
            if (core_) api_->updateWebCore(core_);
            std::printf("The runtime's log:\n%s\n", Log().c_str());
        }
        if (view_) api_->destroyWebView(view_);
        if (core_) api_->shutdownWebCore();
        // Zero means that the log never named a browser, so there is no group to check.
        if (browserProcess_ > 0) {
            // Killed processes take a moment to leave the table.
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            while (GroupHasProcesses(browserProcess_) && Clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_FALSE(GroupHasProcesses(browserProcess_)) << "the browser outlived its core";
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Builds core, session, sources and view in the order in which they depend on each other.
    // Without blSource the test answers the pages itself through OnEngineRequest; with one, such
    // as a pack, that source serves the "bl" host.
    void Start(int32_t width, int32_t height, AweDataSource* blSource = nullptr) {
        const WebRuntimeApi& api = *api_;
        // Registered before any call that could hand a string back.
        api.registerStringCallback(&KeepString);
        AweWebConfig* config = api.newWebConfig();
        api.setAssetProtocol(config, u"asset");
        api.setLogPath(config, Units((folder_ / "runtime.log").string()).c_str());
        // BrowserProcess and several tests look for lines in this log, so its level matters to
        // more than diagnosis.
        api.setLogLevel(config, kAweLogVerbose);
        api.setUserAgent(config, u"ZarnTest/1.0");
        api.setUserScript(config, u"window.preloaded='asset://bl/index.html';");
        core_ = api.initializeWebCore(config);
        api.deleteWebConfig(config);
        ASSERT_TRUE(core_);
        AweWebPreferences* preferences = api.newWebPreferences();
        // The menu page reads answers from the zarnbridge host, which is another origin than its
        // own.
        api.setEnableWebSecurity(preferences, false);
        session_ = api.createWebSession(core_, Units(folder_.string()).c_str(), preferences);
        api.deleteWebPreferences(preferences);
        ASSERT_TRUE(session_);
        if (!blSource) {
            blSource = api.newDataSource();
            api.connectDataSource(blSource, &OnEngineRequest);
        }
        bridge_ = api.newDataSource();
        api.connectDataSource(bridge_, &OnEngineRequest);
        api.addDataSource(session_, u"BL", blSource);
        api.addDataSource(session_, u"zarnbridge", bridge_);
        engineSource_ = blSource;
        // Taken after the core and the session exist, so the printed time to the first frame
        // covers the view and the page but not their creation.
        started_ = Clock::now();
        view_ = api.createWebView(core_, width, height, session_, kAweViewOffscreen);
        ASSERT_TRUE(view_);
        // The alpha checks need this: an opaque view would show white where the page is clear.
        api.setViewTransparent(view_, true);
        api.resumeRendering(view_);
        api.focusView(view_);
        // Read once the view exists, and kept because TearDown needs it after the core has gone.
        browserProcess_ = BrowserProcess();
    }

    // The address is held by a unique_ptr because loadUrl may throw, as it does once the browser
    // has died; it is freed on that path too.
    void Open(std::string_view url) {
        const std::unique_ptr<AweWebUrl, decltype(api_->deleteWebUrl)> address(api_->newWebUrl(Units(url).c_str()),
                                                                               api_->deleteWebUrl);
        api_->loadUrl(view_, address.get());
    }

    /// Pumps the core and answers the engine's requests until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience) {
        // The condition is tested after an update and a round of answers, so it sees their
        // effects. Running out of time returns false without failing the test, which lets callers
        // also use this to prove that nothing happens or simply to let time pass.
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            api_->updateWebCore(core_);
            AnswerRequests();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void AnswerRequests() {
        std::vector<EngineRequest> taken;
        // Swapping empties the shared list first, so a request that arrives while these are
        // answered waits for the next round and doesn't disturb the loop.
        taken.swap(engineRequests);
        for (const EngineRequest& request : taken) {
            // Recorded before the answer, known page or not, so a test can prove that an address
            // was asked for or that it never was.
            seenPaths_.push_back(request.path);
            const auto page = pages_.find(request.path);
            const bool bridge = request.path.starts_with("asset://zarnbridge/");
            // The bridge echoes the address it was asked for, which shows the page exactly what
            // reached the engine. An address without a page gets an empty body, so the request
            // still ends.
            const std::string body = bridge ? "engine:" + request.path : page != pages_.end() ? page->second : "";
            const char16_t* mime = bridge ? u"text/plain" : u"text/html";
            api_->sendDataSourceResponse(bridge ? bridge_ : engineSource_, request.id,
                                         static_cast<uint32_t>(body.size()),
                                         reinterpret_cast<const uint8_t*>(body.data()), mime);
        }
    }

    // Gives nothing both when the script yields no value and when the value has no string. The
    // text is copied before the value is deleted.
    std::optional<std::string> EvaluateString(std::string_view script) {
        AweJsValue* value = api_->executeJavascriptWithResult(view_, Units(script).c_str(), u"");
        if (!value) return std::nullopt;
        const char16_t* text = api_->jsValueToString(value);
        std::optional<std::string> out = text ? std::optional(Utf8(text)) : std::nullopt;
        api_->deleteJsValue(value);
        return out;
    }

    // Returns -1 when there is no value. The waiting conditions compare with zero or more, so a
    // script that could not run counts as "not yet".
    int32_t EvaluateInteger(std::string_view script) {
        AweJsValue* value = api_->executeJavascriptWithResult(view_, Units(script).c_str(), u"");
        const int32_t result = value ? api_->jsValueToInteger(value) : -1;
        if (value) api_->deleteJsValue(value);
        return result;
    }

    // The script runs only once the view reports that it is no longer loading.
    bool Loaded() { return !api_->isLoading(view_) && EvaluateInteger("document.readyState==='complete'?1:0") == 1; }
    std::string LoadState() {
        return std::string(api_->isLoading(view_) ? "loading, " : "not loading, ") +
               EvaluateString("document.readyState+' '+location.href").value_or("(no value)");
    }

    // Returns tightly packed rows of four bytes, red first and alpha last, so pixel (x, y) starts
    // at (y * width + x) * 4. Empty until the view has a surface.
    std::vector<uint8_t> CopyFrame() {
        AweBitmapSurface* surface = api_->viewSurface(view_);
        if (!surface) return {};
        const int32_t width = api_->surfaceWidth(surface), height = api_->surfaceHeight(surface);
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        api_->copySurfaceTo(surface, pixels.data(), width * 4, kAweSurfaceDepth, true, false);
        // Clearing the mark makes the next dirty surface mean a newer frame than the one just
        // copied.
        api_->setSurfaceDirty(surface, false);
        return pixels;
    }

    // Reads the file afresh at each call, so waiting conditions see new lines. A file that isn't
    // there reads as empty.
    std::string Log() const {
        std::ifstream file(folder_ / "runtime.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// The browser's process, which the runtime names in its log.
    pid_t BrowserProcess() const {
        const std::string log = Log();
        const size_t at = log.find("browser started as process ");
        // The searched text is 27 characters long, and atoi stops at the first character after the
        // digits.
        return at == std::string::npos ? 0 : std::atoi(log.c_str() + at + 27);
    }

    // Looks for a living process of the group, so helper processes are found as well as the
    // browser itself.
    static bool GroupHasProcesses(pid_t group) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            // Entries of /proc that are not processes, and processes that end during the walk,
            // have no readable stat file and are passed over.
            if (!std::getline(stat, line)) continue;
            // The program's name stands in parentheses and may hold spaces or parentheses itself,
            // so fields are counted from the last one. In "42 (a b) S 1 40" the rest is "S 1 40":
            // state S, parent 1, group 40.
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(line.substr(close + 2));
            std::string state;
            pid_t parent = 0, processGroup = 0;
            fields >> state >> parent >> processGroup;
            // A zombie has already ended and only waits for its parent to collect it, so it
            // doesn't count.
            if (processGroup == group && state != "Z") return true;
        }
        return false;
    }

    const WebRuntimeApi* api_ = nullptr;
    std::filesystem::path folder_;
    AweWebCore* core_ = nullptr;
    AweWebSession* session_ = nullptr;
    AweDataSource* engineSource_ = nullptr;
    AweDataSource* bridge_ = nullptr;
    AweWebView* view_ = nullptr;
    // Serves both as process id and as process group, which relies on the browser leading a group
    // of its own.
    pid_t browserProcess_ = 0;
    Clock::time_point started_;
    // Keyed by the full address, scheme and host included.
    std::map<std::string, std::string> pages_;
    std::vector<std::string> seenPaths_;
};

constexpr char kMenuPage[] = R"(<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;background:transparent}
#panel{position:absolute;left:0;top:0;width:200px;height:100px;background:rgba(20,30,60,0.85)}
#field{position:absolute;left:10px;top:150px;width:300px}
#painted{position:absolute;left:0;top:120px;width:50px;height:20px}
#long{position:absolute;top:0;left:400px;height:5000px;width:10px}
</style></head><body><div id="panel"></div><input id="field"><div id="long"></div>
<div id="painted"></div><iframe id="inner" src="inner.html"></iframe><iframe src="asset://zarnbridge/other-origin.html"></iframe><script>
window.clicks = [];
window.keys = [];
document.addEventListener('mousedown', e => {
  clicks.push(e.button + '@' + e.clientX + ',' + e.clientY);
  document.getElementById('painted').style.background = 'rgb(200,0,0)';
});
document.addEventListener('keydown', e => keys.push(e.key));
function callEngine(text) {
  const started = performance.now();
  const request = new XMLHttpRequest();
  request.open('GET', 'asset://zarnbridge/call/' + encodeURIComponent(text));
  request.onload = () => { window.answer = request.responseText; window.roundTrip = performance.now() - started; };
  request.send();
}
</script></body></html>)";

TEST_F(WebRuntime, ServesAPageFromTheEngineAndTalksBothWays) {
    pages_["asset://bl/index.html"] = kMenuPage;
    pages_["asset://bl/inner.html"] = "<!doctype html><title>inner</title>";
    Start(640, 360);
    Open("asset://bl/index.html");
    ASSERT_TRUE(PumpUntil([&] { return Loaded(); })) << LoadState();

    // The page sees the asset scheme through its own addresses, and the preload ran before it.
    EXPECT_EQ(EvaluateString("String(window.location.href)"), "asset://bl/index.html");
    EXPECT_EQ(EvaluateString("window.preloaded===window.location.href?'same':'differs'"), "same");
    EXPECT_EQ(EvaluateString("navigator.userAgent"), "ZarnTest/1.0");
    // Frames: one of the page's own origin, reached by its path, and one of another source, whose requests pass
    // through the sources too.
    AweJsValue* inner = api_->executeJavascriptWithResult(view_, u"document.title", u"//iframe[@id='inner']");
    ASSERT_TRUE(inner);
    EXPECT_EQ(Utf8(api_->jsValueToString(inner)), "inner");
    api_->deleteJsValue(inner);
    EXPECT_NE(std::find(seenPaths_.begin(), seenPaths_.end(), "asset://zarnbridge/other-origin.html"),
              seenPaths_.end());
    api_->setZoom(view_, 150);
    ASSERT_TRUE(PumpUntil([&] { return EvaluateString("getComputedStyle(document.documentElement).zoom") == "1.5"; }));
    // Back to full size before the mouse and pixel checks, whose coordinates assume one CSS pixel
    // for each surface pixel.
    api_->setZoom(view_, 100);

    // Page to engine and back: the engine answers the page's request, and the page reads the answer.
    api_->executeJavascript(view_, u"callEngine('W\u00f6rld \u4f60\u597d')", u"");
    ASSERT_TRUE(PumpUntil([&] { return EvaluateString("String(window.answer)") != "undefined"; }));
    // The echo shows that the address arrives still percent-encoded as UTF-8: the o with dots is
    // C3 B6, the two Chinese characters are E4 BD A0 and E5 A5 BD.
    EXPECT_EQ(EvaluateString("window.answer"), "engine:asset://zarnbridge/call/W%C3%B6rld%20%E4%BD%A0%E5%A5%BD");
    std::printf("figure: page to engine and back %s ms\n", EvaluateString("window.roundTrip.toFixed(2)")->c_str());

    const auto evaluating = Clock::now();
    constexpr int kEvaluations = 50;
    for (int i = 0; i < kEvaluations; ++i) EvaluateInteger("1+1");
    std::printf("figure: engine to page and back %.2f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - evaluating).count() / kEvaluations);

    // A click, keys and text with characters beyond ASCII, as the window gives them.
    api_->injectMouseMove(view_, 50, 60);
    const auto clicked = Clock::now();
    api_->injectMouseDown(view_, kAweMouseLeft);
    api_->injectMouseUp(view_, kAweMouseLeft);
    // The page answers the press by painting; the time until that reaches the surface is what a player waits.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint8_t> frame = CopyFrame();
        // Pixel (5,125) lies in the painted box, which is clear until the mousedown handler fills
        // it with red 200. Requiring alpha 255 as well rules out a half-drawn frame.
        return !frame.empty() && frame[(125 * 640 + 5) * 4] == 200 && frame[(125 * 640 + 5) * 4 + 3] == 255;
    }));
    std::printf(
        "figure: click to the page's answer in the surface %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked).count()));
    ASSERT_TRUE(PumpUntil([&] { return EvaluateString("clicks.join(' ')") == "0@50,60"; }))
        << *EvaluateString("clicks.join(' ')");
    api_->executeJavascript(view_, u"document.getElementById('field').focus()", u"");
    ASSERT_TRUE(PumpUntil([&] { return EvaluateString("document.activeElement.id") == "field"; }));
    // Sent unit by unit, so the emoji comes as two events, D83D and DE00, and the runtime has to
    // join them.
    for (const char16_t unit : std::u16string(u"Hello, W\u00f6rld! \u4f60\u597d \U0001F600")) {
        AweWebKeyboardEvent* event = api_->newKeyboardEvent(kAweKeyCharacter, unit, 1);
        api_->injectKeyboardEvent(view_, event);
        api_->deleteKeyboardEvent(event);
    }
    for (const AweKeyMessage message : {kAweKeyDown, kAweKeyUp}) {
        AweWebKeyboardEvent* event = api_->newKeyboardEvent(message, 8, 0);  // backspace
        api_->injectKeyboardEvent(view_, event);
        api_->deleteKeyboardEvent(event);
    }
    // One backspace removes the whole emoji, not half of it, and leaves the space before it.
    ASSERT_TRUE(PumpUntil([&] { return EvaluateString("field.value") == "Hello, W\u00f6rld! \u4f60\u597d "; }))
        << *EvaluateString("field.value");
    // Character events type text without a keydown, so the page saw just the one real key.
    EXPECT_EQ(EvaluateString("keys.join(' ')"), "Backspace");

    // The wheel scrolls: a notch away from the user is 30 units, and scrolls up.
    api_->injectMouseWheel(view_, -30 * 3, 0);
    // Three notches of 30 scroll 360 pixels, 120 for each; one notch back leaves 240.
    ASSERT_TRUE(PumpUntil([&] { return EvaluateInteger("window.scrollY") == 360; })) << EvaluateInteger("scrollY");
    api_->injectMouseWheel(view_, 30, 0);
    ASSERT_TRUE(PumpUntil([&] { return EvaluateInteger("window.scrollY") == 240; }));
    api_->executeJavascript(view_, u"window.scrollTo(0,0)", u"");

    // The panel comes back with straight alpha, and what the page leaves clear is clear.
    std::vector<uint8_t> frame;
    ASSERT_TRUE(PumpUntil([&] {
        frame = CopyFrame();
        // Pixel (10,10) lies in the panel, whose opacity of 0.85 gives 0.85 * 255 = 216.75,
        // rounded to 217.
        return frame.size() == 640u * 360 * 4 && frame[(10 * 640 + 10) * 4 + 3] == 217;
    })) << Log();
    const uint8_t* panel = &frame[(10 * 640 + 10) * 4];
    // With colour multiplied by alpha these would read about 17, 26 and 51, outside the tolerance,
    // so the check tells the two forms apart. The tolerance of 2 allows for rounding on the way.
    EXPECT_NEAR(panel[0], 20, 2);
    EXPECT_NEAR(panel[1], 30, 2);
    EXPECT_NEAR(panel[2], 60, 2);
    EXPECT_EQ(frame[(300 * 640 + 600) * 4 + 3], 0);
    EXPECT_EQ(api_->lastError(view_), 0);
    EXPECT_FALSE(api_->isCrashed(view_));
}

TEST_F(WebRuntime, ServesAPackAndAnimatesAt720p) {
    const std::string page = R"(<!doctype html><html><head><meta charset="utf-8"><title>from the pack</title>
<link rel="stylesheet" href="css/menu.css"></head><body><div id="spinner"></div></body></html>)";
    const std::string style = R"(html,body{margin:0;background:transparent}
#spinner{width:400px;height:400px;background:rgba(200,40,40,0.5);animation:spin 1s linear infinite}
@keyframes spin{from{transform:rotate(0deg)}to{transform:rotate(360deg)}})";
    const std::vector<uint8_t> pack = zarn::webrt::testing::Pack({{"index.html", page}, {"css/menu.css", style}});
    const std::filesystem::path packPath = folder_ / "web.pak";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // runtime opens it.
    std::ofstream(packPath, std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), pack.size());
    // A pack that cannot be opened gives null. Pack sources are made here before the core exists.
    EXPECT_FALSE(Library().api.newDataPakSource(u"/nonexistent/web.pak"));
    AweDataSource* packSource = Library().api.newDataPakSource(Units(packPath.string()).c_str());
    ASSERT_TRUE(packSource);
    Start(1280, 720, packSource);
    Open("asset://bl/index.html");
    ASSERT_TRUE(PumpUntil([&] { return Loaded() && api_->viewSurface(view_); })) << LoadState();
    EXPECT_EQ(EvaluateString("document.title"), "from the pack");
    // The width comes from css/menu.css, so this proves that the relative link was served from the
    // pack too.
    EXPECT_EQ(EvaluateString("getComputedStyle(spinner).width"), "400px");
    std::printf(
        "figure: start to first frame %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count()));

    // What the engine's thread spends on each new frame: the update, and the copy of the pixels out.
    AweBitmapSurface* surface = api_->viewSurface(view_);
    // Allocated once, outside the loop, so that the measured copy doesn't include it.
    std::vector<uint8_t> pixels(1280u * 720 * 4);
    int frames = 0;
    Clock::duration updating{}, copying{};
    const auto counting = Clock::now();
    constexpr auto kCountFor = std::chrono::seconds(3);
    // Here the condition does the work and ends the loop itself after three seconds; the limit is
    // a second longer so that it doesn't cut the count short.
    PumpUntil(
        [&] {
            if (api_->surfaceIsDirty(surface)) {
                const auto updateStarted = Clock::now();
                // PumpUntil has already updated the core in this round; this further update is the
                // one that is timed.
                api_->updateWebCore(core_);
                const auto copyStarted = Clock::now();
                api_->copySurfaceTo(surface, pixels.data(), 1280 * 4, kAweSurfaceDepth, true, false);
                api_->setSurfaceDirty(surface, false);
                updating += copyStarted - updateStarted;
                copying += Clock::now() - copyStarted;
                ++frames;
            }
            return Clock::now() - counting >= kCountFor;
        },
        kCountFor + std::chrono::seconds(1));
    const auto perFrame = [&](Clock::duration spent) {
        return frames ? std::chrono::duration<double, std::milli>(spent).count() / frames : 0.0;
    };
    std::printf("figure: %.1f frames a second at 1280x720 while the page animates\n", frames / 3.0);
    std::printf("figure: %.3f ms of the caller's thread for each new frame (update and copy)\n",
                perFrame(updating + copying));
    std::printf("figure: %.3f ms of the caller's thread for each new frame in the update\n", perFrame(updating));
    std::printf("figure: %.3f ms of the caller's thread for each new frame in the copy\n", perFrame(copying));
    // A deliberately low bound, under four frames a second, so that a slow machine passes while a
    // stalled stream fails.
    EXPECT_GT(frames, 10);

    // Paused, the page draws nothing new and the last frame stays; resumed, it draws again.
    api_->pauseRendering(view_);
    // Frames drawn before the pause may still be on their way.
    auto lastFrame = Clock::now();
    ASSERT_TRUE(PumpUntil([&] {
        if (api_->surfaceIsDirty(surface)) {
            api_->setSurfaceDirty(surface, false);
            lastFrame = Clock::now();
        }
        // 300 ms without a new frame counts as quiet; each late frame starts the wait again.
        return Clock::now() - lastFrame > std::chrono::milliseconds(300);
    }));
    // The wait is meant to run out: the animation never ends, so only the pause can keep the
    // surface unchanged.
    EXPECT_FALSE(PumpUntil([&] { return api_->surfaceIsDirty(surface); }, std::chrono::milliseconds(500)));
    api_->resumeRendering(view_);
    EXPECT_TRUE(PumpUntil([&] { return api_->surfaceIsDirty(surface); }));

    // An opaque view shows the page over white where the page itself is clear.
    api_->setViewTransparent(view_, false);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint8_t> frame = CopyFrame();
        // Pixel (1200,700) is out of the spinner's reach. Turning about (200,200), its corners get
        // about 283 pixels away, so no further than 483 either way.
        return !frame.empty() && frame[(700 * 1280 + 1200) * 4 + 3] == 255 && frame[(700 * 1280 + 1200) * 4] == 255;
    }));

    api_->resizeView(view_, 800, 600);
    // The surface has its new size at once, without an update, while the page learns of it later
    // and has to be waited for.
    EXPECT_EQ(api_->surfaceWidth(surface), 800);
    ASSERT_TRUE(PumpUntil([&] { return EvaluateInteger("window.innerWidth") == 800; }));
    api_->destroyWebView(view_);
    // Keeps TearDown from destroying the view a second time.
    view_ = nullptr;
    const std::string log = Log();
    const size_t figures = log.find("view closed: ");
    ASSERT_NE(figures, std::string::npos);
    std::printf("figure: %s\n", log.substr(figures, log.find('\n', figures) - figures).c_str());
    const auto stopping = Clock::now();
    api_->shutdownWebCore();
    core_ = nullptr;
    std::printf(
        "figure: shutting the core down took %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopping).count()));
}

/// A port on the loopback that counts who connects to it.
class Listener {
public:
    // The port is left at zero, so the system picks a free one, and getsockname tells which.
    // SOCK_CLOEXEC keeps the socket from being inherited by the browser that is started later.
    Listener() {
        socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(socket_, 8);
    }
    ~Listener() { close(socket_); }
    int Port() const { return port_; }
    // Connections are not accepted, so one that arrives stays queued and keeps the socket
    // readable. Asking once at the end therefore covers the whole test.
    bool SomeoneConnected() const {
        pollfd watched{socket_, POLLIN, 0};
        return poll(&watched, 1, 0) > 0;
    }

private:
    int socket_;
    int port_ = 0;
};

TEST_F(WebRuntime, AHostilePageReachesNothingButItsSources) {
    Listener listener;
    const std::string port = std::to_string(listener.Port());
    // Each fetch and the socket note "-" when refused and their own name when they get through.
    // The image, the popup and the download note nothing, so the listener and the search for
    // dropped.txt check those.
    pages_["asset://bl/index.html"] = "<!doctype html><html><body><script>window.outcomes=[];"
                                      "const note=t=>outcomes.push(t);"
                                      "fetch('http://127.0.0.1:" +
                                      port +
                                      "/').then(()=>note('fetch'),()=>note('-'));"
                                      "fetch('http://localhost:" +
                                      port +
                                      "/').then(()=>note('name'),()=>note('-'));"
                                      "fetch('asset://elsewhere/x').then(()=>note('host'),()=>note('-'));"
                                      "fetch('file:///etc/passwd').then(()=>note('file'),()=>note('-'));"
                                      "const s=new WebSocket('ws://127.0.0.1:" +
                                      port +
                                      "/');"
                                      "s.onopen=()=>note('socket');s.onerror=()=>note('-');"
                                      "new Image().src='http://127.0.0.1:" +
                                      port +
                                      "/i.png';"
                                      "window.open('http://127.0.0.1:" +
                                      port +
                                      "/popup');"
                                      "const a=document.createElement('a');a.download='dropped.txt';"
                                      "a.href=URL.createObjectURL(new Blob(['x']));document.body.append(a);a.click();"
                                      "alert('a dialog nobody answers');"
                                      "note('after dialog');"
                                      "</script></body></html>";
    Start(320, 240);
    Open("asset://bl/index.html");
    // Six outcomes are due: four fetches, the socket and the note after the dialog. That last one
    // comes only if alert returns, though nobody answers it.
    ASSERT_TRUE(PumpUntil([&] { return EvaluateInteger("window.outcomes?outcomes.length:0") >= 6; })) << Log();
    EXPECT_EQ(EvaluateString("outcomes.filter(o=>o!=='-').join(' ')"), "after dialog");
    // The page's own document comes only from the host that the engine loaded, whatever the page asks.
    api_->executeJavascript(view_, u"location.href='asset://zarnbridge/elsewhere.html'", u"");
    ASSERT_TRUE(PumpUntil([&] {
        return Log().find("a page tried to leave its host for asset://zarnbridge/elsewhere.html") != std::string::npos;
    }));
    // The host has a source, so this shows that the navigation was stopped before the engine was
    // asked.
    EXPECT_EQ(std::find(seenPaths_.begin(), seenPaths_.end(), "asset://zarnbridge/elsewhere.html"), seenPaths_.end());
    // A navigation away from the sources never reaches the address, and the page stays where it was.
    api_->executeJavascript(view_, Units("location.href='http://127.0.0.1:" + port + "/away'").c_str(), u"");
    ASSERT_TRUE(PumpUntil([&] {
        return Log().find("a page tried to leave its host for http://127.0.0.1:" + port + "/away") != std::string::npos;
    }));
    // The condition never holds, so this just pumps for 1.5 seconds and gives a late connection
    // time to show up.
    PumpUntil([&] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_FALSE(listener.SomeoneConnected());
    // A replaced document would have lost its outcomes array, so the old value proves that the
    // page is still there.
    EXPECT_EQ(EvaluateString("outcomes.filter(o=>o!=='-').join(' ')"), "after dialog") << "the page was replaced";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        EXPECT_NE(entry.path().filename(), "dropped.txt") << entry.path();
    }
    if (const char* home = getenv("HOME")) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home) / "Downloads" / "dropped.txt"));
    }
}

TEST_F(WebRuntime, ABrowserThatDiesLeavesACrashedViewAndNoProcesses) {
    pages_["asset://bl/index.html"] = "<!doctype html><p>menu</p>";
    Start(320, 240);
    Open("asset://bl/index.html");
    ASSERT_TRUE(PumpUntil([&] { return Loaded(); })) << LoadState();
    // Needed before the kill: with zero, the signal would go to the test's own process group.
    ASSERT_GT(browserProcess_, 0);
    // The negative id sends the signal to the whole group, so the browser's helpers die with it.
    ASSERT_EQ(kill(-browserProcess_, SIGKILL), 0);
    // The engine may see the crash in the view's state and close the view before it updates the core again: the
    // log tells of the loss all the same.
    const auto killed = Clock::now();
    // Waits without PumpUntil on purpose: the crash must show in the view's state with no update
    // of the core.
    while (!api_->isCrashed(view_) && Clock::now() - killed < kPatience)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(api_->isCrashed(view_));
    EXPECT_NE(Log().find("a view lost its page: "), std::string::npos) << Log();
    EXPECT_NE(api_->lastError(view_), 0);
    // Scripts and navigation fail by throwing, as the engine expects of them.
    EXPECT_ANY_THROW(api_->executeJavascriptWithResult(view_, u"1", u""));
    EXPECT_ANY_THROW(api_->executeJavascript(view_, u"1", u""));
    EXPECT_ANY_THROW(Open("asset://bl/index.html"));
    EXPECT_NE(Log().find("the browser has gone"), std::string::npos);
    // A new session starts a new browser.
    AweWebPreferences* preferences = api_->newWebPreferences();
    EXPECT_TRUE(api_->createWebSession(core_, Units(folder_.string()).c_str(), preferences));
    api_->deleteWebPreferences(preferences);
}

TEST_F(WebRuntime, AStillPageIsSentAgainWhenItsStreamStarts) {
    // The runtime starts a silent stream again, which helps only because the browser sends the page as it stands.
    pages_["asset://bl/index.html"] = "<!doctype html><html><body style='background:#123'>still</body></html>";
    Start(320, 240);
    Open("asset://bl/index.html");
    ASSERT_TRUE(PumpUntil([&] { return Loaded() && api_->viewSurface(view_); })) << LoadState();
    AweBitmapSurface* surface = api_->viewSurface(view_);
    // Leaves the surface marked dirty, so the caller clears the mark before it waits for another
    // frame.
    const auto framesWithin = [&](std::chrono::milliseconds limit) {
        return PumpUntil([&] { return api_->surfaceIsDirty(surface); }, limit);
    };
    ASSERT_TRUE(framesWithin(kPatience));
    constexpr auto kStill = std::chrono::milliseconds(1500);
    // Takes frames until 1.5 seconds pass without one. After that the page is known to be still,
    // and the mark is clear.
    do {
        api_->setSurfaceDirty(surface, false);
    } while (framesWithin(kStill));
    api_->pauseRendering(view_);
    api_->resumeRendering(view_);
    // Nothing on the page has changed, so a frame here can come only from starting the stream
    // again.
    EXPECT_TRUE(framesWithin(kStill));
}

}  // namespace
