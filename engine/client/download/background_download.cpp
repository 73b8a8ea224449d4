/*
 * Runs one pak download at a time, held in `current`, from the console command to the pak being
 * mounted. Com_DL_Begin builds the URL and starts the transfer, and Com_DL_Perform then polls it
 * until it ends in Install or Abandon. Both go through Com_DL_Cleanup, which frees `current` and
 * so makes room for the next download. If the connection is waiting for the pak, success lets it
 * go on and failure raises a drop error.
 */
#include "engine/client/download/background_download.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <string>

#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/client/download/http_transfer.h"
#include "engine/client/download/pak_checks.h"
#include "engine/client/download/progress.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/pure.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"

namespace {

constexpr size_t kMaxHeaderLine = 1023;
constexpr std::string_view kNamePlaceholder = "%1";
constexpr size_t kAbsent = std::string_view::npos;

struct PakFileName {
    std::string stem;
    std::string extension;
};

// A name without a known pak suffix is given ".pk3", so "q" and "q.pk3" both become "q" and
// ".pk3".
PakFileName SplitPakName(std::string_view name) {
    const std::string_view suffix = CL_PakSuffix(name);
    name.remove_suffix(suffix.size());
    return {std::string(name), std::string(suffix.empty() ? ".pk3" : suffix)};
}

struct BackgroundDownload {
    std::string directory;
    PakFileName name;
    // Also marks the download as automatic: Install reads it to decide whether a waiting level
    // must be resumed.
    bool showProgress;
    // Its destructor deletes the temporary file, so resetting `current` is enough to stop a
    // download and tidy up.
    HttpTransfer transfer;
    char progressText[320] = "";
};

std::unique_ptr<BackgroundDownload> current;

/// Whether the connection cannot go on without this download.
bool LevelWaits() { return current->showProgress && clStatic.state == CONN_CONNECTED; }

// The template "a/%1?f=%1" with the name "m b" gives "a/m%20b?f=m%20b"; the template "a" gives
// "a/m%20b".
std::string BuildUrl(std::string url, std::string_view name) {
    const std::string escaped = CL_EscapeForUrl(name);
    size_t at = url.find(kNamePlaceholder);
    if (at == kAbsent) return url + (url.ends_with('/') ? "" : "/") + escaped;
    // The search goes on behind the inserted text. An escaped name can itself contain "%1", as the
    // byte 0x1F does when written "%1F", and would otherwise be replaced again without end.
    for (; at != kAbsent; at = url.find(kNamePlaceholder, at + escaped.size()))
        url.replace(at, kNamePlaceholder.size(), escaped);
    return url;
}

std::string TemporaryPath(const std::string& directory, const std::string& stem) {
    // The random part, written as eight hex digits, makes a clash with another temporary file
    // unlikely.
    std::array<uint8_t, sizeof(uint32_t)> random;
    Com_RandomBytes(random);
    return B_FormatTemp("%s/%s.%08x.tmp", directory.c_str(), stem.c_str(), std::bit_cast<uint32_t>(random));
}

std::string_view UnquoteHeaderValue(std::string_view value) {
    value = value.substr(0, std::min(value.find_first_of("\r\n"), kMaxSystemPath - 1));
    if (!value.starts_with('"') && !value.starts_with('\'')) return value;
    // The closing quote must match the opening one, and what follows it is dropped: "a.pk3" in
    // quotes followed by "; x" gives a.pk3. Without a closing quote, find returns npos and the
    // rest of the value is taken.
    return value.substr(1, value.find(value[0], 1) - 1);
}

/// Takes the file's name from the server.
bool Com_DL_HeaderCallback(std::string_view line) {
    // Returning false makes HttpTransfer::OnHeader report zero bytes as taken, which libcurl
    // answers by aborting the transfer. Lines of no interest must therefore return true.
    if (line.size() > kMaxHeaderLine) {
        Com_ConsolePrintf("^1Com_DL_HeaderCallback: header is too large.\n");
        return false;
    }
    constexpr std::string_view kNameKey = "filename=";
    const size_t header = B_FindNoCase(line, "content-disposition:");
    const size_t key = header == kAbsent ? kAbsent : B_FindNoCase(line.substr(header), kNameKey);
    if (key == kAbsent) return true;

    // `key` was found in the part of the line that begins at `header`, so the two offsets are
    // added.
    const std::string_view value = UnquoteHeaderValue(line.substr(header + key + kNameKey.size()));
    const std::string_view suffix = CL_PakSuffix(value);
    // Equal sizes mean that the value is nothing but a suffix, such as ".pk3", and would leave an
    // empty stem.
    if (suffix.empty() || value.size() == suffix.size() || !Com_DL_ValidFileName(value)) {
        Com_ConsolePrintf("^1Com_DL_HeaderCallback: bad file name '%.*s'\n", ZARN_VIEW_ARGS(value));
        return false;
    }
    // Changes the name that Install will use; the temporary file keeps the path chosen in
    // Com_DL_Begin.
    current->name = SplitPakName(value);
    return true;
}

void UpdateProgress() {
    const HttpTransfer& transfer = current->transfer;
    if (LevelWaits()) CL_ShowDownloadProgress(transfer.Received(), transfer.Total());

    const std::span<char> text = current->progressText;
    B_Format(text, " downloading %s: %s", current->name.stem.c_str(), CL_FormatByteCount(transfer.Received()));
    // An unknown total is 0, so this check also prevents a division by zero. The division rounds
    // down: 2 of 3 bytes show as 66%.
    if (transfer.Total() > 0)
        B_AppendFormat(text, " (%i%%)", static_cast<int>(transfer.Received() * 100 / transfer.Total()));
    if (transfer.BytesPerSecond() > 0) B_AppendFormat(text, " %s/s", CL_FormatByteCount(transfer.BytesPerSecond()));
}

/// A pak that is already there is never replaced: the new one gets that one's checksum into its name.
std::string FinalPath() {
    const std::string stem = current->directory + "/" + current->name.stem;
    const std::string plain = stem + current->name.extension;
    if (!FS_SV_ExistsOnDisk(plain.c_str())) return plain;

    // If "dir/q.pk3" exists, the result has the form "dir/q.0123abcd.pk3". A file already under
    // that second name is removed, which frees the name for the rename.
    const std::string unique =
        stem + B_FormatTemp(".%08x", FS_PakChecksumByName(plain.c_str())) + current->name.extension;
    FS_SV_HomeRemove(unique.c_str());
    return unique;
}

void Abandon() {
    // Has to be asked before the cleanup, because LevelWaits dereferences `current`. The error
    // comes last, since nothing after it would run and `current` would stay set, blocking later
    // downloads.
    const bool levelWaited = LevelWaits();
    Com_DL_Cleanup();
    if (levelWaited) Com_RaiseError(kErrorDrop, "%s\n", "download error");
}

void ResumeWaitingLevel() {
    // Demo playback has no server to answer, so the game module is restarted to pick the pak up.
    // On a live connection the server is told that the download is done.
    if (clConnection.demo.playing) {
        clStatic.cgameRestartRequested = true;
        Cbuf_AddText("vid_restart\n");
    } else if (clStatic.state == CONN_CONNECTED) {
        CL_AddReliableCommand("donedl");
    }
}

void Install() {
    const std::string path = FinalPath();
    // Poll has already closed the file by the time it reports completion, so it can be renamed
    // here.
    if (!FS_SV_Rename(current->transfer.TemporaryPath(), path.c_str())) {
        Com_ConsolePrintf("^1Could not create %s\n", path.c_str());
        return Abandon();
    }
    // Copied because the cleanup destroys `current`. The cleanup follows the rename, so the
    // destructor finds nothing left under the temporary name, and the file system restarts once
    // the pak is in place.
    const bool automatic = current->showProgress;
    Com_DL_Cleanup();
    FS_RestartSameFeed();
    Com_ConsolePrintf("^2%s downloaded\n", path.c_str());
    if (automatic) ResumeWaitingLevel();
}

void ReportFailure(HttpTransfer::Status status) {
    if (status == HttpTransfer::Status::kNotAPak) {
        Com_ConsolePrintf("^3Com_DL_CallbackWrite(): invalid pak signature for %s.\n", current->name.stem.c_str());
    }
    Com_ConsolePrintf("^1Download Error: %s Code: %ld\n", current->transfer.ErrorText(),
                      current->transfer.ResponseCode());
}

bool MapIsInAPak(const std::string& map) {
    char pak[kMaxSystemPath];
    if (!FS_FindInPaks(B_FormatTemp("maps/%s.bsp", map.c_str()), nullptr, pak)) return false;
    Com_ConsolePrintf("^3 map %s already exists in pack %s\n", map.c_str(), pak);
    return true;
}

}  // namespace

