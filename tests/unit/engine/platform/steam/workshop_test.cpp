/*
 * Drives the Workshop lifecycle against a fake Steam. A test fills the fake's item table, starts
 * the provider and the lifecycle, moves a test clock forward and then looks at what became
 * mounted. Mounting is judged through the engine's file system, because the pak of an added item
 * holds a file named after its id. The order of edits, events and frames matters, since the tests
 * check when an item must not be there yet as well as when it must.
 */
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/common/files/files.h"
#include "tests/unit/engine/platform/steam/steam_fixture.h"

using testing::HasSubstr;

namespace {

// Subscribed and installed together make an item mountable at startup; subscribed alone stands for
// one still on its way.
constexpr uint32_t kReady = kSteamItemSubscribed | kSteamItemInstalled;
// In milliseconds, the unit of the test clock; pending subscriptions and downloads are given up
// after this long.
constexpr int kHalfAnHour = 1800000;

class Workshop : public SteamTest {
protected:
    /// Makes the item's folder, with a pak that holds one file named after it.
    void AddItem(uint64_t id, uint32_t state) {
        const std::string folder = core.Root() + "/items/" + std::to_string(id);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/item.pk3", std::ios::binary) << MakePak({{FileOf(id), "contents"}});
        steam->items[id] = {state, folder};
    }
    // Items added before this call are there for the first sync; later ones have to be found by a
    // frame.
    void Start() {
        SteamProvider_Startup(kSteamModeGameServer);
        Workshop_StartLifecycle();
    }
    static std::string FileOf(uint64_t id) { return "item" + std::to_string(id) + ".txt"; }
    // The packed file is not empty, so a length above zero means that the file system found it.
    static bool IsMounted(uint64_t id) { return FS_FOpenFileRead(FileOf(id).c_str(), nullptr) > 0; }
};

TEST_F(Workshop, MountsSubscribedItemsAsTheyArrive) {
    AddItem(1, kReady);
    AddItem(2, kSteamItemSubscribed);
    Start();
    EXPECT_TRUE(IsMounted(1));

    // An item that is on its way is looked for each second, but not while a connection downloads.
    steam->items[2].state = kReady;
    Cvar_Store("cl_workshopDownloadActive", "1");
    RunFrameAfter(1000);
    Cvar_Store("cl_workshopDownloadActive", "0");
    // The frame held back by the download starts the second anew: 999 ms after it nothing is
    // mounted, and the 1 ms frame below completes the wait.
    RunFrameAfter(999);
    EXPECT_FALSE(IsMounted(2));
    RunFrameAfter(1);
    EXPECT_TRUE(IsMounted(2));

    // After that only Steam's word, or the periodic check, brings more.
    AddItem(3, kReady);
    // Item 3 is already installed, but 29 seconds fall short of the periodic check, so it stays
    // unmounted until the event is sent.
    RunFrameAfter(29000);
    EXPECT_FALSE(IsMounted(3));
    steam->Send(ZARN_STEAM_EVENT_ITEM_INSTALLED, ZARN_STEAM_OK, 3);
    RunFrameAfter(1);
    EXPECT_TRUE(IsMounted(3));
    AddItem(4, kReady);
    // No event is sent for item 4, so this longer wait has to reach the periodic check.
    RunFrameAfter(30000);
    EXPECT_TRUE(IsMounted(4));
}

// The provider table holds plain function pointers, which cannot capture, so the replacement
// reaches the fake and the real listing through these two.
FakeSteam* eventfulSteam = nullptr;
decltype(ZarnSteamProvider::getSubscribedItems) listSubscribed = nullptr;

/// Lists the items, and tells of a new one while it is at it.
int32_t ListAndAnnounce(uint64_t* ids, uint32_t capacity, uint32_t* count) {
    // The list is filled before the event goes out, so the sync under way works from a list
    // without item 2.
    const int32_t result = listSubscribed(ids, capacity, count);
    eventfulSteam->Send(ZARN_STEAM_EVENT_ITEM_INSTALLED, ZARN_STEAM_OK, 2);
    return result;
}

TEST_F(Workshop, AnEventDuringTheFirstSyncIsNotPutOffByThePeriodicCheck) {
    AddItem(1, kReady);
    eventfulSteam = steam;
    listSubscribed = std::exchange(steam->table.getSubscribedItems, ListAndAnnounce);
    Start();
    steam->table.getSubscribedItems = listSubscribed;
    // Item 2 gets its folder only after the first sync. A 1 ms frame can mount it only if the
    // event sent during that sync is still remembered.
    AddItem(2, kReady);
    RunFrameAfter(1);
    EXPECT_TRUE(IsMounted(2));
}

TEST_F(Workshop, MountsTheFirst256) {
    for (uint64_t id = 1; id <= 260; ++id) AddItem(id, kReady);
    Start();
    EXPECT_THAT(core.TakeOutput(),
                HasSubstr("Steam reports 260 subscribed Workshop items; mounting the retail limit of 256."));
    // The limit keeps the first items in listing order: 256 is the last one in, and 257 to 260 are
    // left out.
    EXPECT_TRUE(IsMounted(256));
    EXPECT_FALSE(IsMounted(257));
}

TEST_F(Workshop, OnlyASubscriptionRestartsTheFilesystem) {
    AddItem(1, 0);
    Start();
    ASSERT_TRUE(Workshop_SubscribeUgc_f(1));
    steam->items[1].state = kReady;
    RunFrameAfter(1000);
    RunFrameAfter(1);
    EXPECT_TRUE(IsMounted(1));

    ASSERT_TRUE(Workshop_UnsubscribeUgc_f(1));
    // Dropping the subscribed bit while the files stay installed does not unmount the pak; the
    // file system goes on serving it.
    steam->items[1].state = kSteamItemInstalled;
    RunFrameAfter(1000);
    RunFrameAfter(1);
    EXPECT_TRUE(IsMounted(1));
}

TEST_F(Workshop, TracksALimitedNumberOfRequestsForALimitedTime) {
    Start();
    // Each accepted id takes a tracking slot, and 256 of them use up the supply.
    for (uint64_t id = 1; id <= 256; ++id) ASSERT_TRUE(Workshop_SubscribeUgc_f(id));
    EXPECT_FALSE(Workshop_SubscribeUgc_f(257));
    // Item 256 is already tracked, so asking again needs no new slot and succeeds even though the
    // table is full.
    EXPECT_TRUE(Workshop_SubscribeUgc_f(256));
    RunFrameAfter(kHalfAnHour);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("subscription state for item 256 did not settle"));
    // The expired requests have given their slots back, so the id refused above is now accepted.
    EXPECT_TRUE(Workshop_SubscribeUgc_f(257));
}

