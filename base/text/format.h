#pragma once

#include <cstdarg>
#include <cstddef>
#include <span>
#include <string_view>

#include "base/compiler.h"

// The one printf-style formatter of the tree. It is bounded and always terminates.

/// Returns the length written, or the buffer's size when the text was cut. Prints nothing.
int B_FormatArgs(std::span<char> out, const char* format, va_list arguments) ZARN_PRINTF(2, 0);

/// Formats and cuts silently: for texts whose length someone else chooses. Returns as B_FormatArgs.
int B_Format(std::span<char> out, const char* format, ...) ZARN_PRINTF(2, 3);

/// As B_Format, after the text that the buffer already holds. False when the text was cut.
bool B_AppendFormat(std::span<char> out, const char* format, ...) ZARN_PRINTF(2, 3);

/// Formats a text that is meant to fit, and reports it when it does not. Returns the length of the whole text.
int Com_sprintf(std::span<char> out, const char* format, ...) ZARN_PRINTF(2, 3);

/// Formats into one of a few rotating buffers: use the result at once, or copy it.
const char* B_FormatTemp(const char* format, ...) ZARN_PRINTF(1, 2);

/// In a variadic function, formats its `format, ...` parameters into a buffer.
#define ZARN_FORMAT_INTO(buffer, format)               \
    do {                                               \
        va_list formatArguments;                       \
        va_start(formatArguments, format);             \
        B_FormatArgs(buffer, format, formatArguments); \
        va_end(formatArguments);                       \
    } while (false)

/// The two arguments that "%.*s" takes for a std::string_view.
#define ZARN_VIEW_ARGS(view) static_cast<int>((view).size()), (view).data()
