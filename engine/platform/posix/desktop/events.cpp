/*
 * Drains SDL's event queue and passes on quit requests, window changes and input. Window events
 * keep windowState current, and a change of focus switches keyboard focus, activity and gamma
 * together. Input is dropped unless the window accepts it and the devices have been started; quit
 * and window events do not wait for that.
 */
#include "engine/platform/input/devices.h"
#include "engine/platform/posix/desktop/sdl_window.h"
#include "engine/platform/system.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/native.h"
#include "engine/platform/window/window.h"

namespace {

void SetFocused(bool focused) {
    WIN_SetKeyboardFocus(focused);
    WIN_SetActive(focused);
    if (focused) {
        GLW_RefreshGamma();
    } else {
        // A gamma ramp changes the whole display, not just the window, so it must not stay behind
        // when the focus goes elsewhere.
        GLW_RestoreGamma();
    }
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    // An event may still be queued for a window that has since been replaced.
    if (!WIN_Exists() || event.windowID != SDL_GetWindowID(WIN_SdlWindow())) return;
    const Uint32 flags = SDL_GetWindowFlags(WIN_SdlWindow());
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: return SetFocused(true);
        case SDL_WINDOWEVENT_FOCUS_LOST: return SetFocused(false);
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            // The flags come from the window as it is now, not from the event, so a run of queued
            // changes ends in the current state.
            windowState.hidden = flags & SDL_WINDOW_HIDDEN;
            windowState.minimized = flags & SDL_WINDOW_MINIMIZED;
            return WIN_UpdateInputSuspension();
        case SDL_WINDOWEVENT_MOVED:
            // Moves of a maximised or fullscreen window must not overwrite the position of the
            // ordinary one.
            if (windowState.AcceptsInput() && !windowState.fullscreen && !(flags & SDL_WINDOW_MAXIMIZED))
                WIN_StorePosition(event.data1, event.data2);
            return;
        case SDL_WINDOWEVENT_RESIZED: WIN_NoteClientSize(event.data1, event.data2); return;
    }
}

void HandleInputEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return WIN_HandleKeyEvent(event.key);
        case SDL_TEXTINPUT: return WIN_HandleTextEvent(event.text);
        default: return WIN_HandleMouseEvent(event);
    }
}

}  // namespace

void WIN_PumpMessages() {
    if (!WIN_Exists()) return;
    for (SDL_Event event; SDL_PollEvent(&event);) {
        // Set before the event is handed on, because the key and pointer code stamps its own
        // events with this time.
        windowState.messageTime = Sys_ElapsedMilliseconds();
        if (event.type == SDL_QUIT) {
            WIN_RequestQuit();
        } else if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event.window);
        } else if (windowState.AcceptsInput() && IN_DevicesStarted()) {
            HandleInputEvent(event);
        }
    }
}
