// The runtime's child program: it becomes the headless browser that renders the pages, with the switches and the
// pipes that the runtime gives it.

#include <unistd.h>

#include <cstdio>

namespace {

/// Debian's browser program itself; the wrapper in /usr/bin would add switches of the system's own.
constexpr const char* kBrowserProgram = "/usr/lib/chromium/chromium";
/// What a shell reports for a program that cannot be found.
constexpr int kNoProgram = 127;

}  // namespace

int main(int, char** argv) {
    argv[0] = const_cast<char*>(kBrowserProgram);
    execv(kBrowserProgram, argv);
    std::perror(kBrowserProgram);
    return kNoProgram;
}
