/*
 * Answers the engine's questions about the process, processors, memory, clocks and Steam folders,
 * and handles exit, sleep and random bytes. The functions can be called in any order, though
 * Sys_ElapsedMilliseconds counts from its own first call.
 */
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/platform/system.h"
#include "engine/platform/system/calendar.h"
#include "engine/platform/system/native.h"

const SystemTraits kSystem = {
    .pathSeparator = '/', .pathsIgnoreCase = false, .librarySuffix = ".so", .archName = "linux"};

namespace {

// Bit n of an affinity mask stands for processor n, so masks cover processors 0 to 63.
constexpr int kMaskBits = 64;
constexpr unsigned long kTimerSlackNanoseconds = 1000;

}  // namespace

// std::exit still runs the exit handlers and the destructors of static objects.
void Sys_TerminateProcess() { std::exit(EXIT_SUCCESS); }

// The terminal keeps the message on screen, so there is nothing to wait for.
void Sys_FatalError(const char* format, ...) {
    char message[sizeof(EngineError::message)];
    ZARN_FORMAT_INTO(message, format);
    Sys_WriteStdHandle(StdHandle::kError, message);
    Sys_WriteStdHandle(StdHandle::kError, "\n");
    std::exit(EXIT_FAILURE);
}

int Sys_ProcessId() { return getpid(); }

// Another user's process cannot be signalled, but it is there.
bool Sys_ProcessIsRunning(int id) { return id > 0 && (kill(id, 0) == 0 || errno == EPERM); }

uint64_t Sys_ProcessAffinity() {
    cpu_set_t set;
    // A mask of 0 means that the query failed.
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    uint64_t mask = 0;
    // Processors 0 and 2 give 1 | 4 = 5.
    for (int cpu = 0; cpu < kMaskBits; ++cpu) mask |= uint64_t{CPU_ISSET(cpu, &set) != 0} << cpu;
    return mask;
}

bool Sys_ApplyProcessAffinity(uint64_t mask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < kMaskBits; ++cpu) {
        if (mask >> cpu & 1) CPU_SET(cpu, &set);
    }
    // The 0 means the calling thread; threads it starts afterwards inherit the set. An empty mask
    // is refused by the system and gives false.
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

void Sys_ReturnFreedMemory() { malloc_trim(0); }

// The count of free pages leaves out the file cache, which is most of what a running system could give.
std::optional<uint64_t> Native_AvailableMemory() {
    constexpr std::string_view kLabel = "MemAvailable:";
    std::FILE* file = Native_OpenFile("/proc/meminfo", "r");
    if (!file) return std::nullopt;
    std::optional<uint64_t> bytes;
    // Stops at the first matching line. If none matches, the result stays empty rather than 0.
    for (char line[128]; !bytes && std::fgets(line, sizeof(line), file);) {
        // The file counts in units of 1024 bytes: 2000 there becomes 2048000.
        if (std::string_view(line).starts_with(kLabel)) bytes = B_TextToInt64(line + kLabel.size()) * 1024;
    }
    std::fclose(file);
    return bytes;
}

// One call may deliver fewer bytes than asked for, so the span shrinks by what arrived until
// nothing is left. An interrupted call is repeated; any other error returns false, with `out`
// possibly filled in part.
bool Sys_SecureRandomBytes(std::span<uint8_t> out) {
    while (!out.empty()) {
        const ssize_t got = getrandom(out.data(), out.size(), 0);
        if (got < 0 && errno != EINTR) return false;
        if (got > 0) out = out.subspan(static_cast<size_t>(got));
    }
    return true;
}

int64_t Sys_Microseconds() {
    timespec now;
    // The monotonic clock does not jump when the system's time is set, so differences between two
    // readings hold. Its start is arbitrary, and it gives no date.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

int Sys_ElapsedMilliseconds() {
    // Set once, by the first call, which therefore returns about 0.
    static const int64_t base = Sys_Microseconds();
    return static_cast<int>((Sys_Microseconds() - base) / 1000);
}

CalendarTime Sys_LocalTime(int64_t secondsSince1970) {
    const std::time_t seconds = secondsSince1970;
    std::tm local{};
    localtime_r(&seconds, &local);
    return Sys_CalendarOf(local);
}

void Sys_RaiseTimerResolution() {
    // Slack is how late the kernel may let a sleep end in order to group wakeups. It is set for
    // the calling thread, and threads it creates later inherit it.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNanoseconds);
    Cvar_Store("arch", kSystem.archName);
}

void Sys_Sleep(int milliseconds) {
    // 1500 ms splits into 1 s and 500000000 ns, as the nanosecond part must stay below one second.
    const timespec length{milliseconds / 1000, milliseconds % 1000 * 1000000L};
    nanosleep(&length, nullptr);
}

// Steam keeps no list of installed programs here and publishes no active account; its own folders remain.

std::vector<std::string> Native_RetailInstallFolders() { return {}; }

uint32_t Native_ActiveSteamAccount() { return 0; }

std::vector<std::string> Native_SteamRoots() {
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME are treated alike, as the paths below would otherwise start at
    // the root directory.
    if (!home || !*home) return {};
    // These are candidates only; whether the folders exist is not checked here.
    return {std::string(home) + "/.steam/steam", std::string(home) + "/.local/share/Steam"};
}
