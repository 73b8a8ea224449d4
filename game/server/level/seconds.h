#pragma once

#include <cstdint>

#include "base/time_units.h"

/// Cannot overflow, whatever an operator has set.
constexpr int64_t G_SecondsToMsec(int seconds) { return int64_t{seconds} * kMsecPerSecond; }
