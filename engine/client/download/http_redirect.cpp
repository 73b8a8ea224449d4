/*
 * Fetches one needed pak over HTTP while the connection waits for it. CL_cURL_BeginDownload puts a
 * started transfer into `current`, and CL_cURL_PerformDownload polls it, then hands the finished
 * file on for installation and asks for the next download. Ownership is held in a local pointer
 * wherever an error may be raised, so unwinding destroys the transfer along with its temporary
 * file and leaves `current` empty.
 */
#include "engine/client/download/http_redirect.h"

#include <memory>
#include <string>

#include "base/text/format.h"
#include "engine/client/download/http_transfer.h"
#include "engine/client/download/pak_downloads.h"
#include "engine/client/download/progress.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/connection.h"
#include "engine/common/error.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"

namespace {

struct RedirectedDownload {
    RedirectedDownload(const std::string& name, const char* address)
        : localName(name), url(address), transfer(name + ".tmp") {}

    std::string localName;
    std::string url;
    HttpTransfer transfer;
};

std::unique_ptr<RedirectedDownload> current;

[[noreturn]] void RaiseFailure(const RedirectedDownload& download, HttpTransfer::Status status) {
    // The two specific causes are tested first, because libcurl sees both merely as a failed write
    // and its own text would not explain them.
    const HttpTransfer& transfer = download.transfer;
    if (status == HttpTransfer::Status::kNotAPak) {
        Com_RaiseError(kErrorDrop, "CL_cURL_CallbackWrite: invalid pak signature for %s", download.localName.c_str());
    }
    if (status == HttpTransfer::Status::kCannotOpen) {
        Com_RaiseError(kErrorDrop, "CL_cURL_CallbackWrite: failed to open %s for writing", transfer.TemporaryPath());
    }
    Com_RaiseError(kErrorDrop, "Download Error: %s Code: %ld URL: %s", transfer.ErrorText(), transfer.ResponseCode(),
                   download.url.c_str());
}

// Takes ownership, so the transfer is destroyed on return as well as when RaiseFailure unwinds.
void Conclude(std::unique_ptr<RedirectedDownload> download, HttpTransfer::Status status) {
    if (status != HttpTransfer::Status::kComplete) RaiseFailure(*download, status);
    CL_InstallDownloadedPak(download->transfer.TemporaryPath(), download->localName.c_str());
}

}  // namespace

bool CL_cURL_Init() {
    // A static local is initialised once, so libcurl's global setup runs on the first call and
    // later calls return the same result.
    static const bool usable = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return usable;
}

void CL_cURL_BeginDownload(const char* localName, const char* url) {
    Com_ConsolePrintf("URL: %s\n", url);
    Com_DeveloperPrintf(
        "***** CL_cURL_BeginDownload *****\nLocalname: %s\nRemoteURL: %s\n****************************\n", localName,
        url);
    CL_cURL_Cleanup();
    CL_ShowDownloadStart(localName);

    // Kept out of `current` until the start has succeeded; an error raised below then leaves no
    // half-started transfer behind.
    auto download = std::make_unique<RedirectedDownload>(localName, url);
    const char* referer = B_FormatTemp("Vexa://%s", NET_AddressText(clConnection.serverAddress));
    if (const auto failure = download->transfer.Start(url, referer)) {
        if (failure->libraryText) {
            Com_RaiseError(kErrorDrop, "CL_cURL_BeginDownload: curl_%s() failed: %s", failure->step,
                           failure->libraryText);
        }
        Com_RaiseError(kErrorDrop, "CL_cURL_BeginDownload: curl_%s() failed", failure->step);
    }
    current = std::move(download);

    DownloadState& state = clConnection.download;
    // The flag makes sure that the disconnect is sent once, even when several paks follow each
    // other. It comes after a successful start, so a failed one does not give up the slot.
    if (!(state.serverFlags & kServerKeepsDownloaders) && !state.leftServerForHttp) {
        CL_SendDisconnect();
        state.leftServerForHttp = true;
    }
}

bool CL_cURL_InProgress() { return current != nullptr; }

void CL_cURL_PerformDownload() {
    // `current` is dereferenced without a test, so the caller must have checked
    // CL_cURL_InProgress.
    const HttpTransfer::Status status = current->transfer.Poll();
    CL_ShowDownloadProgress(current->transfer.Received(), current->transfer.Total());
    if (status == HttpTransfer::Status::kRunning) return;

    // The move empties `current` before CL_NextDownload runs, which leaves room for another
    // download to begin from there.
    Conclude(std::move(current), status);
    CL_NextDownload();
}

void CL_cURL_Cleanup() { current.reset(); }
