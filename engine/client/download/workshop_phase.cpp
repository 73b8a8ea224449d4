/*
 * Mounts the Workshop items that the server lists and downloads the missing ones through Steam,
 * one at a time. CL_WorkshopBegin scans the list and requests the first missing item;
 * CL_WorkshopFrame then polls it and moves to the next when it is installed, has failed or has
 * timed out. The state is in one queue object, which the event observer marks and the frame acts
 * on. If anything new was mounted, the file system restarts before CL_InitDownloads checks the
 * paks.
 */
#include "engine/client/download/workshop_phase.h"

#include <cinttypes>
#include <optional>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "engine/client/download/pak_downloads.h"
#include "engine/client/download/progress.h"
#include "engine/client/download/workshop_list.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/platform/steam/workshop.h"
#include "engine/platform/system.h"

namespace {

// Measured from the request, so an item that is still making progress is given up as well.
constexpr int kItemTimeoutMsec = 30 * 60 * 1000;
constexpr char kActiveCvar[] = "cl_workshopDownloadActive";

// kRestarted lasts from the restart of the file system to the next CL_WorkshopFrame, which ends
// the phase.
enum class Phase { kIdle, kDownloading, kRestarted };

struct MissingItem {
    uint64_t id;
    unsigned position;  ///< In the server's list, from 1.
};

// A default-constructed queue is the idle state, and CL_WorkshopCancel relies on that to reset
// everything at once.
struct WorkshopQueue {
    Phase phase = Phase::kIdle;
    unsigned listedCount = 0;
    FixedVector<MissingItem, kMaxWorkshopItems> missing;
    // Index into missing. It moves on before the request is made, so a refused item is not tried
    // again.
    size_t nextToRequest = 0;

    uint64_t currentItem = 0;
    int requestTime = 0;
    bool currentFailed = false;

