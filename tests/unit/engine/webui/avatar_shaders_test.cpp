/*
 * Tests how avatar pictures get from the Steam provider to the renderer as shaders, and to web
 * pages as PNG files. Link-time wrappers replace the provider's calls: requests are recorded in a
 * global worker, and a test queues the answers that the next CL_WebHost_AvatarFrame collects. Two
 * fake renderer functions hand out the shader handles. The fixture resets this shared state before
 * each of its tests, because the cache, the worker and the renderer table are all global. The PNG
 * tests decode the encoder's output with zlib and compare the pixels.
 */
#include <gmock/gmock.h>
#include <zlib.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer.h"
#include "engine/platform/steam/avatars.h"
#include "engine/webui/steam/avatar_png.h"
#include "engine/webui/steam/avatar_shaders.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"
#include "tests/support/client/test_client.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// What the avatar worker has been asked and what it has finished; the test stands in for it.
struct AvatarWorker {
    struct Request {
        uint64_t steamId;
        uint32_t size;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;
    std::deque<SteamAvatarImage> finished;
    // What each request call returns; pending means that the answer will come through the finished
    // queue.
    int32_t requestResult = ZARN_STEAM_PENDING;
    bool hasAvatars = true;
};
AvatarWorker worker;

/// The pictures that the renderer was given, by name.
std::vector<std::string> registered;
// Starts at 1 because a handle of 0 means that there is no shader yet.
ShaderHandle nextShader = 1;

ShaderHandle RegisterImage(const char* name, const uint8_t*, int, int) {
    registered.push_back(name);
    return nextShader++;
}
// A fixed handle well above those that RegisterImage reaches here, so a test can tell which of the
// two functions was called.
ShaderHandle RegisterUnmipped(const char*) { return 900; }

}  // namespace

// The program is linked with the provider's avatar calls wrapped, so that they come here.
extern "C" int32_t __wrap__Z27SteamProvider_RequestAvatarmj(uint64_t steamId, uint32_t size) {
    // The linker's wrap option sends calls of the mangled symbol to the function with the __wrap_
    // prefix. The mangled name encodes the parameter types, so a changed signature in the provider
    // needs a new name here too. C linkage keeps this name from being mangled again.
    worker.requests.push_back({steamId, size});
    return worker.requestResult;
}
extern "C" bool __wrap__Z30SteamProvider_TakeAvatarResultP16SteamAvatarImage(SteamAvatarImage* image) {
    // False tells the caller that nothing more has finished.
    if (worker.finished.empty()) return false;
    *image = worker.finished.front();
    worker.finished.pop_front();
    return true;
}
extern "C" bool __wrap__Z29SteamProvider_HasCapabilitiesm(uint64_t bits) {
    // Compares the whole mask, so a query for avatars together with another capability is answered
    // with false.
    return bits == ZARN_STEAM_CAP_AVATARS ? worker.hasAvatars : false;
}

/// The provider's pictures: each is 2x2 pixels of one grey.
extern "C" int32_t __wrap__Z27SteamProvider_GetAvatarRgbamjPhjPjS0_S0_(uint64_t steamId, uint32_t, uint8_t* rgba,
                                                                       uint32_t capacity, uint32_t* width,
                                                                       uint32_t* height, uint32_t* bytes) {
    *width = *height = 2;
    *bytes = 16;
    // The sizes are already filled in at this point, so a call without a buffer serves to ask how
    // many bytes are needed.
    if (!rgba) return ZARN_STEAM_BUFFER_TOO_SMALL;
    if (capacity < 16) return ZARN_STEAM_BAD_ARGUMENT;
    // memset keeps the low byte of the ID, so ID 9 gives sixteen bytes of 9, alpha included.
    std::memset(rgba, static_cast<int>(steamId), 16);
    return ZARN_STEAM_OK;
}

namespace {

// Static, since a finished image carries only a pointer to its pixels and may wait in the queue
// after Finished has returned.
const uint8_t kPixel[4] = {1, 2, 3, 4};

SteamAvatarImage Finished(uint64_t steamId, uint32_t size, int32_t status = ZARN_STEAM_OK) {
    return {.steamId = steamId, .size = size, .status = status, .width = 1, .height = 1, .pixels = kPixel};
}

class AvatarShaderTest : public testing::Test {
protected:
    AvatarShaderTest() {
        // Also restores the pending result and the avatar capability, which some tests change.
        worker = {};
        registered.clear();
        nextShader = 1;
        clStatic.rendererStarted = true;
        clStatic.realTime = 1000;
        clRenderer.RE_RegisterImageShader = RegisterImage;
        clRenderer.RE_GetShaderHandleNoMips = RegisterUnmipped;
        // The cache outlives a test, so without this a shader from an earlier test would be
        // returned with no request made.
        CL_WebHost_ResetAvatarShaders();
    }
    ~AvatarShaderTest() override {
        clRenderer.RE_RegisterImageShader = nullptr;
        clRenderer.RE_GetShaderHandleNoMips = nullptr;
    }

