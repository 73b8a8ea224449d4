/*
 * Ties downloads, tracked requests and syncs to the engine's frame and to provider events. The
 * event handler mostly records and schedules, and the frame function does the work later. Starting
 * runs a first sync at once; stopping or changing mode drops whatever is pending.
 */
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/workshop.h"
#include "engine/platform/steam/workshop/download.h"
#include "engine/platform/steam/workshop/subscriptions.h"
#include "engine/platform/steam/workshop/sync.h"
#include "engine/platform/system.h"

namespace {

bool started = false;

void DropAllWork() {
    Workshop_ClearDownload();
    Workshop_ClearTracking();
    Workshop_ClearSyncSchedule();
}

void Workshop_OnProviderEvent(const ZarnSteamEvent& event, void*) {
    const bool succeeded = event.result == ZARN_STEAM_OK;
    bool itemsMayHaveChanged = false;
    switch (event.type) {
        // The schedule goes too, so no sync runs until something asks for one again.
        case ZARN_STEAM_EVENT_PROVIDER_STOPPED: DropAllWork(); break;
        case ZARN_STEAM_EVENT_PROVIDER_READY: itemsMayHaveChanged = true; break;
        case ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON: itemsMayHaveChanged = succeeded; break;
        case ZARN_STEAM_EVENT_DOWNLOAD_RESULT: Workshop_NoteDownloadResult(event.id1, succeeded); break;
        case ZARN_STEAM_EVENT_ITEM_INSTALLED:
            // The call stands first so that a failure is recorded as well. An item that the
            // explicit download owns is mounted by its own poll; others need a sync.
            itemsMayHaveChanged = !Workshop_NoteDownloadResult(event.id1, succeeded) && succeeded;
            break;
        default: break;
    }
    if (itemsMayHaveChanged) Workshop_RequestSync(/*restartAllowed=*/true);
}

}  // namespace

void Workshop_StartLifecycle() {
    if (started) return;
    started = true;
    if (!SteamProvider_AddObserver(Workshop_OnProviderEvent, nullptr)) {
        Com_ConsolePrintf("^3Workshop lifecycle could not register for provider events; polling remains active.\n");
    }
    Workshop_StartSyncing();
}

void Workshop_Frame() {
    if (!started) return;
    // One reading serves all three steps, so they judge their deadlines by the same moment.
    const int now = Sys_ElapsedMilliseconds();
    Workshop_PollTrackedRequests(now);
    Workshop_RunDueSync(now);
    Workshop_PollDownload(now);
}

void Workshop_ResetForModeChange() {
    DropAllWork();
    // Must follow DropAllWork, which would otherwise delete this request with the rest of the
    // schedule.
    if (started) Workshop_RequestSync(/*restartAllowed=*/true);
}

void Workshop_StopLifecycle() {
    // Removed first, so that no event can schedule new work after the old has been dropped.
    SteamProvider_RemoveObserver(Workshop_OnProviderEvent, nullptr);
    started = false;
    DropAllWork();
}
