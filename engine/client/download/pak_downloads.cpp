/*
 * Works through the paks that the client lacks, then loads the level, reconnects or tells the
 * server that it is done. CL_StartDownloads gives the Workshop phase its turn, CL_InitDownloads
 * fills clConnection.download.neededPaks, and CL_NextDownload takes names off that list until one
 * can be fetched. An in-band download comes back to CL_NextDownload at its end. Once the list is
 * empty, CL_DownloadsComplete picks the ending from flags that the downloads have left in
 * clConnection.download.
 */
#include "engine/client/download/pak_downloads.h"

#include <optional>
#include <string>
#include <utility>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/download/background_download.h"
#include "engine/client/download/http_redirect.h"
#include "engine/client/download/in_band_download.h"
#include "engine/client/download/pak_checks.h"
#include "engine/client/download/workshop_phase.h"
#include "engine/client/lifecycle/commands.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/connect.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/net/system_info.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/pure.h"
#include "engine/common/frame/frame.h"
#include "engine/common/print.h"

namespace {

struct NeededPak {
    std::string remoteName;
    std::string localName;
};

// Takes one name off the front and leaves the list at the next '@'. From "@main/a.pk3@main/b.pk3"
// it returns "main/a.pk3" and leaves "@main/b.pk3"; an empty list gives an empty name.
std::string TakeListedName(std::string_view& list) {
    if (list.starts_with('@')) list.remove_prefix(1);
    const std::string_view name = list.substr(0, list.find('@'));
    list.remove_prefix(name.size());
    return std::string(name);
}

std::optional<NeededPak> TakeNeededPak() {
    std::string_view list = clConnection.download.neededPaks;
    // Braces evaluate from left to right, so the remote name is taken first. Both are copies,
    // which matters because the next line overwrites the text that the view points into.
    const NeededPak pak = {TakeListedName(list), TakeListedName(list)};
    B_strncpyz(clConnection.download.neededPaks, list);
    // A missing local name means the end of the list, even if a remote name stood alone before it.
    return pak.localName.empty() ? std::nullopt : std::optional(pak);
}

bool ServerOffersDownloads() { return clConnection.download.serverFlags & kServerOffersDownloads; }

/// True when there are some to fetch. Otherwise the player is told what is missing.
bool FindPaksToFetch() {
    const bool pointless =
        clConnection.channel.flavour == kFlavourRetail && !clConnection.demo.playing && !ServerOffersDownloads();
    // Cleared as it is read, so a skipped pak stops the fetching for one pass. Without this, the
    // next game state would find the same pak missing and request it again.
    const bool triedInVain = std::exchange(clConnection.download.skippedPak, false);
    if (!pointless && !triedInVain && (clCvars.allowDownload->integer & kClientAllowsDownloads)) {
        // The list goes straight into the buffer that TakeNeededPak consumes; the call further
        // down makes one for the player to read.
        return FS_ListMissingPaks(clConnection.download.neededPaks, true);
    }

    char missing[kMaxStringChars];
    if (!FS_ListMissingPaks(missing, false)) return false;
    if (pointless) {
        Com_ConsolePrintf(
            "WARNING: Missing pk3s referenced by the server:\n%s\nThe server will most likely refuse the connection.\n",
            missing);
    } else {
        Com_ConsolePrintf("\nWARNING: You are missing some files referenced by the server:\n%sYou might not be able to "
                          "join the game\n"
                          "Go to the setting menu to turn on autodownload, or get the file elsewhere\n\n",
                          missing);
    }
    return false;
}

// Applies where the server offers no downloads, or in a demo, and then only if the map's bsp
// cannot be found.
bool StartMapAutoDownload() {
    if (!clCvars.mapAutoDownload->integer || (ServerOffersDownloads() && !clConnection.demo.playing)) return false;
    const std::string map(Info_Find(CL_ConfigstringText(kConfigServerInfo), "mapname"));
    return FS_FOpenFileRead(B_FormatTemp("maps/%s.bsp", map.c_str()), nullptr) < 0 &&
           CL_BeginMapDownload("dlmap", map.c_str(), true);
}

/// Says why when the answer is no.
bool CanUseHttp() {
    // When both client and server refuse HTTP, the answer is no and nothing is printed.
    const DownloadState& download = clConnection.download;
    const bool serverAllows = !(download.serverFlags & kServerRefusesRedirect);
    if (clCvars.allowDownload->integer & kClientRefusesHttp) {
        if (serverAllows) {
            Com_ConsolePrintf("WARNING: server allows download redirection, but it disabled by client configuration "
                              "(cl_allowDownload is %d)\n",
                              clCvars.allowDownload->integer);
        }
    } else if (!serverAllows) {
        Com_ConsolePrintf("WARNING: server does not allow download redirection (sv_allowDownload is %d)\n",
                          download.serverFlags);
    } else if (!download.serverUrl[0]) {
        Com_ConsolePrintf("WARNING: server allows download redirection, but does not have sv_dlURL set\n");
    } else if (!CL_cURL_Init()) {
        Com_ConsolePrintf("WARNING: could not load cURL library\n");
    } else {
        return true;
    }
    return false;
}

// HTTP comes first and the game server is the fallback. With cl_allowDownload at 3 (1 + 2) only
// the game server is asked; at 5 (1 + 4) only HTTP is, and a pak that cannot use it ends in a drop
// error.
void Fetch(const NeededPak& pak) {
    if (CanUseHttp()) {
        const std::string url = clConnection.download.serverUrl + ("/" + pak.remoteName);
        CL_cURL_BeginDownload(pak.localName.c_str(), url.c_str());
    } else if (clCvars.allowDownload->integer & kClientRefusesUdp) {
        Com_RaiseError(kErrorDrop, "UDP Downloads are disabled on your client. (cl_allowDownload is %d)",
                       clCvars.allowDownload->integer);
    } else {
        CL_BeginDownload(pak.localName.c_str(), pak.remoteName.c_str());
    }
}

void LoadLevel() {
    clStatic.state = CONN_LOADING;
    // A waiting packet may end the connection or bring another game state, and so save the load.
    Com_EventLoop();
    if (clStatic.state != CONN_LOADING) return;

    Cvar_Store("r_uiFullScreen", "0");
    CL_RestartClientSubsystems();
    CL_InitCGame();
    if (!clConnection.demo.playing) CL_AddCallVoteCommand();
    CL_SendPureChecksums();
    CL_WritePacket(kUrgentPacketRepeats);
}

// The flags are cleared as they are read, so each counts for one pass. After an in-band pak, for
// instance, the paks are mounted again and "donedl" is sent; when the next game state finds
// nothing missing, the flags are unset and the level loads.
void CL_DownloadsComplete() {
    DownloadState& download = clConnection.download;
    const bool gotPaks = std::exchange(download.restartFilesystem, false);
    const bool askedServer = std::exchange(download.serverAwaitsDone, false);
    // Has to come before any of the endings, so that they run with the new paks mounted.
    if (gotPaks) FS_Reinitialize(clConnection.checksumFeed);

    // Tested first: after the client has left the server for HTTP, there is no connection on which
    // to send "donedl".
    if (std::exchange(download.leftServerForHttp, false)) {
        CL_ReconnectCommand();
    } else if (gotPaks || askedServer) {
        CL_AddReliableCommand("donedl");
    } else {
        LoadLevel();
    }
}

// Splits "main/a.pk3.tmp" into "main" and "a.pk3.tmp". The second part is passed on through
// data(), so the path must be a view of null-terminated text.
const char* SystemPathInHome(std::string_view path) {
    const size_t slash = path.find('/');
    return FS_MakeSystemPath(FS_HomePath(), std::string(path.substr(0, slash)).c_str(), path.substr(slash + 1).data());
}

}  // namespace

