#include "engine/platform/window/activity.h"

#include "engine/client/capture/video_capture.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/events.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/input/keyboard.h"
#include "engine/platform/input/native.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/modes.h"
#include "engine/platform/window/window.h"
#include "engine/webui/webui.h"

WindowActivityState windowState;

namespace {

void LoseInput() {
    WIN_ResetInputState(false);
    IN_SuspendMouse();
}

}  // namespace

bool WIN_IsMinimized() { return windowState.minimized; }

bool WIN_IsActive() { return windowState.active; }

void WIN_ResetInputState(bool resync) {
    IN_ClearInputState();
    Sys_QueEvent(0, SE_INPUT_RESET, 0, 0);
    IN_ResetModifiers(resync && windowState.AcceptsInput() ? WIN_ReadModifierKeys() : 0);
}

void WIN_SetActive(bool active) {
    if (windowState.active != active) {
        windowState.active = active;
        WIN_ResetInputState(active);
        CL_WebHost_SetWindowActive(active);
        if (!active) IN_SuspendMouse();
    }
    WIN_UpdateInputSuspension();
}

void WIN_UpdateInputSuspension() {
    if (windowState.hidden || windowState.minimized) {
        if (windowState.inputSuspended) return;
        windowState.inputSuspended = true;
        LoseInput();
    } else if (windowState.inputSuspended && windowState.active && windowState.focused) {
        windowState.inputSuspended = false;
        WIN_ResetInputState(true);
    }
}

void WIN_SetKeyboardFocus(bool focused) {
    if (windowState.focused == focused) return;
    const bool hadInput = windowState.active && !windowState.inputSuspended;
    windowState.focused = focused;
    if (focused) {
        WIN_UpdateInputSuspension();
        if (hadInput && windowState.AcceptsInput()) WIN_ResetInputState(true);
        return;
    }
    if (hadInput) LoseInput();
    WIN_ReleaseTemporaryMouseCapture();
}

bool WIN_NoteClientSize(int width, int height) {
    if (windowState.minimized || windowState.fullscreen) return false;
    const PixelSize configured = GLW_ConfiguredSize();
    if (width == configured.width && height == configured.height) {
        CL_CancelWindowRestore();
        return false;
    }
    CL_ScheduleWindowRestore(width, height, true);
    return true;
}

void WIN_StorePosition(int x, int y) {
    Cvar_StoreInt("vid_xpos", x);
    Cvar_StoreInt("vid_ypos", y);
    clVideoCvars.xPos->modified = false;
    clVideoCvars.yPos->modified = false;
}

void WIN_RequestQuit() {
    GLW_RestoreGamma();
    Cbuf_AddText("quit\n");
}

void WIN_ToggleFullscreen() {
    Cvar_StoreInt("r_fullscreen", !windowState.fullscreen);
    Cbuf_AddText("vid_restart\n");
}

bool WIN_MayMinimize() {
    return !CL_VideoCaptureActive() || (clRenderer.RE_FramebufferChainActive && clRenderer.RE_FramebufferChainActive());
}
