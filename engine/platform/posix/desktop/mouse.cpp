#include <utility>

#include "engine/common/frame/events.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/input/input.h"
#include "engine/platform/input/pointer.h"
#include "engine/platform/posix/desktop/sdl_window.h"
#include "engine/platform/window/activity.h"

namespace {

bool grabbed;
bool captured;
PointerPosition gathered;  ///< Motion that waits for the next frame.

void Capture(bool on) {
    if (std::exchange(captured, on) != on) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void Move(const SDL_MouseMotionEvent& motion, bool pointerShows) {
    if (pointerShows) return IN_QueuePointer({motion.x, motion.y});
    if (!inCvars.lagged->integer) return Sys_QueEvent(windowState.messageTime, SE_MOUSE, motion.xrel, motion.yrel);
    gathered = {IN_SaturatingAddInt(gathered.x, motion.xrel), IN_SaturatingAddInt(gathered.y, motion.yrel)};
}

void Click(const SDL_MouseButtonEvent& click) {
    constexpr int kButtonCount = 8;
    // SDL counts the middle button before the right one.
    const int button = click.button == SDL_BUTTON_RIGHT    ? 1
                       : click.button == SDL_BUTTON_MIDDLE ? 2
                                                           : click.button - SDL_BUTTON_LEFT;
    IN_QueuePointer({click.x, click.y});
    if (button < kButtonCount) IN_QueueMouseButton(button, click.state == SDL_PRESSED);
}

}  // namespace

void WIN_HandleMouseEvent(const SDL_Event& event) {
    const bool pointerShows = IN_CursorMode() != CursorMode::kGame;
    if (!pointerShows && !grabbed) return;
    switch (event.type) {
        case SDL_MOUSEMOTION: return Move(event.motion, pointerShows);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return Click(event.button);
        case SDL_MOUSEWHEEL:
            return IN_WheelEvent(IN_ClampToInt(int64_t{event.wheel.y} * kWheelNotch), *IN_ReadPointer());
    }
}

void IN_StartMouse() {
    const bool warps = inCvars.mouse->integer == kMouseSystem;
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, warps ? "1" : "0");
    Cvar_Store("in_mouseMode", warps ? "SDL" : "SDL(Raw)");
}

void IN_StopMouse() { IN_DeactivateMouse(); }

void IN_RunGameMouse() {
    if (!grabbed) grabbed = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    if (const PointerPosition motion = std::exchange(gathered, {}); motion != PointerPosition{})
        Sys_QueEvent(0, SE_MOUSE, motion.x, motion.y);
}

void IN_DeactivateMouse() {
    IN_ClearMouseState();
    if (std::exchange(grabbed, false)) SDL_SetRelativeMouseMode(SDL_FALSE);
    // The console draws a pointer of its own.
    SDL_ShowCursor(IN_CursorMode() == CursorMode::kConsole ? SDL_DISABLE : SDL_ENABLE);
}

void IN_ClearMouseState() { gathered = {}; }

std::optional<PointerPosition> IN_ReadPointer() {
    PointerPosition position;
    SDL_GetMouseState(&position.x, &position.y);
    return position;
}

void IN_ConfinePointer(bool on) {
    SDL_Window* window = WIN_SdlWindow();
    if (window && (on || !grabbed) && SDL_GetWindowMouseGrab(window) != on)
        SDL_SetWindowMouseGrab(window, on ? SDL_TRUE : SDL_FALSE);
}

/// Holds the capture while the client takes a button to be down. A release can reach no window, as when the window is
/// made anew while the button is held: the system, asked directly, then has none down, and the client lets go.
void WIN_RebuildTemporaryMouseCapture() {
    if (!IN_MouseButtonIsHeld()) return Capture(false);
    if (SDL_GetGlobalMouseState(nullptr, nullptr) != 0) return Capture(true);
    Sys_QueEvent(0, SE_MOUSE_RESET, 0, 0);
}

void WIN_ReleaseTemporaryMouseCapture() { Capture(false); }

bool IN_SetCursorPosition(int x, int y) { return SDL_WarpMouseGlobal(x, y) == 0; }

bool IN_GetCursorPosition(int& x, int& y) {
    SDL_GetGlobalMouseState(&x, &y);
    return WIN_SdlWindow() != nullptr;
}
