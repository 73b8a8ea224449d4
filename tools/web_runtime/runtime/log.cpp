/*
 * Appends lines stamped in UTC to one file, holding a mutex for each line so that threads do not
 * mix their output. While no file is open, lines are dropped.
 */
#include "tools/web_runtime/runtime/log.h"

#include <chrono>
#include <ctime>

namespace zarn::webrt::runtime {

Log::~Log() { Close(); }

void Log::Open(const std::string& path, bool verbose) {
    // Close takes the same mutex, which is not recursive, so it has to finish before this method
    // locks.
    Close();
    std::lock_guard hold(lock_);
    verbose_ = verbose;
    if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
}

void Log::Close() {
    std::lock_guard hold(lock_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Log::Line(std::string_view text) {
    std::lock_guard hold(lock_);
    if (!file_) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    std::fprintf(file_, "[%s.%03d] %.*s\n", stamp, static_cast<int>(millis), static_cast<int>(text.size()),
                 text.data());
    // Flushing each line gets it out of the process's buffer, so it survives a later crash.
    std::fflush(file_);
}

void Log::Verbose(std::string_view text) {
    if (verbose_) Line(text);
}

}  // namespace zarn::webrt::runtime
