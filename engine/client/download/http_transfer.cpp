/*
 * Runs one libcurl transfer without blocking the caller. Start sets up an easy handle inside a
 * multi handle, and each Poll lets libcurl work, during which it calls OnData, OnHeader and
 * OnProgress. The first bytes are held in memory until the pak signature can be checked, and only
 * then is the temporary file created. Finish closes the file and settles the status, while the
 * destructor deletes whatever is still under the temporary name.
 */
#include "engine/client/download/http_transfer.h"

#include <utility>

#include "abi/common/version.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/download/pak_checks.h"
#include "engine/common/common_cvars.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"

namespace {

constexpr long kMaxRedirects = 5;
/// The library reads only so many buffers in one call, and there is one call a frame.
constexpr long kTransferBufferBytes = 10 * 1024 * 1024;

}  // namespace

HttpTransfer::~HttpTransfer() {
    if (multi_) {
        // libcurl wants the easy handle detached before either handle is freed. `easy_` is freed
        // after this body, as a member, so the order holds.
        if (const CURLMcode result = curl_multi_remove_handle(multi_, easy_.get()); result != CURLM_OK) {
            Com_DeveloperPrintf("curl_multi_remove_handle failed: %s\n", curl_multi_strerror(result));
        }
        if (const CURLMcode result = curl_multi_cleanup(multi_); result != CURLM_OK) {
            Com_DeveloperPrintf("CL_cURL_Cleanup: curl_multi_cleanup failed: %s\n", curl_multi_strerror(result));
        }
    }
    FS_CloseHandle(file_);
    // Without this test, a transfer that created nothing could delete a file that it does not own.
    // Closing comes first, because an open file cannot be removed on every platform.
    if (created_) FS_SV_HomeRemove(TemporaryPath());
}

template <typename Value>
void HttpTransfer::SetOption(CURLoption option, Value value) {
    // curl_easy_setopt is variadic and does not convert its argument, so numbers must be passed as
    // long, hence 0L and 1L below. A refused option is logged and the transfer goes on without it.
    if (const CURLcode result = curl_easy_setopt(easy_.get(), option, value); result != CURLE_OK) {
        Com_DeveloperPrintf("curl_easy_setopt failed: %s\n", curl_easy_strerror(result));
    }
}

