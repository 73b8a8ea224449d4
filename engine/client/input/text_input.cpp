#include "engine/client/input/text_input.h"

#include <utility>

#include "base/text/text.h"
#include "engine/client/console/chat_field.h"
#include "engine/client/console/console_input.h"
#include "engine/client/console/line_editing.h"
#include "engine/client/modules/ui.h"
#include "engine/client/state/client_static.h"
#include "engine/webui/webui.h"

namespace {

constexpr int kFirstHighSurrogate = 0xD800;
constexpr int kFirstLowSurrogate = 0xDC00;
constexpr int kLastSurrogate = 0xDFFF;
constexpr int kBitsPerSurrogate = 10;
constexpr int kFirstSupplementary = 0x10000;
constexpr int kLastCodePoint = 0x10FFFF;

int pendingHighSurrogate;

/// The character that a typed unit completes, or 0.
int JoinSurrogates(int unit) {
    const int high = std::exchange(pendingHighSurrogate, 0);
    if (unit < kFirstHighSurrogate || unit > kLastSurrogate) return unit <= kLastCodePoint ? unit : 0;
    if (unit < kFirstLowSurrogate) {
        pendingHighSurrogate = unit;
        return 0;
    }
    if (!high) return 0;
    return kFirstSupplementary + ((high - kFirstHighSurrogate) << kBitsPerSurrogate) + (unit - kFirstLowSurrogate);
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
            CL_CallUI(UIEntry::kKeyEvent, static_cast<uint8_t>(byte) | kKeyCharacterFlag, true, clStatic.realTime);
        }
    } else if (CL_KeyCatcherHas(kKeyCatchChat)) {
        EditLine_CharEvent(chatField.line, character);
    } else if (clStatic.state == CONN_DISCONNECTED) {
        if (!ConsoleKeyActedOn(codePoint)) EditLine_CharEvent(Con_InputLine(), character);
    }
}
