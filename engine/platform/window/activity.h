#pragma once

/// How the game's window stands with the user.
struct WindowActivityState {
    bool active = false;   ///< It is the window that the user works in.
    bool focused = false;  ///< It gets the keys.
    bool minimized = false;
    bool hidden = false;
    bool inputSuspended = false;
    bool fullscreen = false;  ///< It was made for full screen, so the display's mode may be ours.
    int messageTime = 0;      ///< When the message that is being handled was taken, in ms.

    bool AcceptsInput() const { return active && focused && !minimized && !inputSuspended; }
};

extern WindowActivityState windowState;

// What the system's messages say.

void WIN_SetActive(bool active);
void WIN_SetKeyboardFocus(bool focused);
/// After `minimized` or `hidden` has changed.
void WIN_UpdateInputSuspension();
/// The user has changed the size of the client area. True when video will restart for it.
bool WIN_NoteClientSize(int width, int height);
/// Keeps the position for the next window.
void WIN_StorePosition(int x, int y);
void WIN_RequestQuit();
void WIN_ToggleFullscreen();

/// Lets go of everything that is held. With `resync`, the modifier keys that are still down are pressed again.
void WIN_ResetInputState(bool resync);
/// A capture that reads the window itself needs it to stay on the screen.
bool WIN_MayMinimize();

/// After a crash, a full-screen window would cover the system console that shows the error. A running client shows
/// the error itself, in the window.
constexpr bool WIN_HidesWindowAfterCrash(bool windowExists, bool fullscreen, bool clientRunning) {
    return windowExists && fullscreen && !clientRunning;
}
