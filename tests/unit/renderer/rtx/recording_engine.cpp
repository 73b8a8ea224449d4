/*
 * Formats each message into a fixed stack buffer, then either appends it to the shared list or
 * throws it, behind a zeroed table that is returned by value.
 */
#include "tests/unit/renderer/rtx/recording_engine.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

std::vector<std::string> recordedPrints;

namespace {

/// Room for the longest line a test looks for; a longer one is cut.
constexpr size_t kLineChars = 1024;

void Print(PrintLevel, const char* format, ...) {
    char text[kLineChars];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    recordedPrints.emplace_back(text);
}

[[noreturn]] void Raise(ErrorLevel, const char* format, ...) {
    char text[kLineChars];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // The exception takes its own copy of the text, so it outlives this stack buffer.
    throw std::runtime_error(text);
}

}  // namespace

RefImport RecordingServices() {
    RefImport table{};
    table.Print = Print;
    table.RaiseError = Raise;
    return table;
}
