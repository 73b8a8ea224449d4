/*
 * Deals with errors after they have unwound. Com_RecoverFromError ends the current game, and an
 * error raised while doing so becomes the next one to recover from, until an attempt succeeds or
 * the limits say to give up. Com_EndWithFatalError runs a list of shutdown steps, each under its
 * own Com_CatchErrors, then shows the message and does not return.
 */
#include "engine/common/frame/recovery.h"

#include <utility>

#include "base/fixed_vector.h"
#include "base/math/scalar.h"
#include "base/text/format.h"
#include "engine/common/clock.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/lifecycle.h"
#include "engine/common/hooks.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/module/vm.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

/// More errors than this within the window, or in one recovery, mean that recovering does not help.
constexpr int kToleratedErrors = 3;
constexpr int kErrorWindowMsec = 100;

bool ErrorsComeTooFast() {
    static FixedVector<int, kToleratedErrors> recentTimes;
    const int now = Sys_ElapsedMilliseconds();
    if (recentTimes.full()) {
        // With errors at 0, 30 and 60 ms, a fourth at 90 is too fast, since 90 - 0 < 100; at 120
        // it is tolerated and the 0 is dropped.
        if (B_WrappingSub(now, recentTimes[0]) < kErrorWindowMsec) return true;
        recentTimes.erase_at(0);
    }
    recentTimes.push_back(now);
    return false;
}

void RecordError(ErrorLevel level, const char* message) {
    Cvar_StoreInt("com_errorCode", level);
    // Leaving a server is no news to the player who did it.
    if (level != kErrorDisconnect) Cvar_Store("com_errorMessage", message);
}

void EndGame(const EngineError& error) {
    // The error jumped out of print captures and module calls without ending them, so both are
    // dropped before anything prints or calls a module.
    Com_AbandonPrintCapture();
    VM_AbandonCalls();
    RecordError(error.level, error.message);

    char farewell[sizeof(error.message)] = "Server disconnected";
    if (error.level == kErrorDrop) {
        Com_ConsolePrintf("********************\nERROR: %s\n********************\n", error.message);
        B_Format(farewell, "Server crashed: %s", error.message);
    }
    Com_Server().Shutdown(farewell);
    Com_Client().LeaveServer(true);
    Hunk_FreeAllTempMemory();
    Com_Client().RestartSubsystems();
}

}  // namespace

void Com_RecoverFromError(const EngineError& firstError) {
    EngineError error = firstError;
    // Attempts 0, 1 and 2 may run EndGame; if all three fail, the next round is fatal.
    for (int attempt = 0;; ++attempt) {
        const bool hopeless = attempt == kToleratedErrors || ErrorsComeTooFast();
        if (error.level == kErrorFatal || comCvars.buildScript->integer || hopeless)
            Com_EndWithFatalError(error.message);
        // Com_CatchErrors writes a new error into the variable while EndGame may still be reading
        // the message, so EndGame gets a copy.
        const EngineError current = error;
        if (Com_CatchErrors([&] { EndGame(current); }, error)) break;
    }
    Com_ClearErrorInProgress();
    Com_ResetFrameClock();
}

void Com_EndWithFatalError(const char* givenMessage) {
    // Static, because the steps are plain function pointers and cannot capture locals.
    static char message[sizeof(EngineError::message)];
    static char farewell[sizeof(message)];
    static bool ending;
    // A second call, from an error inside a step, shows both messages and ends at once instead of
    // starting the steps again.
    if (std::exchange(ending, true)) Sys_FatalError("%s\nWhile shutting down: %s", message, givenMessage);
    B_Format(message, "%s", givenMessage);
    B_Format(farewell, "Server fatal crashed: %s", message);

    constexpr void (*kSteps[])() = {
        [] { Com_AbandonPrintCapture(); },
        [] { RecordError(kErrorFatal, message); },
        [] { Com_WriteToLog(B_FormatTemp("FATAL ERROR: %s\n", message)); },
        [] { Com_Client().Shutdown(farewell, true); },
        [] { Com_Server().Shutdown(farewell); },
        VM_Shutdown,
        Com_Teardown,
    };
    // A step that fails must not keep the others, or the message, from their turn.
    static EngineError ignored;
    for (const auto step : kSteps) Com_CatchErrors(step, ignored);
    Sys_FatalError("%s", message);
}
