#include "engine/common/clock.h"

#include <ctime>
#include <utility>

#include "base/math/scalar.h"
#include "engine/common/error.h"
#include "engine/common/frame/journal.h"
#include "engine/common/hooks.h"
#include "engine/platform/system.h"

namespace {

int frameTime;
bool clockIsVirtual;
/// The first virtual frame reads the start value itself.
bool virtualFrameHasRun;
int lastReading;

/// The journal holds only these readings, whose number does not depend on how fast the machine is.
int ReadClock() { return lastReading = Journal_Time(Sys_ElapsedMilliseconds()); }

/// Switches to the virtual clock the first time that lockstep is found running. Returns its frame length, or 0.
int FollowLockstep() {
    const int frameMsec = Com_Server().LockstepFrameMsec();
    if (frameMsec > 0 && !clockIsVirtual) frameTime = Com_Server().LockstepClockStart();
    if (frameMsec <= 0 && clockIsVirtual) frameTime = ReadClock();
    clockIsVirtual = frameMsec > 0;
    return clockIsVirtual ? frameMsec : 0;
}

}  // namespace

int Com_CurrentTime() { return Journal_Mode() == kJournalOff ? Sys_ElapsedMilliseconds() : lastReading; }

int64_t Com_MicrosecondClock() {
    static const int64_t base = Sys_Microseconds();
    return Sys_Microseconds() - base;
}

int Com_WallClock(CalendarTime* calendar) {
    const int64_t seconds = std::time(nullptr);
    if (calendar) *calendar = Sys_LocalTime(seconds);
    return static_cast<int>(seconds);
}

int Com_FrameTime() { return frameTime; }

void Com_ResetFrameClock() {
    if (FollowLockstep() == 0) frameTime = ReadClock();
}

int Com_AdvanceFrameClock() {
    int elapsed = FollowLockstep();
    if (elapsed > 0 && !std::exchange(virtualFrameHasRun, true)) return elapsed;
    if (elapsed == 0) elapsed = B_WrappingSub(ReadClock(), frameTime);
    frameTime = B_WrappingAdd(frameTime, elapsed);
    return elapsed;
}

void Com_RandomBytes(std::span<uint8_t> out) {
    // Challenges and identities are made of these bytes: guessable ones would be worse than none.
    if (!Sys_SecureRandomBytes(out)) Com_RaiseError(kErrorFatal, "Com_RandomBytes: the system has no random source");
}
