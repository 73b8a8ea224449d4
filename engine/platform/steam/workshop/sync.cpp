/*
 * Brings the filesystem's Workshop mounts in line with the subscribed items. A sync lists the
 * subscriptions, collects the folders of the installed ones, and then registers them between a
 * begin and a commit, so a failure while collecting touches no mounts. One optional holds the next
 * sync's time. Requests replace or merge with it, and the frame function runs it when due and sets
 * the next time according to the result.
 */
#include "engine/platform/steam/workshop/sync.h"

#include <algorithm>
#include <vector>

#include "engine/common/files/filesystem.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/platform/steam/workshop/items.h"
#include "engine/platform/system.h"

namespace {

constexpr uint32_t kMaxMountedItems = 256;
// Bounds the second buffer however large a count the provider reports: 65536 ids of 8 bytes take
// 512 KiB.
constexpr uint32_t kMaxListedItems = 0x10000;

constexpr int kRequestDelayMsec = 1;
constexpr int kRetryMsec = 1000;
constexpr int kRetryAfterFailureMsec = 5000;
constexpr int kPeriodicCheckMsec = 30000;

enum class SyncResult {
    kFailed,
    kPartial,  ///< A subscribed item is not installed yet.
    kComplete,
};

struct ScheduledSync {
    // In milliseconds of Sys_ElapsedMilliseconds, and compared by wrapping difference, so it stays
    // valid when the clock overflows.
    int deadline;
    bool restartAllowed;
    bool periodic;  ///< Any request takes its place.
};

std::optional<ScheduledSync> scheduled;

struct InstalledItem {
    uint64_t id;
    std::string folder;
};

bool Workshop_ListSubscribed(std::vector<uint64_t>& ids) {
    uint32_t count = 0;
    const auto ask = [&](uint32_t capacity) {
        ids.assign(capacity, 0);
        return SteamProvider_GetSubscribedItems(ids.data(), capacity, &count);
    };
    int32_t result = ask(kMaxMountedItems);
    // With 300 subscriptions, a provider that reports the shortage and the count gets a second
    // call with room for 300; the list is then cut to 256 below.
    if (result == ZARN_STEAM_BUFFER_TOO_SMALL && count > 0 && count <= kMaxListedItems) result = ask(count);
    if (result != ZARN_STEAM_OK) return false;

    // Drops the zeros that filled the unused end: 40 subscriptions leave 40 of the 256 entries.
    if (count < ids.size()) ids.resize(count);
    if (ids.size() > kMaxMountedItems) {
        Com_ConsolePrintf("^3WARNING: Steam reports %zu subscribed Workshop items; mounting the retail limit of %u.\n",
                          ids.size(), kMaxMountedItems);
        ids.resize(kMaxMountedItems);
    }
    return true;
}

SyncResult CollectInstalled(std::vector<InstalledItem>& installed) {
    std::vector<uint64_t> ids;
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_WORKSHOP) || !Workshop_ListSubscribed(ids))
        return SyncResult::kFailed;

    SyncResult result = SyncResult::kComplete;
    for (const uint64_t id : ids) {
        // An id that is listed twice is mounted once.
        if (std::ranges::count(installed, id, &InstalledItem::id) > 0) continue;
        const std::optional<uint32_t> state = Workshop_ItemState(id);
        // One item without an answer fails the whole sync, because going on would leave that item
        // out of the new set of mounts.
        if (!state) return SyncResult::kFailed;
        if (*state & kSteamItemInstalled) {
            installed.push_back({id, Workshop_InstallFolder(id)});
            if (installed.back().folder.empty()) return SyncResult::kFailed;
        } else {
            // The others are still mounted; the result only makes the caller look again soon.
            result = SyncResult::kPartial;
        }
    }
    return result;
}

SyncResult Workshop_SyncSubscriptions(bool restartAllowed) {
    std::vector<InstalledItem> installed;
    const SyncResult result = CollectInstalled(installed);
    if (result == SyncResult::kFailed) return result;

    FS_BeginWorkshopMounts();
    for (const auto& [id, folder] : installed) {
        if (FS_RegisterWorkshopFolder(id, folder.c_str(), /*subscribed=*/true) == kWorkshopRefused) {
            // One refused folder discards the whole new set, and the commit is not reached.
            FS_AbortWorkshopMounts();
            return SyncResult::kFailed;
        }
    }
    // The commit stands first in the condition, so it happens even when a restart is not allowed.
    if (FS_CommitWorkshopMounts() && restartAllowed && FS_IsStarted()) {
        Com_ConsolePrintf("Workshop subscription set changed; restarting the filesystem.\n");
        FS_RestartSameFeed();
    }
    return result;
}

int After(int msec) { return B_WrappingAdd(Sys_ElapsedMilliseconds(), msec); }

void Workshop_ScheduleSync(bool restartAllowed, int delay) {
    ScheduledSync request{After(delay), restartAllowed, /*periodic=*/false};
    // A periodic sync is replaced outright. Merging with it would hand its permission to restart
    // to a request that came without one.
    if (scheduled && !scheduled->periodic) {
        request.restartAllowed |= scheduled->restartAllowed;
        // The earlier deadline wins: a retry due at 5000 and a request for 2001 become one sync at
        // 2001, which may restart if either may.
        if (HasPassed(request.deadline, scheduled->deadline, 0)) request.deadline = scheduled->deadline;
    }
    scheduled = request;
}

/// A sync that was asked for in the meantime, for instance by an event during the last one, goes first.
void Workshop_HoldSync() {
    if (!scheduled) scheduled = {After(kPeriodicCheckMsec), /*restartAllowed=*/true, /*periodic=*/true};
}

}  // namespace

void Workshop_StartSyncing() {
    if (Workshop_SyncSubscriptions(/*restartAllowed=*/true) == SyncResult::kComplete) {
        Workshop_HoldSync();
    } else {
        // Both a failure and an item that is not installed yet lead here, and are tried again
        // after a second.
        Workshop_ScheduleSync(/*restartAllowed=*/true, kRetryMsec);
    }
}

void Workshop_RequestSync(bool restartAllowed) { Workshop_ScheduleSync(restartAllowed, kRequestDelayMsec); }

void Workshop_RunDueSync(int now) {
    if (!scheduled || !HasPassed(now, scheduled->deadline, 0)) return;
    // Set ahead of the work, so that the early return below and a partial result both lead to
    // another try in a second.
    scheduled->deadline = After(kRetryMsec);
    if (Workshop_ConnectionIsDownloading()) return;

    const SyncResult result = Workshop_SyncSubscriptions(scheduled->restartAllowed);
    if (result == SyncResult::kComplete) {
        scheduled.reset();
        Workshop_HoldSync();
    }
    // A failure waits five seconds instead of one. The schedule is tested again because it can be
    // cleared while the sync runs.
    if (result == SyncResult::kFailed && scheduled) scheduled->deadline = After(kRetryAfterFailureMsec);
}

void Workshop_ClearSyncSchedule() { scheduled.reset(); }
