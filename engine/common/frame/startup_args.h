#pragma once

#include <span>

// The command line is a list of console commands, each begun by '+'.

/// Takes what must be known before any configuration runs, and blanks the pieces that are used up. True when both
/// window coordinates were given.
bool Com_PreScanStartupArgs(char* commandLine, std::span<char> consoleTitle, int* x, int* y);

/// The main window's caption: "cl_title" from the command line, else the product's name.
const char* Com_WindowTitle();
/// A second remote-console password, which no cvar holds; empty when none was given.
const char* Com_SecondRconPassword();

/// Keeps the pieces of the command line for the two functions below.
void Com_SetStartupArgs(const char* commandLine);
/// Applies the "set" pieces.
void Com_ApplyStartupSets();
/// Queues the other pieces. False when there are none.
bool Com_QueueStartupCommands();