TEST_F(Workshop, DownloadsOneItemAtATime) {
    AddItem(1, 0);
    Start();
    ASSERT_TRUE(Workshop_DownloadUgc_f(1));
    EXPECT_FALSE(Workshop_DownloadUgc_f(2));
    RunFrameAfter(1);
    // The size does not fit in 32 bits, so this also checks that it reaches the cvar whole.
    EXPECT_STREQ(Cvar_TextOf("cl_downloadSize"), "5000000000");
    // A download is complete once the item is installed; unlike a subscription, it does not need
    // the subscribed bit.
    steam->items[1].state = kSteamItemInstalled;
    RunFrameAfter(1);
    EXPECT_TRUE(IsMounted(1));
    EXPECT_STREQ(Cvar_TextOf("cl_downloadItem"), "");

    // Item 2 now names the folder that item 1 is mounted from. The request is refused at once and
    // does not block the next download.
    steam->items[2] = steam->items[1];
    EXPECT_FALSE(Workshop_DownloadUgc_f(2));
    EXPECT_THAT(core.TakeOutput(), HasSubstr("item 2 has an invalid or conflicting install folder"));

    ASSERT_TRUE(Workshop_DownloadUgc_f(3));
    steam->Send(ZARN_STEAM_EVENT_DOWNLOAD_RESULT, ZARN_STEAM_FAILED, 3);
    RunFrameAfter(1);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("download failed for item 3"));

    // Installed, yet Steam never names the folder.
    steam->items[4].state = kSteamItemInstalled;
    ASSERT_TRUE(Workshop_DownloadUgc_f(4));
    RunFrameAfter(kHalfAnHour);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("download timed out for item 4"));
}

}  // namespace
