#include "engine/common/clock.h"

#include <ctime>

#include "base/math/scalar.h"
#include "engine/common/error.h"
#include "engine/common/frame/journal.h"
#include "engine/common/hooks.h"
#include "engine/platform/system.h"

namespace {

int frameTime;
bool clockIsVirtual;

/// Switches to the virtual clock the first time that lockstep is found running. Returns its frame length, or 0.
int FollowLockstep() {
    const int frameMsec = Com_Server().LockstepFrameMsec();
    if (frameMsec > 0 && !clockIsVirtual) frameTime = Com_Server().LockstepClockStart();
    if (frameMsec <= 0 && clockIsVirtual) frameTime = Com_CurrentTime();
    clockIsVirtual = frameMsec > 0;
    return clockIsVirtual ? frameMsec : 0;
}

}  // namespace

int Com_CurrentTime() { return Journal_Time(Sys_ElapsedMilliseconds()); }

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
    if (FollowLockstep() == 0) frameTime = Com_CurrentTime();
}

int Com_AdvanceFrameClock() {
    int elapsed = FollowLockstep();
    if (elapsed == 0) elapsed = B_WrappingSub(Com_CurrentTime(), frameTime);
    frameTime = B_WrappingAdd(frameTime, elapsed);
    return elapsed;
}

void Com_RandomBytes(std::span<uint8_t> out) {
    // Challenges and identities are made of these bytes: guessable ones would be worse than none.
    if (!Sys_SecureRandomBytes(out)) Com_RaiseError(kErrorFatal, "Com_RandomBytes: the system has no random source");
}
