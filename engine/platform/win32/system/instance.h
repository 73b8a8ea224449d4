#pragma once

#include <windows.h>

/// The program's module, for window classes, icons and child windows.
inline HINSTANCE Sys_InstanceHandle() { return GetModuleHandleW(nullptr); }
