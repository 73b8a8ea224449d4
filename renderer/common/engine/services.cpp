/*
 * Holds the renderer's copy of the engine's service table and turns formatted messages, errors and
 * clock readings into calls on it. R_AttachEngine has to run first, since the other functions here
 * call through the table. Printing formats into a local buffer before it reaches the engine, and
 * both kinds of error end in Raise.
 */
#include "renderer/common/engine/services.h"

#include "abi/common/limits.h"
#include "base/host.h"
#include "base/text/format.h"

RefImport services;

namespace {

constexpr int kMicrosecondsPerMillisecond = 1000;

void PrintAtLevel(PrintLevel level, const char* format, va_list arguments) ZARN_PRINTF(2, 0);
void PrintAtLevel(PrintLevel level, const char* format, va_list arguments) {
    char text[kMaxPrintChars];
    B_FormatArgs(text, format, arguments);
    // The finished text goes through "%s", so that a percent sign in it is not taken for a new
    // format.
    services.Print(level, "%s", text);
}

// Callers are compiled on the promise that this does not return. Should the engine's error call
// come back, the trap stops the program instead of letting it run on into undefined behaviour.
[[noreturn]] void Raise(ErrorLevel level, const char* text) {
    services.RaiseError(level, "%s", text);
    __builtin_trap();
}

void R_SharedCodePrint(const char* text) { services.Print(kPrintPlain, "%s", text); }
void R_SharedCodeError(const char* text) { Raise(kErrorDrop, text); }

}  // namespace

void R_AttachEngine(const RefImport& table) {
    services = table;
    // The two host functions call through the table, so it is filled before they are handed over.
    B_SetHost({R_SharedCodePrint, R_SharedCodeError});
}

void R_Print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    PrintAtLevel(kPrintPlain, format, arguments);
    va_end(arguments);
}

void R_DeveloperPrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    PrintAtLevel(kPrintDeveloper, format, arguments);
    va_end(arguments);
}

void R_Warn(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    PrintAtLevel(kPrintWarning, format, arguments);
    va_end(arguments);
}

void R_Drop(const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    Raise(kErrorDrop, text);
}

void R_Fatal(const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    Raise(kErrorFatal, text);
}

int R_NowMilliseconds() {
    // The microsecond clock is optional in the table; without it the millisecond clock is used. A
    // reading of 2500 microseconds gives 2.
    if (!services.MicrosecondClock) return services.MillisecondClock();
    return static_cast<int>(services.MicrosecondClock() / kMicrosecondsPerMillisecond);
}
