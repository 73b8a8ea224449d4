#pragma once

#include "abi/common/error.h"
#include "base/compiler.h"

/// What Com_RaiseError throws. Only a recovery point catches it for good; code that must not let it pass through
/// foreign frames keeps a copy and throws that again on the other side.
struct EngineError {
    ErrorLevel level;
    char message[4096];
};

/// A drop or a disconnect unwinds to the frame's recovery point, which then shuts the game down. A fatal error ends
/// the program at once, or is thrown like the others when no program has started (in a unit test).
[[noreturn]] void Com_RaiseError(ErrorLevel level, const char* format, ...) ZARN_PRINTF(2, 3);

/// True from the raising of an error until the engine has recovered from it.
bool Com_ErrorInProgress();
void Com_ClearErrorInProgress();

/// Sets the routine that ends the program on a fatal error.
void Com_SetFatalErrorHandler(void (*handler)(const char* message));

/// A recovery point: runs `body`, and returns false with the error if one ends it.
bool Com_CatchErrors(void (*body)(void* context), void* context, EngineError& error);

template <typename Body>
bool Com_CatchErrors(Body body, EngineError& error) {
    return Com_CatchErrors([](void* context) { (*static_cast<Body*>(context))(); }, &body, error);
}

/// Raises a drop error after a hardware fault. A faulted frame cannot be unwound, so this jumps straight to the
/// innermost recovery point.
[[noreturn]] void Com_RaiseCrashError(const char* description);

/// While set, an error leaves through this function, which does not return, and is not thrown. Returns the last one.
using ErrorEscape = void (*)(const EngineError& error);
ErrorEscape Com_SetErrorEscape(ErrorEscape escape);
