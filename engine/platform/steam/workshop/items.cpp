/*
 * Asks the provider and one cvar about Workshop items, and turns the answers into plain values.
 */
#include "engine/platform/steam/workshop/items.h"

#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/operations.h"

// A value of 0 is an answer with no bits set. Callers must keep it apart from no answer: only the
// former settles an unsubscription.
std::optional<uint32_t> Workshop_ItemState(uint64_t item) {
    uint32_t state = 0;
    return SteamProvider_GetItemState(item, &state) == ZARN_STEAM_OK ? std::optional(state) : std::nullopt;
}

std::string Workshop_InstallFolder(uint64_t item) {
    char folder[1024];
    uint64_t sizeOnDisk = 0;
    uint32_t timeStamp = 0;
    SteamProvider_GetItemInstallInfo(item, folder, sizeof(folder), &sizeOnDisk, &timeStamp);
    return folder;
}

bool Workshop_ConnectionIsDownloading() { return Cvar_IntOf("cl_workshopDownloadActive") != 0; }