void HttpTransfer::SetOptions(const char* url, const char* referer) {
    SetOption(CURLOPT_VERBOSE, long{Com_IsDeveloper()});
    SetOption(CURLOPT_URL, url);
    SetOption(CURLOPT_REFERER, referer);
    SetOption(CURLOPT_USERAGENT, kProductVersion);
    SetOption(CURLOPT_TRANSFERTEXT, 0L);
    // Makes an HTTP status of 400 or more fail the transfer instead of delivering the error page
    // as data.
    SetOption(CURLOPT_FAILONERROR, 1L);
    SetOption(CURLOPT_FOLLOWLOCATION, 1L);
    SetOption(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Other schemes, such as "file:", are refused.
    SetOption(CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    SetOption(CURLOPT_BUFFERSIZE, kTransferBufferBytes);

    SetOption(CURLOPT_WRITEFUNCTION, OnData);
    SetOption(CURLOPT_WRITEDATA, this);
    // libcurl leaves the progress callback off unless this is set to 0.
    SetOption(CURLOPT_NOPROGRESS, 0L);
    SetOption(CURLOPT_XFERINFOFUNCTION, OnProgress);
    SetOption(CURLOPT_XFERINFODATA, this);
    // OnHeader calls the reader without a null test, so it is installed only when there is one.
    if (headerReader_) {
        SetOption(CURLOPT_HEADERFUNCTION, OnHeader);
        SetOption(CURLOPT_HEADERDATA, this);
    }
}

std::optional<HttpTransfer::StartFailure> HttpTransfer::Start(const char* url, const char* referer,
                                                              HeaderReader headerReader) {
    headerReader_ = headerReader;
    easy_.reset(curl_easy_init());
    if (!easy_) return StartFailure{"easy_init", nullptr};
    SetOptions(url, referer);

    multi_ = curl_multi_init();
    if (!multi_) return StartFailure{"multi_init", nullptr};
    if (const CURLMcode result = curl_multi_add_handle(multi_, easy_.get()); result != CURLM_OK) {
        return StartFailure{"multi_add_handle", curl_multi_strerror(result)};
    }
    return std::nullopt;
}

HttpTransfer::Status HttpTransfer::Poll() {
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) return Finish(CURLE_FAILED_INIT);

    int waiting = 0;
    // The multi handle holds a single transfer, so one message is enough to learn its result.
    const CURLMsg* message = curl_multi_info_read(multi_, &waiting);
    return message && message->msg == CURLMSG_DONE ? Finish(message->data.result) : Status::kRunning;
}

HttpTransfer::Status HttpTransfer::Finish(CURLcode result) {
    result_ = result;
    // A body shorter than the signature never made Store open the file, so its bytes are judged
    // here. When OpenFile failed earlier, the result is already an error and it is not tried
    // again.
    const bool stored = result == CURLE_OK && (created_ || OpenFile());
    // The exchange leaves kNoFile behind, so the destructor does not close the same handle twice.
    // A failed close counts as a failed download.
    const bool closed = FS_CloseHandle(std::exchange(file_, kNoFile));
    if (stored && closed) return Status::kComplete;
    // Gives ErrorText a real error to report when libcurl itself succeeded but the file was not
    // stored.
    if (result_ == CURLE_OK) result_ = CURLE_WRITE_ERROR;
    return failure_;
}

bool HttpTransfer::Write(std::string_view bytes) {
    const int length = static_cast<int>(bytes.size());
    return FS_Write(bytes.data(), length, file_) == length;
}

bool HttpTransfer::OpenFile() {
    if (!CL_IsPakSignature(AsBytes(firstBytes_))) {
        failure_ = Status::kNotAPak;
        return false;
    }
    file_ = FS_SV_FOpenFileWrite(TemporaryPath());
    // Recorded before the first write, so the destructor also deletes a file whose write failed.
    // In that case `failure_` keeps its default, kFailed.
    created_ = file_ != kNoFile;
    if (!created_) failure_ = Status::kCannotOpen;
    return created_ && Write(firstBytes_);
}

bool HttpTransfer::Store(std::string_view bytes) {
    if (created_) return Write(bytes);
    firstBytes_ += bytes;
    // While too few bytes are held, this returns true to ask for more. The chunk that completes
    // the signature makes OpenFile write everything held so far, and later chunks go straight to
    // the file.
    return firstBytes_.size() < kPakSignatureBytes || OpenFile();
}

size_t HttpTransfer::OnData(char* data, size_t size, size_t count, void* self) {
    try {
        // Any count other than the one offered makes libcurl abort with a write error. The catch
        // turns an exception, such as a failed allocation, into that same abort, because it must
        // not pass through C code.
        return static_cast<HttpTransfer*>(self)->Store({data, size * count}) ? size * count : 0;
    } catch (...) {
        return 0;
    }
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpTransfer*>(self)->headerReader_({data, size * count}) ? size * count : 0;
}

int HttpTransfer::OnProgress(void* self, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    transfer.total_ = total;
    transfer.received_ = received;
    // A value other than 0 would abort the transfer.
    return 0;
}

int64_t HttpTransfer::BytesPerSecond() const {
    curl_off_t speed = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
    return speed;
}

long HttpTransfer::ResponseCode() const {
    long code = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::string CL_EscapeForUrl(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (B_IsLetter(c) || B_IsDigit(c) || std::string_view("-._~").find(c) != std::string_view::npos) {
            escaped += c;
        } else {
            // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 gives "%E9", not
            // "%FFFFFFE9". A slash is escaped as well, as "%2F".
            escaped += B_FormatTemp("%%%02X", static_cast<uint8_t>(c));
        }
    }
    return escaped;
}
