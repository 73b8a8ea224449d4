#pragma once

#include "base/compiler.h"

/// How the helpers of base/ reach the console and the error path of the binary that they are compiled into.
struct BaseHost {
    void (*print)(const char* text);
    /// Must not return.
    void (*error)(const char* text);
    /// Whether a text that does not fit in Com_sprintf is an error (the game modules) or a warning.
    bool overflowIsError = false;
};

/// Each binary calls this first. Until then texts go to standard error, and errors throw std::runtime_error.
void B_SetHost(const BaseHost& host);
const BaseHost& B_Host();

void B_HostPrintf(const char* format, ...) ZARN_PRINTF(1, 2);
[[noreturn]] void B_HostError(const char* format, ...) ZARN_PRINTF(1, 2);
