/*
 * Turns keys and typed characters into edits, selections, completions, submitted lines and
 * scrolling, all on the shared console state. CL_ConsoleLineKey offers a key to a chain of
 * handlers through Con_InputKey; what they leave submits the line, recalls history or scrolls the
 * text. Edits of the line end in InputReplaced and cursor moves in FocusInput, which give the
 * input line the focus and reset the popup. The popup takes keys again only once popupShown has
 * been set anew.
 */
#include "base/math/scalar.h"
#include "base/text/format.h"
#include "engine/client/console/console_cvars.h"
#include "engine/client/console/console_input.h"
#include "engine/client/console/console_state.h"
#include "engine/client/input/keys.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/console/completion.h"
#include "engine/common/console/history.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/platform/window/clipboard.h"

namespace {

bool Ctrl() { return Key_IsPressed(kKeyCtrl); }
bool Shift() { return Key_IsPressed(kKeyShift); }

/// Letters count the same in either case.
int Lower(int key) { return B_InRange(key, kKeyCommand) ? B_ToLower(static_cast<char>(key)) : key; }

/// -1 for the keys that go up a list, 1 for those that go down, else 0.
int ListDirection(int key) {
    if (key == kKeyUpArrow || key == kKeyPadUpArrow || (Ctrl() && Lower(key) == 'p')) return -1;
    return key == kKeyDownArrow || key == kKeyPadDownArrow || (Ctrl() && Lower(key) == 'n');
}

int WheelDirection(int key) { return key == kKeyWheelUp ? -1 : key == kKeyWheelDown; }

bool IsEnter(int key) { return key == kKeyEnter || key == kKeyPadEnter; }

/// The line or its cursor has changed.
void FocusInput() {
    console.selection.Collapse();
    console.focus = ConsoleFocus::kInput;
    console.popup.Reset();
    console.popupShown = false;
}

// For use after the text has changed by whatever means. The old anchor may no longer fit the text,
// so it goes, and setting the cursor to its own value aligns it and works out the scroll again.
void InputReplaced() {
    console.inputAnchor = kNoAnchor;
    EditLine_SetCursor(console.input, console.input.cursor);
    FocusInput();
}

// Also serves EditLine_Paste, which stops at the first false. The first pasted character replaces
// the selection; the edit ends that selection, so the others follow at the cursor.
bool Con_InsertChar(EditLine& line, std::string_view character) {
    if (!EditLine_IsPrintable(character)) return false;
    const TextRange selection = Con_InputSelection();
    return Con_EditInput(selection.Empty() ? EditLine_TypingRange(line) : selection, character);
}

void Con_PasteClipboard() { EditLine_Paste(console.input, Con_InsertChar); }

void CopySelection() {
    const TextRange selection = Con_InputSelection();
    // A selection in the input line goes before one in the scrollback. With neither, the clipboard
    // keeps what it has.
    const std::string text =
        selection.Empty() ? Con_ScrollbackSelectionText() : std::string(EditLine_Slice(console.input, selection));
    if (!text.empty()) WIN_SetClipboardText(text.c_str());
}

void SelectAll() {
    if (console.focus == ConsoleFocus::kScrollback) {
        console.selection = {{console.text.Oldest(), 0}, {console.text.Current(), console.text.Width()}};
        console.popup.Reset();
        return;
    }
    // The first call drops the old anchor and moves to 0, so that the second anchors there and not
    // at the former cursor.
    Con_SetInputCursor(0, false);
    Con_SetInputCursor(EditLine_Length(console.input), true);
}

void Con_CompletePopup(int direction) {
    if (Con_UpdateCompletionPopup()) {
        console.popup.Complete(console.input, direction);
    } else {
        EditLine_Complete(console.input);
    }
    console.drag = {};
    InputReplaced();
}

void Con_ScrollToSelection() {
    const int line = console.selection.end.line;
    console.display = std::clamp(console.display, line, line + console.layout.pageRows - 1);
    Con_Fixup();
}

// Columns run from 0 to the width inclusive, and a step past either end goes on to the
// neighbouring line. At the oldest or newest line the column is left out of range for the caller
// to clamp.
ScrollbackPoint StepColumn(ScrollbackPoint point, int direction) {
    const Scrollback& text = console.text;
    point.column += direction;
    if (point.column < 0 && point.line > text.Oldest()) return {point.line - 1, text.Width()};
    if (point.column > text.Width() && point.line < text.Current()) return {point.line + 1, 0};
    return point;
}

// Moves only the end of the selection; the anchor stays. The cases may overshoot the kept text, so
// the end is clamped before the display is scrolled to it.
bool SelectionKey(int key) {
    if (console.focus != ConsoleFocus::kScrollback || !Ctrl() || !Shift()) return false;
    ScrollbackPoint& end = console.selection.end;
    switch (key) {
        case kKeyUpArrow:
        case kKeyPadUpArrow: --end.line; break;
        case kKeyDownArrow:
        case kKeyPadDownArrow: ++end.line; break;
        case kKeyLeftArrow: end = StepColumn(end, -1); break;
        case kKeyRightArrow: end = StepColumn(end, 1); break;
        case kKeyPageUp: end.line -= Con_PageLines(); break;
        case kKeyPageDown: end.line += Con_PageLines(); break;
        case kKeyHome: end = {console.text.Oldest(), 0}; break;
        case kKeyEnd: end = {console.text.Current(), console.text.Width()}; break;
        default: return false;
    }
    end = console.text.Clamp(end);
    Con_ScrollToSelection();
    return true;
}

bool PopupKey(int key) {
    // Keys go to the popup only if it has been shown since its last reset. The update then matches
    // it to the present line before an entry is chosen.
    if (!console.popupShown || !Con_UpdateCompletionPopup()) return false;
    CompletionPopup& popup = console.popup;
    if (const int direction = ListDirection(key) + WheelDirection(key)) {
        popup.ChooseNeighbour(direction);
        return true;
    }
    switch (key) {
        case kKeyEnter:
        case kKeyPadEnter:
            // A full name that only a module knows gets near misses; Enter runs the line as typed.
            if (popup.SelectionIsUnchosenGuess()) return false;
            Con_AcceptCompletion();
            return true;
        case kKeyPageDown: popup.Choose(popup.Selected() + CompletionPopup::kMaxRows); return true;
        case kKeyPageUp: popup.Choose(popup.Selected() - CompletionPopup::kMaxRows); return true;
        case kKeyEnd: popup.Choose(popup.Count() - 1); return true;
        case kKeyHome: popup.Choose(0); return true;
        default: return false;
    }
}

bool ShortcutKey(int key) {
    if (!Ctrl()) return false;
    switch (Lower(key)) {
        case 'a': SelectAll(); return true;
        case 'c': CopySelection(); return true;
        case 'v': Con_PasteClipboard(); return true;
        case 'x':
            // Without this check CopySelection would fall back to the scrollback's selection, and
            // cutting would copy text that it does not remove.
            if (Con_InputSelection().Empty()) return true;
            CopySelection();
            Con_EditInput(Con_InputSelection(), "");
            return true;
        case 'l': Cbuf_AddText("clear\n"); return true;
        case kKeyHome: Con_Top(); return true;
        case kKeyEnd: Con_Bottom(); return true;
        default: return false;
    }
}

void DeleteToward(int direction) {
    const int cursor = console.input.cursor, other = EditLine_CharacterStep(console.input, cursor, direction);
    const TextRange selection = Con_InputSelection();
    Con_EditInput(selection.Empty() ? TextRange{std::min(cursor, other), std::max(cursor, other)} : selection, "");
}

void MoveToward(int direction) {
    const TextRange selection = Con_InputSelection();
    // Without Shift, a selection collapses to its edge in the direction of the key, and the cursor
    // takes no further step, even with Ctrl.
    if (!Shift() && !selection.Empty())
        return Con_SetInputCursor(direction < 0 ? selection.start : selection.end, false);
    const auto step = Ctrl() ? EditLine_WordStep : EditLine_CharacterStep;
    Con_SetInputCursor(step(console.input, console.input.cursor, direction), Shift());
}

bool EditingKey(int key) {
    switch (key) {
        case kKeyTab: Con_CompletePopup(Shift() ? -1 : 1); return true;
        case kKeyBackspace: DeleteToward(-1); return true;
        case kKeyDelete:
        case kKeyPadDelete: DeleteToward(1); return true;
        case kKeyLeftArrow:
        case kKeyPadLeftArrow: MoveToward(-1); return true;
        case kKeyRightArrow:
        case kKeyPadRightArrow: MoveToward(1); return true;
        case kKeyInsert:
        case kKeyPadInsert: Shift() ? Con_PasteClipboard() : Key_SetOverwriteMode(!Key_OverwriteMode()); return true;
        case kKeyHome:
        case kKeyPadHome: Con_SetInputCursor(0, Shift()); return true;
        case kKeyEnd:
        case kKeyPadEnd: Con_SetInputCursor(EditLine_Length(console.input), Shift()); return true;
        default: return false;
    }
}

// The first handler to return true keeps the key, so the order matters. With Ctrl and Shift in the
// scrollback, Home must extend the selection before ShortcutKey can take it for a jump to the top.
bool Con_InputKey(int key) { return SelectionKey(key) || PopupKey(key) || ShortcutKey(key) || EditingKey(key); }

void Say(const char* text) {
    if (conCvars.sayRaw->integer) return CL_AddReliableCommand(B_FormatTemp("say \"%s\"\n", text));
    Cbuf_AddText(B_FormatTemp("cmd say %s\n", text));
}

void Submit() {
    EditLine& line = console.input;
    // With both settings off, plain text counts as a command: "map" becomes "\map", which is
    // echoed and kept in the history, while "map" without the slash is run. With either on, it
    // goes to Say.
    const bool chat = clCvars.allowConsoleChat->integer || conCvars.autoSay->integer;
    // The line's last byte is kept free for this.
    if (!chat && line.text[0] && !EditLine_IsCommand(line)) B_strncpyz(line.text, '\\' + std::string(line.text));
    Com_EchoTypedLine(line.text);
    if (!line.text[0]) return;

    EditLine_IsCommand(line) ? Cbuf_AddText(B_FormatTemp("%s\n", line.text + 1)) : Say(line.text);
    ConHistory_Add(line);
    EditLine_Clear(line);
    InputReplaced();
    // The command may take a long time.
    if (clStatic.state == CONN_DISCONNECTED) SCR_UpdateScreen();
}

void Recall(int direction) {
    direction < 0 ? ConHistory_Prev(console.input) : ConHistory_Next(console.input);
    // InputReplaced works out the scroll from the width, so the width of the present layout has to
    // be set first.
    console.input.width = console.layout.columns;
    InputReplaced();
    // The popup would take the keys that lead on through the history.
    console.popup.Dismiss(console.input);
}

}  // namespace

