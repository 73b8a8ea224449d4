/*
 * A provider library whose answers come from one global state, steam. ResetFakeSteam restores the
 * defaults, fills the function table and returns that state for a test to change;
 * ZarnSteam_GetProvider hands the table inside it to the host. The reset has to come first,
 * because until then the table is all zero and has no functions.
 */
#include "tests/unit/engine/platform/steam/fake_provider.h"

#include "base/compiler.h"

namespace {

FakeSteam steam;

int32_t Start(const ZarnSteamHost* host, const ZarnSteamStartup* startup) {
    // The host is copied before the first Send, which calls through it. The copies also let a test
    // look at the startup values after this call has returned.
    steam.host = *host;
    steam.startup = *startup;
    // Copied at the start and not at the reset, so that a mask changed by a test in between
    // counts. The ready event is sent even if startResult then reports a failure.
    steam.table.info.capabilities = steam.capabilities;
    steam.Send(ZARN_STEAM_EVENT_PROVIDER_READY);
    return steam.startResult;
}

void Stop() {
    ++steam.stops;
    steam.Send(ZARN_STEAM_EVENT_PROVIDER_STOPPED);
}

// Keeps the size that the caller filled in. A user of 0 stands for nobody signed in.
int32_t Status(ZarnSteamStatus* status) {
    *status = {status->size, steam.startup.modeBits, steam.capabilities, steam.user, steam.user != 0};
    return ZARN_STEAM_OK;
}

int32_t GetSubscribedItems(uint64_t* ids, uint32_t capacity, uint32_t* count) {
    *count = 0;
    for (const auto& [id, item] : steam.items) {
        if (!(item.state & kSteamItemSubscribed)) continue;
        if (*count < capacity) ids[*count] = id;
        // Counts on past the capacity, so the caller learns how much room it needs: two subscribed
        // items and room for one write one id, set the count to 2 and return
        // ZARN_STEAM_BUFFER_TOO_SMALL.
        ++*count;
    }
    return *count <= capacity ? ZARN_STEAM_OK : ZARN_STEAM_BUFFER_TOO_SMALL;
}

int32_t GetItemInstallInfo(uint64_t id, char* folder, uint32_t folderSize, uint64_t*, uint32_t*) {
    // copy adds no terminating zero, so the caller cannot rely on one.
    steam.items[id].folder.copy(folder, folderSize);
    return ZARN_STEAM_OK;
}

// The total does not fit into 32 bits, which shows up a caller that narrows it.
int32_t GetItemDownloadInfo(uint64_t, uint64_t* downloaded, uint64_t* total) {
    *downloaded = 5;
    *total = 5'000'000'000;
    return ZARN_STEAM_OK;
}

// An unknown id is added as an empty item and so reports state 0.
int32_t GetItemState(uint64_t id, uint32_t* state) {
    *state = steam.items[id].state;
    return ZARN_STEAM_OK;
}

}  // namespace

ZARN_EXPORT FakeSteam* ResetFakeSteam() {
    // Also brings back the default members, such as user 77 and the full capability mask, and
    // forgets all items.
    steam = {};
    steam.table = {
        .size = sizeof(ZarnSteamProvider),
        .abi = ZARN_STEAM_ABI,
        .info = {sizeof(ZarnSteamProviderInfo), ZARN_STEAM_ABI, 0, "Fake", "1.0"},
        .start = Start,
        .stop = Stop,
        .pump = [] {},
        .status = Status,
        .getSubscribedItems = GetSubscribedItems,
        .getItemInstallInfo = GetItemInstallInfo,
        .getItemDownloadInfo = GetItemDownloadInfo,
        .downloadItem = [](uint64_t, int32_t) -> int32_t { return ZARN_STEAM_PENDING; },
        .subscribeItem = [](uint64_t) -> int32_t { return ZARN_STEAM_PENDING; },
        .unsubscribeItem = [](uint64_t) -> int32_t { return ZARN_STEAM_PENDING; },
        .getItemState = GetItemState,
    };
    return &steam;
}

ZARN_EXPORT const ZarnSteamProvider* ZarnSteam_GetProvider(uint32_t abi) {
    return abi == ZARN_STEAM_ABI ? &steam.table : nullptr;
}
