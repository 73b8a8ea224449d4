/*
 * Turns the window's key and character messages into the engine's events. WIN_KeyboardMessage
 * sorts them: keys go through KeyMessage to IN_KeyDown or IN_KeyUp, characters to
 * IN_CharacterEvent or straight into the event queue. Events are passed on only while windowState
 * accepts input. WIN_ReadModifierKeys stands apart and asks the system for the present state of
 * the keys.
 */
#include "engine/platform/input/keyboard.h"

#include <utility>

#include "base/text/utf16.h"
#include "engine/common/frame/events.h"
#include "engine/platform/input/native.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/window/activity.h"

namespace {

bool IsExtended(LPARAM key) { return HIWORD(key) & KF_EXTENDED; }
// The scan code is in bits 16 to 23 of the message's lParam.
int ScanCodeOf(LPARAM key) { return LOBYTE(HIWORD(key)); }

/// The system sends a left Ctrl ahead of each AltGr, with the same time.
bool WIN_IsAltGrControl(WPARAM virtualKey, LPARAM key) {
    MSG next;
    // Only looks at the next message and leaves it in the queue, so the right Alt still arrives as
    // a key of its own.
    return virtualKey == VK_CONTROL && !IsExtended(key) && PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE) &&
           (next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN) && next.wParam == VK_MENU &&
           IsExtended(next.lParam) && next.time == static_cast<DWORD>(GetMessageTime());
}

/// True when the system is not to see the key.
bool KeyMessage(UINT message, WPARAM virtualKey, LPARAM key) {
    // Swallowed for the game and the system alike; otherwise AltGr would also press Ctrl in the
    // game.
    if (WIN_IsAltGrControl(virtualKey, key)) return true;
    // Print Screen and the Windows keys stay with the system, and the game does not hear of them.
    if (virtualKey == VK_SNAPSHOT || virtualKey == VK_LWIN || virtualKey == VK_RWIN) return false;

    const KeyStroke stroke = {ScanCodeOf(key), IsExtended(key), (HIWORD(key) & KF_REPEAT) != 0,
                              virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9};
    if (message == WM_KEYUP || message == WM_SYSKEYUP) return IN_KeyUp(stroke);
    // While Ctrl is down, as it is with AltGr, the system sends WM_KEYDOWN for Alt combinations,
    // so the right Alt is asked for separately. A negative key state means down.
    return IN_KeyDown(stroke, message == WM_SYSKEYDOWN || GetKeyState(VK_RMENU) < 0);
}

}  // namespace

std::optional<LRESULT> WIN_KeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool accepted = windowState.AcceptsInput();
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (accepted && KeyMessage(message, wParam, lParam)) return 0;
            break;
        case WM_CHAR:
            // The message is consumed even when input is not accepted. The lowest bit of the Caps
            // Lock state tells whether it is switched on.
            if (accepted)
                IN_CharacterEvent(static_cast<int>(wParam), ScanCodeOf(lParam), GetKeyState(VK_SHIFT) < 0,
                                  GetKeyState(VK_CAPITAL) & 1);
            return 0;
        case WM_SYSCHAR:
            // The system would beep at Alt+Enter.
            if (wParam == VK_RETURN) return 0;
            break;
        case WM_UNICHAR:
            // A sender uses this value to ask whether the window takes WM_UNICHAR at all, and TRUE
            // says yes.
            if (wParam == UNICODE_NOCHAR) return TRUE;
            // Carries a whole code point, so zero, surrogates and values past the last code point
            // are dropped.
            if (accepted && wParam > 0 && wParam <= kLastCodepoint && !B_IsSurrogate(static_cast<char32_t>(wParam))) {
                Sys_QueEvent(windowState.messageTime, SE_CHAR, static_cast<int>(wParam), 0);
            }
            return 0;
    }
    return std::nullopt;
}

int WIN_ReadModifierKeys() {
    constexpr std::pair<int, ModifierKey> kModifiers[] = {{VK_LSHIFT, kLeftShift},  {VK_RSHIFT, kRightShift},
                                                          {VK_LCONTROL, kLeftCtrl}, {VK_RCONTROL, kRightCtrl},
                                                          {VK_LMENU, kLeftAlt},     {VK_RMENU, kRightAlt}};
    int held = 0;
    // Left and right keys have separate bits, so several can be set at once.
    for (const auto& [virtualKey, bit] : kModifiers) held |= WIN_KeyIsDown(virtualKey) ? bit : 0;
    return held;
}
