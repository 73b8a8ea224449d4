/*
 * Follows requests from the page into native code: a hex envelope is decoded to UTF-8, its first
 * line names the verb, and the verb acts on cvars, files, console commands or social calls. The
 * first tests call the decoder and the text parsers directly. The fixture tests dispatch request
 * text, or queue envelopes for the drain, and then look at engine state and at the scripts the
 * recording backend received. Those script counts add up over a whole test, so an expected number
 * includes the answers to earlier requests.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/webui/page_backend.h"

namespace {

using namespace zarn::webui;

/// The envelope of a request of UTF-16 units, as the page's pull script writes it.
std::string Envelope(const std::u16string& request) {
    // Each unit becomes four lowercase hex digits between r and the closing mark, so the request A
    // is written r0041!. The decoder refuses uppercase digits, which makes %04x part of the
    // format.
    std::string envelope = "r";
    for (char16_t unit : request) {
        char digits[5];
        snprintf(digits, sizeof(digits), "%04x", static_cast<unsigned>(unit));
        envelope += digits;
    }
    return envelope + "!";
}

TEST(NativeRequestEnvelope, DecodesUtf16IntoUtf8) {
    struct Case {
        std::string envelope;
        bool ok, hasRequest;
        std::string text;
    };
    // For a success, text is the decoded request; for a failure it is the error message. The
    // letter e means that no request is waiting, while r! is a request that happens to be empty.
    // The pair d83d de00 joins to U+1F600: 0x10000 + (0x3d << 10) + 0x200, four bytes in UTF-8.
    // Half a pair, or halves in the wrong order, is malformed.
    const Case cases[] = {
        {"e", true, false, ""},
        {"r!", true, true, ""},
        {"r0041!", true, true, "A"},
        {"rd83dde00!", true, true, "\xF0\x9F\x98\x80"},
        {"r00e9!", true, true, "\xC3\xA9"},
        {"r20ac!", true, true, "\xE2\x82\xAC"},
        {"rD83DDE00!", false, false, "WebUI native request contains an invalid UTF-16 code unit"},
        {"r0000!", false, false, "WebUI native request contains an invalid UTF-16 code unit"},
        {"rdc00!", false, false, "WebUI native request contains malformed UTF-16"},
        {"rd83d0041!", false, false, "WebUI native request contains malformed UTF-16"},
        {"rd83d!", false, false, "WebUI native request contains malformed UTF-16"},
        {"o", false, false, "WebUI native request exceeded the bridge buffer"},
        {"r004!", false, false, "WebUI native request has an incomplete or invalid envelope"},
        {"r0041", false, false, "WebUI native request has an incomplete or invalid envelope"},
        {"x0041!", false, false, "WebUI native request has an incomplete or invalid envelope"},
        {"r", false, false, "WebUI native request has an incomplete or invalid envelope"},
    };
    for (const Case& c : cases) {
        // The old content shows that the decoder clears the buffer even when it fails or finds no
        // request, so a caller cannot act on a previous one.
        char dst[16] = "stale";
        const NativeRequestDecode decoded = CL_WebHost_DecodeNativeRequest(c.envelope, dst, sizeof(dst));
        EXPECT_EQ(decoded.result.Succeeded(), c.ok) << c.envelope;
        EXPECT_EQ(decoded.hasRequest, c.hasRequest) << c.envelope;
        EXPECT_EQ(c.ok ? std::string(dst) : std::string(decoded.result.message), c.text) << c.envelope;
        if (!c.ok) {
            EXPECT_STREQ(dst, "") << c.envelope;
        }
    }
}

TEST(NativeRequestEnvelope, KeepsRoomForTheTerminator) {
    // ABC and its terminator fill the four bytes exactly. Adding é would take two more, and the
    // decoder reports that as an error instead of handing over a shortened request.
    char dst[4];
    EXPECT_TRUE(CL_WebHost_DecodeNativeRequest("r004100420043!", dst, sizeof(dst)).result.Succeeded());
    EXPECT_STREQ(dst, "ABC");
    const NativeRequestDecode full = CL_WebHost_DecodeNativeRequest("r00410042004300e9!", dst, sizeof(dst));
    EXPECT_EQ(full.result.message, "WebUI native request exceeds the UTF-8 bridge buffer");
    EXPECT_FALSE(CL_WebHost_DecodeNativeRequest("r0041!", nullptr, 0).result.Succeeded());
}

TEST(NativeRequestTexts, ParsesSteamIdsAndAddresses) {
    uint64_t id = 0;
    EXPECT_TRUE(CL_WebHost_ParseSteamId("76561197960287930", id));
    EXPECT_EQ(id, 76561197960287930u);
    // The largest 64-bit value is still accepted; the list below holds that value plus one, which
    // must fail instead of wrapping to 0. Zero itself, signs, blanks and trailing letters are
    // refused too.
    EXPECT_TRUE(CL_WebHost_ParseSteamId("18446744073709551615", id));
    for (const char* bad : {"", "0", "18446744073709551616", "123456789012345678901", "12a", "-1", " 1"}) {
        EXPECT_FALSE(CL_WebHost_ParseSteamId(bad, id)) << bad;
    }
    // A second line gives the port. A bare number is an IPv4 address with the highest byte first:
    // 3232235777 is 0xC0A80101, hence 192.168.1.1. Ports outside 1 to 65535 fall back to 27960,
    // and a port already written in the address wins over the second line.
    const std::pair<const char*, const char*> addresses[] = {
        {"example.org:27961", "example.org:27961"},
        {"3232235777\n27961", "192.168.1.1:27961"},
        {"host\n0", "host:27960"},
        {"host\n70000", "host:27960"},
        {"[::1]:5\n27961", "[::1]:5"},
    };
    for (const auto& [text, expected] : addresses) {
        char dst[64];
        ASSERT_TRUE(CL_WebHost_ParseHostPort(text, dst, sizeof(dst))) << text;
        EXPECT_STREQ(dst, expected);
    }
    char dst[8];
    EXPECT_FALSE(CL_WebHost_ParseHostPort("\n27960", dst, sizeof(dst)));
}

// Runs requests against a live page whose backend records what it is sent. The backend belongs to
// the fixture, so the engine's global pointer to it has to be taken back before the fixture is
// destroyed.
class NativeRequests : public ::testing::Test {
protected:
    void SetUp() override {
        clVideo.config.videoWidth = 640;
        clVideo.config.videoHeight = 480;
        // Stands in for the renderer's upload hook, so that page images can be handed over without
        // a real renderer.
        clRenderer.RE_UploadWebUIImage = [](int, int, int, int, int, int, const uint8_t*, bool) {};
        CL_WebHost_RegisterSteamEvents();
        // The recording backend has to be in place before Navigate, so that the page is opened on
        // it and its scripts are recorded there.
        CL_WebHost_InstallCandidate(CL_WebHost_ActiveBackend(), backend);
        ASSERT_TRUE(CL_WebHost_Navigate("#", "test"));
    }
    void TearDown() override {
        // Shutdown comes first, while the recording backend is still alive and active. Then the
        // pointer returns to the built-in one, since it would otherwise dangle into the next test.
        CL_WebHost_Shutdown();
        CL_WebHost_ActiveBackend().active = &CL_WebHost_ActiveBackend().builtIn;
        clRenderer = {};
        clVideo = {};
    }

    void Dispatch(const std::string& request) { CL_WebHost_DispatchNativeRequest(request); }

    TestCore core;
    RecordingBackend backend;
};

TEST_F(NativeRequests, SetsOnlyCvarsThatThePageMayChange) {
    Cvar_Get("zarn_cheat_test", "1", kCvarCheat);
    Cvar_Get("zarn_locked_test", "1", kCvarWriteProtected);
    Cvar_Get("zarn_secret_test", "1", kCvarPrivate);
    for (const char* name : {"zarn_cheat_test", "zarn_locked_test", "zarn_secret_test"}) {
        Dispatch(std::string("set\n") + name + "\n0");
        EXPECT_STREQ(Cvar_TextOf(name), "1") << name;
        Dispatch(std::string("get\n") + name);
    }
    // Three sets and three gets leave two scripts: the refused sets add nothing, and the private
    // cvar does not appear at all.
    EXPECT_EQ(backend.ScriptsWith("__blr_set_native_cvar(\"zarn_"), 2) << "protected ones are read, not answered";
    EXPECT_EQ(backend.ScriptsWith("zarn_secret_test"), 0) << "a secret is never read";

    // A player's choice that modules and servers may not set, as the settings page's frame limit is.
    Cvar_Get("zarn_choice_test", "125", kCvarArchive | kCvarProtected | kCvarUserSetting);
    Dispatch("set\nzarn_choice_test\n60");
    EXPECT_STREQ(Cvar_TextOf("zarn_choice_test"), "60");
    Dispatch("reset\nzarn_choice_test");
    EXPECT_STREQ(Cvar_TextOf("zarn_choice_test"), "125");

    // Verbs match in any letter case, and setting an unknown name creates the cvar and reports its
    // value to the page.
    Dispatch("SET\nzarn_new_test\nvalue");
    EXPECT_STREQ(Cvar_TextOf("zarn_new_test"), "value");
    EXPECT_EQ(backend.ScriptsWith("__blr_set_native_cvar(\"zarn_new_test\",\"value\")"), 1);
    Dispatch("reset\nweb_zoom");
    EXPECT_STREQ(Cvar_TextOf("web_zoom"), "100");
}

TEST_F(NativeRequests, WritesOnlyPlainTextFilesUnderTheHome) {
    // The path ends at the first line break; everything after it is content, further line breaks
    // included.
    Dispatch("write\nnotes/menu.txt\nhello\nworld");
    EXPECT_EQ(core.ReadFile("notes/menu.txt"), "hello\nworld");
    EXPECT_EQ(backend.ScriptsWith("__blr_set_file_exists(\"notes/menu.txt\",true)"), 1);
    for (const char* path : {"../escape.txt", "/abs.txt", "c:evil.txt", "autoexec.cfg", "zarn.dll"}) {
        Dispatch(std::string("write\n") + path + "\nbind x quit");
        EXPECT_FALSE(core.ReadFile(path)) << path;
    }
    // Still the one report from the first write, so none of the refused paths was announced as an
    // existing file.
    EXPECT_EQ(backend.ScriptsWith(",true);}})();"), 1);
    Dispatch("exists\nnotes/menu.txt");
    Dispatch("exists\n../notes/menu.txt");
    EXPECT_EQ(backend.ScriptsWith("__blr_set_file_exists(\"notes/menu.txt\",true)"), 2);
}

TEST_F(NativeRequests, AGameCommandPausesThePageFirst) {
    // Leading blanks are skipped and the command is compared as a whole word, so mapx is not taken
    // for map. The uppercase MAP below does match.
    Dispatch("cmd\n  mapx q3dm1");
    EXPECT_TRUE(CL_WebHost_State().page.view.visible);
    Dispatch("cmd\nMAP q3dm1");
    EXPECT_FALSE(CL_WebHost_State().page.view.visible);
}

TEST_F(NativeRequests, AGameCommandAfterControlBytesStillPausesThePage) {
    // The tokenizer skips every byte up to a space, so this line starts a map as surely as a plain one.
    Dispatch("cmd\n\x01\x02map q3dm1");
    EXPECT_FALSE(CL_WebHost_State().page.view.visible);
}

TEST_F(NativeRequests, AnswersWhatSteamCannotDo) {
    Dispatch("social.saylobby\n");
    EXPECT_EQ(backend.ScriptsWith("bz.unsupported"), 1);
    // The event is JSON carried inside a script string, which is why its quotes arrive with a
    // backslash before them.
    EXPECT_EQ(backend.ScriptsWith("\\\"method\\\":\\\"saylobby\\\",\\\"available\\\":false"), 1);
    Dispatch("social.\n");
    Dispatch("social.nosuchverb\nx");
    // The count rises by one, not two: of the empty and the unknown method, one produces an event.
    EXPECT_EQ(backend.ScriptsWith("bz.unsupported"), 2);
    EXPECT_FALSE(CL_WebHost_DispatchSocialRequest("get", ""));

    Dispatch("social.getallugc\n");
    EXPECT_EQ(backend.ScriptsWith("\\\"method\\\":\\\"getallugc\\\""), 1);
    EXPECT_EQ(backend.ScriptsWith("\\\"payload\\\":\\\"0\\\"}"), 1) << "an empty filter is 0";

    // A method and payload longer than an event record still reach the page whole.
    const std::string method(2000, 'm'), payload(3000, 'p');
    CL_WebHost_PublishUnsupported(method.c_str(), payload.c_str());
    EXPECT_EQ(backend.ScriptsWith(method + "\\\",\\\"available\\\":false"), 1);
    EXPECT_EQ(backend.ScriptsWith(payload + "\\\"}"), 1);
}

TEST_F(NativeRequests, AFriendsRequestWithoutMemoryForTheListIsLeftUnanswered) {
    constexpr char kFriendSetter[] = "window.__blr_set_friend_list(f)";
    // The refusal hook is global and turns down every size here. It must be cleared again before
    // the second request, which shows that the failure leaves nothing behind that blocks a later
    // answer.
    CL_WebHost_SetTextRefusal([](size_t) { return true; });
    Dispatch("friends\n");
    CL_WebHost_SetTextRefusal(nullptr);
    EXPECT_EQ(backend.ScriptsWith(kFriendSetter), 0);
    Dispatch("friends\n");
    EXPECT_EQ(backend.ScriptsWith(kFriendSetter), 1);
}

TEST_F(NativeRequests, AnOverlayRequestOfTwoLongLinesIsCutToFit) {
    // The capture callback has no captures, so it can reach the log only through static storage;
    // that also means clearing it at the start of a run.
    static std::string log;
    log.clear();
    std::array<char, 4096> buffer{};
    Com_StartPrintCapture(buffer, [](const char* text) { log += text; });
    Dispatch("social.activategameoverlaytouser\n" + std::string(1023, 'd') + "\n" + std::string(1023, 'x'));
    Com_StopPrintCapture();
    EXPECT_EQ(log.find("overflow"), std::string::npos) << log;
    EXPECT_EQ(backend.ScriptsWith("activategameoverlaytouser"), 1);
    // Each line is cut from 1023 to 511 characters, so both and the line break between them make
    // 1023, or 1024 with a terminator. The checks for runs of 512 confirm that neither line kept
    // one more.
    EXPECT_EQ(backend.ScriptsWith(std::string(511, 'd') + "\\\\n" + std::string(511, 'x') + "\\\""), 1);
    EXPECT_EQ(backend.ScriptsWith(std::string(512, 'd')), 0);
    EXPECT_EQ(backend.ScriptsWith(std::string(512, 'x')), 0);
}

TEST_F(NativeRequests, DrainsAtMostEightAFrame) {
    for (int i = 0; i < 20; ++i) backend.envelopes.push_back(Envelope(u"keycapture\n0"));
    // Pairs of envelopes left and envelopes pulled: 20 shrink to 12, then 4, then 0. The drain
    // counts as full only when it took all eight, so the last one, with four, does not.
    const std::pair<size_t, size_t> expected[] = {{12, 8}, {4, 8}, {0, 4}};
    for (const auto& [left, pulled] : expected) {
        CL_WebHost_DrainNativeRequests();
        EXPECT_EQ(backend.envelopes.size(), left);
        EXPECT_EQ(CL_WebHost_State().page.drain.lastDrainFull, pulled == 8);
    }
    backend.envelopes.push_back("r0041");
    // The previous drain is forgotten so that the next call pulls right away. The envelope lacks
    // its closing mark, and the decoder's message must end up as the last web error.
    CL_WebHost_State().page.drain.haveLastDrain = false;
    CL_WebHost_DrainNativeRequests();
    EXPECT_STREQ(CL_WebHost_LastWebError().text, "WebUI native request has an incomplete or invalid envelope");
}

TEST_F(NativeRequests, ASignalledChannelIsNotPolled) {
    backend.features |= kWebFeatureRequestSignals;
    backend.live.nativeRequestSignalling = true;
    // Starts from an empty drain record, so the skipped poll below is owed to the missing signal
    // and not to an earlier drain.
    CL_WebHost_State().page.drain = {};
    backend.envelopes.push_back(Envelope(u"keycapture\n1"));
    CL_WebHost_DrainNativeRequests();
    EXPECT_EQ(backend.envelopes.size(), 1u) << "no signal, no poll";
    // Once the signal is up, a single call takes it, empties the queue and carries out the
    // request, which turns key capture on.
    backend.live.nativeRequestPending = true;
    CL_WebHost_DrainNativeRequests();
    EXPECT_EQ(backend.signalsTaken, 1);
    EXPECT_TRUE(backend.envelopes.empty());
    EXPECT_TRUE(CL_WebHost_KeyCaptureActive());
}

}  // namespace
