#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "abi/renderer/renderer_api.h"

/// What the renderer has printed, at any level, while `CapturePrint` stood in for the engine's print.
inline std::string printed;

/// An engine print that appends each line to `printed`.
inline void CapturePrint(PrintLevel, const char* format, ...) ZARN_PRINTF(2, 3);
inline void CapturePrint(PrintLevel, const char* format, ...) {
    constexpr size_t kLineSize = 4096;
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printed += text;
}