TextRange Con_InputSelection() {
    const int cursor = console.input.cursor;
    // The anchor is aligned at each use, which brings it back into a line that has become shorter.
    // Without an anchor the range is empty and lies at the cursor.
    const int anchor = console.inputAnchor == kNoAnchor ? cursor : EditLine_Align(console.input, console.inputAnchor);
    return {std::min(anchor, cursor), std::max(anchor, cursor)};
}

std::string Con_ScrollbackSelectionText() {
    return console.text.Text(console.selection.First(), console.selection.Last());
}

void Con_SetInputCursor(int position, bool extend) {
    if (!extend) console.inputAnchor = kNoAnchor;
    // The anchor must be taken before the cursor moves. Extending from 5 to 9 selects 5 to 9;
    // extending on to 2 keeps the anchor and selects 2 to 5.
    if (extend && console.inputAnchor == kNoAnchor) console.inputAnchor = console.input.cursor;
    EditLine_SetCursor(console.input, position);
    FocusInput();
}

bool Con_EditInput(TextRange range, std::string_view text) {
    if (!EditLine_Replace(console.input, range, text)) return false;
    // A drag may hold a drop position in the old text, so a successful edit cancels it. A refused
    // edit leaves the drag, the selection and the popup alone.
    console.drag = {};
    InputReplaced();
    return true;
}

