#include <malloc.h>

#include <span>
#include <string>

#include "abi/common/limits.h"
#include "engine/common/frame/lifecycle.h"
#include "engine/common/frame/startup_args.h"
#include "engine/platform/posix/system/terminal.h"
#include "engine/platform/system/crash.h"
#include "engine/platform/system/program.h"

namespace {

/// The allocator's own starting points: a block this large or larger is mapped on its own, and a free end of a heap
/// this large goes back to the system.
constexpr int kOwnMappingBytes = 128 * 1024;
constexpr int kTrimmedEndBytes = 128 * 1024;

/// By default the allocator raises the first limit to the largest mapped block freed so far, and the second to twice
/// that. A renderer and its driver free blocks of many MB when they unload; from then on blocks that large come from
/// the heaps of the driver's threads, whose free ends the allocator keeps and malloc_trim leaves alone, and each reload
/// left a few MB more resident. Fixed limits give those blocks back when they are freed.
void KeepHeapLimitsFixed() {
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimmedEndBytes);
}

/// Puts back the quotes that the shell took, where a word would otherwise fall apart.
std::string JoinArguments(std::span<char*> arguments) {
    std::string line;
    for (const std::string argument : arguments) {
        const bool fallsApart = argument.empty() || argument.find_first_of(" \t+") != argument.npos;
        const bool asWritten = argument.starts_with('+') || argument.find('"') != argument.npos;
        line += fallsApart && !asWritten ? '"' + argument + "\" " : argument + ' ';
    }
    return line;
}

}  // namespace

int main(int count, char** arguments) {
    KeepHeapLimitsFixed();
    static std::string commandLine = JoinArguments({arguments + 1, arguments + count});
    Program_InstallHooks();

    char consoleTitle[kMaxSystemPath];
    int x, y;
    Com_PreScanStartupArgs(commandLine.data(), consoleTitle, &x, &y);
    Sys_OpenTerminal();
    Sys_InstallCrashHandler();
    Com_Startup(commandLine.data());
    Com_RunMainLoop();
}
