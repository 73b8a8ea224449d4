/*
 * Runs the console's input line through a subclass procedure that deals with the editing keys and
 * passes the rest to the edit control. Return puts the line into the history and into a queue of
 * waiting commands, which Sys_TakeConsoleInput hands out as one block. History and completion work
 * on a copy of the line that is written back afterwards.
 */
#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "base/text/format.h"
#include "engine/common/console/completion.h"
#include "engine/common/console/history.h"
#include "engine/platform/system.h"
#include "engine/platform/system/console_text.h"
#include "engine/platform/win32/system/console/controls.h"

namespace {

constexpr size_t kCommandBufferSize = 512;
constexpr WPARAM kControlL = 12;
constexpr WPARAM kHighestCharacter = 255;

struct Input {
    HWND control;
    std::string waiting;  ///< Complete commands, each ended by a line end.
    std::string taken;
    int wheelRest;  ///< Less than a notch, from a wheel that turns smoothly.
} state;

bool ControlIsHeld() { return GetKeyState(VK_CONTROL) < 0; }

EditLine TypedLine() {
    EditLine line{};
    // The returned length becomes the cursor, so an edit starts from the end of the line, wherever
    // the caret stood.
    line.cursor = GetWindowTextA(state.control, line.text, sizeof(line.text));
    return line;
}

template <typename Edit>
void EditWith(Edit edit) {
    EditLine line = TypedLine();
    edit(line);
    SetWindowTextA(state.control, line.text);
    SendMessageA(state.control, EM_SETSEL, static_cast<WPARAM>(line.cursor), line.cursor);
}

void Submit() {
    const EditLine line = TypedLine();
    ConHistory_Add(line);
    const std::string_view command = Sys_CommandOfTypedLine(line.text);
    // The 2 leaves room for the line end and a terminator. With 500 characters waiting, a command
    // of 10 makes 512, so the older commands are dropped and the new one is kept.
    if (state.waiting.size() + command.size() + 2 >= kCommandBufferSize) state.waiting.clear();
    state.waiting.append(command).append("\n");
    SetWindowTextA(state.control, "");
    Sys_ConsoleOutput(B_FormatTemp("]%s\n", line.text));
}

// These return true when they have dealt with the message.

bool OnCharacter(WPARAM character) {
    switch (character) {
        case VK_RETURN: Submit(); return true;
        case VK_TAB: EditWith(EditLine_Complete); return true;
        case kControlL: Sys_ConsoleClearLog(); return true;
        default: return character > kHighestCharacter;
    }
}

bool OnKey(WPARAM key) {
    switch (key) {
        case VK_UP: EditWith(ConHistory_Prev); return true;
        case VK_DOWN: EditWith(ConHistory_Next); return true;
        case VK_PRIOR: ConsoleLog_Scroll(-1, ControlIsHeld()); return true;
        case VK_NEXT: ConsoleLog_Scroll(1, ControlIsHeld()); return true;
        default: return false;
    }
}

bool OnWheel(int turn) {
    state.wheelRest += turn;
    // Three turns of 50 add up to 150, which scrolls one step up and leaves 30 for the next turn.
    // Turning the other way works alike, since division and remainder both round towards zero.
    ConsoleLog_Scroll(-state.wheelRest / WHEEL_DELTA, ControlIsHeld());
    state.wheelRest %= WHEEL_DELTA;
    return true;
}

LRESULT CALLBACK InputProcedure(HWND window, UINT message, WPARAM first, LPARAM second, UINT_PTR, DWORD_PTR) {
    const bool handled = message == WM_CONTEXTMENU || (message == WM_CHAR && OnCharacter(first)) ||
                         (message == WM_KEYDOWN && OnKey(first)) ||
                         (message == WM_MOUSEWHEEL && OnWheel(GET_WHEEL_DELTA_WPARAM(first)));
    return handled ? 0 : DefSubclassProc(window, message, first, second);
}

}  // namespace

HWND ConsoleInput_Create(HWND parent, HFONT font) {
    state.control = Console_CreateControl(parent, WC_EDITA, "", ES_AUTOHSCROLL, kInputId, font, InputProcedure);
    SendMessageA(state.control, EM_SETLIMITTEXT, kEditLineSize, 0);
    return state.control;
}

// The handle is cleared before the window goes, so a focus call made during the destruction finds
// no field.
void ConsoleInput_Destroy() { DestroyWindow(std::exchange(state.control, nullptr)); }

void ConsoleInput_Focus() {
    if (state.control) SetFocus(state.control);
}

void ConsoleInput_Type(WPARAM character, LPARAM keyData) {
    ConsoleInput_Focus();
    if (state.control) SendMessageA(state.control, WM_CHAR, character, keyData);
}

// The console window's edit field hands its lines over as it takes them, with no descriptor for a wait to watch.
intptr_t Sys_ConsoleWaitDescriptor() { return -1; }

const char* Sys_TakeConsoleInput(ConsoleWait) {
    if (state.waiting.empty()) return nullptr;
    // The text moves into taken so that the returned pointer stays good until a later call finds
    // new commands.
    state.taken = std::exchange(state.waiting, {});
    return state.taken.c_str();
}
