#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

// The runtime's log file, written from every thread of the runtime. Verbose lines appear only at the verbose level.
namespace zarn::webrt::runtime {

class Log {
public:
    ~Log();
    /// Appends to the file; an empty path or a file that cannot be opened leaves the log silent.
    void Open(const std::string& path, bool verbose);
    void Close();
    bool IsVerbose() const { return verbose_; }

    void Line(std::string_view text);
    void Verbose(std::string_view text);

private:
    std::mutex lock_;
    std::FILE* file_ = nullptr;
    bool verbose_ = false;
};

}  // namespace zarn::webrt::runtime