    /// Asks, lets the worker finish, and asks again on the next frame.
    ShaderHandle Fetch(uint64_t steamId, ZarnSteamAvatarSize size) {
        // A cached shader is returned without touching the worker, so no stray answer is left in
        // its queue.
        if (ShaderHandle shader = CL_WebHost_AvatarShader(steamId, size)) return shader;
        worker.finished.push_back(Finished(steamId, size));
        CL_WebHost_AvatarFrame();
        return CL_WebHost_AvatarShader(steamId, size);
    }

    // As a member it is built before the constructor's body runs and destroyed after the
    // destructor's, so the renderer functions are set and cleared while the client exists.
    TestClient client;
};

TEST_F(AvatarShaderTest, ShaderArrivesOnALaterFrameAndIsCached) {
    EXPECT_EQ(CL_WebHost_AvatarShader(42, kSteamAvatarMedium), 0);
    EXPECT_EQ(CL_WebHost_AvatarShader(42, kSteamAvatarMedium), 0) << "a pending request is not repeated";
    worker.finished.push_back(Finished(42, kSteamAvatarMedium));
    CL_WebHost_AvatarFrame();
    // The first handle that RegisterImage gives out.
    EXPECT_EQ(CL_WebHost_AvatarShader(42, kSteamAvatarMedium), 1);
    EXPECT_THAT(worker.requests, ElementsAre(AvatarWorker::Request{42, kSteamAvatarMedium}));
    EXPECT_THAT(registered, ElementsAre("*steam/avatar/1/1/42"));
}

TEST_F(AvatarShaderTest, RefusesWithoutRendererOrProvider) {
    EXPECT_EQ(CL_WebHost_AvatarShader(0, kSteamAvatarLarge), 0);
    // 3 lies outside the three sizes, and the ID 0 above stands for nobody.
    EXPECT_EQ(CL_WebHost_AvatarShader(42, static_cast<ZarnSteamAvatarSize>(3)), 0);
    worker.hasAvatars = false;
    EXPECT_EQ(CL_WebHost_AvatarShader(42, kSteamAvatarLarge), 0);
    worker.hasAvatars = true;
    clRenderer.RE_RegisterImageShader = nullptr;
    EXPECT_EQ(CL_WebHost_AvatarShader(42, kSteamAvatarLarge), 0);
    // Each refusal comes before the worker is asked, so no request is spent on a picture that
    // could not be used.
    EXPECT_THAT(worker.requests, IsEmpty());
}

TEST_F(AvatarShaderTest, OneShaderIsRegisteredAFrame) {
    CL_WebHost_AvatarShader(1, kSteamAvatarLarge);
    CL_WebHost_AvatarShader(2, kSteamAvatarLarge);
    worker.finished = {Finished(1, kSteamAvatarLarge), Finished(2, kSteamAvatarLarge)};
    // Both answers are ready, but the second has to wait for another frame.
    CL_WebHost_AvatarFrame();
    EXPECT_EQ(registered.size(), 1u);
    CL_WebHost_AvatarFrame();
    EXPECT_EQ(registered.size(), 2u);
}

TEST_F(AvatarShaderTest, FailuresAndLostAnswersAreRequestedAgainLater) {
    CL_WebHost_AvatarShader(7, kSteamAvatarSmall);
    // Any status but OK in a finished answer counts as a failure, even pending.
    worker.finished.push_back(Finished(7, kSteamAvatarSmall, ZARN_STEAM_PENDING));
    CL_WebHost_AvatarFrame();
    // The failure was noted at 1000, so 1499 is still too early and 1500 asks again.
    clStatic.realTime += 499;
    CL_WebHost_AvatarShader(7, kSteamAvatarSmall);
    EXPECT_EQ(worker.requests.size(), 1u) << "a failed request backs off for 500 ms";
    clStatic.realTime += 1;
    CL_WebHost_AvatarShader(7, kSteamAvatarSmall);
    EXPECT_EQ(worker.requests.size(), 2u);

    // That one never comes back.
    clStatic.realTime += 9999;
    // An unanswered request counts as lost after 10000 ms: asked at 1500, it is not repeated at
    // 11499 but is at 11500.
    CL_WebHost_AvatarShader(7, kSteamAvatarSmall);
    EXPECT_EQ(worker.requests.size(), 2u);
    clStatic.realTime += 1;
    CL_WebHost_AvatarShader(7, kSteamAvatarSmall);
    EXPECT_EQ(worker.requests.size(), 3u);
}

TEST_F(AvatarShaderTest, ARestartedRendererDiscardsItsShaders) {
    ASSERT_EQ(Fetch(42, kSteamAvatarLarge), 1);
    ASSERT_EQ(Fetch(43, kSteamAvatarLarge), 2);
    CL_WebHost_ResetAvatarShaders();
    EXPECT_EQ(Fetch(42, kSteamAvatarLarge), 3) << "the picture is asked for again";
    // 42, 43 and then 42 again, because the reset forgot the finished picture as well as its
    // handle.
    EXPECT_EQ(worker.requests.size(), 3u);
}

TEST_F(AvatarShaderTest, AFullCacheOfShadersTakesNoMore) {
    for (uint64_t id = 1; id <= 128; ++id) ASSERT_NE(Fetch(id, kSteamAvatarLarge), 0) << id;
    worker.requests.clear();
    // With all 128 entries taken, a new avatar is refused before the worker is asked, since its
    // answer would have nowhere to go.
    EXPECT_EQ(CL_WebHost_AvatarShader(129, kSteamAvatarLarge), 0);
    EXPECT_THAT(worker.requests, IsEmpty());
    CL_WebHost_ForgetAvatarEntries(5);
    CL_WebHost_AvatarShader(129, kSteamAvatarLarge);
    EXPECT_THAT(worker.requests, ElementsAre(AvatarWorker::Request{129, kSteamAvatarLarge}));
}

TEST(AvatarUrlTest, ParsesEachPrefixAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool parses;
        uint64_t steamId;
        ZarnSteamAvatarSize size;
    };
    // Prefix and size match in any letter case, a query or fragment is ignored, and a path without
    // a size means large. The largest 64-bit ID parses and one more is refused as overflow. So is
    // the long run of zeros ending in 1, although its value would fit.
    const Case cases[] = {
        {"steam://avatar/76561197960287930", true, 76561197960287930, kSteamAvatarLarge},
        {"asset://steam/avatar/small/5?v=2", true, 5, kSteamAvatarSmall},
        {"ASSET://Steam/Avatar/MEDIUM/9#x", true, 9, kSteamAvatarMedium},
        {"steam://avatar/medium/18446744073709551615", true, 18446744073709551615u, kSteamAvatarMedium},
        {"asset://steam/avatar/medium/0", false, 0, kSteamAvatarLarge},
        {"steam://avatar/large/18446744073709551616", false, 0, kSteamAvatarLarge},
        {"asset://steam/avatar/12a", false, 0, kSteamAvatarLarge},
        {"asset://steam/avatar/", false, 0, kSteamAvatarLarge},
        {"asset://steam/avatar/00000000000000000000000000000001", false, 0, kSteamAvatarLarge},
        {"asset://bl/avatar/5", false, 0, kSteamAvatarLarge},
    };
    for (const Case& item : cases) {
        // Both start with values that no refused case expects, which shows that a refusal resets
        // them to 0 and large.
        uint64_t steamId = 1;
        ZarnSteamAvatarSize size = kSteamAvatarSmall;
        EXPECT_EQ(CL_WebHost_ParseAvatarUrl(item.text, steamId, size), item.parses) << item.text;
        EXPECT_EQ(steamId, item.steamId) << item.text;
        EXPECT_EQ(size, item.size) << item.text;
    }
}

