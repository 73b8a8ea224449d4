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

/// All threads allocate from the one heap that malloc_trim can shrink.
constexpr int kHeapCount = 1;

/// By default each thread that allocates gets a heap of its own, up to eight for each processor. Those heaps outlive
/// their threads and are handed to the next ones, and malloc_trim never gives back their free ends. The driver's
/// threads come and go with each renderer, and each reload left a few MB more resident in their heaps.
void KeepOneHeap() { mallopt(M_ARENA_MAX, kHeapCount); }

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
    KeepOneHeap();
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
