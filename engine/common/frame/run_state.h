#pragma once

enum class HeadlessMode { kWindowed = 0, kServer = 1, kNoServer = 2 };

/// Whether the program shows no window and writes to the standard handles.
bool Com_IsHeadless();
bool Com_IsHeadlessServer();
void Com_SetHeadlessMode(HeadlessMode mode);

/// Whether start-up has completed.
bool Com_FullyInitialized();
void Com_MarkFullyInitialized();

/// Makes the next frame quit, even while a script holds the command buffer.
void Com_RequestQuit();
bool Com_QuitIsRequested();