TEST_F(AvatarShaderTest, ResourceRequestsRegisterPathsAndAvatarsAndRefuseOtherUrls) {
    EXPECT_EQ(CL_WebHost_ResourceBridgeRequest("gfx/2d/crosshair"), 900);
    EXPECT_EQ(CL_WebHost_ResourceBridgeRequest(""), 0);
    // 0 here means not yet: the request below has gone out to the worker.
    EXPECT_EQ(CL_WebHost_ResourceBridgeRequest("steam://avatar/small/77"), 0);
    EXPECT_THAT(worker.requests, ElementsAre(AvatarWorker::Request{77, kSteamAvatarSmall}));
    client.Run("set developer 1");
    // Drops what was printed so far, so that the check below sees only the refusal.
    client.TakeOutput();
    EXPECT_EQ(CL_WebHost_ResourceBridgeRequest("http://example.invalid/x.png"), 0);
    EXPECT_THAT(client.TakeOutput(), HasSubstr("UI resource bridge request http://example.invalid/x.png ignored: "
                                               "Steam avatar PNG data source and renderer bridge active; non-avatar "
                                               "SteamDataSource resources remain unavailable (Zarn-Steam "
                                               "[avatar-provider])\n"))
        << "the labels as the status gives them now";
}

/// The picture back out of a PNG file of stored blocks, checked on the way.
std::vector<uint8_t> DecodeStoredPng(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height) {
    // PNG stores its numbers with the highest byte first.
    const auto u32 = [&](size_t at) {
        return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
    };
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
    width = u32(16);
    height = u32(20);
    // The signature, then the IHDR chunk: 12 bytes of length, type and checksum around 13 of data.
    // IDAT thus starts at 33.
    const size_t idat = 8 + 12 + 13;
    const uint32_t streamBytes = u32(idat);
    EXPECT_EQ(std::memcmp(&png[idat + 4], "IDAT", 4), 0);
    // The checksum covers the type and the data but not the length, hence the 4 extra bytes.
    EXPECT_EQ(u32(idat + 8 + streamBytes), crc32(0, &png[idat + 4], 4 + streamBytes));
    // Each row has one filter byte before its pixels.
    std::vector<uint8_t> raw(height * (1 + 4 * width));
    uLongf rawBytes = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &rawBytes, &png[idat + 8], streamBytes), Z_OK);
    EXPECT_EQ(rawBytes, raw.size());
    return raw;
}

