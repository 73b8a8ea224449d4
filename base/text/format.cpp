/*
 * Formats printf-style text into buffers of a given size on top of vsnprintf. One bounded helper
 * returns the length the whole text would have had, and the public functions differ in what they
 * make of it: clamp it, turn it into a yes or no, or report an overflow. The temporary form shares
 * static buffers and a turn counter between its calls, without a lock.
 */
#include "base/text/format.h"

#include <algorithm>
#include <cstdio>

#include "base/host.h"
#include "base/text/text.h"

namespace {

constexpr size_t kTempBufferSize = 32000;
constexpr size_t kTempBufferCount = 4;

/// Returns the length of the whole text.
ZARN_PRINTF(2, 0) int FormatBounded(std::span<char> out, const char* format, va_list arguments) {
    const int length = std::vsnprintf(out.data(), out.size(), format, arguments);
    // After a failure the buffer's content is not to be relied on, so it becomes an empty text of
    // length 0.
    if (length < 0 && !out.empty()) out[0] = '\0';
    return std::max(length, 0);
}

}  // namespace

int B_FormatArgs(std::span<char> out, const char* format, va_list arguments) {
    // With 10 bytes, a text of 9 fits and returns 9; one of 15 is cut to 9 characters and returns
    // 10. A result equal to the size therefore means a cut.
    return std::min(FormatBounded(out, format, arguments), static_cast<int>(out.size()));
}

int B_Format(std::span<char> out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = B_FormatArgs(out, format, arguments);
    va_end(arguments);
    return length;
}

bool B_AppendFormat(std::span<char> out, const char* format, ...) {
    // Starts at the old terminator, which the new text overwrites. If the buffer has no terminator
    // the room is empty, nothing is written and the result is false.
    const std::span<char> room = out.subspan(B_FieldText(out).size());
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatBounded(room, format, arguments);
    va_end(arguments);
    return length < static_cast<int>(room.size());
}

int Com_sprintf(std::span<char> out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatBounded(out, format, arguments);
    va_end(arguments);

    const int size = static_cast<int>(out.size());
    if (length >= size) {
        if (B_Host().overflowIsError) B_HostError("Com_sprintf: overflow of %i in %i\n", length, size);
        B_HostPrintf("^3Com_sprintf: overflow of %i in %i\n", length, size);
    }
    return length;
}

const char* B_FormatTemp(const char* format, ...) {
    static char buffers[kTempBufferCount][kTempBufferSize];
    static size_t turn = 0;
    // The fifth call reuses the first buffer, so at most four results can be in use together, as
    // in one argument list.
    auto& buffer = buffers[turn++ % kTempBufferCount];
    ZARN_FORMAT_INTO(buffer, format);
    return buffer;
}
