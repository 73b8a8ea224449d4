#pragma once

#include "abi/renderer/renderer_api.h"

// The renderer's way to the engine: the service table, and the forms in which its printing and errors are used.

extern RefImport services;

/// Keeps a copy of the table, and leads the messages and errors of base/ into it.
void R_AttachEngine(const RefImport& table);

void R_Print(const char* format, ...) ZARN_PRINTF(1, 2);
void R_DeveloperPrint(const char* format, ...) ZARN_PRINTF(1, 2);
void R_Warn(const char* format, ...) ZARN_PRINTF(1, 2);
/// Abandons the game; the engine keeps running.
[[noreturn]] void R_Drop(const char* format, ...) ZARN_PRINTF(1, 2);
[[noreturn]] void R_Fatal(const char* format, ...) ZARN_PRINTF(1, 2);

/// Real time, for measuring.
int R_NowMilliseconds();
