#pragma once

#include <span>

#include "base/compiler.h"

/// Prints to the game console, the system console, the remote console and the log file.
void Com_ConsolePrintf(const char* format, ...) ZARN_PRINTF(1, 2);
/// The same, highlighted, and only while "developer" is set.
void Com_DeveloperPrintf(const char* format, ...) ZARN_PRINTF(1, 2);
/// Prints a text as it stands.
void Com_ConsolePrint(const char* text);
/// Prints "]" and a line that the user typed. A line that sets a secret is kept out of the log.
void Com_EchoTypedLine(const char* line);

/// Sends all output into `buffer` alone. `flush` gets the text whenever the buffer is full, and at the end.
void Com_StartPrintCapture(std::span<char> buffer, void (*flush)(const char* text));
void Com_StopPrintCapture();
/// Ends a capture without touching its buffer, which an error may have unwound.
void Com_AbandonPrintCapture();

/// Registers "logfile"; from now on output goes to the log file while that is set.
void Com_StartLog();
void Com_WriteToLog(const char* text);
void Com_CloseLog();

/// Sends what is meant for the system console to `sink`; null restores the console.
void Com_RedirectSystemOutput(void (*sink)(const char* text));
/// Connects the helpers of base/ to the console and the error path.
void Com_ConnectBaseHost();
