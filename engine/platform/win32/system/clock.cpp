/*
 * Backs the engine's clocks and its sleep with the multimedia timer, the performance counter and
 * the C runtime's calendar. Raising and restoring the timer period share one constant, because
 * timeEndPeriod must get the value that timeBeginPeriod got. The microsecond clock falls back on
 * the millisecond one when the performance counter cannot be read.
 */
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>

#include "base/time_units.h"
#include "engine/common/cvar/cvar.h"
#include "engine/platform/system.h"
#include "engine/platform/system/calendar.h"
#include "engine/platform/win32/system/clock.h"

namespace {

constexpr UINT kTimerPeriodMsec = 1;
/// In units of 100 ns.
constexpr ULONG kFinestResolution = 5000;

void RequestNativeResolution() {
    const ScopedLibrary system(Sys_LoadLibrary("ntdll.dll"));
    LONG(NTAPI * query)(ULONG * coarsest, ULONG * finest, ULONG * current);
    LONG(NTAPI * set)(ULONG wanted, BOOLEAN enable, ULONG * current);
    if (!Sys_BindSymbol(system.Handle(), "NtQueryTimerResolution", query)) return;
    if (!Sys_BindSymbol(system.Handle(), "NtSetTimerResolution", set)) return;
    ULONG coarsest, finest, current;
    // Resolutions are periods, so the larger value is the coarser: a finest of 5000 or less
    // requests 5000, a finest of 10000 requests 10000.
    if (query(&coarsest, &finest, &current) >= 0) set(std::max(finest, kFinestResolution), TRUE, &current);
}

}  // namespace

void Sys_RaiseTimerResolution() {
    timeBeginPeriod(kTimerPeriodMsec);
    RequestNativeResolution();
    Cvar_Store("arch", kSystem.archName);
}

void Sys_RestoreTimerResolution() { timeEndPeriod(kTimerPeriodMsec); }

int Sys_ElapsedMilliseconds() {
    const DWORD now = timeGetTime();
    static const DWORD base = now;
    // Unsigned subtraction keeps the distance right when timeGetTime wraps past zero after base
    // was taken.
    return static_cast<int>(now - base);
}

int64_t Sys_Microseconds() {
    LARGE_INTEGER frequency, count;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&count))
        return Sys_ElapsedMilliseconds() * int64_t{kMicrosecondsPerMsec};
    // In two parts, because the plain product overflows after some days.
    const int64_t seconds = count.QuadPart / frequency.QuadPart;
    const int64_t rest = count.QuadPart % frequency.QuadPart;
    // At a frequency of 10,000,000, a count of 25,000,000 gives 2 seconds and a rest of 5,000,000,
    // so 2,500,000 microseconds.
    return seconds * kMicrosecondsPerSecond + rest * kMicrosecondsPerSecond / frequency.QuadPart;
}

CalendarTime Sys_LocalTime(int64_t secondsSince1970) {
    const __time64_t seconds = secondsSince1970;
    const std::tm* local = _localtime64(&seconds);
    // The runtime returns null for a time it cannot represent, which becomes a zeroed calendar
    // time.
    return local ? Sys_CalendarOf(*local) : CalendarTime{};
}

void Sys_Sleep(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
