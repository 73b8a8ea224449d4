/*
 * Covers a range of shared engine services, from hashing, wildcards and the two allocators to
 * events, the frame clock, the early argument scan, native module calls and the pak cache. Tests
 * that need a running core build a TestCore first, and the others call the service directly.
 * Client and server hooks are global and point at objects local to a test, so each test that sets
 * them puts them back to null before it ends.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "abi/client/module_entries.h"
#include "abi/client/ui_api.h"
#include "abi/common/keys.h"
#include "base/fresh_memory.h"
#include "engine/common/clock.h"
#include "engine/common/common_cvars.h"
#include "engine/common/files/pak/pak_cache.h"
#include "engine/common/frame/events.h"
#include "engine/common/frame/frame.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/frame/startup_args.h"
#include "engine/common/hooks.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/module/native_exports.h"
#include "engine/common/module/renderer_core_imports.h"
#include "engine/common/util/md5.h"
#include "engine/common/util/wildcard.h"
#include "tests/support/core/test_core.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(Md5, MatchesThePublishedVectors) {
    EXPECT_STREQ(Com_MD5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    // The two parts are hashed as one joined text, "message digest".
    EXPECT_STREQ(Com_MD5Hex("message ", "digest"), "F96B697D7CB7938D525A2F31AAF161D0");
    EXPECT_STREQ(Com_MD5Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                 "D174AB98D277D9F5A5611C2C9F419D9F");
}

TEST(Wildcards, MatchWholeTexts) {
    // Case is ignored: a meets A, the first star takes x, B meets b, ? takes x and the last star
    // takes By.
    EXPECT_TRUE(Com_WildcardMatch("a*B?*", "AxbxBy"));
    // The pattern has to cover the whole text, and here an x is left over after the b.
    EXPECT_FALSE(Com_WildcardMatch("a*b", "abx"));
    // The path form also lets a slash in the pattern meet a backslash in the text.
    EXPECT_TRUE(Com_WildcardMatchPath("maps/*", "Maps\\x"));
    // There is no b to find, so a matcher that retried every star against every position would
    // need a practically endless time for these 500 letters.
    EXPECT_FALSE(Com_WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(500, 'a')));
}

TEST(Memory, TheHunkRewindsToItsMarkAndRefusesTooMuch) {
    TestCore core;
    // Allocated before the mark, so both rewinds below must leave it alone.
    char* kept = static_cast<char*>(Hunk_Alloc(1, kHunkLow));
    *kept = 'k';
    Hunk_SetMark();
    const int room = Hunk_FreeSpace();
    for (int round = 0; round < 2; ++round) {
        // Index 64 is the last of the 65 bytes. The increment dirties it after the comparison with
        // 0, so the second round passes only if memory that was rewound is cleared when it is
        // handed out again. The two requests together take 256 bytes, not 130, because sizes are
        // rounded up.
        for (const HunkPreference side : {kHunkLow, kHunkHigh}) EXPECT_EQ(Hunk_AllocArray<char>(65, side)[64]++, 0);
        EXPECT_EQ(Hunk_FreeSpace(), room - 256);
        Com_TouchMemory();
        Hunk_RewindToMark();
    }
    EXPECT_EQ(*kept, 'k');

    void* temporary = Hunk_AllocateTempMemory(1000);
    // The temporary block still occupies part of the room, so a request for all of it cannot fit.
    EXPECT_THAT(*RaisedError([&] { Hunk_Alloc(room, kHunkAny); }), HasSubstr("Hunk_Alloc failed on"));
    // Half of SIZE_MAX times the size of an int passes the range of size_t, which must raise an
    // error instead of wrapping.
    EXPECT_TRUE(RaisedError([] { Hunk_AllocArray<int>(SIZE_MAX / 2); }));
    constexpr int kNegativeCount = -5;
    // As a size_t, -5 is a huge number; the message must still show it as the signed value.
    EXPECT_THAT(*RaisedError([] { Hunk_Alloc(static_cast<size_t>(kNegativeCount), kHunkLow); }),
                HasSubstr("Hunk_Alloc: bad size -5"));
    // A request for nothing marks the current place and takes no room.
    EXPECT_EQ(Hunk_Alloc(0, kHunkLow), Hunk_Alloc(0, kHunkLow));
    Hunk_FreeTempMemory(temporary);
    // The refused requests and the empty ones took nothing, so the full room is back once the
    // temporary block is gone.
    EXPECT_EQ(Hunk_FreeSpace(), room);
}

TEST(Memory, FreeingATagLeavesTheOthers) {
    const size_t room = Z_AvailableMemory();
    void* other = Z_AllocCleared(10);
    Z_TagMalloc(100, kZoneRenderer);
    void* middle = Z_TagMalloc(100, kZoneRenderer);
    Z_TagMalloc(100, kZoneRenderer);
    // Freeing the middle block by hand first leaves a gap among the tagged blocks, which
    // Z_FreeTags must get over without freeing it again.
    Z_Free(middle);
    Z_FreeTags(kZoneRenderer);
    // Only the 10 bytes of the untagged block are still counted, without any overhead for its
    // header.
    EXPECT_EQ(Z_AvailableMemory(), room - 10);
    Z_Free(other);
}

/// The sanitizer build fills what is not cleared, so that a read before a write changes what it records; the other
/// builds leave it as the C library gives it. What is cleared stays cleared in every build.
TEST(Memory, OnlyTheSanitizerBuildFillsBlocksThatAreNotCleared) {
    TestCore core;
    constexpr size_t kSize = 5000;
    const auto filled = [](const void* block, size_t size) {
        const std::span bytes(static_cast<const uint8_t*>(block), size);
        return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == kFreshMemoryByte; });
    };
    const auto cleared = [](const void* block, size_t size) {
        const std::span bytes(static_cast<const uint8_t*>(block), size);
        return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0; });
    };
    // The second round may get the same memory back, now full of ones, so it also shows that
    // reused blocks are filled anew.
    for (int round = 0; round < 2; ++round) {
        void* zone = Z_TagMalloc(kSize, kZoneGeneral);
        void* temporary = Hunk_AllocateTempMemory(kSize);
        if (kFillFreshMemory) {
            EXPECT_TRUE(filled(zone, kSize));
            EXPECT_TRUE(filled(temporary, kSize));
        }
        std::memset(zone, 1, kSize);
        std::memset(temporary, 1, kSize);
        Hunk_FreeTempMemory(temporary);
        Z_Free(zone);
    }
    // The rounds above left ones in the memory they freed. If that memory is handed out here, the
    // zeros can only come from clearing it.
    void* zone = Z_AllocCleared(kSize);
    EXPECT_TRUE(cleared(zone, kSize));
    EXPECT_TRUE(cleared(Hunk_Alloc(kSize, kHunkLow), kSize));
    Z_Free(zone);
}

TEST(Events, MotionMergesAndAnOverflowResetsTheInput) {
    TestCore core;
    // The two motions come out as one event: x would be INT32_MAX + 5 and stops at INT32_MAX,
    // while y is 1 + 1 = 2.
    Sys_QueEvent(1, SE_MOUSE, INT32_MAX, 1);
    Sys_QueEvent(2, SE_MOUSE, 5, 1);
    const SystemEvent motion = Sys_NextQueuedEvent();
    EXPECT_EQ(motion.value, INT32_MAX);
    EXPECT_EQ(motion.value2, 2);

    Sys_QueConsoleLine("kept");
    // The console line and 255 keys fill the queue, and the 256th key overflows it. The queued
    // keys give way to one SE_INPUT_RESET, the line survives, and the last key follows the reset.
    for (int i = 0; i < 256; ++i) Sys_QueEvent(1, SE_KEY, 'a', 1);
    std::vector<SystemEventType> types;
    // An event taken from the queue hands its payload to the caller, so the loop frees it before
    // the next event overwrites the variable.
    for (SystemEvent event; (event = Sys_NextQueuedEvent()).type != SE_NONE; Z_Free(event.payload))
        types.push_back(event.type);
    EXPECT_THAT(types, ElementsAre(SE_CONSOLE, SE_INPUT_RESET, SE_KEY));
}

TEST(Events, AFrameAsksTheWindowAgainOnlyAfterItsOwnServerHasRun) {
    TestCore core;
    struct : ClientHooks {
        void PumpWindowMessages() override { ++pumps; }
        int pumps = 0;
    } client;
    Com_SetClientHooks(&client);
    // Each pair holds the value for sv_running and the number of times one frame must pump the
    // window messages: once without a server, twice with one.
    for (const auto& [serverRuns, pumps] : {std::pair{0, 1}, std::pair{1, 2}}) {
        Cvar_StoreInt(comCvars.serverRunning->name, serverRuns);
        client.pumps = 0;
        Com_RunFrame(true);
        EXPECT_EQ(client.pumps, pumps) << "sv_running " << serverRuns;
    }
    Cvar_StoreInt(comCvars.serverRunning->name, 0);

    // Without asking the system, the queue still yields what it holds.
    client.pumps = 0;
    Sys_QueEvent(1, SE_KEY, 'a', 1);
    EXPECT_EQ(Sys_NextQueuedEvent(EventSource::kQueue).type, SE_KEY);
    EXPECT_EQ(Sys_NextQueuedEvent(EventSource::kQueue).type, SE_NONE);
    EXPECT_EQ(client.pumps, 0);
    Com_SetClientHooks(nullptr);
}

TEST(FrameClock, IsVirtualUnderLockstep) {
    struct : ServerHooks {
        int LockstepFrameMsec() override { return 50; }
        int LockstepClockStart() override { return 1000000; }
    } server;
    Com_SetServerHooks(&server);
    // The first frame stands at the start value itself and each later one 50 ms further, however
    // much real time has passed. The reset before each advance must not send the virtual clock
    // back to its start.
    for (const int expected : {1000000, 1000050, 1000100}) {
        Com_ResetFrameClock();
        EXPECT_EQ(Com_AdvanceFrameClock(), 50);
        EXPECT_EQ(Com_FrameTime(), expected);
    }
    Com_SetServerHooks(nullptr);
}

TEST(CollisionDebugView, AlsoDrawsTheServersPolygons) {
    constexpr int kBotPolygonColor = 6;
    struct : ServerHooks {
        void DrawDebugPolygons(DebugPolygonDrawer draw) override {
            const float triangle[] = {0, 0, 0, 8, 0, 0, 0, 8, 0};
            draw(kBotPolygonColor, 3, triangle);
        }
    } server;
    // Static, because the drawer below captures nothing and so could not reach a local vector.
    static std::vector<int> drawnColors;
    RefImport imports{};
    Com_BindRendererCoreImports(imports);
    // The hooks are set after the imports were bound, so DrawCollisionDebug has to look them up
    // when it is called.
    Com_SetServerHooks(&server);
    imports.DrawCollisionDebug([](int color, int, const float*) { drawnColors.push_back(color); });
    Com_SetServerHooks(nullptr);
    EXPECT_THAT(drawnColors, ElementsAre(kBotPolygonColor));
}

TEST(EarlyScan, ChoosesTheHeadlessModeAndUsesUpItsPieces) {
    char title[32];
    int x, y;
    std::string line = "+set con_title \"a+b\" +vid_xpos 3 +set vid_ypos 4 +set rconPassword2 secret +map x";
    // The scan writes into the line: a piece that it uses up is blanked except for its plus sign,
    // so that it is not carried out again later. The plus inside the quoted title starts no new
    // piece. The window position is left in the text, as the pattern below shows.
    EXPECT_TRUE(Com_PreScanStartupArgs(line.data(), title, &x, &y));
    EXPECT_STREQ(title, "a+b");
    EXPECT_STREQ(Com_SecondRconPassword(), "secret");
    EXPECT_THAT(line, testing::MatchesRegex(R"(\+ +\+vid_xpos 3 \+set vid_ypos 4 \+ +\+map x)"));

    // The flags are the expected answers of Com_IsHeadless and Com_IsHeadlessServer. A
    // com_headless value outweighs dedicated: 0 turns the mode off despite dedicated 1, while 2
    // alone is headless without a server and becomes a server only together with dedicated.
    const std::tuple<std::string, bool, bool> cases[] = {
        {"+set dedicated 2", true, true},
        {"+set com_headless 7", true, true},
        {"+set com_headless 2", true, false},
        {"+set com_headless 2 +set dedicated 1", true, true},
        {"+set com_headless 0 +set dedicated 1", false, false},
    };
    // Taken by value, since the scan changes the text and the table is const.
    for (auto [arguments, headless, server] : cases) {
        Com_PreScanStartupArgs(arguments.data(), title, &x, &y);
        EXPECT_EQ(Com_IsHeadless(), headless) << arguments;
        EXPECT_EQ(Com_IsHeadlessServer(), server) << arguments;
    }
}

TEST(NativeExports, TheUiGetsTheCharacterFlagAsAnArgumentOfItsOwn) {
    static std::vector<int> received;
    const UIExportTable exports{.KeyEvent = [](int key, int isCharacter, int down) {
        received = {key, isCharacter, down};
    }};
    const vm_instance_t ui{.kind = kModuleUi, .exports = &exports, .nativeApi = 8};
    // The flag bit is split off the key and arrives as isCharacter 1, the 7 is reduced to down 1,
    // and the third argument is not passed on.
    VM_CallNativeExports(ui, static_cast<int>(UIEntry::kKeyEvent), {'a' | kKeyCharacterFlag, 7, 1234});
    EXPECT_THAT(received, ElementsAre('a', 1, 1));
    // The version is answered from nativeApi of the instance.
    EXPECT_EQ(VM_CallNativeExports(ui, static_cast<int>(UIEntry::kApiVersion), {}), 8);
    EXPECT_EQ(VM_FirstMissingExport(kModuleUi, &exports), 0);
}

TEST(PakCache, SurvivesItsFileAndNoticesAChangedPak) {
    TestCore core;
    const std::string path = core.PathOf("a.pk3");
    core.AddFile("a.pk3", MakePak({{"first", "1"}}));
    PakCache cache;
    // A pak is cached only once its time stamp can be trusted.
    while (cache.Get(path) && !cache.TakeChanged()) usleep(200000);

    PakCache reloaded;
    reloaded.Parse(cache.Serialize());
    EXPECT_EQ(reloaded.Get(path)->Checksum(), cache.Get(path)->Checksum());
    EXPECT_TRUE(reloaded.Get(path)->IsIntact());
    // The entry restored from text matched the file, so nothing new had to be stored.
    EXPECT_FALSE(reloaded.TakeChanged());

    core.AddFile("a.pk3", MakePak({{"other", "2"}}));
    // The path is the same but the file is not: the restored entry must be dropped and the pak
    // read again, or "other" would not be found.
    EXPECT_TRUE(reloaded.Get(path)->Find("other"));
}

}  // namespace
