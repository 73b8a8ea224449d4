#pragma once

#include <cstdint>

#include "base/compiler.h"

/// What the command line asked of the mode. It is read once, at activation.
struct LockstepSettings {
    uint32_t seed = 0;
    int frameLimit = 0;  ///< 0 for none.
    bool recordQueries = false;
    bool recordSteamCalls = false;
    bool traceRand = false;
};

const LockstepSettings& Lockstep_Settings();
const char* Lockstep_ScriptPath();
/// Empty when nothing is to be recorded.
const char* Lockstep_RecordPath();

/// A run that cannot go as it was asked to is worthless, so every failure is fatal.
[[noreturn]] void Lockstep_Fail(const char* format, ...) ZARN_PRINTF(1, 2);
