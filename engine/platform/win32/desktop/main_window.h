#pragma once

#include <windows.h>

#include <optional>

#include "engine/platform/window/native.h"

/// The game's window.
struct MainWindow {
    HWND handle = nullptr;
    bool borderless = false;
};

extern MainWindow mainWindow;

LRESULT CALLBACK WIN_MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Creates the window, or restyles the one that is there.
bool GLW_CreateWindow(PixelSize size, int colorBits, bool fullscreen, bool vulkan);
/// Without the messages, and without a change of the display's mode.
void GLW_CloseWindow();
/// The outer size of a window of that style whose client area has the size.
PixelSize GLW_OuterSize(PixelSize client, DWORD style, HMONITOR monitor);

/// Sets the pixel format and makes a context current.
bool GLW_InitDriver(int colorBits);
void GLW_ReleaseContext();

// The window procedure's helpers. No result means that the system is to handle the message too.
std::optional<LRESULT> WIN_KeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> WIN_MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> WIN_WheelMessage(WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> WIN_HotkeyMessage();
/// Another window has taken the mouse.
void WIN_ForgetTemporaryMouseCapture();

void WIN_RegisterMinimizeHotkey();
void WIN_UnregisterMinimizeHotkey();

inline bool WIN_KeyIsDown(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }
constexpr int Width(const RECT& rectangle) { return rectangle.right - rectangle.left; }
constexpr int Height(const RECT& rectangle) { return rectangle.bottom - rectangle.top; }
