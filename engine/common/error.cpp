/*
 * Carries errors from where they are raised to the innermost Com_CatchErrors. Ordinary errors
 * travel as exceptions, unless an escape function is set; hardware faults jump through a saved
 * buffer instead. Each recovery point installs its own jump target and puts the outer one back
 * when it ends, so recovery points nest.
 */
#include "engine/common/error.h"

#include <exception>
#include <utility>

#include "base/text/format.h"

namespace {

/// What __builtin_setjmp saves. Unlike the C library's, its jump never tries to unwind.
using JumpBuffer = void* [5];

bool errorInProgress;
void (*fatalHandler)(const char*);
ErrorEscape errorEscape;
JumpBuffer* crashTarget;
// Kept outside the stack, because the jump abandons the frames between the fault and the recovery
// point.
EngineError crashError;

bool RunCatching(void (*body)(void*), void* context, EngineError& error) {
    try {
        body(context);
        return true;
    } catch (const EngineError& raised) {
        error = raised;
    } catch (const std::exception& raised) {
        error.level = kErrorDrop;
        B_Format(error.message, "Unhandled exception caught\n%s", raised.what());
    }
    // Set here too, since a standard exception has not passed through Com_RaiseError. It stays set
    // until Com_ClearErrorInProgress.
    errorInProgress = true;
    return false;
}

}  // namespace

void Com_RaiseError(ErrorLevel level, const char* format, ...) {
    EngineError error;
    // A level outside the known range is treated as fatal.
    error.level = level >= kErrorDrop && level <= kErrorDisconnect ? level : kErrorFatal;
    ZARN_FORMAT_INTO(error.message, format);
    errorInProgress = true;

    if (error.level == kErrorFatal && fatalHandler) fatalHandler(error.message);
    if (errorEscape) errorEscape(error);
    throw error;
}

void Com_RaiseCrashError(const char* description) {
    crashError.level = kErrorDrop;
    B_Format(crashError.message, "Unhandled exception caught\n%s", description);
    // With no recovery point there is nowhere to jump, so the fault becomes a fatal error.
    if (!crashTarget) Com_RaiseError(kErrorFatal, "%s", crashError.message);
    errorInProgress = true;
    __builtin_longjmp(*crashTarget, 1);
}

bool Com_CatchErrors(void (*body)(void*), void* context, EngineError& error) {
    JumpBuffer target;
    JumpBuffer* const outerTarget = std::exchange(crashTarget, &target);
    // An outer escape would carry errors of the body past this recovery point, so it is off while
    // the body runs.
    const ErrorEscape outerEscape = Com_SetErrorEscape(nullptr);

    bool completed = false;
    if (__builtin_setjmp(target) == 0) {
        completed = RunCatching(body, context, error);
    } else {
        completed = false;
        error = crashError;
    }
    crashTarget = outerTarget;
    errorEscape = outerEscape;
    return completed;
}

bool Com_ErrorInProgress() { return errorInProgress; }

void Com_ClearErrorInProgress() { errorInProgress = false; }

void Com_SetFatalErrorHandler(void (*handler)(const char*)) { fatalHandler = handler; }

ErrorEscape Com_SetErrorEscape(ErrorEscape escape) { return std::exchange(errorEscape, escape); }
