#pragma once

#include <SDL.h>

/// The game's window; null without one.
SDL_Window* WIN_SdlWindow();

void WIN_HandleKeyEvent(const SDL_KeyboardEvent& event);
void WIN_HandleTextEvent(const SDL_TextInputEvent& event);
/// Motion, buttons and the wheel.
void WIN_HandleMouseEvent(const SDL_Event& event);
