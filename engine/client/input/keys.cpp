/*
 * Routes each key press and release to a single taker or to the key's binding, and keeps track of
 * which keys are held. CL_KeyEvent checks the key; a press then passes the console key, cinematic
 * skipping, Escape and demo control in that order before DeliverPress consults the catcher bits. A
 * release follows its own path, because whoever has the keys may have changed since the press.
 * Forced releases run through the same release code, so bindings and modules see them like real
 * ones.
 */
#include "engine/client/input/keys.h"

#include <algorithm>
#include <utility>

#include "engine/client/console/chat_field.h"
#include "engine/client/console/console.h"
#include "engine/client/console/console_input.h"
#include "engine/client/input/buttons.h"
#include "engine/client/input/mouse.h"
#include "engine/client/input/text_input.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/webui/webui.h"

namespace {

// The kKeyCatch bits. Zero leaves the keys to the bindings.
int catcher;
// Counts held keys, not press events: auto-repeat does not raise it.
int keysDown;
/// The console key was refused and acted as the back quote, whose release is still owed.
bool consoleKeyRanBinding;

bool Disconnected() { return clStatic.state == CONN_DISCONNECTED; }

bool IsShiftEscape(int key) { return key == kKeyEscape && Key_IsPressed(kKeyShift); }

void CL_ForwardKeyToWebUI(int key, bool down) {
    if (key < kKeyMouse1 || key > kKeyWheelUp) return CL_WebHost_ForwardKey(key, down);
    // A page that is waiting for a key gets first claim on mouse buttons and the wheel, so they
    // can be captured like keys.
    if (CL_WebHost_KeyCapture(key, down)) return;
    if (key <= kKeyMouse9) return CL_WebHost_ForwardMouseButton(key, down);
    // A notch of the wheel arrives as a press and a release.
    if (down) CL_WebHost_ForwardMouseWheel(key == kKeyWheelUp ? 1 : -1);
}

/// True when the key is used up.
bool HandleConsoleKey(int key, unsigned time) {
    if (key != kKeyConsole && !IsShiftEscape(key)) return false;
    if (Con_KeyAllowed()) {
        consoleKeyRanBinding = false;
        Con_ToggleConsole();
        // This also clears the state of the key that toggled the console, so its real release
        // later finds it up and does nothing.
        CL_ReleaseAllKeys();
        return true;
    }
    // A refused Shift+Escape goes on as a plain Escape, while a refused console key is used up
    // even when it runs no binding.
    if (key != kKeyConsole) return false;
    if (!Disconnected() && !catcher) {
        consoleKeyRanBinding = true;
        Key_RunBinding(kKeyBackquote, true, time);
    }
    return true;
}

// Such a key is turned into Escape by CL_KeyDownEvent, which makes CL_ToggleMenuInternal stop the
// cinematic.
bool SkipsCinematic(int key) {
    return (key < kKeyCommand || key == kKeyMouse1) && clStatic.state == CONN_CINEMATIC && !catcher &&
           !comCvars.cameraMode->integer;
}

/// Null for a key that does not steer demos.
const char* DemoCommand(int key) {
    switch (key) {
        case kKeySpace: return "toggle cl_freezeDemo\n";
        case kKeyDownArrow:
        case kKeyMouse3: return "timescale 1\n";
        case kKeyLeftArrow:
        case kKeyWheelDown: return "cvarAdd timescale -0.1\n";
        case kKeyRightArrow:
        case kKeyWheelUp:
            // While the demo is frozen this steps it: it unfreezes at normal speed, lets two waits
            // pass and freezes again.
            return clCvars.freezeDemo->integer ? "timescale 1; cl_freezeDemo 0; wait; wait; cl_freezeDemo 1\n"
                                               : "cvarAdd timescale 0.1\n";
        case kKeyDelete: return "toggle cg_drawDemoHUD\n";
        default: return nullptr;
    }
}

// Several catcher bits may be set at once; the order of the tests is the priority, and only the
// first match gets the press.
void DeliverPress(int key, unsigned time) {
    if (catcher & kKeyCatchConsole) {
        if (!Con_MouseButton(key, true)) CL_ConsoleLineKey(key);
    } else if (catcher & kKeyCatchWebUi) {
        CL_ForwardKeyToWebUI(key, true);
    } else if (catcher & kKeyCatchUi) {
        CL_CallUI(UIEntry::kKeyEvent, key, true, time);
    } else if (catcher & kKeyCatchChat) {
        CL_ChatFieldKey(key);
    } else if (catcher & kKeyCatchClientGame) {
        CL_CallCGame(CGameEntry::kKeyEvent, key, true);
    } else if (Disconnected()) {
        CL_ConsoleLineKey(key);
    } else {
        Key_RunBinding(key, true, time);
    }
}

void CL_KeyDownEvent(int key, unsigned time) {
    KeyState& state = Key_State(key);
    state.down = true;
    // Reset before delivery, since CL_KeyUpEvent reads it to decide whether the binding is owed a
    // release.
    state.ranBinding = false;
    // Only the first press counts: a key that repeats three times reaches repeats 3 but adds 1 to
    // keysDown.
    if (++state.repeats == 1) ++keysDown;

    if (HandleConsoleKey(key, time)) return;
    if (SkipsCinematic(key)) {
        Cvar_Store("nextdemo", "");
        key = kKeyEscape;
    }
    // No release goes along, as the key's own up event will follow. CL_ToggleMenu_f asks for one
    // because a command has no such event.
    if (key == kKeyEscape) return CL_ToggleMenuInternal(false, time);

    const bool steersDemo = clConnection.demo.playing && !CL_GameplayInputBlocked();
    if (const char* command = steersDemo ? DemoCommand(key) : nullptr) return Cbuf_AddText(command);
    DeliverPress(key, time);
}

void CL_KeyUpEvent(int key, unsigned time) {
    // The state is copied and cleared before anything is called, so a nested CL_ReleaseAllKeys
    // cannot release the same key twice.
    const KeyState state = std::exchange(Key_State(key), {});
    if (!state.down) return;
    // CL_ReleaseAllKeys zeroes the count before releasing the keys, so it would go negative here
    // without the clamp.
    keysDown = std::max(keysDown - 1, 0);

    if (key == kKeyConsole) {
        if (std::exchange(consoleKeyRanBinding, false) && !Disconnected()) Key_RunBinding(kKeyBackquote, false, time);
        return;
    }
    if (IsShiftEscape(key)) return;

    // A press that ran a binding gets its release even if a menu has taken the keys since;
    // otherwise a "+" command would miss its "-". The current taker is told as well, below.
    if (!Disconnected() && (state.ranBinding || (catcher & kKeyCatchClientGame))) Key_RunBinding(key, false, time);
    if (catcher & kKeyCatchConsole) Con_MouseButton(key, false);
    if (CL_WebUIHasKeyboard()) {
        CL_ForwardKeyToWebUI(key, false);
    } else if (catcher & kKeyCatchUi) {
        CL_CallUI(UIEntry::kKeyEvent, key, false, time);
    } else if (catcher & kKeyCatchClientGame) {
        CL_CallCGame(CGameEntry::kKeyEvent, key, false);
    }
}

// Visits every mouse button and the wheel, but only the aux keys whose bit is set, with bit 0 for
// kKeyAux1. A mask of 5 adds kKeyAux1 and the key two after it.
template <typename Visit>
void ForEachDeviceButton(int auxMask, Visit visit) {
    for (int key = kKeyMouse1; key <= kKeyWheelUp; ++key) visit(key);
    for (int key = kKeyAux1; key <= kKeyAux16; ++key) {
        if (auxMask & (1 << (key - kKeyAux1))) visit(key);
    }
}

}  // namespace