    // Set by the observer and acted on in the next frame.
    bool providerStopped = false;
    bool needsRestart = false;
};

WorkshopQueue queue;

bool HasWorkshop() { return SteamProvider_HasCapabilities(ZARN_STEAM_CAP_WORKSHOP); }

std::optional<uint32_t> QueryItemState(uint64_t item) {
    uint32_t state = 0;
    if (SteamProvider_GetItemState(item, &state) == ZARN_STEAM_OK) return state;
    Com_ConsolePrintf(
        "^3WARNING: Unable to query Workshop item %" PRIu64 "; continuing with ordinary pak validation.\n", item);
    return std::nullopt;
}

// False means that the item's folder cannot be used, and the callers then give up the remaining
// items too.
bool CL_WorkshopMountItem(uint64_t item, uint32_t state) {
    char folder[1024] = "";
    uint64_t size = 0;
    uint32_t timeStamp = 0;
    if (SteamProvider_GetItemInstallInfo(item, folder, sizeof(folder), &size, &timeStamp) != ZARN_STEAM_OK ||
        !folder[0]) {
        Com_ConsolePrintf("^3WARNING: Workshop item %" PRIu64 " is installed but its install folder is unavailable.\n",
                          item);
        return false;
    }

    const WorkshopRegistration result = FS_RegisterWorkshopFolder(item, folder, state & kSteamItemSubscribed);
    if (result == kWorkshopRefused) {
        Com_ConsolePrintf("^3WARNING: Workshop item %" PRIu64 " has an invalid or conflicting install folder.\n", item);
    }
    // A folder that was registered before is accepted without asking for a restart.
    if (result == kWorkshopAdded) queue.needsRestart = true;
    return result != kWorkshopRefused;
}

/// Mounts the items that are installed, and queues the others. A failure ends the scan.
void ScanItems(const WorkshopItemList& list) {
    for (unsigned position = 1; position <= list.items.size(); ++position) {
        const uint64_t item = list.items[position - 1];
        const std::optional<uint32_t> state = QueryItemState(item);
        // Items queued before the failure stay queued and are still requested.
        if (!state) return;

        if (*state & kSteamItemInstalled) {
            if (!CL_WorkshopMountItem(item, *state)) return;
            Com_ConsolePrintf("Workshop item %" PRIu64 " in cache.\n", item);
        } else {
            // The first missing item is requested right after the scan, so only the later ones are
            // announced as queued.
            if (!queue.missing.empty()) Com_ConsolePrintf("Workshop item %" PRIu64 ": queueing download.\n", item);
            queue.missing.push_back({item, position});
        }
    }
}

bool Request(const MissingItem& item, bool first) {
    Com_ConsolePrintf(first ? "Workshop item %" PRIu64 ": requesting download.\n"
                            : "Workshop item %" PRIu64 " was queued, requesting download.\n",
                      item.id);
    const int32_t result = SteamProvider_DownloadItem(item.id, true);
    if (!ZarnSteam_Accepted(result)) {
        Com_ConsolePrintf("^3WARNING: Workshop item %" PRIu64 " download request failed (%d).\n", item.id, result);
        return false;
    }

    // Set only once Steam has accepted the request. The observer compares events with this ID, and
    // clearing currentFailed keeps the last item's failure from ending this one.
    queue.currentItem = item.id;
    queue.requestTime = Sys_ElapsedMilliseconds();
    queue.currentFailed = false;
    CL_ShowDownloadStart(B_FormatTemp("Workshop item %u of %u", item.position, queue.listedCount), item.id);
    return true;
}

bool CL_WorkshopRequestNext() {
    while (queue.nextToRequest < queue.missing.size()) {
        const size_t index = queue.nextToRequest++;
        if (Request(queue.missing[index], index == 0)) return true;
    }
    return false;
}

void EndPhase() {
    // Resets the queue first, so the phase is already idle when CL_InitDownloads goes on to other
    // downloads or the level.
    CL_WorkshopCancel();
    CL_InitDownloads();
}

// Without a restart the phase ends at once. With one, the pak check waits for the next frame.
void CL_WorkshopFinish() {
    CL_ShowNoDownload();
    if (!queue.needsRestart) return EndPhase();

    Com_ConsolePrintf("Steamworks downloads complete - FS restart is required\n");
    FS_Reinitialize(clConnection.checksumFeed);
    queue.phase = Phase::kRestarted;
}

enum class ItemOutcome { kWaiting, kOver, kGiveUpAll };

ItemOutcome CheckCurrentItem() {
    const uint64_t item = queue.currentItem;
    const std::optional<uint32_t> state = QueryItemState(item);
    if (!state) return ItemOutcome::kGiveUpAll;

    // Tested before failure and timeout, so an item that did get installed counts whatever was
    // reported of it.
    if (*state & kSteamItemInstalled) {
        if (!CL_WorkshopMountItem(item, *state)) return ItemOutcome::kGiveUpAll;
        Com_ConsolePrintf("Workshop item %" PRIu64 ": download complete.\n", item);
        // Needed even if the folder was registered before, because its contents have just arrived.
        queue.needsRestart = true;
    } else if (queue.currentFailed) {
        Com_ConsolePrintf("^3WARNING: Workshop item %" PRIu64 " download failed; advancing the queue.\n", item);
    } else if (B_WrappingSub(Sys_ElapsedMilliseconds(), queue.requestTime) >= kItemTimeoutMsec) {
        Com_ConsolePrintf("^3WARNING: Workshop item %" PRIu64 " download timed out; advancing the queue.\n", item);
    } else {
        uint64_t done = 0, total = 0;
        if (SteamProvider_GetItemDownloadInfo(item, &done, &total) == ZARN_STEAM_OK) {
            CL_ShowDownloadProgress(static_cast<int64_t>(done), static_cast<int64_t>(total));
        }
        return ItemOutcome::kWaiting;
    }
    return ItemOutcome::kOver;
}

void RunDownloads() {
    // Items mounted so far are kept: CL_WorkshopFinish still restarts the file system for them.
    if (queue.providerStopped || !HasWorkshop()) {
        Com_ConsolePrintf(
            "^3WARNING: Steam Workshop provider stopped during download; continuing with ordinary pak validation.\n");
        return CL_WorkshopFinish();
    }
    const ItemOutcome outcome = CheckCurrentItem();
    // The next item is requested only when the current one is over; a waiting item leaves
    // everything as it is.
    if (outcome == ItemOutcome::kGiveUpAll || (outcome == ItemOutcome::kOver && !CL_WorkshopRequestNext()))
        CL_WorkshopFinish();
}

/// Success needs no event: the item's state is polled.
void CL_WorkshopObserver(const ZarnSteamEvent& event, void*) {
    if (queue.phase == Phase::kIdle) return;
    if (event.type == ZARN_STEAM_EVENT_PROVIDER_STOPPED) queue.providerStopped = true;
    // Results for other items are ignored, since Steam may be downloading more than this queue
    // asked for.
    if (event.type == ZARN_STEAM_EVENT_DOWNLOAD_RESULT && event.id1 == queue.currentItem &&
        event.result != ZARN_STEAM_OK) {
        queue.currentFailed = true;
    }
}

uint64_t NumberInCvar(const char* name) { return B_ParseUInt64(Cvar_TextOf(name)).value_or(0); }

}  // namespace

