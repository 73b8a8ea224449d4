/*
 * Runs the Steam host against the fake provider library. A test stages the provider's state
 * through steam, starts the host with SteamProvider_Startup or SteamProvider_SwitchMode, and
 * checks the returned codes, the status cvars, the console output and what the provider was asked.
 * Staging comes before the start, since the host takes up the provider's capabilities then; later
 * changes to them count only when the mask is read again. Time comes from testClock, so the tests
 * decide when an interval has passed.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/steam/avatars.h"
#include "engine/platform/steam/operations.h"
#include "tests/unit/engine/platform/steam/steam_fixture.h"

using testing::HasSubstr;

int testClock = 0;
// The label is the mangled name of Sys_ElapsedMilliseconds behind the __wrap_ prefix, the symbol
// to which the linker's --wrap option sends calls of that function.
extern "C" int TestClock() asm("__wrap__Z23Sys_ElapsedMillisecondsv");
int TestClock() { return testClock; }

namespace {

using SteamHost = SteamTest;

TEST_F(SteamHost, SaysWhyAProviderIsNotActive) {
    struct Case {
        void (*stage)(FakeSteam& steam);
        const char* status;
        const char* name;
        // A provider whose start function was called is stopped once, even if the start failed.
        // One that is turned down earlier is not stopped at all.
        int stops;
    };
    const Case kCases[] = {
        {[](FakeSteam& s) { s.capabilities = ZARN_STEAM_CAP_LOBBIES; }, "no-capabilities", "Fake", 1},
        {[](FakeSteam& s) { s.startResult = ZARN_STEAM_FAILED; }, "startup-failed", "Fake", 1},
        {[](FakeSteam& s) { s.startResult = ZARN_STEAM_UNAVAILABLE; }, "unavailable", "Fake", 1},
        {[](FakeSteam&) { Cvar_Store("com_steamApi", "relative.so"); }, "rejected", "Fake", 0},
        {[](FakeSteam& s) { s.table.size = kMinSteamProviderSize - 1; }, "incompatible", "none", 0},
        {[](FakeSteam&) { Cvar_Store("com_steamProvider", ZARN_NOT_A_STEAM_PROVIDER); }, "invalid", "none", 0},
        {[](FakeSteam&) { Cvar_Store("com_steamProvider", "missing.txt"); }, "unavailable", "none", 0},
        {[](FakeSteam&) { Cvar_Store("com_steamProvider", "testbin/fake_steam_provider.so"); }, "rejected", "none", 0},
        {[](FakeSteam&) { Cvar_Store("com_steamIntegration", "0"); }, "disabled", "none", 0},
    };
    // Each fault is found earlier than the one before it, so they can pile up.
    for (const Case& test : kCases) {
        test.stage(*steam);
        steam->stops = 0;
        // No provider is active after a failed attempt, so each switch tries the whole start again
        // although the mode stays the same.
        SteamProvider_SwitchMode(kSteamModeGameServer);
        EXPECT_STREQ(Cvar_TextOf("com_steamProviderStatus"), test.status);
        EXPECT_STREQ(Cvar_TextOf("com_steamProviderName"), test.name) << test.status;
        EXPECT_EQ(steam->stops, test.stops) << test.status;
        EXPECT_EQ(SteamProvider_JoinLobby(1), ZARN_STEAM_UNAVAILABLE);
    }
    const std::string output = core.TakeOutput();
    // The first and the last place agree only if the notice appears no more than once, so the nine
    // failures in a row must not repeat it.
    EXPECT_EQ(output.find("non-Steam mode"), output.rfind("non-Steam mode"));
}

TEST_F(SteamHost, RunsWithoutASignedInUserAndRestartsForAnotherMode) {
    steam->user = 0;
    SteamProvider_Startup(SteamProvider_ModeFor(false));
    EXPECT_THAT(core.TakeOutput(), HasSubstr("Continuing without a signed-in Steam account."));
    EXPECT_STREQ(steam->startup.steamApiPath, "/steam/api.so");
    EXPECT_THAT(core.Run("steam_status"), HasSubstr("roles: 0x3, client logged on: no"));

    // Asking for the mode that is already active leaves the provider running. Another mode stops
    // it once and starts it with the new bits.
    SteamProvider_SwitchMode(SteamProvider_ModeFor(false));
    EXPECT_EQ(steam->stops, 0);
    SteamProvider_SwitchMode(SteamProvider_ModeFor(true));
    EXPECT_EQ(steam->stops, 1);
    EXPECT_EQ(steam->startup.modeBits, kSteamModeGameServer);
}

TEST_F(SteamHost, KeepsOnlyTheCapabilitiesThatTheTableBacks) {
    // Capabilities that need no function in the table, so the host has to keep them: the callbacks
    // and a bit that stands for none of the named ones used here.
    constexpr uint64_t kSlotless = ZARN_STEAM_CAP_CALLBACKS | uint64_t{1} << 40;
    steam->capabilities = kSlotless | ZARN_STEAM_CAP_WORKSHOP | ZARN_STEAM_CAP_LOBBIES;
    // One function is not enough to back the lobbies, so the host drops that capability, and
    // JoinLobby is unsupported although its own slot is filled.
    steam->table.joinLobby = [](uint64_t) -> int32_t { return ZARN_STEAM_OK; };
    SteamProvider_Startup(kSteamModeGameServer);
    EXPECT_EQ(SteamProvider_Capabilities(), kSlotless | ZARN_STEAM_CAP_WORKSHOP);
    EXPECT_EQ(SteamProvider_JoinLobby(1), ZARN_STEAM_UNSUPPORTED);

    // The mask is read again once a second, and at once after a logon.
    RunFrameAfter(0);
    // The table now claims to end at its minimum size. The slots behind that no longer count, and
    // the workshop loses its backing at the next reading.
    steam->table.size = kMinSteamProviderSize;
    // 999 ms are still within the second, so the old mask holds.
    RunFrameAfter(999);
    EXPECT_TRUE(SteamProvider_HasCapabilities(ZARN_STEAM_CAP_WORKSHOP));
    // A requested logon is not yet one; Steam's verdict is.
    steam->Send(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED, ZARN_STEAM_FAILED);
    steam->Send(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON, ZARN_STEAM_PENDING);
    EXPECT_STREQ(Cvar_TextOf("sv_steamServerState"), "disconnected");
    steam->Send(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON);
    // No time passes here; the logon alone makes the host read the mask again.
    RunFrameAfter(0);
    // Bit 40 and the callbacks' bit are left, and the workshop's is gone.
    EXPECT_STREQ(Cvar_TextOf("com_steamProviderCapabilities"), "0x0000010000008000");
    EXPECT_STREQ(Cvar_TextOf("sv_steamServerState"), "logged-on");
}

TEST_F(SteamHost, ChecksArgumentsFirstAndDistrustsTexts) {
    uint32_t size = 1;
    // No provider runs yet, but the bad argument is reported first, and size is set to 0 even so.
    // The call after it has valid arguments and therefore gets as far as ZARN_STEAM_UNAVAILABLE.
    EXPECT_EQ(SteamProvider_IsP2PPacketAvailable(3, 0, &size), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(SteamProvider_SendP2PPacket(3, 1, "", 1, 0, 0), ZARN_STEAM_UNAVAILABLE);

    steam->items[1].folder = "long";
    SteamProvider_Startup(kSteamModeGameServer);
    char text[4];
    // The four letters fill the buffer and leave no room for a terminating zero. The host must
    // notice that, fail and hand back an empty text.
    EXPECT_EQ(SteamProvider_GetItemInstallInfo(1, text, sizeof(text), nullptr, nullptr), ZARN_STEAM_FAILED);
    EXPECT_STREQ(text, "");
}

// Removes itself while it is being called, so the host must bear a change to its observers in the
// middle of telling them.
void CountAndLeave(const ZarnSteamEvent&, void* count) {
    ++*static_cast<int*>(count);
    SteamProvider_RemoveObserver(CountAndLeave, count);
}

TEST_F(SteamHost, TellsFourObserversAndHoldsBackAHandlersError) {
    SteamProvider_Startup(kSteamModeGameServer);
    int counts[5] = {};
    // Four observers fit, and the fifth is refused.
    for (int& count : counts) EXPECT_EQ(SteamProvider_AddObserver(CountAndLeave, &count), &count != &counts[4]);
    // Adding one that is already there succeeds but does not enter it twice: its count below is 1.
    EXPECT_TRUE(SteamProvider_AddObserver(CountAndLeave, &counts[0]));
    // An event of type 0 reaches no observer.
    steam->Send(0);
    EXPECT_THAT(counts, testing::Each(0));
    steam->Send(ZARN_STEAM_EVENT_MESSAGE);
    // All four left during the first message, so the second one raises no count.
    steam->Send(ZARN_STEAM_EVENT_MESSAGE);
    EXPECT_THAT(counts, testing::ElementsAre(1, 1, 1, 1, 0));

    // The handler raises its error while the provider is still in the middle of its call. The host
    // keeps the error and raises it from SteamProvider_RunCallbacks, so it does not unwind through
    // the provider's code; it stays due even though the handler is removed in between.
    SteamProvider_SetEventHandler([](const ZarnSteamEvent&, void*) { Com_RaiseError(kErrorDrop, "late"); }, nullptr);
    steam->Send(ZARN_STEAM_EVENT_MESSAGE);
    SteamProvider_SetEventHandler(nullptr, nullptr);
    EXPECT_EQ(RaisedError(SteamProvider_RunCallbacks), "late");
}

/// What the provider last heard through the friends and overlay slots.
std::string heard;

TEST_F(SteamHost, GuardsTheFriendsAndTheOverlay) {
    steam->capabilities = ZARN_STEAM_CAP_FRIENDS | ZARN_STEAM_CAP_AVATARS;
    steam->table.activateOverlayToWebPage = [](const char* url) -> int32_t { return heard = url, ZARN_STEAM_OK; };
    steam->table.getFriends = [](int32_t flags, ZarnSteamFriend*, uint32_t, uint32_t* count) -> int32_t {
        heard = "friends " + std::to_string(flags);
        *count = 3;
        return ZARN_STEAM_OK;
    };
    steam->table.getFriendDetails = [](uint64_t, ZarnSteamFriend*) -> int32_t {
        return heard = "details", ZARN_STEAM_OK;
    };
    SteamProvider_Startup(SteamProvider_ModeFor(false));

    // Starting at 9 makes it visible when a call sets its outputs to 0.
    uint32_t count = 9, width = 9, height = 9, bytes = 9;
    ZarnSteamFriend record{.size = sizeof(record)};
    ZarnSteamFriend shortRecord{.size = sizeof(record) - 1};
    const struct {
        std::function<int32_t()> call;
        int32_t result;
        const char* heard;
    } kCases[] = {
        // The table has the slots, but the provider did not claim the overlay.
        {[] { return SteamProvider_ActivateOverlayToWebPage("https://example.invalid/"); }, ZARN_STEAM_UNSUPPORTED, ""},
        {[&] { return SteamProvider_GetFriends(0, nullptr, 0, &count); }, ZARN_STEAM_BAD_ARGUMENT, ""},
        {[] { return SteamProvider_GetFriends(4, nullptr, 0, nullptr); }, ZARN_STEAM_BAD_ARGUMENT, ""},
        {[&] { return SteamProvider_GetFriends(4, nullptr, 0, &count); }, ZARN_STEAM_OK, "friends 4"},
        {[&] { return SteamProvider_GetFriendDetails(0, &record); }, ZARN_STEAM_BAD_ARGUMENT, ""},
        {[&] { return SteamProvider_GetFriendDetails(5, &shortRecord); }, ZARN_STEAM_BAD_ARGUMENT, ""},
        {[&] { return SteamProvider_GetFriendDetails(5, &record); }, ZARN_STEAM_OK, "details"},
        {[&] { return SteamProvider_GetAvatarRgba(5, kSteamAvatarLarge + 1, nullptr, 0, &width, &height, &bytes); },
         ZARN_STEAM_BAD_ARGUMENT, ""},
        // Arguments are checked before the capability.
        {[] { return SteamProvider_InviteUserToGame(5, ""); }, ZARN_STEAM_BAD_ARGUMENT, ""},
    };
    // heard is emptied before each call, so an empty expectation means that the host answered
    // without asking the provider.
    for (const auto& test : kCases) {
        heard.clear();
        EXPECT_EQ(test.call(), test.result) << test.heard;
        EXPECT_EQ(heard, test.heard);
    }
    EXPECT_EQ(count, 3u);
    // The refused avatar request still cleared all three outputs.
    EXPECT_EQ(std::tuple(width, height, bytes), std::tuple(0u, 0u, 0u));
}

constexpr uint64_t kUserStillLoading = 1000;
// Atomic, so that GetAvatar may run on another thread than the test that reads the count.
std::atomic<int> fetches;

/// A user's avatar is a square whose side is the user's number.
int32_t GetAvatar(uint64_t user, uint32_t, uint8_t* rgba, uint32_t capacity, uint32_t* width, uint32_t* height,
                  uint32_t* bytes) {
    if (user == kUserStillLoading) return ZARN_STEAM_PENDING;
    *width = *height = static_cast<uint32_t>(user);
    *bytes = *width * *height * 4;
    // Width, height and bytes are already set here, so a caller with too little room learns how
    // much to bring.
    if (capacity < *bytes) return ZARN_STEAM_BUFFER_TOO_SMALL;
    std::fill_n(rgba, *bytes, 9);
    ++fetches;
    return ZARN_STEAM_OK;
}

// Waits without a limit, so it may be called only while a result is still due.
SteamAvatarImage NextAvatar() {
    SteamAvatarImage image;
    while (!SteamProvider_TakeAvatarResult(&image)) std::this_thread::yield();
    return image;
}

TEST_F(SteamHost, FetchesEachAvatarOnceAndWithinLimits) {
    steam->table.getAvatarRgba = GetAvatar;
    SteamProvider_Startup(kSteamModeGameServer);
    fetches = 0;
    // User 2 is asked for twice but gives one fetch and one result, so five requests bring four
    // results, in the order of asking. For 0x8001 the byte count passes 32 bits and wraps to
    // 262148, which looks harmless; the image must fail all the same, as the one with sides of
    // 1025 does.
    for (const uint64_t user : {2, 2, 1000, 1025, 0x8001})
        EXPECT_EQ(SteamProvider_RequestAvatar(user, kSteamAvatarSmall), ZARN_STEAM_PENDING);
    const SteamAvatarImage image = NextAvatar();
    // A 2 by 2 image has 16 bytes, and index 15 is the last of them.
    EXPECT_EQ(std::tuple(image.status, image.width, image.pixels[15]), std::tuple(ZARN_STEAM_OK, 2, 9));
    for (const int32_t status : {ZARN_STEAM_PENDING, ZARN_STEAM_FAILED, ZARN_STEAM_FAILED})
        EXPECT_EQ(NextAvatar().status, status);
    EXPECT_EQ(fetches, 1);

    for (uint64_t user = 1; user <= 64; ++user) SteamProvider_RequestAvatar(user, kSteamAvatarLarge);
    // 64 requests are outstanding, which is the limit. A place becomes free when a result is
    // taken, not when it is merely ready.
    EXPECT_EQ(SteamProvider_RequestAvatar(65, kSteamAvatarLarge), ZARN_STEAM_UNAVAILABLE);
    NextAvatar();
    EXPECT_EQ(SteamProvider_RequestAvatar(65, kSteamAvatarLarge), ZARN_STEAM_PENDING);

    SteamProvider_SwitchMode(SteamProvider_ModeFor(false));
    SteamAvatarImage none;
    // The switch to another mode throws away the results that nobody had taken.
    EXPECT_FALSE(SteamProvider_TakeAvatarResult(&none));
}

}  // namespace