void CL_KeyEvent(int key, bool down, unsigned time) {
    if (key == kKeyNone) return;
    // Checked before the key is used to look up its KeyState.
    if (!B_InRange(key, kKeyCount)) return Com_DeveloperPrintf("CL_KeyEvent: ignoring invalid key %d\n", key);
    down ? CL_KeyDownEvent(key, time) : CL_KeyUpEvent(key, time);
}

bool CL_AnyKeyDown() { return keysDown > 0; }

void CL_ReleaseAllKeys() {
    CL_ForgetPendingSurrogate();
    keysDown = 0;
    for (int key = kKeyNone + 1; key < kKeyCount; ++key) CL_KeyUpEvent(key, 0);
    // Comes last, so that buttons are cleared even if no key release reached them.
    CL_ClearButtonStates();
}

void CL_ClearInputState() {
    CL_ReleaseAllKeys();
    CL_SteamVoice_StopAll();
    std::ranges::fill(clActive.input.joystickAxes, 0);
    CL_DiscardMouseMotion();
}

void CL_ReleaseDeviceButtons(int auxMask) {
    ForEachDeviceButton(auxMask, [](int key) { CL_KeyUpEvent(key, 0); });
    // A second pass, after all ordinary releases: it takes the key off the buttons directly
    // instead of waiting for a queued "-" command.
    ForEachDeviceButton(auxMask, [](int key) {
        Key_AdvanceGeneration(key);
        IN_ReleaseKeyFromButtons(key);
        CL_SteamVoice_KeyUp(key);
    });
    CL_DiscardMouseMotion();
}

int CL_GetKeyCatcher() { return catcher; }

void CL_SetKeyCatcher(int bits) {
    // Runs while the old bits are still in force, so the taker that saw the presses also gets the
    // releases.
    if ((bits ^ catcher) & ~kKeyCatchPassive) CL_ReleaseAllKeys();
    catcher = bits;
}
