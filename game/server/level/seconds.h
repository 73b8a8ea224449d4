#pragma once

#include <cstdint>

constexpr int kMsecPerSecond = 1000;

/// Cannot overflow, whatever an operator has set.
constexpr int64_t G_SecondsToMsec(int seconds) { return int64_t{seconds} * kMsecPerSecond; }
