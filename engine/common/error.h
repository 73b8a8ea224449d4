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