bool Com_DL_Begin(const char* name, const char* urlTemplate, bool showProgress) {
    if (current) {
        Com_ConsolePrintf("^3 already downloading %s\n", current->name.stem.c_str());
        return false;
    }
    const std::string url = BuildUrl(urlTemplate, name);
    Com_ConsolePrintf("URL: %s\n", url.c_str());

    const PakFileName fileName = SplitPakName(B_FileNamePart(name));
    if (fileName.stem.empty()) {
        Com_ConsolePrintf("^3 empty filename after extension strip.\n");
        return false;
    }

    const std::string directory = clCvars.dlDirectory->integer ? FS_BaseGameDir() : FS_ActiveGameDir();
    // Stored before the start because both the cleanup on failure and the header callback work
    // through `current`.
    current.reset(new BackgroundDownload{directory, fileName, showProgress,
                                         HttpTransfer(TemporaryPath(directory, fileName.stem))});
    // The server may name the file only when the template has a placeholder; otherwise the
    // requested name stands.
    const bool serverNamesFile = std::string_view(urlTemplate).find(kNamePlaceholder) != kAbsent;
    if (const auto failure =
            current->transfer.Start(url.c_str(), url.c_str(), serverNamesFile ? Com_DL_HeaderCallback : nullptr)) {
        Com_ConsolePrintf("^1Com_DL_Begin: %s() failed\n", failure->step);
        Com_DL_Cleanup();
        return false;
    }
    if (showProgress) CL_ShowDownloadStart((fileName.stem + fileName.extension).c_str());
    return true;
}