TEST(AvatarPngTest, StoredBlocksGiveTheExpectedSizeAndPixels) {
    struct Case {
        uint32_t side;
        size_t blocks;
    };
    // A stored block holds at most 65535 bytes. Side 64 gives 64 * 257 = 16448 bytes in one block;
    // side 184 gives 184 * 737 = 135608, which needs three.
    for (const Case item : {Case{64, 1}, Case{184, 3}, Case{1, 1}}) {
        std::vector<uint8_t> rgba(item.side * item.side * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
        std::vector<uint8_t> png;
        ASSERT_TRUE(CL_WebHost_EncodeRgbaPng(rgba, item.side, item.side, png)) << item.side;
        const size_t raw = item.side * (1 + 4 * item.side);
        // 5 bytes head each block and 6 are zlib's header and checksum. The 57 are the signature
        // (8), IHDR (25) and the frames of IDAT and IEND (12 each).
        EXPECT_EQ(png.size(), raw + 5 * item.blocks + 6 + 57) << item.side;
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> decoded = DecodeStoredPng(png, width, height);
        EXPECT_EQ(width, item.side);
        EXPECT_EQ(height, item.side);
        const size_t row = 1 + 4 * item.side;
        const size_t lastRow = item.side - 1;
        // Filter 0 leaves the row as it is. At side 184 the last row starts at byte 134871, in the
        // third block, so a slip at a block boundary would show here.
        EXPECT_EQ(decoded[lastRow * row], 0);
        EXPECT_EQ(std::memcmp(&decoded[lastRow * row + 1], &rgba[lastRow * 4 * item.side], 4 * item.side), 0);
        EXPECT_EQ(std::memcmp(&png[png.size() - 12], "\0\0\0\0IEND\xae\x42\x60\x82", 12), 0);
    }
}

TEST_F(AvatarShaderTest, TheSteamSourceAnswersAvatarsAsPngFiles) {
    const std::string url = "asset://steam/avatar/small/9";
    zarn::webui::WebAvatarPayload answer;
    ASSERT_TRUE(CL_WebHost_ReadSteamResource(nullptr, url.data(), static_cast<uint32_t>(url.size()), &answer));
    ASSERT_GT(answer.size, 8u);
    EXPECT_EQ(std::memcmp(answer.data, "\x89PNG\r\n\x1a\n", 8), 0);
    // The wrapped provider's picture is 2x2, so two rows of 9 bytes in one block: 18 + 5 + 6 + 57
    // = 86.
    EXPECT_EQ(answer.size, 2 * (1 + 4 * 2) + 5 + 6 + 57);
    // The answer owns its buffer and is used again below, so it is released first.
    CL_WebHost_FreeResourceBuffer(nullptr, &answer);

    worker.hasAvatars = false;
    EXPECT_FALSE(CL_WebHost_ReadSteamResource(nullptr, url.data(), static_cast<uint32_t>(url.size()), &answer))
        << "without avatars, and without such a file in the packs";
    const char withNul[] = "asset://steam/avatar/9\0x";
    // Only the final terminator is left off; the length still counts the inner NUL and the x after
    // it.
    EXPECT_FALSE(CL_WebHost_ReadSteamResource(nullptr, withNul, sizeof(withNul) - 1, &answer));
    EXPECT_EQ(answer.data, nullptr);
}

TEST(AvatarPngTest, RefusesPicturesOfNoOrTooManyPixels) {
    std::vector<uint8_t> png;
    // Exactly the bytes of a 1025x1 picture, so the first refusal is due to the width and not to a
    // wrong pixel count.
    std::vector<uint8_t> rgba(4 * 1025);
    EXPECT_FALSE(CL_WebHost_EncodeRgbaPng(rgba, 1025, 1, png));
    EXPECT_FALSE(CL_WebHost_EncodeRgbaPng(rgba, 0, 1, png));
    EXPECT_FALSE(CL_WebHost_EncodeRgbaPng(rgba, 2, 2, png)) << "the pixel count must match";
    EXPECT_TRUE(png.empty());
}

}  // namespace
