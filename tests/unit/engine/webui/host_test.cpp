/*
 * Runs the web host against a recording backend instead of a browser and checks what reaches the
 * page, the renderer, the cvars and the console. The fixture puts its backend into the registry;
 * the tests then navigate, step the frame by hand, feed in events and count the scripts, keys and
 * copies that the backend recorded. Host state, client globals and the two provider overrides are
 * shared by the whole program, so teardown puts them back after a fixture test. Most fixture tests
 * show the start page first, because much of what the host sends needs a live, ready page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <vector>
#include "abi/common/keys.h"
#include "abi/steam/stat_names.h"
#include "base/text/format.h"
#include "base/text/text.h"

#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"
#include "engine/services/rotation/rotation.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/pack/web_pak.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/webui/page_backend.h"
#include "tools/datagen/formats/web_pak_writer.h"

/// The provider's friend record, when a test gives one; otherwise the provider answers.
std::function<int32_t(uint64_t, ZarnSteamFriend*)> friendDetails;
extern "C" int32_t __real__Z30SteamProvider_GetFriendDetailsmP15ZarnSteamFriend(uint64_t steamId,
                                                                                ZarnSteamFriend* record);
// The linker's wrap option sends calls of the plain symbol here and keeps the provider's own
// function reachable under the real name. Both names carry the mangled signature, so a change of
// the parameter types changes the symbol and these two declarations must follow it.
extern "C" int32_t __wrap__Z30SteamProvider_GetFriendDetailsmP15ZarnSteamFriend(uint64_t steamId,
                                                                                ZarnSteamFriend* record) {
    // An empty std::function tests false, so a test that gives no record still goes through the
    // provider.
    if (friendDetails) return friendDetails(steamId, record);
    return __real__Z30SteamProvider_GetFriendDetailsmP15ZarnSteamFriend(steamId, record);
}

/// The provider's capability bits, when a test gives them; otherwise the provider answers.
std::optional<uint64_t> steamCapabilities;
extern "C" bool __real__Z29SteamProvider_HasCapabilitiesm(uint64_t bits);
extern "C" bool __wrap__Z29SteamProvider_HasCapabilitiesm(uint64_t bits) {
    // Every requested bit must be present, not just one of them. An override of 0 is still an
    // override: it answers false for any non-zero request and does not fall through to the
    // provider.
    if (steamCapabilities) return (*steamCapabilities & bits) == bits;
    return __real__Z29SteamProvider_HasCapabilitiesm(bits);
}

namespace {

using namespace zarn::webui;

// One call of the renderer's upload entry, with its arguments as they came. The pixels are kept as
// a bare pointer and not copied, so tests compare the address and do not read through it later.
struct Upload {
    // The first pair is the size drawn on the screen, the second the size of the picture in
    // pixels; with a 1280 wide window and a 64 x 32 page they differ.
    int width, height, columns, rows;
    const uint8_t* pixels;
    bool changed;
};
// Lives at namespace scope because the upload lambda set in SetUp captures nothing. SetUp empties
// it, so no test sees the uploads of an earlier one.
std::vector<Upload> uploads;

// Gives each test a running engine core, a recording backend and the host's own state, with a 1280
// x 720 window.
class WebHost : public ::testing::Test {
protected:
    void SetUp() override {
        uploads.clear();
        clVideo.config.videoWidth = 1280;
        clVideo.config.videoHeight = 720;
        // Zero means no limit on the texture size, so the page size follows from the video mode
        // alone.
        clVideo.config.maxTextureSize = 0;
        clRenderer.RE_UploadWebUIImage = [](int, int, int width, int height, int columns, int rows,
                                            const uint8_t* pixels, bool changed) {
            uploads.push_back({width, height, columns, rows, pixels, changed});
        };
        CL_WebHost_RegisterSteamEvents();
        CL_WebHost_AddCommands();
        // Makes the recording backend the active one before any test navigates, so that starts,
        // stops and scripts land in its counters.
        CL_WebHost_InstallCandidate(CL_WebHost_ActiveBackend(), backend);
    }
    // The order matters: the host shuts down while the recording backend is still the active one,
    // and only then is the registry pointed elsewhere.
    void TearDown() override {
        friendDetails = nullptr;
        steamCapabilities.reset();
        CL_WebHost_Shutdown();
        CL_WebHost_RemoveCommands();
        // The recording backend is a member of the fixture and dies with it. The registry must
        // point at its built-in backend again by then, or it would keep a dangling pointer.
        CL_WebHost_ActiveBackend().active = &CL_WebHost_ActiveBackend().builtIn;
        clRenderer = {};
        clVideo = {};
    }

    /// The view has its size, as the frame asked, and no surface: it has drawn nothing yet.
    WebSurfaceExtent DrawNothingYet() {
        const WebSurfaceExtent wanted =
            CL_WebHost_SurfaceSizeForVideo(clVideo.config.videoWidth, clVideo.config.videoHeight);
        // Stores the size the frame would compute for this window, 1920 x 1080 at 1280 x 720, so
        // the view counts as already sized and only the surface is lacking.
        state.frame.lastRequestedWidth = wanted.width;
        state.frame.lastRequestedHeight = wanted.height;
        backend.live.surfaceWidth = backend.live.surfaceHeight = 0;
        return wanted;
    }

    /// Shows the start page, as the bootstrap does.
    void ShowPage() {
        // A failed ASSERT leaves only this helper, not the test that called it; a test that needs
        // the page for certain has to check the state itself.
        ASSERT_TRUE(CL_WebHost_Navigate("#", "test"));
        ASSERT_TRUE(CL_WebHost_PageReady());
    }

    // Declared first, so it is constructed before the backend and destroyed after it.
    TestCore core;
    RecordingBackend backend;
    // A reference to the host's own state, not a copy: tests read the host's results through it
    // and also force situations by writing to it.
    WebHostState& state = CL_WebHost_State();
};

// The expected page is 1080 high with the width taken from the video's aspect, then shrunk as a
// whole if a side passes the limit. For 2560 x 1080 with a limit of 2048 the width drops to 2048
// and the height to 1080 * 2048 / 2560 = 864. The limit holds for the height too: 1080 x 2160
// under 1024 gives 512 x 1024. A height of 0 has no aspect and falls back to 1920 x 1080.
TEST(WebHostSurface, FollowsTheVideoAspectWithinTheLargestTexture) {
    TestCore core;
    struct Case {
        int width, height, largest;
        int32_t expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {1280, 720, 0, 1920, 1080},    {2560, 1080, 2048, 2048, 864},  {800, 0, 0, 1920, 1080},
        {1080, 2160, 1024, 512, 1024}, {1920, 1080, 4096, 1920, 1080},
    };
    for (const Case& c : cases) {
        clVideo.config.maxTextureSize = c.largest;
        const WebSurfaceExtent size = CL_WebHost_SurfaceSizeForVideo(c.width, c.height);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.expectedHeight) << c.width << "x" << c.height;
    }
    // This test has no fixture to clean up after it, and the video configuration is global, so it
    // resets it by hand.
    clVideo = {};
}

// The pairs hold the ends of ranges as well as single keys: 145 to 159 become 112 to 126, a
// constant step of 33. Several engine keys may share one virtual key, as 13 and 169 do. Zero means
// no virtual key, which is the answer for the upper-case letter and for values outside the key
// range, such as -1 and 300.
TEST(WebHostKeys, TranslatesEngineKeysToVirtualKeys) {
    const std::pair<int, int> cases[] = {
        {'a', 65},   {'z', 90},  {'5', '5'}, {145, 112}, {159, 126}, {13, 13},   {169, 13},
        {'\'', 222}, {'[', 219}, {127, 8},   {128, 91},  {237, 91},  {132, 38},  {135, 39},
        {137, 17},   {144, 35},  {160, 103}, {168, 99},  {170, 96},  {174, 107}, {176, 106},
        {241, 44},   {243, 145}, {245, 93},  {181, 0},   {'A', 0},   {-1, 0},    {300, 0},
    };
    for (const auto& [key, virtualKey] : cases) EXPECT_EQ(CL_WebHost_VirtualKeyFor(key), virtualKey) << key;
}

// Leading hash signs, spaces and tabs are all dropped from the route before a single hash sign is
// put back. A route that is empty after this gives the bare address with no hash sign at all.
TEST_F(WebHost, BuildsTheStartUrlFromARoute) {
    char url[kWebRouteBytes];
    CL_WebHost_BuildStartUrl("## \t settings/video", url, sizeof(url));
    EXPECT_STREQ(url, "asset://bl/index.html#settings/video");
    CL_WebHost_BuildStartUrl("#", url, sizeof(url));
    EXPECT_STREQ(url, "asset://bl/index.html");
}

TEST_F(WebHost, NavigatesOnlyInsideThePack) {
    EXPECT_FALSE(CL_WebHost_Navigate("https://example.com/", "test"));
    EXPECT_FALSE(CL_WebHost_Navigate("file:///etc/passwd", "test"));
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI navigation is restricted to asset://bl/");
    // The address is checked before anything starts, so a refused navigation does not even launch
    // the backend.
    EXPECT_EQ(backend.starts, 0);

    // The route is stored in its cleaned form: the page's address gets one hash sign, while the
    // state keeps only "play".
    ASSERT_TRUE(CL_WebHost_Navigate("##  play", "test"));
    EXPECT_EQ(backend.starts, 1);
    ASSERT_EQ(backend.navigations.size(), 1u);
    EXPECT_EQ(backend.navigations[0], "asset://bl/index.html#play");
    EXPECT_STREQ(state.page.view.route, "play");
    EXPECT_TRUE(CL_WebHost_BrowserInteractive());

    // An address without a fragment empties the stored route, so the earlier "play" must not
    // linger.
    ASSERT_TRUE(CL_WebHost_Navigate("asset://bl/index.html", "test"));
    EXPECT_STREQ(state.page.view.route, "");
}

TEST_F(WebHost, TheFrameStopsTheBackendWhenTheHostIsSwitchedOff) {
    ShowPage();
    CL_WebHost_Frame();
    EXPECT_STREQ(Cvar_TextOf("web_browserActive"), "1");
    EXPECT_STREQ(Cvar_TextOf("ui_browserAwesomium"), "1");
    // Only the cvar changes here; the stop itself has to come from the next frame, which also
    // hides the page and rewrites the labels.
    Cvar_Store("cl_webuiEnable", "0");
    CL_WebHost_Frame();
    EXPECT_EQ(backend.stops, 1);
    EXPECT_FALSE(CL_WebHost_BackendRunning());
    EXPECT_FALSE(state.page.view.visible);
    EXPECT_STREQ(Cvar_TextOf("web_browserActive"), "0");
    EXPECT_STREQ(Cvar_TextOf("ui_browserAwesomiumPolicy"), "default-off");
    Cvar_Store("cl_webuiEnable", "1");
    CL_WebHost_Frame();
    // The count is still the one start made by ShowPage, so switching the host on again did not
    // relaunch the backend.
    EXPECT_EQ(backend.starts, 1) << "nothing starts until the menu is asked for";
}

TEST_F(WebHost, TheFrameStillReadsItsCvarsAfterTheCvarsRestart) {
    ShowPage();
    CL_WebHost_Frame();
    // Everything the host remembers about its cvars must survive this restart. If it went on
    // reading a record from before, it would not notice the 0 stored next and the backend would
    // keep running.
    Cvar_Restart();
    Cvar_Store("cl_webuiEnable", "0");
    CL_WebHost_Frame();
    EXPECT_EQ(backend.stops, 1);
    EXPECT_STREQ(Cvar_TextOf("ui_browserAwesomium"), "0");
    EXPECT_STREQ(Cvar_TextOf("ui_browserAwesomiumProvider"), "Unavailable");
}

TEST_F(WebHost, TheFramePutsBackALabelThatSomethingElseRewrote) {
    CL_WebHost_Frame();
    const char* labels[] = {"ui_onlineServicesMode", "ui_browserAwesomiumParityScope",
                            "ui_advertisementBridgeParityScope", "web_browserActive"};
    std::vector<std::string> published;
    // The texts are copied into strings because the next loop overwrites the cvars they come from.
    for (const char* label : labels) published.emplace_back(Cvar_TextOf(label));
    for (const char* label : labels) Cvar_Store(label, "rewritten");
    CL_WebHost_Frame();
    for (size_t index = 0; index < std::size(labels); ++index) {
        EXPECT_EQ(Cvar_TextOf(labels[index]), published[index]) << labels[index];
    }
}

/// Which web packs are mounted, as the pack's labels tell them apart.
enum PackState { kOverlayAndRetail, kOverlayOnly, kRetailOnly, kNoPack, kPackStateCount };

/// One resource-bridge label: the host's registration, the pack's description and texts, the host's status texts.
struct BridgeLabelCase {
    // The field order is also the order of the rows in the table below, which are filled by
    // position.
    const char* name;
    const char* defaultText;
    const char* hostDescription;
    const char* packDescription;
    // Indexed by PackState, so a new pack state needs its text at the same place in each row.
    std::array<const char*, kPackStateCount> packTexts;
    // The text after a frame in which the provider offers avatars; it replaces whatever the
    // mounted pack had written.
    const char* withAvatars;
    // The text after a frame without avatars, and also the one expected right after start-up. It
    // can therefore differ from defaultText at once: the policy label has the default
    // "webpak-unavailable" but already reads "Steamworks resource bridge unavailable".
    const char* withoutAvatars;
};

// Where the two last texts of a row are equal, as for the parity scope, the avatar capability
// makes no difference to that label. The default text is one per row because it must stay the same
// through mounting and frames; only description and current text change.
const BridgeLabelCase kBridgeLabelCases[] = {
    {"ui_resourceBridgeProvider",
     "Unavailable",
     "Read-only provider label for Brask Live UI resource and avatar requests.",
     "Read-only provider label for WebUI resource requests.",
     {"Zarn overlay + retail web.pak", "Zarn overlay + loose fallback", "Awesomium DataPak web.pak",
      "Loose filesystem fallback"},
     "Zarn-Steam",
     "Unavailable"},
    {"ui_resourceBridgePolicy",
     "webpak-unavailable",
     "Read-only policy label for Brask Live UI resource and avatar requests.",
     "Read-only policy label for WebUI resource requests.",
     {"zarn-overlay-retail-fallback", "zarn-overlay-retail-fallback", "retail-assets-external", "webpak-unavailable"},
     "avatar-provider",
     "Steamworks resource bridge unavailable"},
    {"ui_resourceBridgeParityScope",
     "retail web.pak resource bridge",
     "Read-only parity scope for Brask Live UI resource requests.",
     "Read-only parity scope for WebUI resource requests.",
     {"Zarn settings overlay with retail asset fallback", "Zarn settings overlay with retail asset fallback",
      "retail web.pak resource bridge", "retail web.pak resource bridge"},
     "retail Steam resource and avatar bridge",
     "retail Steam resource and avatar bridge"},
    {"ui_resourceBridgeParityReason",
     "external retail assets only",
     "Read-only parity note for Brask Live UI resource requests.",
     "Read-only parity note for WebUI resource requests.",
     {"project-owned overrides mounted over external retail web.pak",
      "Zarn overrides mounted; external retail web.pak not found", "external retail web.pak mounted",
      "external retail web.pak not found"},
     "Steam avatar PNG data source and renderer bridge active; non-avatar SteamDataSource resources remain "
     "unavailable",
     "external Steam avatar provider is disabled or unavailable"},
    {"ui_resourceBridgeSteamDataSourceSubset",
     "small medium and large avatars",
     "Read-only supported SteamDataSource subset for Brask Live UI resources.",
     "Read-only reconstructed scope for WebUI SteamDataSource requests.",
     {"avatar-only SteamDataSource", "avatar-only SteamDataSource", "avatar-only SteamDataSource",
      "avatar-only SteamDataSource"},
     "small medium and large avatars",
     "none"},
    {"ui_resourceBridgeSteamDataSourceNativeGap",
     "missing non-avatar SteamDataSource owner",
     "Read-only native gap for Brask Live UI resource requests.",
     "Read-only native-owner gap for WebUI SteamDataSource requests.",
     {"missing non-avatar SteamDataSource owner", "missing non-avatar SteamDataSource owner",
      "missing non-avatar SteamDataSource owner", "missing non-avatar SteamDataSource owner"},
     "non-avatar SteamDataSource resources are unavailable",
     "SteamDataSource and avatar callbacks are unavailable"},
    {"ui_resourceBridgeSteamDataSourceFallbackOwner",
     "Awesomium Steam DataSource and renderer shader registry",
     "Read-only fallback owner for non-URI UI shader requests.",
     "Read-only fallback owner for WebUI SteamDataSource requests outside the native subset.",
     {"BLResourceInterceptor launcher/web fallback", "BLResourceInterceptor launcher/web fallback",
      "BLResourceInterceptor launcher/web fallback", "BLResourceInterceptor launcher/web fallback"},
     "Awesomium Steam DataSource and renderer shader registry",
     "Awesomium Steam DataSource and renderer shader registry"},
};

/// Puts the pack file in the home folder, or takes it away.
void PlacePack(const std::string& root, const char* file, bool present) {
    const std::filesystem::path path = std::filesystem::path(root) / file;
    if (!present) {
        // Removing a file that is not there only returns false, so the caller may ask for absence
        // without knowing the earlier state.
        std::filesystem::remove(path);
        return;
    }
    datagen::FileSet files;
    // The pack needs only one entry to be a real pack; its content is the pack's own file name,
    // which keeps the two packs different.
    files.AddText("index.html", file);
    const datagen::Bytes bytes = datagen::WriteWebPak(files);
    // The temporary stream closes at the end of this statement, so the whole pack is on disk
    // before the caller mounts it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

/// Checks every label's registration and text; `description` picks the host's or the pack's.
void ExpectBridgeLabels(const char* BridgeLabelCase::*description,
                        const std::function<const char*(const BridgeLabelCase&)>& text, const std::string& when) {
    for (const BridgeLabelCase& label : kBridgeLabelCases) {
        const CvarRecord* cvar = Cvar_Find(label.name);
        // Stops here for an unregistered label, since the lines below read through the pointer.
        ASSERT_NE(cvar, nullptr) << label.name;
        // The bit that tells a changed text from the default is masked out, because it comes and
        // goes with the texts under test. What remains must be read-only and nothing else.
        EXPECT_EQ(Cvar_FlagsOf(label.name) & ~kCvarDiffersFromDefault, kCvarReadOnly) << label.name << when;
        EXPECT_STREQ(cvar->defaultText, label.defaultText) << label.name << when;
        EXPECT_STREQ(cvar->description, label.*description) << label.name << when;
        EXPECT_STREQ(cvar->text, text(label)) << label.name << when;
    }
}

TEST_F(WebHost, TheResourceBridgeLabelsSayWhatThePackMountedUntilTheFrameSaysWhatSteamOffers) {
    // A pointer to a data member can be called through std::function with the object as its
    // argument, so the column itself serves as the text getter.
    ExpectBridgeLabels(&BridgeLabelCase::hostDescription, &BridgeLabelCase::withoutAvatars, " at start");
    // Listed in the order of PackState, overlay first in each pair; the loop index is used both
    // here and in packTexts.
    const std::pair<bool, bool> overlayAndRetail[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // This index hides the fixture's member of the same name inside the loop.
    for (int state = 0; state < kPackStateCount; ++state) {
        const std::string when = " with packs " + std::to_string(state);
        PlacePack(core.Root(), "zarn-web.pak", overlayAndRetail[state].first);
        PlacePack(core.Root(), "web.pak", overlayAndRetail[state].second);
        // Mounting again replaces the labels of the previous round, including the avatar texts its
        // frame left behind, so each round starts from what its own packs say.
        CL_WebHost_MountWebPak();
        ExpectBridgeLabels(
            &BridgeLabelCase::packDescription, [state](const BridgeLabelCase& label) { return label.packTexts[state]; },
            when);

        // Alternates instead of trying all eight combinations: states 0 and 2 get avatars, 1 and 3
        // do not. Each frame thus has to flip the capability texts of the one before.
        const bool avatars = state % 2 == 0;
        steamCapabilities = avatars ? ZARN_STEAM_CAP_AVATARS : 0;
        CL_WebHost_Frame();
        // The frame changes the texts only; the descriptions are still those the pack registered.
        ExpectBridgeLabels(&BridgeLabelCase::packDescription,
                           avatars ? &BridgeLabelCase::withAvatars : &BridgeLabelCase::withoutAvatars,
                           when + (avatars ? " and avatars" : " and no avatars"));
    }
    CL_WebHost_UnmountWebPak();
}

// Queries and refreshes end by the client's clock, which the test moves by hand, so the frame must
// check them even when it has no page to serve. At 5000 ms the detail query ends; the further
// 10000 ms bring the total to 15000 and end the refresh.
TEST_F(WebHost, TheServerBrowserKeepsTimeWhenThePageIsGone) {
    constexpr int kLocalMode = 1, kQueryMs = 5000, kRefreshMs = 15000;
    ShowPage();
    CL_WebHost_RefreshServers(kLocalMode);
    CL_WebHost_QueryServerDetails("10.0.0.2\n27960");
    backend.live.viewAlive = false;
    clStatic.realTime += kQueryMs;
    CL_WebHost_Frame();
    EXPECT_FALSE(state.details.active) << "a lost view still ends the query";
    clStatic.realTime += kRefreshMs - kQueryMs;
    CL_WebHost_Frame();
    EXPECT_FALSE(state.refresh.running) << "and the refresh";

    // The second way to have no page: here the host itself is off, and the query still has to end
    // after its 5000 ms.
    Cvar_Store("cl_webuiEnable", "0");
    CL_WebHost_QueryServerDetails("10.0.0.2\n27960");
    clStatic.realTime += kQueryMs;
    CL_WebHost_Frame();
    EXPECT_FALSE(state.details.active) << "so does a host that is switched off";
}

TEST_F(WebHost, ARefusedZoomIsTriedAgainEveryFrame) {
    ShowPage();
    CL_WebHost_Frame();
    EXPECT_STREQ(Cvar_TextOf("ui_browserAwesomiumProvider"), "Recording");
    backend.zoomResult = {WebBackendCode::kInvalidRequest, "no"};
    Cvar_Store("web_zoom", "150");
    // Counted from here, because showing the page and the first frame may already have set a zoom.
    const int before = backend.zooms;
    CL_WebHost_Frame();
    CL_WebHost_Frame();
    EXPECT_EQ(backend.zooms - before, 2);
    backend.zoomResult = {};
    CL_WebHost_Frame();
    CL_WebHost_Frame();
    // Two refused attempts and one accepted make 3; the fourth frame adds none, so the value is
    // remembered only once the backend has taken it.
    EXPECT_EQ(backend.zooms - before, 3) << "an accepted zoom is not sent again";
}

TEST_F(WebHost, TheFrameInjectsTheBridgeOnceAndRetriesEveryThirtyFrames) {
    ShowPage();
    CL_WebHost_Frame();
    EXPECT_TRUE(state.page.delivery.bridgeInjected);
    EXPECT_EQ(backend.ScriptsWith("__blr_bz_instance_ready"), 1);
    EXPECT_EQ(backend.ScriptsWith("web.object.ready"), 1);
    EXPECT_EQ(backend.ScriptsWith("window.__blr_set_native_state({pakPresent"), 1);
    // Taken after the first frame, so that only the retries of the next 30 frames are measured.
    const int retries = backend.ScriptsWith("if(window.__zarn_retry_bz_bridge){window.__zarn_retry_bz_bridge();}})();");
    // Any 30 consecutive frames contain exactly one multiple of 30, so one retry is due wherever
    // the frame counter stands.
    for (int frame = 0; frame < 30; ++frame) CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("__blr_bz_instance_ready"), 1);
    EXPECT_EQ(backend.ScriptsWith("if(window.__zarn_retry_bz_bridge){window.__zarn_retry_bz_bridge();}})();"),
              retries + 1);
    EXPECT_EQ(backend.ScriptsWith("window.__blr_set_native_state({pakPresent"), 1)
        << "an unchanged state is not sent again";

    // Pausing and showing the page again must clear the injected mark, or the page shown anew
    // would be left without its bridge.
    CL_WebHost_PauseBrowser();
    ShowPage();
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("__blr_bz_instance_ready"), 2) << "a page shown again gets the bridge again";
}

/// The sizes of the page buffers asked for since the last reset, and the request (counted from 1) to refuse.
struct TextRequests {
    // Static, because the refusal hook is given a function without an object; a test clears the
    // list before it installs the hook.
    static inline std::vector<size_t> sizes;
    static inline size_t refused = 0;

    // The size is recorded before the comparison, so the first request already sees a list of 1.
    // With refused at 0 nothing is refused, since the list is not empty at that point.
    static bool Refuse(size_t bytes) {
        sizes.push_back(bytes);
        return sizes.size() == refused;
    }
};

// Refuses each of the injection's four buffers in turn. A refusal must end the attempt with an
// error, run no script and leave the bridge marked as not injected, so that the frame can repeat
// it from the start.
TEST_F(WebHost, AFullInjectionWithoutMemoryForOneOfItsBuffersFailsAndTriesAgain) {
    core.AddFile("scripts/factories.txt", R"([{"id": "a", "title": "A", "basegt": "ffa", "cvars": {}}])");
    Rotation_EnsureLoaded();
    // Reloads after the factory file was added, so the catalogue holds that file even if something
    // had loaded it before.
    Rotation_ReloadAll();
    const size_t factoryList = static_cast<size_t>(Rotation_FactoryListJsonSize());
    // An empty catalogue takes 3 bytes, the two braces and the terminator; anything larger proves
    // that the factory was read.
    ASSERT_GT(factoryList, 3u);
    ShowPage();
    struct Case {
        const char* buffer;
        size_t request;
        size_t bytes;  ///< 0: sized from the texts it carries.
    };
    const Case cases[] = {
        {"snapshot", 1, kWebSnapshotBytes},
        {"factory list", 2, factoryList},
        {"friend list", 3, kFriendListBytes},
        {"composed script", 4, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.buffer);
        TextRequests::sizes.clear();
        TextRequests::refused = test.request;
        CL_WebHost_SetTextRefusal(TextRequests::Refuse);
        const size_t scripts = backend.scripts.size();
        EXPECT_FALSE(CL_WebHost_InjectBridge(false));
        // The hook is taken out before the checks, so that a failure below cannot leave the host
        // refusing memory.
        CL_WebHost_SetTextRefusal(nullptr);
        // Refusing request n must leave exactly n entries: the earlier buffers were granted and
        // the later ones were not asked for.
        ASSERT_EQ(TextRequests::sizes.size(), test.request) << "nothing more is asked after a refusal";
        if (test.bytes) {
            EXPECT_EQ(TextRequests::sizes.back(), test.bytes);
        }
        EXPECT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kResourceFailed);
        EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI bridge reinjection allocation failed.");
        EXPECT_EQ(backend.scripts.size(), scripts) << "nothing ran in the page";
        EXPECT_FALSE(state.page.delivery.bridgeInjected);
    }
    // The list still holds the last case, in which the composed script was the buffer refused.
    EXPECT_GT(TextRequests::sizes.back(), kWebSnapshotBytes) << "the script has room for the bridge and its data";
    CL_WebHost_Frame();
    EXPECT_TRUE(state.page.delivery.bridgeInjected) << "the next frame tries again";
    EXPECT_EQ(backend.ScriptsWith("__blr_set_native_factories(JSON.parse('{\"a\":"), 1);
}

TEST_F(WebHost, TheDeliveriesWithoutMemoryForTheirListsAreTriedAgain) {
    ShowPage();
    CL_WebHost_Frame();
    ASSERT_TRUE(state.page.delivery.bridgeInjected);
    // Marks both configuration and state as out of date, so that the sync below has something to
    // deliver and needs its buffers.
    CL_WebHost_InvalidateNativeConfig();
    CL_WebHost_InvalidateNativeState();
    CL_WebHost_SetTextRefusal([](size_t) { return true; });
    CL_WebHost_SyncNativeData(false);
    CL_WebHost_SetTextRefusal(nullptr);
    EXPECT_FALSE(state.page.delivery.configDelivered);
    EXPECT_FALSE(state.page.delivery.friendsDelivered);
    // A delivery without memory is put off by 30 frames from the current one, not tried in each
    // frame.
    EXPECT_EQ(state.page.delivery.configRetryFrame, state.frame.frameCounter + 30);
    EXPECT_EQ(state.page.delivery.friendsRetryFrame, state.frame.frameCounter + 30);
}

TEST_F(WebHost, AStylesheetWithoutMemoryForItsScriptIsNotInjected) {
    // Loose files of the menus, beside the packs.
    const std::filesystem::path web = std::filesystem::path(core.Root()) / "web";
    std::filesystem::create_directories(web / "css");
    std::ofstream(web / "zarn-settings.js") << "window.zarnSettings=1;";
    std::ofstream(web / "css" / "zarn-settings.css") << "a{color:\"red\"}";
    ShowPage();
    // The escaped stylesheet, then the script that carries it.
    const size_t stylesheet = 14;
    // Worst-case sizes: each of the 14 bytes may escape to two and one more is for the terminator,
    // which gives 29; the script around it gets 512 bytes extra, which gives 540.
    const std::vector<size_t> buffers = {2 * stylesheet + 1, 2 * stylesheet + 512};
    for (const size_t refused : {1u, 2u}) {
        TextRequests::sizes.clear();
        TextRequests::refused = refused;
        CL_WebHost_SetTextRefusal(TextRequests::Refuse);
        EXPECT_FALSE(CL_WebHost_InjectSettingsScript());
        CL_WebHost_SetTextRefusal(nullptr);
        // Both sizes appear in both rounds, so the second buffer is asked for even when the first
        // was refused.
        EXPECT_EQ(TextRequests::sizes, buffers);
    }
    // With no room for the stylesheet the settings script must not run either; the two go in
    // together or not at all.
    EXPECT_TRUE(backend.evaluations.empty() && backend.ScriptsWith("window.zarnSettings=1;") == 0);
    EXPECT_TRUE(CL_WebHost_InjectSettingsScript());
    ASSERT_EQ(backend.evaluations.size(), 1u);
    // The quotes inside the stylesheet arrive escaped, so they do not end the script string that
    // carries it.
    EXPECT_TRUE(backend.evaluations[0].ends_with("s.textContent=\"a{color:\\\"red\\\"}\";return 1;})()"))
        << backend.evaluations[0];
    EXPECT_EQ(backend.ScriptsWith("window.zarnSettings=1;"), 1);
}

TEST_F(WebHost, ARestartedHostHasNoErrorOfTheLastRun) {
    EXPECT_FALSE(CL_WebHost_Navigate("https://example.com/", "test"));
    ASSERT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kInvalidRequest);
    // The fixture's teardown shuts the host down once more after this, so a second shutdown has to
    // be harmless.
    CL_WebHost_Shutdown();
    CL_WebHost_RegisterSteamEvents();
    EXPECT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kSuccess);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "");
}

// The bridge goes in before the page has drawn, but events wait for a surface. Once there is one,
// whatever first sends an event must deliver the waiting ones ahead of it, so the page sees them
// in the order they happened.
TEST_F(WebHost, APageThatHasDrawnNothingGetsWhatItMissedOnceItHasAndBeforeAnythingNewer) {
    ShowPage();
    const WebSurfaceExtent wanted = DrawNothingYet();
    CL_WebHost_Frame();
    ASSERT_TRUE(state.page.delivery.bridgeInjected);
    EXPECT_EQ(backend.ScriptsWith("web.object.ready"), 0) << "the page cannot take events before it draws";
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("web.object.ready"), 0);

    backend.live.surfaceWidth = wanted.width;
    backend.live.surfaceHeight = wanted.height;
    // A result above 0 means the event was delivered; here no frame has run since the surface
    // appeared, so the queueing itself has to trigger the replay.
    EXPECT_GT(CL_WebHost_QueueEvent("later", nullptr), 0);
    // Finds the first script with the given text, or the end of the list, so two results can be
    // compared as positions in time.
    const auto at = [&](const char* name) {
        return std::ranges::find_if(backend.scripts,
                                    [&](const std::string& script) { return script.find(name) != std::string::npos; });
    };
    ASSERT_NE(at("web.object.ready"), backend.scripts.end());
    // This comparison would also hold if the newer event had not been sent, since the end lies
    // after everything; the count at the end of the test rules that out.
    EXPECT_LT(at("web.object.ready"), at("\"later\""));
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("web.object.ready"), 1);
    EXPECT_EQ(backend.ScriptsWith("\"later\""), 1);
}

TEST_F(WebHost, APageThatDrawsLaterGetsWhatItMissedInTheNextFrame) {
    ShowPage();
    const WebSurfaceExtent wanted = DrawNothingYet();
    CL_WebHost_Frame();
    backend.live.surfaceWidth = wanted.width;
    backend.live.surfaceHeight = wanted.height;
    CL_WebHost_Frame();
    // One more frame than needed, to show that the replay is not repeated.
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("web.object.ready"), 1);
}

TEST_F(WebHost, ThePreloadCarriesNoServerPassword) {
    Cvar_Store("g_password", "hunter2");
    Cvar_Store("sv_hostname", "Brindle");
    ShowPage();
    // Proves that server cvars do reach the preload, so the absence of the password below is a
    // choice by name and not an empty table.
    EXPECT_NE(backend.preload.find("\"sv_hostname\":\"Brindle\""), std::string::npos);
    EXPECT_EQ(backend.preload.find("hunter2"), std::string::npos);
    EXPECT_EQ(backend.preload.find("g_password"), std::string::npos);
    EXPECT_LT(backend.preload.size(), 16384u);
}

TEST_F(WebHost, ThePreloadStaysWholeWithALongNameAndAFullTable) {
    // Quotes escape to two bytes each: the name fills its escape twice and the table nearly fills its own.
    Cvar_Store("name", std::string(255, '"').c_str());
    // Together 900 quotes, which escape to 1800 bytes. The name's 255 quotes become 510 more each
    // time it appears.
    const std::pair<const char*, size_t> longCvars[] = {
        {"sv_hostname", 240}, {"teamsize", 240}, {"bot_minplayers", 240}, {"sv_serverType", 180}};
    for (const auto& [cvar, quotes] : longCvars) Cvar_Store(cvar, std::string(quotes, '"').c_str());
    ShowPage();
    // The last entry with both closing braces shows that the table was written to its end and not
    // cut by the long values.
    EXPECT_NE(backend.preload.find("\"sv_mapPoolFile\":\"mappool.txt\"}}"), std::string::npos);
}

TEST_F(WebHost, TheCompositorCopiesOnlyWhatChanged) {
    ShowPage();
    backend.live.surfaceDirty = true;
    // Three composites and one dirty surface: the first copies the pixels, the others hand the
    // renderer the same kept buffer with the changed flag off.
    CL_WebHost_CompositeSurface();
    CL_WebHost_CompositeSurface();
    CL_WebHost_CompositeSurface();
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(backend.copies, 1);
    EXPECT_TRUE(uploads[0].changed);
    EXPECT_FALSE(uploads[1].changed);
    EXPECT_EQ(uploads[1].pixels, uploads[0].pixels);
    // The picture is stretched over the 1280 wide window but keeps the page's own 64 x 32 pixels.
    EXPECT_EQ(uploads[0].width, 1280);
    EXPECT_EQ(uploads[0].columns, 64);
    EXPECT_EQ(uploads[0].rows, 32);

    backend.live.surfaceWidth = 0;
    CL_WebHost_CompositeSurface();
    EXPECT_EQ(uploads.size(), 3u) << "no surface, nothing drawn";
    clRenderer.RE_UploadWebUIImage = nullptr;
    backend.live.surfaceWidth = 64;
    EXPECT_FALSE(CL_WebHost_SurfaceReady()) << "without the renderer's entry there is nothing to draw on";
}

TEST_F(WebHost, ASurfaceTooLargeForTheZoneIsNotDrawn) {
    ShowPage();
    backend.live.surfaceWidth = backend.live.surfaceHeight = 8192;
    // The premise of the test: at four bytes a pixel this surface takes 268435456 bytes, more than
    // the zone has left. If the zone grew past that, the size here would have to grow too.
    ASSERT_GT(size_t{8192} * 8192 * 4, Z_AvailableMemory());
    CL_WebHost_CompositeSurface();
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kResourceFailed);
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI compositor surface allocation failed.");
}

TEST_F(WebHost, DumpsTheSurfaceAsATopFirstPicture) {
    // Without a composited surface the command must leave no file at all.
    Cmd_ExecuteLine("web_dumpSurface");
    EXPECT_FALSE(core.ReadFile("screenshots/webui-surface.tga"));
    ShowPage();
    backend.live.surfaceDirty = true;
    CL_WebHost_CompositeSurface();
    Cmd_ExecuteLine("web_dumpSurface");
    const auto file = core.ReadFile("screenshots/webui-surface.tga");
    ASSERT_TRUE(file);
    // A TGA header of 18 bytes and three bytes for each of 64 x 32 pixels, 6162 in all.
    ASSERT_EQ(file->size(), 18u + 3u * 64u * 32u);
    // Header fields of the TGA format: type 2 is uncompressed true colour, bytes 12 and 14 hold
    // the low bytes of width and height, byte 16 the bits per pixel, and 0x20 in byte 17 puts the
    // first row at the top.
    EXPECT_EQ((*file)[2], 2);
    EXPECT_EQ(static_cast<uint8_t>((*file)[12]), 64);
    EXPECT_EQ(static_cast<uint8_t>((*file)[14]), 32);
    EXPECT_EQ((*file)[16], 24);
    EXPECT_EQ((*file)[17], 0x20);
    // TGA stores blue, green, red, so a page pixel of red 10, green 20, blue 30 reads 30, 20, 10
    // in the file.
    EXPECT_EQ((*file)[18], 30) << "blue first";
    EXPECT_EQ((*file)[19], 20);
    EXPECT_EQ((*file)[20], 10);
}

TEST_F(WebHost, ACaptureThatCannotBeWrittenIsNotReportedAsWritten) {
    ShowPage();
    backend.live.surfaceDirty = true;
    CL_WebHost_CompositeSurface();
    // A plain file takes the folder's name, so the capture can neither create the folder nor open
    // a file in it.
    core.AddFile("screenshots", "a file where the folder would be");
    // Drops what was printed so far, so the comparison covers the command's output alone.
    core.TakeOutput();
    Cmd_ExecuteLine("web_dumpSurface");
    EXPECT_EQ(core.TakeOutput(), "Failed to open screenshots/webui-surface.tga\n");
}

TEST_F(WebHost, ViewCommandsSayWhyTheyDidNothing) {
    core.Run("set developer 1");
    // No page has been shown yet, so no backend runs; the same commands behave differently after
    // ShowPage.
    EXPECT_EQ(core.Run("web_clearCache"),
              "^5web_clearCache ignored: Awesomium/WebUI runtime backend is unavailable.\n");
    EXPECT_EQ(core.Run("web_stopRefresh"),
              "^5web_stopRefresh ignored: Awesomium/WebUI runtime backend is unavailable.\n");
    ShowPage();
    EXPECT_EQ(core.Run("web_clearCache; web_reload"), "") << "a successful call prints nothing";
    EXPECT_EQ(core.Run("web_stopRefresh"), "^5web_stopRefresh ignored for the live WebUI document.\n");
    // A crashed view is found when the command calls the backend, and the failure is both printed
    // and kept as the last error.
    backend.live.crashed = true;
    EXPECT_EQ(core.Run("web_reload"), "^5web_reload failed: WebUI browser view is no longer available\n");
    EXPECT_EQ(CL_WebHost_LastWebError().code, WebBackendCode::kCrashed);
}

TEST_F(WebHost, RefusesACaptureThatTheZoneCannotHold) {
    ShowPage();
    backend.live.surfaceDirty = true;
    CL_WebHost_CompositeSurface();
    const size_t capture = 18 + 3 * 64 * 32;
    // Leaves at most 6161 bytes free, one fewer than the capture needs. The pointer gives the
    // block back at the end of the test, before the fixture takes the core down.
    const std::unique_ptr<uint8_t, ZoneDeleter> filler(
        static_cast<uint8_t*>(Z_TagMalloc(Z_AvailableMemory() - capture + 1, kZoneGeneral)));
    core.TakeOutput();
    // No engine error may be raised: the command has to notice the lack of memory itself and print
    // a message.
    EXPECT_EQ(RaisedError([] { Cmd_ExecuteLine("web_dumpSurface"); }), std::nullopt);
    EXPECT_EQ(core.TakeOutput(), "Could not allocate the WebUI surface capture.\n");
    EXPECT_FALSE(core.ReadFile("screenshots/webui-surface.tga"));
}

TEST_F(WebHost, SendsCharactersAsUtf16Units) {
    ShowPage();
    // Characters beyond 0xFFFF go out as a surrogate pair. 0x1F600 less 0x10000 is 0xF600; its
    // upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    CL_WebHost_ForwardChar(0x1F600);
    CL_WebHost_ForwardChar(0xE9);
    // Half of a surrogate pair is no character by itself and is dropped, which is why three keys
    // arrive and not four.
    CL_WebHost_ForwardChar(0xD800);
    ASSERT_EQ(backend.keys.size(), 3u);
    EXPECT_EQ(backend.keys[0].code, 0xD83Du);
    EXPECT_EQ(backend.keys[1].code, 0xDE00u);
    EXPECT_EQ(backend.keys[2].code, 0xE9u);
    EXPECT_EQ(backend.keys[2].type, WebKeyEventType::kCharacter);
}

TEST_F(WebHost, ThePointerLandsOnThePageEvenAtTheWindowsFarEdge) {
    ShowPage();
    // The window is 1280 x 720 and the page 64 x 32: the last column and row of the window are the page's last.
    const std::array<std::array<int, 4>, 4> cases = {{
        {640, 360, 32, 16},
        {1279, 719, 63, 31},
        {5000, 5000, 63, 31},
        {-10, -10, 0, 0},
    }};
    for (const auto& [windowX, windowY, pageX, pageY] : cases) {
        CL_WebHost_ForwardPointer(windowX, windowY);
        int x, y;
        ASSERT_TRUE(CL_WebHost_GetCursorPosition(x, y));
        EXPECT_EQ(x, pageX) << windowX;
        EXPECT_EQ(y, pageY) << windowY;
    }
}

TEST_F(WebHost, AKeyCaptureTakesTheNextReleaseAndBlocksPausing) {
    ShowPage();
    // Set directly in the state, in place of a request from the page.
    state.page.keyCapture.active = true;
    CL_WebHost_PauseBrowser();
    EXPECT_TRUE(state.page.view.visible) << "a key capture blocks pausing";
    CL_WebHost_ForwardKey('q', true);
    // The press before was swallowed without ending the capture; this release ends it and reports
    // the key once. Neither may reach the page as a normal key.
    CL_WebHost_ForwardKey('q', false);
    EXPECT_TRUE(backend.keys.empty());
    EXPECT_FALSE(CL_WebHost_KeyCaptureActive());
    EXPECT_EQ(backend.ScriptsWith("game.key"), 1);
    CL_WebHost_PauseBrowser();
    EXPECT_FALSE(state.page.view.visible);
}

TEST_F(WebHost, AKeyboardCaptureEndsOnAnyReleaseAndAMouseCaptureOnlyOnItsOwn) {
    ShowPage();
    state.page.keyCapture.active = true;
    CL_WebHost_ForwardKey('w', false);
    EXPECT_FALSE(CL_WebHost_KeyCaptureActive()) << "a key held down before the capture ends it";
    // The id is the engine key number, 119 for 'w'. The backslashes are there because the JSON
    // travels inside a script string.
    EXPECT_EQ(backend.ScriptsWith("\\\"id\\\":119"), 1);
    state.page.keyCapture.active = true;
    EXPECT_TRUE(CL_WebHost_KeyCapture(kKeyMouse1, true));
    // A result of false says that the capture did not take the key. The release of another mouse
    // button neither ends the capture nor is reported.
    EXPECT_FALSE(CL_WebHost_KeyCapture(kKeyMouse2, false));
    EXPECT_TRUE(CL_WebHost_KeyCaptureActive());
    EXPECT_TRUE(CL_WebHost_KeyCapture(kKeyMouse1, false));
    EXPECT_FALSE(CL_WebHost_KeyCaptureActive());
    EXPECT_EQ(backend.ScriptsWith("game.key"), 2);
    EXPECT_TRUE(backend.keys.empty());
}

TEST_F(WebHost, TheRingGivesAPageWhatItMissed) {
    // Zero means not delivered; the event still enters the ring and takes number 1, to be replayed
    // once there is a page.
    EXPECT_EQ(CL_WebHost_QueueEvent("early", "{\"n\":1}"), 0);
    // An event without a name is turned away before it takes a number, otherwise the counts below
    // would be one higher.
    EXPECT_EQ(CL_WebHost_QueueEvent("", "x"), 0);
    // With the early event that makes 41. The ring keeps 32 of them, numbers 10 to 41, so the
    // early one has been overwritten and only fillers are replayed.
    for (int i = 0; i < 40; ++i) CL_WebHost_QueueEvent("filler", nullptr);
    ShowPage();
    EXPECT_EQ(backend.ScriptsWith("\"early\""), 0) << "the first event fell out of the ring";
    CL_WebHost_ReplayMissedEvents();
    EXPECT_EQ(backend.ScriptsWith("\"filler\""), 32);
    EXPECT_EQ(state.events.lastDeliveredEventId, 41u);
    CL_WebHost_ReplayMissedEvents();
    EXPECT_EQ(backend.ScriptsWith("\"filler\""), 32) << "nothing is replayed twice";
    // A delivered event returns its own number, and numbering goes on from 41.
    EXPECT_EQ(CL_WebHost_QueueEvent("late", nullptr), 42);
}

TEST_F(WebHost, ACvarChangeReachesThePageWholeAtTheLongestNameAndValue) {
    ShowPage();
    // Quotes escape to two bytes each, so both parts fill their escape buffers.
    const std::string name(500, 'n');
    const std::string value(255, '"');
    CL_WebHost_SendNativeCvar(name.c_str(), value.c_str());
    ASSERT_FALSE(backend.scripts.empty());
    const std::string& script = backend.scripts.back();
    EXPECT_NE(script.find(name), std::string::npos);
    // Only a script that was not cut still has its closing brackets, so the ending is what proves
    // that 500 bytes of name and 510 bytes of escaped value fit.
    EXPECT_TRUE(script.ends_with("\");}})();")) << "the script must not be cut: " << script.size() << " bytes";
}

TEST_F(WebHost, RawEventsNeedAPlainName) {
    ShowPage();
    // The name is pasted between single quotes in the script, so one that contains a quote could
    // end the string and run as code. It must be refused as a whole.
    EXPECT_FALSE(CL_WebHost_PublishRawJson("a');alert(1);('", "{}"));
    EXPECT_FALSE(CL_WebHost_PublishRawJson("web.ugc.results", ""));
    EXPECT_TRUE(CL_WebHost_PublishRawJson("web.ugc.results", "[1]"));
    EXPECT_EQ(backend.ScriptsWith("window.EnginePublish('web.ugc.results',d)"), 1);
}

// The server awards every achievement by the names of one table; the page must find each of them under its name.
TEST_F(WebHost, TheStatsDocumentNamesEveryAchievementAsTheServerAwardsIt) {
    ShowPage();
    // The number in id1 becomes part of the event's name, as the next check shows.
    const ZarnSteamEvent event{.size = sizeof(ZarnSteamEvent), .type = ZARN_STEAM_EVENT_STATS_RECEIVED, .id1 = 42};
    CL_WebHost_PublishUserStats(event);
    ASSERT_EQ(backend.ScriptsWith("window.EnginePublish('users.stats.42.received',d)"), 1);
    for (const char* name : kSteamAchievementNames) {
        EXPECT_EQ(backend.ScriptsWith(B_FormatTemp("\"%s\":{\"ID\":\"%s\"", name, name)), 1) << name;
    }
    // A gap in the table of names would appear in the document as an empty key.
    EXPECT_EQ(backend.ScriptsWith("\"\":{"), 0) << "an achievement without a name";
}

TEST_F(WebHost, AnEmptyFactoryCatalogueEmptiesThePageFactories) {
    // No factory file: the rotation's catalogue is empty, and the page must not keep offering its placeholder.
    Rotation_EnsureLoaded();
    Rotation_ReloadAll();
    // Two braces and the terminator: the catalogue is loaded and holds nothing.
    ASSERT_EQ(Rotation_FactoryListJsonSize(), 3);
    ShowPage();
    CL_WebHost_Frame();
    ASSERT_TRUE(state.page.delivery.bridgeInjected);
    EXPECT_EQ(backend.ScriptsWith("__blr_set_native_factories(JSON.parse('{}'));"), 1);
    EXPECT_TRUE(state.page.delivery.factoriesDelivered);
    EXPECT_GE(backend.ScriptsWith("__blr_commit_native_factories&&"), 1);
}

TEST_F(WebHost, DeliversLargeFactoriesInPieces) {
    ShowPage();
    // Each value is 5009 bytes long, and the three go out as three separate pieces that the page
    // puts together.
    const std::string value = "{\"id\":\"" + std::string(5000, 'f') + "\"}";
    const std::string object = "{\"a\":" + value + ",\"b\":" + value + ",\"c\":" + value + "}";
    EXPECT_TRUE(CL_WebHost_DeliverFactories(object));
    EXPECT_EQ(backend.ScriptsWith("__blr_add_native_factories&&"), 3);
    // Neither a key without a value nor an array can be split into named factories, so both are
    // refused.
    EXPECT_FALSE(CL_WebHost_DeliverFactories("{\"a\": ,\"b\":1}"));
    EXPECT_FALSE(CL_WebHost_DeliverFactories("[1]"));
}

TEST_F(WebHost, MapsFallBackToTheWholeList) {
    ShowPage();
    // The page answers 0 to the script that begins a delivery in pieces and 1 to the others, so
    // the host has to give up the pieces before adding any.
    backend.answer = [](const std::string& script) {
        return script.find("__blr_begin_native_maps") != std::string::npos ? 0 : 1;
    };
    CL_WebHost_DeliverMaps("[{\"id\":\"a\"},{\"id\":\"b\"}]");
    EXPECT_EQ(backend.ScriptsWith("__blr_add_native_maps"), 0);
    EXPECT_EQ(backend.ScriptsWith("window.__blr_set_native_maps(JSON.parse('[{\"id\":\"a\"},{\"id\":\"b\"}]'))"), 1);
}

TEST_F(WebHost, TheSnapshotSkipsPrivateAndMissingCvars) {
    Cvar_Get("zarn_secret_test", "x", kCvarPrivate);
    char dst[64] = "";
    bool first = true;
    // Returns true although nothing is written: a skipped cvar is not a failure, and false is kept
    // for a pair that does not fit.
    EXPECT_TRUE(CL_WebHost_AppendCvarPair(dst, sizeof(dst), "zarn_secret_test", "d", &first));
    // Without a registered cvar and without a default text there is no value to send, so the pair
    // is left out.
    EXPECT_TRUE(CL_WebHost_AppendCvarPair(dst, sizeof(dst), "web_skipLegals", nullptr, &first));
    EXPECT_TRUE(CL_WebHost_AppendCvarPair(dst, sizeof(dst), "sv_hostname", "noname", &first));
    // No comma in front: the flag stays set through the skipped pairs and is cleared only by the
    // first one written.
    EXPECT_STREQ(dst, "\"sv_hostname\":\"noname\"");
    // The buffer has 64 bytes and 22 are used. The zoom pair takes 17 more, and then the long name
    // alone needs 35 with its quotes, comma and colon, so at least one of the two calls must fail.
    EXPECT_FALSE(CL_WebHost_AppendCvarPair(dst, sizeof(dst), "web_zoom", nullptr, &first) &&
                 CL_WebHost_AppendCvarPair(dst, sizeof(dst), "ui_browserAwesomiumParityReason", nullptr, &first));

    std::string snapshot(kWebSnapshotBytes, '\0');
    CL_WebHost_BuildSettingsSnapshot(snapshot.data(), snapshot.size());
    // Cuts the buffer to the text actually written, so that its last characters can be checked.
    snapshot.resize(strlen(snapshot.c_str()));
    EXPECT_EQ(snapshot.rfind("{\"version\":", 0), 0u);
    EXPECT_NE(snapshot.find("\"steamId\":\"0\",\"playerName\""), std::string::npos);
    EXPECT_NE(snapshot.find("\"playerAvatar\":\"\""), std::string::npos);
    EXPECT_NE(snapshot.find("\"web_zoom\":\"100\""), std::string::npos);
    EXPECT_EQ(snapshot.substr(snapshot.size() - 2), "]}");
}

TEST_F(WebHost, ListsEveryDemoWhoseNamesPassAKilobyte) {
    constexpr int kDemos = 40;
    const std::string stem(40, 'd');
    // Names of 47 or 48 characters, 1910 in all for the 40 demos.
    for (int i = 0; i < kDemos; ++i) core.AddFile("demos/" + stem + std::to_string(i) + ".dm_91", "x");
    char list[kWebDemoListBytes];
    CL_WebHost_DemoListJson(list, sizeof(list));
    const std::string text = list;
    EXPECT_NE(text.find("\"" + stem + "39.dm_91\""), std::string::npos) << text;
    // Commas stand only between names, so 39 of them mean 40 entries.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), kDemos - 1);
    EXPECT_EQ(text.back(), ']');

    // A list that does not fit ends at a whole name.
    char small[200];
    CL_WebHost_DemoListJson(small, sizeof(small));
    const std::string cut = small;
    // Each name ends in "1", so a list ending in this way stopped after a whole name and was still
    // closed properly.
    EXPECT_EQ(cut.substr(cut.size() - 3), "1\"]") << cut;
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '"') % 2, 0) << cut;
}

TEST_F(WebHost, ScansTheMapsFolderWithoutARotation) {
    // One byte is no map, yet the file is listed: its name is enough, and without other data it
    // serves as id, sysname and name alike.
    core.AddFile("maps/alpha.bsp", "x");
    core.AddFile("maps/beta.bsp", "x");
    char list[4096];
    CL_WebHost_ScanMapListJson(list, sizeof(list));
    const std::string text = list;
    EXPECT_EQ(text.rfind("[{\"id\":\"alpha\",\"sysname\":\"alpha\",\"name\":\"alpha\",\"gametypes\":[true,false", 0),
              0u);
    EXPECT_NE(text.find("{\"id\":\"beta\""), std::string::npos);
    EXPECT_EQ(text.back(), ']');
}

}  // namespace

namespace {

// Builds a provider event with its size filled in, which the host checks, and with the other
// fields zero.
ZarnSteamEvent SteamEvent(uint32_t type, const char* text1, const char* text2 = "") {
    ZarnSteamEvent event{};
    event.size = sizeof(event);
    event.type = type;
    B_strncpyz(event.text1, text1);
    B_strncpyz(event.text2, text2);
    return event;
}

// Joins and server changes come from outside, so only a bare connect command with an address
// passes. Separators such as a semicolon or a line break could add a second command, and
// "connectx" shows that the whole word must match.
TEST_F(WebHost, RunsOnlyPlainJoinAndServerChangeRequests) {
    ShowPage();
    constexpr uint32_t kJoin = 5, kServerChange = 6;
    const std::pair<const char*, bool> joins[] = {
        {"+connect 10.0.0.2:27960", true}, {"connect 10.0.0.2;quit", false}, {"quit", false}, {"", false},
        {"connectx 1.2.3.4", false},
    };
    for (const auto& [command, accepted] : joins) {
        // Measured as a difference, because the one accepted request stays in the list of scripts
        // for the following rounds.
        const int before = backend.ScriptsWith("steam.rich_presence_join_requested");
        CL_WebHost_OnSteamEvent(SteamEvent(kJoin, command), nullptr);
        EXPECT_EQ(backend.ScriptsWith("steam.rich_presence_join_requested") - before, accepted ? 1 : 0) << command;
    }
    CL_WebHost_OnSteamEvent(SteamEvent(kServerChange, "10.0.0.3:27960\nquit", "pw"), nullptr);
    EXPECT_EQ(backend.ScriptsWith("steam.server_change_requested"), 0);
    CL_WebHost_OnSteamEvent(SteamEvent(kServerChange, "10.0.0.3:27960", "pw"), nullptr);
    EXPECT_EQ(backend.ScriptsWith("steam.server_change_requested"), 1);
    // The password that came with the accepted change is stored for the connection that follows.
    EXPECT_STREQ(Cvar_TextOf("password"), "pw");

    ZarnSteamEvent shortEvent = SteamEvent(kJoin, "connect 1.2.3.4");
    // An event that says it is smaller than the structure is ignored, although its command is
    // valid; the count of 1 is the join accepted earlier.
    shortEvent.size = 100;
    CL_WebHost_OnSteamEvent(shortEvent, nullptr);
    EXPECT_EQ(backend.ScriptsWith("steam.rich_presence_join_requested"), 1);
}

TEST_F(WebHost, ReadsProviderTextsOnlyInsideTheirFields) {
    ShowPage();
    constexpr uint32_t kMessage = 3, kServerChange = 6, kPresenceChanged = 29;
    for (uint32_t type : {kMessage, kServerChange, kPresenceChanged}) {
        ZarnSteamEvent event;
        // No text field holds a terminator now, so a reader that looks for one would run on into
        // the neighbouring fields.
        memset(&event, 'x', sizeof(event));
        event.size = sizeof(event);
        event.type = type;
        CL_WebHost_OnSteamEvent(event, nullptr);
    }
    // The text stops at 511 characters, so it ends by its length and not by a zero byte further
    // on.
    EXPECT_EQ(std::string(Cvar_TextOf("password")), std::string(511, 'x'));
    EXPECT_EQ(backend.ScriptsWith("steam.server_change_requested"), 1);
}

TEST_F(WebHost, TheEventLogMasksPasswords) {
    Cvar_Store("web_console", "1");
    Cvar_Store("developer", "1");
    // Static, so that the print lambda can use it without a capture; it is cleared because it
    // outlives the test.
    static std::string log;
    log.clear();
    std::array<char, 4096> buffer{};
    Com_StartPrintCapture(buffer, [](const char* text) { log += text; });
    CL_WebHost_PublishCvarChange("g_password", "hunter2", false);
    // An ordinary cvar passes through the same path, which shows that the mask depends on the
    // name.
    CL_WebHost_PublishCvarChange("sensitivity", "3", false);
    Com_StopPrintCapture();
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_NE(log.find("cvar.g_password ********"), std::string::npos);
    EXPECT_NE(log.find("cvar.sensitivity"), std::string::npos);
}

TEST_F(WebHost, TheOverlayStateReachesThePageAsTheProviderSaysIt) {
    ShowPage();
    constexpr uint32_t kOverlay = 4;
    // The loop variable hides the fixture's member of the same name. The state goes to the page as
    // text, so even "1" stays a quoted string, and an unexpected word passes unchanged.
    for (const char* state : {"1", "0", "opened"}) {
        CL_WebHost_OnSteamEvent(SteamEvent(kOverlay, state), nullptr);
        EXPECT_EQ(backend.ScriptsWith("var p=\"" + std::string(state) + "\";"), 1) << state;
    }
}

TEST_F(WebHost, APresenceChangeCarriesTheFriendsRichPresence) {
    ShowPage();
    constexpr uint32_t kPresenceChanged = 29;
    constexpr uint64_t kFriend = 76561197960287931;
    friendDetails = [](uint64_t steamId, ZarnSteamFriend* record) -> int32_t {
        record->steamId = steamId;
        B_strncpyz(record->personaName, "Bob");
        B_strncpyz(record->richStatus, "In a match");
        B_strncpyz(record->richLanIp, "10.0.0.5");
        return 0;
    };
    ZarnSteamEvent event = SteamEvent(kPresenceChanged, "");
    event.id1 = kFriend;
    CL_WebHost_OnSteamEvent(event, nullptr);
    EXPECT_EQ(backend.ScriptsWith("\\\"status\\\":\\\"In a match\\\",\\\"lanIp\\\":\\\"10.0.0.5\\\""), 1);

    // A friend the provider cannot name has no presence to tell.
    friendDetails = [](uint64_t, ZarnSteamFriend*) -> int32_t { return -1; };
    // The same event again, now with a failing lookup: status and address must come out empty and
    // not repeat the values of the first answer.
    CL_WebHost_OnSteamEvent(event, nullptr);
    EXPECT_EQ(backend.ScriptsWith("\\\"status\\\":\\\"\\\",\\\"lanIp\\\":\\\"\\\""), 1);
}

TEST_F(WebHost, ANoticeTooLongForTheRingReachesThePageCut) {
    ShowPage();
    // Each value escapes whole into its own part, but together they pass the ring's payload.
    std::string info;
    // Three values of 1500 characters each: none is too long by itself, but their sum of 4500
    // passes what one ring record holds.
    for (int i = 0; i < 3; ++i) info += "\\k" + std::to_string(i) + "\\" + std::string(1500, 'x');
    CL_WebHost_PostCommNotice("chat", info.c_str());
    ASSERT_EQ(backend.ScriptsWith("web.commNotice"), 1) << "the notice is delivered, cut, not dropped";
    // The counter is already one past the newest record, and the remainder brings it back into the
    // ring.
    const PageEventRecord& record = state.events.records[(state.events.writeCounter - 1) % kPageEventRingSize];
    const std::string payload = record.payload;
    EXPECT_LT(payload.size(), sizeof(record.payload));
    // Only the start is checked, since a cut payload is no longer a complete JSON document.
    EXPECT_TRUE(payload.starts_with("{\"MSG_TYPE\":\"chat\""));
}

TEST_F(WebHost, TheRingCutsNamesAndPayloadsAtWholeCharacters) {
    // A record of N bytes holds N - 1 and a terminator. With N - 3 bytes before it, the two-byte
    // character just fits; with N - 2 only one byte is left, so the whole character goes and N - 2
    // bytes remain.
    const struct {
        size_t filler;  ///< ASCII bytes before the two-byte character.
        size_t kept;    ///< Bytes of the payload kept.
    } kCases[] = {
        {kPageEventPayloadBytes - 3, kPageEventPayloadBytes - 1},  // the character ends at the last byte
        {kPageEventPayloadBytes - 2, kPageEventPayloadBytes - 2},  // it would straddle the cut: left out
        {kPageEventPayloadBytes - 1, kPageEventPayloadBytes - 1},  // it starts past the cut
    };
    for (const auto& test : kCases) {
        const std::string payload = std::string(test.filler, 'p') + "\xc3\xb6" + "tail";
        CL_WebHost_QueueEvent("long", payload.c_str());
        const PageEventRecord& record = state.events.records[(state.events.writeCounter - 1) % kPageEventRingSize];
        EXPECT_EQ(strlen(record.payload), test.kept) << test.filler;
    }
    // A three-byte character with room for one byte: it is left out entirely, so the name never
    // ends in half a character.
    const std::string name = std::string(kPageEventNameBytes - 2, 'n') + "\xe4\xbd\xa0";
    CL_WebHost_QueueEvent(name.c_str(), nullptr);
    const PageEventRecord& record = state.events.records[(state.events.writeCounter - 1) % kPageEventRingSize];
    EXPECT_EQ(std::string(record.name), std::string(kPageEventNameBytes - 2, 'n'));
}

}  // namespace

TEST_F(WebHost, TheConsoleTextReachesAReadyPageInOneEventAFrame) {
    ShowPage();
    CL_WebHost_Frame();
    const int before = backend.ScriptsWith("\"console.text\"");
    CL_WebHost_FeedConsoleText("a \"quoted\" line\n");
    CL_WebHost_FeedConsoleText("^3second\n");
    // Prints only add to the pending text; sending is left to the frame, which is how two prints
    // become one event.
    EXPECT_EQ(backend.ScriptsWith("\"console.text\""), before) << "a print never publishes";
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("\"console.text\""), before + 1);
    EXPECT_EQ(backend.ScriptsWith(R"({"text":"a \"quoted\" line\n^3second\n"})"), 1);
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("\"console.text\""), before + 1) << "nothing new, nothing sent";

    CL_WebHost_PauseBrowser();
    CL_WebHost_FeedConsoleText("while hidden\n");
    CL_WebHost_Frame();
    EXPECT_EQ(backend.ScriptsWith("while hidden"), 0);
    // A hidden page gets nothing, but the text is held back and not thrown away.
    EXPECT_EQ(CL_WebHost_PendingConsoleText(), "while hidden\n") << "kept for the page";
}

TEST(WebHostConsoleFeed, KeepsTheNewestWholeLines) {
    // Each line takes 11 bytes, so 2000 lines make 22000 and overflow the 16384 the feed may hold;
    // at most 1489 whole lines, 16379 bytes, fit.
    for (int line = 0; line < 2000; ++line) CL_WebHost_FeedConsoleText(B_FormatTemp("line %05d\n", line));
    // Only a view of the feed's own text, so it is checked before anything more is fed in.
    const std::string_view held = CL_WebHost_PendingConsoleText();
    EXPECT_LE(held.size(), 16384u);
    EXPECT_GT(held.size(), 16000u);
    // The oldest text is dropped up to a line's end, so the feed does not begin in the middle of a
    // line.
    EXPECT_TRUE(held.starts_with("line ")) << held.substr(0, 20);
    EXPECT_TRUE(held.ends_with("line 01999\n"));

    const std::string huge(40000, 'x');
    // At 40002 bytes without a line break there is no whole line to keep, so the last 16384 bytes
    // stay and all earlier text goes, the two-byte character at the front included.
    CL_WebHost_FeedConsoleText("\xC3\xB6" + huge);
    EXPECT_EQ(CL_WebHost_PendingConsoleText(), std::string(16384, 'x')) << "a print larger than the feed keeps its end";
}
