/*
 * Turns typed units into whole characters and hands each to one receiver. A high surrogate waits
 * in a file-level variable until the next unit arrives; a finished character is then encoded as
 * UTF-8, except for the web page, which takes the code point. The console comes before the UI
 * module, the chat field and the disconnected console line.
 */
#include "engine/client/input/text_input.h"

#include <utility>

#include "base/text/text.h"
#include "base/text/utf16.h"
#include "engine/client/console/chat_field.h"
#include "engine/client/console/console_input.h"
#include "engine/client/console/line_editing.h"
#include "engine/client/modules/ui.h"
#include "engine/client/state/client_static.h"
#include "engine/webui/webui.h"

namespace {

char32_t pendingHighSurrogate;

/// The character that a typed unit, which is not negative, completes, or 0.
int JoinSurrogates(int typed) {
    // Each unit empties the pending half, so a high half followed by a plain letter is lost and
    // the letter still counts. D83D and then DE00 give 1F600.
    const char32_t high = std::exchange(pendingHighSurrogate, 0);
    const auto unit = static_cast<char32_t>(typed);
    if (!B_IsSurrogate(unit)) return unit <= kLastCodepoint ? typed : 0;
    if (B_IsHighSurrogate(unit)) {
        pendingHighSurrogate = unit;
        return 0;
    }
    if (!high) return 0;
    return static_cast<int>(B_JoinSurrogates(high, unit));
}

/// The console line's own key handling has already deleted, pasted or copied for these.
bool ConsoleKeyActedOn(int codePoint) {
    return codePoint == kCharBackspace || codePoint == kCharPaste || codePoint == kCharClear;
}

}  // namespace

void CL_ForgetPendingSurrogate() { pendingHighSurrogate = 0; }

void CL_TextInputEvent(int codePoint) {
    if (codePoint < 0) return;
    codePoint = JoinSurrogates(codePoint);
    if (codePoint == 0 || codePoint == kCharDelete) return;
    if (CL_WebUIHasKeyboard()) return CL_WebHost_ForwardChar(codePoint);

    char bytes[4];
    const std::string_view character(bytes, static_cast<size_t>(B_EncodeUTF8(static_cast<char32_t>(codePoint), bytes)));
    if (CL_KeyCatcherHas(kKeyCatchConsole)) {
        Con_TextEvent(character);
    } else if (CL_KeyCatcherHas(kKeyCatchUi)) {
        for (const char byte : character) {
            // Without the cast to uint8_t, a byte above 127 could turn negative and disturb the
            // flag bits.
            CL_CallUI(UIEntry::kKeyEvent, static_cast<uint8_t>(byte) | kKeyCharacterFlag, true, clStatic.realTime);
        }
    } else if (CL_KeyCatcherHas(kKeyCatchChat)) {
        EditLine_CharEvent(chatField.line, character);
    } else if (clStatic.state == CONN_DISCONNECTED) {
        if (!ConsoleKeyActedOn(codePoint)) EditLine_CharEvent(Con_InputLine(), character);
    }
}
