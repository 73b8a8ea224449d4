#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "abi/common/files.h"

/// Fetches one pak with libcurl into a temporary file under the home path, which it deletes when it goes. No error may
/// unwind through the library, so the callbacks only note what happened, for the owner to act on after Poll.
class HttpTransfer {
public:
    enum class Status { kRunning, kComplete, kNotAPak, kCannotOpen, kFailed };

    /// Gets each line of the response's header, and returns whether to go on. It must raise no error.
    using HeaderReader = bool (*)(std::string_view line);

    explicit HttpTransfer(std::string temporaryPath) : temporaryPath_(std::move(temporaryPath)) {}
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer();

    /// The library's step that failed, and its own account of why when it gives one (else null).
    struct StartFailure {
        const char* step;
        const char* libraryText;
    };
    std::optional<StartFailure> Start(const char* url, const char* referer, HeaderReader headerReader = nullptr);
    /// Moves what has arrived into the file, without waiting. Once it is no longer running, the file is closed.
    Status Poll();

    const char* TemporaryPath() const { return temporaryPath_.c_str(); }
    int64_t Received() const { return received_; }
    /// 0 while unknown.
    int64_t Total() const { return total_; }
    int64_t BytesPerSecond() const;
    const char* ErrorText() const { return curl_easy_strerror(result_); }
    long ResponseCode() const;

private:
    struct Cleanup {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };

    template <typename Value>
    void SetOption(CURLoption option, Value value);
    void SetOptions(const char* url, const char* referer);

    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t);

    bool Store(std::string_view bytes);
    bool OpenFile();
    bool Write(std::string_view bytes);
    Status Finish(CURLcode result);

    std::string temporaryPath_;
    std::unique_ptr<CURL, Cleanup> easy_;
    CURLM* multi_ = nullptr;
    HeaderReader headerReader_ = nullptr;

    std::string firstBytes_;  ///< Held back until there are enough to tell a pak from an error page.
    FileHandle file_ = kNoFile;
    bool created_ = false;
    int64_t received_ = 0;
    int64_t total_ = 0;
    Status failure_ = Status::kFailed;
    CURLcode result_ = CURLE_OK;
};

/// The text with all but letters, digits and "-._~" written as "%XX".
std::string CL_EscapeForUrl(std::string_view text);