void Com_DL_Perform() {
    if (!current) return;
    // Escape cancels only a download that the connection is waiting for; others are stopped with
    // "download -".
    if (LevelWaits() && Key_IsPressed(kKeyEscape)) {
        Com_ConsolePrintf("%s: aborted\n", current->name.stem.c_str());
        return Abandon();
    }

    const HttpTransfer::Status status = current->transfer.Poll();
    if (status == HttpTransfer::Status::kRunning) return UpdateProgress();
    if (status == HttpTransfer::Status::kComplete) return Install();
    ReportFailure(status);
    Abandon();
}

void Com_DL_Cleanup() {
    // Asked before the reset, while the flag can still be read. Without a download it is false,
    // and the call does nothing.
    if (Com_DL_ShowsProgress()) CL_ShowNoDownload();
    current.reset();
}

bool Com_DL_InProgress() { return current != nullptr; }

bool Com_DL_ShowsProgress() { return current && current->showProgress; }

const char* Com_DL_ProgressText() { return current ? current->progressText : ""; }

bool CL_BeginMapDownload(const char* command, const char* name, bool automatic) {
    if (!clCvars.dlUrl->text[0]) {
        Com_ConsolePrintf("^3cl_dlURL cvar is not set\n");
        return false;
    }
    while (*name == '/' || *name == '\\') ++name;
    const std::string file(B_FileNamePart(name));
    if (!Com_DL_ValidFileName(file)) {
        Com_ConsolePrintf("^3invalid file name: '%s'.\n", file.c_str());
        return false;
    }
    // "dlmap" gives up when a mounted pak already holds "maps/<name>.bsp", while "download" skips
    // that test and fetches regardless.
    if (B_SameTextNoCase(command, "dlmap")) {
        const std::string map = SplitPakName(file).stem;
        if (map.empty() || MapIsInAPak(map)) return false;
    }
    return Com_DL_Begin(file.c_str(), clCvars.dlUrl->text, automatic);
}

void CL_Download_f() {
    const char* name = Cmd_ArgText(1);
    if (!name[0]) {
        Com_ConsolePrintf("usage: %s <mapname>\n", Cmd_ArgText(0));
    } else if (B_SameText(name, "-")) {
        Com_DL_Cleanup();
    } else {
        // Argument 0 is the command as typed, which lets one handler serve both commands.
        CL_BeginMapDownload(Cmd_ArgText(0), name, false);
    }
}
