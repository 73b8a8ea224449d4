#pragma once

#include "engine/common/error.h"

/// Ends the game that an error has unwound out of, and leaves the engine at the menu or the console. An error that
/// must be fatal ends the program instead.
void Com_RecoverFromError(const EngineError& error);

/// Shuts down whatever still can be, and shows the message.
[[noreturn]] void Com_EndWithFatalError(const char* message);