void CL_WorkshopInit() {
    Cvar_Get(kActiveCvar, "0", kCvarReadOnly | kCvarNotArchived | kCvarKeptOnRestart | kCvarNoCompletion);
    Cvar_Store(kActiveCvar, "0");
    // The phase still works without the observer, but a failed download is then noticed only by
    // its timeout.
    if (!SteamProvider_AddObserver(CL_WorkshopObserver, nullptr)) {
        Com_ConsolePrintf("^3WARNING: Workshop download event observer is unavailable.\n");
    }
}

void CL_WorkshopShutdown() {
    SteamProvider_RemoveObserver(CL_WorkshopObserver, nullptr);
    CL_WorkshopCancel();
}

void CL_WorkshopCancel() {
    // The display is cleared only if this phase was running, so that another kind of download
    // keeps its own.
    if (CL_WorkshopActive()) CL_ShowNoDownload();
    queue = {};
    Cvar_Store(kActiveCvar, "0");
}

bool CL_WorkshopActive() { return queue.phase != Phase::kIdle; }

bool CL_WorkshopBegin(const char* text) {
    CL_WorkshopCancel();
    const WorkshopItemList list = CL_ParseWorkshopItemList(text);
    CL_ReportIgnoredWorkshopItems(list);
    if (list.items.empty()) return false;

    Com_ConsolePrintf("Server requires the following workshop items: %s\n", text);
    if (!HasWorkshop()) {
        Com_ConsolePrintf(
            "^3WARNING: Steam Workshop downloads are unavailable; continuing with ordinary pak validation.\n");
        return false;
    }

    Workshop_TakeOverExplicitDownload();
    queue.phase = Phase::kDownloading;
    Cvar_Store(kActiveCvar, "1");
    clStatic.state = CONN_CONNECTED;

    ScanItems(list);
    // Has to be set before the first request, which shows it as the total in "Workshop item 2 of
    // 5".
    queue.listedCount = static_cast<unsigned>(list.items.size());
    if (CL_WorkshopRequestNext()) return true;
    // Nothing to wait for and nothing new to mount: false tells the caller to go on to
    // CL_InitDownloads itself.
    if (!queue.needsRestart) {
        CL_WorkshopCancel();
        return false;
    }
    // needsRestart is set here, so this restarts the file system and leaves the end of the phase
    // to CL_WorkshopFrame.
    CL_WorkshopFinish();
    return true;
}

void CL_WorkshopFrame() {
    if (queue.phase == Phase::kDownloading) {
        RunDownloads();
    } else if (queue.phase == Phase::kRestarted) {
        Com_ConsolePrintf("Download completed for all steamworks items\n");
        EndPhase();
    }
}

bool CL_WorkshopDownloadProgress(uint64_t item, uint64_t& done, uint64_t& total) {
    const uint64_t shown = NumberInCvar("cl_downloadItem");
    if (item == 0) item = shown;
    if (item == 0) return false;
    if (HasWorkshop() && SteamProvider_GetItemDownloadInfo(item, &done, &total) == ZARN_STEAM_OK) return true;
    // The cvars describe only the item on display, so they cannot answer for another one.
    if (item != shown) return false;

    done = NumberInCvar("cl_downloadCount");
    total = NumberInCvar("cl_downloadSize");
    return true;
}
