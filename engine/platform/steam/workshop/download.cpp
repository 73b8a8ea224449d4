/*
 * Runs the single download that a user requests by item number. The request is held in one
 * optional, which the console command fills and the poll of each frame checks until the item is
 * installed, has failed or has taken too long. Provider events only mark a failure; the poll acts
 * on it. An installed item is registered with the filesystem, which restarts if the folder is new
 * to it. The download cvars follow the same state and are blanked when it is cleared.
 */
#include "engine/platform/steam/workshop/download.h"

#include <cinttypes>

#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/platform/steam/workshop.h"
#include "engine/platform/steam/workshop/items.h"
#include "engine/platform/system.h"

namespace {

struct ExplicitDownload {
    uint64_t item;
    // In milliseconds of Sys_ElapsedMilliseconds; the timeout counts from here.
    int startTime;
    // Set by Workshop_NoteDownloadResult, and acted on by the next Workshop_PollDownload.
    bool failed = false;
};

std::optional<ExplicitDownload> download;

void Workshop_SetProgressCvars(uint64_t downloaded, uint64_t total) {
    Cvar_Store("cl_downloadCount", std::to_string(downloaded).c_str());
    Cvar_Store("cl_downloadSize", std::to_string(total).c_str());
}

void Workshop_PublishDownloadStart() {
    Cvar_Store("cl_downloadItem", std::to_string(download->item).c_str());
    Cvar_Store("cl_downloadName", "Workshop item 1 of 1");
    Cvar_StoreInt("cl_downloadTime", download->startTime);
    Workshop_SetProgressCvars(0, 0);
}

/// Ends the download if its item is installed. False only when the item's folder cannot be mounted.
bool Workshop_FinishDownload() {
    // Copied because Workshop_ClearDownload empties the optional while the number is still needed
    // below.
    const uint64_t item = download->item;
    const uint32_t state = Workshop_ItemState(item).value_or(0);
    const std::string folder = state & kSteamItemInstalled ? Workshop_InstallFolder(item) : "";
    // Not installed yet, or no folder known: the download stays, and a later poll looks again.
    if (folder.empty()) return true;

    // Cleared before the outcome is known, so a refused folder gives one warning and is not tried
    // again in the next frame.
    Workshop_ClearDownload();
    const WorkshopRegistration registration =
        FS_RegisterWorkshopFolder(item, folder.c_str(), state & kSteamItemSubscribed);
    if (registration == kWorkshopRefused) {
        Com_ConsolePrintf("^3WARNING: Workshop item %" PRIu64 " has an invalid or conflicting install folder.\n", item);
        return false;
    }
    Com_ConsolePrintf("Steamworks download complete: %" PRIu64 "\n", item);
    if (registration == kWorkshopAdded) FS_RestartSameFeed();
    return true;
}

}  // namespace

bool Workshop_DownloadUgc_f(uint64_t item) {
    if (!item || !SteamProvider_HasCapabilities(ZARN_STEAM_CAP_WORKSHOP)) return false;
    // Both kinds of download write the same cvars, so the one for a connection has precedence.
    if (Workshop_ConnectionIsDownloading()) {
        Com_ConsolePrintf(
            "Steamworks downloads are already active, ignoring an explicit download request for %" PRIu64 "\n", item);
        return false;
    }
    if (download) {
        Com_ConsolePrintf("Steamworks download for item %" PRIu64 " is already active.\n", download->item);
        return false;
    }

    // A provider that does not answer counts as not having the item, which leads to an ordinary
    // download request.
    const bool cached = Workshop_ItemState(item).value_or(0) & kSteamItemInstalled;
    // Nothing has been stored yet, so a request that is turned down leaves no download behind.
    if (!cached && !ZarnSteam_Accepted(SteamProvider_DownloadItem(item, /*highPriority=*/true))) return false;
    Com_ConsolePrintf("Workshop item %" PRIu64 ": %s.\n", item, cached ? "in cache" : "requesting download");
    download = {item, Sys_ElapsedMilliseconds()};
    Workshop_PublishDownloadStart();
    // A new request returns true without waiting for the result. A cached item is mounted at once,
    // and gives false only if its folder is refused.
    return !cached || Workshop_FinishDownload();
}

void Workshop_PollDownload(int now) {
    if (!download) return;
    uint64_t downloaded = 0, total = 0;
    if (SteamProvider_GetItemDownloadInfo(download->item, &downloaded, &total) == ZARN_STEAM_OK)
        Workshop_SetProgressCvars(downloaded, total);

    // Comes before the check for failure and timeout, so an item that is installed by now counts
    // as finished even if it was marked as failed. It may clear the download, hence the new test
    // of `download` below.
    Workshop_FinishDownload();
    if (download && (download->failed || HasPassed(now, download->startTime, kWorkshopTimeoutMsec))) {
        Com_ConsolePrintf("^3Steamworks download %s for item %" PRIu64 ".\n", download->failed ? "failed" : "timed out",
                          download->item);
        Workshop_ClearDownload();
    }
}

bool Workshop_NoteDownloadResult(uint64_t item, bool succeeded) {
    if (!download || download->item != item) return false;
    // Success changes nothing here: the poll finishes the download once the item's state shows it
    // as installed.
    if (!succeeded) download->failed = true;
    return true;
}

void Workshop_ClearDownload() {
    // Without a download of our own the cvars may belong to a connection's downloads, and must not
    // be blanked.
    if (!download) return;
    download.reset();
    Cvar_Store("cl_downloadName", "");
    Cvar_Store("cl_downloadItem", "");
    Workshop_SetProgressCvars(0, 0);
}

void Workshop_TakeOverExplicitDownload() {
    if (!download) return;
    Com_ConsolePrintf(
        "Connection-required Workshop downloads are taking ownership from the explicit download of item %" PRIu64 ".\n",
        download->item);
    // Blanks the cvars, so this has to run before the connection writes its own values. The
    // provider is not told to stop.
    Workshop_ClearDownload();
}
