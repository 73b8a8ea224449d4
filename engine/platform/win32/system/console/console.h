#pragma once

// The system console: a window of its own, with the log, an input line and a status strip. A headless program never
// opens it.

/// Centres it on the monitor that holds the position, or else the mouse pointer.
void Sys_OpenSystemConsole(const char* title, int x, int y, bool positionGiven);
void Sys_CloseSystemConsole();
bool Sys_HasConsoleWindow();

/// Puts a blinking message in place of the input line, for good.
void Sys_ShowFatalBanner(const char* text);

/// Lets a dedicated server run frames while the user holds the console in one of the system's modal loops.
void Sys_SetConsoleFrameRunner(void (*runFrame)());