void CL_StartDownloads() {
    CL_AbortDownloads();
    const bool listsItems =
        !clConnection.demo.playing && FlavourHas(clConnection.channel.flavour, kProtocolWorkshopList);
    // When the Workshop phase takes over, it calls CL_InitDownloads itself later; calling it here
    // as well would start the pak downloads twice.
    if (!listsItems || !CL_WorkshopBegin(CL_ConfigstringText(kConfigWorkshopItems))) CL_InitDownloads();
}

void CL_InitDownloads() {
    if (FindPaksToFetch()) {
        Com_ConsolePrintf("Need paks: %s\n", clConnection.download.neededPaks);
        // Set before CL_NextDownload, because that may refuse every name and go on to load the
        // level, which sets a state of its own.
        clStatic.state = CONN_CONNECTED;
        CL_NextDownload();
    } else if (StartMapAutoDownload()) {
        clStatic.state = CONN_CONNECTED;
    } else {
        CL_DownloadsComplete();
    }
}

void CL_NextDownload() {
    Cvar_Store("cl_downloadName", "");
    while (const std::optional<NeededPak> pak = TakeNeededPak()) {
        // Both names come from the server's list: one goes into a request, the other becomes a
        // path on disk. A refused pair is already off the list, so the loop moves on.
        if (CL_IsValidPakPath(pak->remoteName) && CL_IsValidPakPath(pak->localName)) return Fetch(*pak);
        Com_ConsolePrintf("^3WARNING: refusing to download a pak named %s\n", pak->remoteName.c_str());
    }
    CL_DownloadsComplete();
}

void CL_AbortDownloads() {
    CL_WorkshopCancel();
    CL_DiscardInBandDownload();
    CL_cURL_Cleanup();
    Cvar_Store("cl_downloadName", "");
}

void CL_InstallDownloadedPak(const char* temporaryName, const char* localName) {
    // Checked under the temporary name, so a file that the server did not list never takes the
    // pak's final name.
    const bool listed = FS_IsReferencedPak(SystemPathInHome(temporaryName));
    if (listed && FS_SV_Rename(temporaryName, localName)) {
        clConnection.download.restartFilesystem = true;
        return;
    }
    // Reached when the pak is not listed or cannot be renamed; the file is deleted before either
    // error leaves the function.
    FS_SV_HomeRemove(temporaryName);
    if (listed) Com_RaiseError(kErrorDrop, "Could not create %s", localName);
    Com_RaiseError(kErrorDrop, "Incorrect checksum for file: %s", localName);
}
