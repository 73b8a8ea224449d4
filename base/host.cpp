/*
 * Keeps one table of callbacks for the binary and formats each message on the stack before passing
 * it to them.
 */
#include "base/host.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "base/text/format.h"

namespace {

constexpr size_t kMessageSize = 4096;

BaseHost currentHost = {
    .print = [](const char* text) { std::fputs(text, stderr); },
    .error = [](const char* text) { throw std::runtime_error(text); },
};

}  // namespace

void B_SetHost(const BaseHost& host) { currentHost = host; }

const BaseHost& B_Host() { return currentHost; }

void B_HostPrintf(const char* format, ...) {
    char text[kMessageSize];
    ZARN_FORMAT_INTO(text, format);
    currentHost.print(text);
}

void B_HostError(const char* format, ...) {
    char text[kMessageSize];
    ZARN_FORMAT_INTO(text, format);
    currentHost.error(text);
    // Reached only if the error callback returns, so that [[noreturn]] holds whatever host is set.
    std::abort();
}
