#pragma once

#include <cstdint>
#include <span>

#include "abi/common/calendar.h"

/// Milliseconds since start-up. Lockstep never pins it; under a journal it moves only from frame to frame.
int Com_CurrentTime();
/// Microseconds since the first call.
int64_t Com_MicrosecondClock();
/// Seconds since 1970, and the local time when `calendar` is given.
int Com_WallClock(CalendarTime* calendar);

/// The time in milliseconds at which the current frame began; virtual while lockstep runs.
int Com_FrameTime();
/// Makes the next frame count from now, so that a long load is not played as elapsed time.
void Com_ResetFrameClock();
/// Starts a frame and returns the milliseconds since the last one.
int Com_AdvanceFrameClock();

/// Bytes that nobody can predict.
void Com_RandomBytes(std::span<uint8_t> out);
