/*
 * Loads the library at ZARN_STEAM_STANDIN once for the suite, from a scenario written to a
 * temporary file, and binds its exports into a shared table. The one test then asks for three
 * avatar sizes of every friend on a worker thread while the main thread keeps running callbacks. A
 * registered listener gathers the image handles, and they are checked after the worker has joined
 * and the callbacks have run once more.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "abi/steam/flat_api.h"
#include "steam/provider/binding.h"
#include "steam/system/native.h"

// Steam may be called from any thread, while its callbacks arrive only on the thread that runs them. The host asks
// for avatars from a worker thread as the frame runs the callbacks.

namespace {

constexpr uint64_t kUser = 76561197960265729;
constexpr uint64_t kFirstFriend = 76561197960265730;
/// Enough pictures that asking for them overlaps many deliveries.
constexpr int kFriends = 2000;
constexpr int kSizes = 3;
constexpr uint32_t kLargeSide = 184;

/// Counts the avatar-loaded records and checks each image as it is reported.
class AvatarLoaded final : public CallbackBase {
public:
    explicit AvatarLoaded(const SteamFlatApi& api) : CallbackBase(kSteamCallbackClient, 0), api_(api) {}

    void RunWithCall(void* data, bool, SteamCallHandle) override { Run(data); }
    void Run(void* data) override {
        const auto& loaded = *static_cast<const SteamAvatarImageLoaded*>(data);
        // A set keeps distinct handles, so two pictures sharing one handle would show as a size
        // below 6000.
        images.insert(loaded.image);
        uint32_t width = 0;
        uint32_t height = 0;
        if (!api_.SteamAPI_ISteamUtils_GetImageSize(api_.SteamUtils(), loaded.image, &width, &height) ||
            width != static_cast<uint32_t>(loaded.width) || height != static_cast<uint32_t>(loaded.height))
            ++misreported;
    }
    int32_t DataSize() override { return sizeof(SteamAvatarImageLoaded); }

    // Neither member has a lock: Run is expected solely inside SteamAPI_RunCallbacks, which the
    // test calls on its main thread.
    std::set<int32_t> images;
    int misreported = 0;

private:
    const SteamFlatApi& api_;
};

class StandinThreadsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path scenario = std::filesystem::temp_directory_path() / "standin_threads.scenario";
        {
            // The inner scope closes the stream, so the scenario is flushed to disk before the
            // library is opened.
            std::ofstream file(scenario);
            file << "user " << kUser << " Alice\n";
            for (int i = 0; i < kFriends; ++i) {
                file << "friend " << kFirstFriend + i << " 1 Friend" << i << "\n";
                file << "avatar " << kFirstFriend + i << " 336699ff\n";
            }
        }
        // The library reads its scenario as it loads.
        zarn::steam::Native_SetEnvironment("ZARN_STEAM_SCENARIO", scenario.c_str());
        library = zarn::steam::Native_OpenLibrary(ZARN_STEAM_STANDIN);
        std::filesystem::remove(scenario);
        ASSERT_NE(library, nullptr);
        zarn::steam::bindSteamApi(api, library, zarn::steam::Native_FindExport);
        ASSERT_TRUE(api.SteamAPI_Init());
    }
    static void TearDownTestSuite() {
        // The table has static storage and starts zeroed, so this pointer is still null if setup
        // stopped before binding.
        if (api.SteamAPI_Shutdown) api.SteamAPI_Shutdown();
        zarn::steam::Native_CloseLibrary(library);
    }

    static inline void* library = nullptr;
    static inline SteamFlatApi api;
};

TEST_F(StandinThreadsTest, AvatarsAskedFromAnotherThreadAreEachReportedOnceWhereCallbacksRun) {
    AvatarLoaded loaded(api);
    api.SteamAPI_RegisterCallback(&loaded, kSteamAvatarImageLoadedId);

    using AvatarExport = decltype(SteamFlatApi::SteamAPI_ISteamFriends_GetSmallFriendAvatar);
    const AvatarExport exports[kSizes] = {api.SteamAPI_ISteamFriends_GetSmallFriendAvatar,
                                          api.SteamAPI_ISteamFriends_GetMediumFriendAvatar,
                                          api.SteamAPI_ISteamFriends_GetLargeFriendAvatar};
    // A plain int is enough: the worker alone writes it, and the main thread reads it after join.
    int firstAnswersLoading = 0;
    std::atomic<bool> asking = true;
    std::thread worker([&] {
        for (int i = 0; i < kFriends; ++i)
            for (const AvatarExport avatar : exports)
                firstAnswersLoading += avatar(api.SteamFriends(), kFirstFriend + i) == kSteamAvatarLoading;
        asking = false;
    });
    while (asking) api.SteamAPI_RunCallbacks();
    worker.join();
    // The worker may ask again and clear the flag after the loop's last pass; this pass collects
    // what is still queued.
    api.SteamAPI_RunCallbacks();
    // The listener lives on this stack frame, so it is unregistered before a failing assertion can
    // return.
    api.SteamAPI_UnregisterCallback(&loaded);

    EXPECT_EQ(firstAnswersLoading, kFriends * kSizes);
    // Fatal on a mismatch, since the next lines dereference begin and rbegin. With 6000 distinct
    // integers, a lowest of 1 and a highest of 6000 leave no gap.
    ASSERT_EQ(loaded.images.size(), size_t{kFriends * kSizes});
    EXPECT_EQ(*loaded.images.begin(), 1);
    EXPECT_EQ(*loaded.images.rbegin(), kFriends * kSizes);
    EXPECT_EQ(loaded.misreported, 0);
    // Once loaded, the picture is at hand.
    const int32_t large = api.SteamAPI_ISteamFriends_GetLargeFriendAvatar(api.SteamFriends(), kFirstFriend);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(api.SteamAPI_ISteamUtils_GetImageSize(api.SteamUtils(), large, &width, &height));
    EXPECT_EQ(width, kLargeSide);
}

}  // namespace
