#pragma once

#include <cstdint>

// The units in which clocks, timers and settings count time.

constexpr int kSecondsPerMinute = 60;
constexpr int kMsecPerSecond = 1000;
constexpr int kMicrosecondsPerMsec = 1000;
/// Wide, so that a count of bytes or frames times this cannot overflow.
constexpr int64_t kMicrosecondsPerSecond = int64_t{kMsecPerSecond} * kMicrosecondsPerMsec;
constexpr int64_t kMsecPerMinute = int64_t{kSecondsPerMinute} * kMsecPerSecond;
