#pragma once

#include <cstdint>

#include "abi/renderer/display.h"

// The game's window, and what a renderer needs of it. A failed start is a fatal error.

/// Opens the window and makes a context current. The configuration is kept until GLW_ForgetRendererConfig.
void GLW_StartOpenGL(GlConfig* config);
void GLW_ShutdownOpenGL(bool unloadDriver);
/// Presents the frame.
void GLimp_EndFrame();
void* GLW_LookupGLFunction(const char* name);

void GLW_StartVulkan(GlConfig* config);
void GLW_ShutdownVulkan(bool unloadLoader);
void* GLW_LookupVulkanFunction(void* instance, const char* name);
bool GLW_CreateVulkanSurface(void* instance, uint64_t* surface);

/// The renderer that owns the configuration is being unloaded.
void GLW_ForgetRendererConfig();

/// Sets the configuration's `deviceGamma`.
void GLW_ProbeDeviceGamma(GlConfig* config);
/// Takes three tables of kGammaTableSize bytes.
void GLW_ApplyGammaRamp(const uint8_t* red, const uint8_t* green, const uint8_t* blue);
void GLW_QueryDisplayOutput(DisplayOutputInfo* info);

bool WIN_IsMinimized();
/// Whether it is the window that the user works in.
bool WIN_IsActive();

/// Turns the window's waiting messages into system events.
void WIN_PumpMessages();
/// After a crash: puts the desktop's gamma ramp back, and hides a full-screen window.
void WIN_RestoreDisplay();
/// The system's handle of the window; null without one.
void* WIN_NativeWindow();