bool Con_UpdateCompletionPopup() {
    const bool wanted = conCvars.completionPopup->integer && console.focus == ConsoleFocus::kInput &&
                        console.drag.gesture != Gesture::kTextDrag;
    if (wanted) console.popup.Update(console.input);
    return wanted && console.popup.Count() > 0;
}

void Con_AcceptCompletion() {
    Con_CompletePopup(0);
    // Has to come last, since Con_CompletePopup ends by resetting the popup.
    console.popup.Dismiss(console.input);
}

bool Con_KeyAllowed() {
    // An open console can be closed whatever the access setting says.
    if (CL_KeyCatcherHas(kKeyCatchConsole)) return true;
    if (conCvars.access->integer == kConsoleNeedsModifiers) return Ctrl() && Key_IsPressed(kKeyAlt);
    return conCvars.access->integer != kConsoleForbidden;
}

void CL_ConsoleLineKey(int key) {
    if (Con_InputKey(key)) return;
    if (IsEnter(key)) return Submit();
    // Reached only when the popup has not taken the key. The wheel recalls history with Shift
    // held, and otherwise scrolls the text below.
    if (const int direction = ListDirection(key) + (Shift() ? WheelDirection(key) : 0)) return Recall(direction);
    const int lines = Ctrl() ? kScrollPage : kScrollStep;
    if (key == kKeyPageUp || key == kKeyWheelUp) Con_PageUp(lines);
    if (key == kKeyPageDown || key == kKeyWheelDown) Con_PageDown(lines);
}

void Con_TextEvent(std::string_view character) {
    // The keys of the control characters have done their work already.
    if (character.empty() || EditLine_IsControl(character)) return;
    Con_InsertChar(console.input, character);
    // A successful insertion has done this already; it matters when the character was refused.
    console.focus = ConsoleFocus::kInput;
}

EditLine& Con_InputLine() { return console.input; }
