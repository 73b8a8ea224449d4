#pragma once

#include <windows.h>

#include <string>

// The parts of the console window, as they know each other.

enum ControlId { kCopyButtonId = 1, kClearButtonId = 3, kBannerId = 10, kLogId = 100, kInputId = 101 };
enum TimerId : UINT_PTR { kBlinkTimer = 4, kMoveTimer = 5, kScrollTimer = 6, kFlushTimer = 7 };

/// A null procedure leaves the control as it is; another gets its messages first and passes them on to
/// DefSubclassProc.
using ControlProcedure = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
HWND Console_CreateControl(HWND parent, const char* kind, const char* text, DWORD style, int id, HFONT font,
                           ControlProcedure procedure = nullptr);
std::string Console_TextOf(HWND control);
bool Console_IsShown();

/// Timers that run a dedicated server's frames during a modal loop.
void Console_StartFrameTimer(HWND owner, TimerId timer);
void Console_RunTimedFrame();

HWND ConsoleLog_Create(HWND parent, HFONT font);
void ConsoleLog_Forget();
void Sys_ConsoleAppend(const char* text);
void Sys_ConsoleClearLog();
/// By lines or pages; negative is up.
void ConsoleLog_Scroll(int steps, bool pages);
void ConsoleLog_ShowEnd();
void ConsoleLog_CopyAll();

HWND ConsoleInput_Create(HWND parent, HFONT font);
void ConsoleInput_Destroy();
void ConsoleInput_Focus();
void ConsoleInput_Type(WPARAM character, LPARAM keyData);

HWND ConsoleStrip_Create(HWND parent, HFONT font);
void ConsoleStrip_DisableClear();
