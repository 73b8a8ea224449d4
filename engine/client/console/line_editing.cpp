/*
 * Edits a zero-terminated UTF-8 line held in a fixed buffer, with positions counted in bytes.
 * Insertions and deletions go through EditLine_Replace, which ends in EditLine_SetCursor, where
 * the cursor is put on the start of a character and the scroll worked out. The event functions at
 * the end translate characters and keys into these calls, and pasting can be given another insert
 * function.
 */
#include "engine/client/console/line_editing.h"

#include <algorithm>
#include <cstring>

#include "base/scope_exit.h"
#include "engine/common/keys/keys.h"
#include "engine/common/memory/zone.h"
#include "engine/platform/window/clipboard.h"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr char32_t kLastAscii = 0x7F;

bool IsContinuation(char byte) { return (byte & 0xC0) == 0x80; }

void Step(EditLine& line, int direction) {
    const auto step = Key_IsPressed(kKeyCtrl) ? EditLine_WordStep : EditLine_CharacterStep;
    EditLine_SetCursor(line, step(line, line.cursor, direction));
}

}  // namespace

int EditLine_Length(const EditLine& line) { return static_cast<int>(std::strlen(line.text)); }

std::string_view EditLine_Slice(const EditLine& line, TextRange range) {
    return {line.text + range.start, static_cast<size_t>(std::max(range.end - range.start, 0))};
}

int EditLine_CountCharacters(const EditLine& line, TextRange range) {
    return static_cast<int>(
        std::ranges::count_if(EditLine_Slice(line, range), [](char c) { return !IsContinuation(c); }));
}

// Takes any position: it is clamped to the line, then moved back over continuation bytes. In a
// line that starts with a two byte character, 1 becomes 0.
int EditLine_Align(const EditLine& line, int position) {
    position = std::clamp(position, 0, EditLine_Length(line));
    while (position > 0 && IsContinuation(line.text[position])) --position;
    return position;
}

// Stays put at either end: going back, the alignment clamps -1 to 0, and going forward, the
// terminating zero is neither stepped over nor a continuation byte.
int EditLine_CharacterStep(const EditLine& line, int position, int direction) {
    if (direction < 0) return EditLine_Align(line, position - 1);
    if (line.text[position]) ++position;
    while (IsContinuation(line.text[position])) ++position;
    return position;
}

// Both directions arrive at the start of a word. In "set name value", forward from 0 passes "set"
// and the blank to reach 4; backward from 9 passes the blank and "name" to reach 4 as well.
int EditLine_WordStep(const EditLine& line, int position, int direction) {
    const int start = position;
    const auto skip = [&](bool blanks) {
        if (direction < 0) {
            while (position > 0 && (line.text[position - 1] == ' ') == blanks) --position;
        } else {
            while (line.text[position] && (line.text[position] == ' ') == blanks) ++position;
        }
    };
    skip(true);
    skip(false);
    if (direction > 0) skip(true);
    // A step that arrives at the start of a command stops after its slash, but one from the start stays there.
    return position == 0 && start > 0 && EditLine_IsCommand(line) ? 1 : position;
}

// Depends on the text, width and cursor, not on the former scroll. Ten ASCII characters at width 4
// show 6 to 10. A cursor at 8 is in sight already; one at 3 slides the view left to 3 to 7.
TextRange EditLine_View(const EditLine& line) {
    const int length = EditLine_Length(line);
    TextRange view = {length, length};
    for (int count = 0; count < line.width && view.start > 0; ++count) {
        view.start = EditLine_CharacterStep(line, view.start, -1);
    }
    while (view.start > std::max(line.cursor, 0)) {
        view = {EditLine_CharacterStep(line, view.start, -1), EditLine_CharacterStep(line, view.end, -1)};
    }
    return view;
}

void EditLine_SetCursor(EditLine& line, int position) {
    line.cursor = EditLine_Align(line, position);
    line.scroll = EditLine_View(line).start;
}

// The range must be in order and lie within the line. Replacing 1 to 3 of "abcd" by "X" moves "d"
// to 2, writes "X" at 1 and leaves "aXd" with the cursor at 2.
bool EditLine_Replace(EditLine& line, TextRange range, std::string_view text) {
    const int tail = EditLine_Length(line) - range.end;
    const int newEnd = range.start + static_cast<int>(text.size());
    // An empty text skips the limit, so a deletion is not refused for length.
    if (!text.empty() && newEnd + tail > kLongestEditText) return false;
    // The tail moves before the new text is written, which could otherwise overwrite it. The extra
    // byte is the terminating zero.
    std::memmove(line.text + newEnd, line.text + range.end, static_cast<size_t>(tail) + 1);
    text.copy(line.text + range.start, text.size());
    EditLine_SetCursor(line, newEnd);
    return true;
}

TextRange EditLine_TypingRange(const EditLine& line) {
    return {line.cursor, Key_OverwriteMode() ? EditLine_CharacterStep(line, line.cursor, 1) : line.cursor};
}

bool EditLine_InsertUtf8(EditLine& line, std::string_view character) {
    return EditLine_Replace(line, EditLine_TypingRange(line), character);
}

bool EditLine_IsPrintable(std::string_view character) {
    if (character.empty()) return false;
    const DecodedCharacter decoded = B_DecodeUTF8(character);
    const bool whole = static_cast<size_t>(decoded.length) == character.size();
    // UTF-8 uses a single byte only up to 0x7F, so a one byte result above that is a malformed
    // byte.
    const bool valid = decoded.length > 1 || decoded.codepoint <= kLastAscii;
    return whole && valid && !B_IsControl(static_cast<int>(decoded.codepoint));
}

std::string_view EditLine_TakeCharacter(std::string_view& text) {
    const DecodedCharacter decoded = B_DecodeUTF8(text);
    const std::string_view character = text.substr(0, static_cast<size_t>(decoded.length));
    text.remove_prefix(character.size());
    return decoded.length == 1 && decoded.codepoint > kLastAscii ? kReplacementCharacter : character;
}

void EditLine_Paste(EditLine& line, bool (*insert)(EditLine&, std::string_view)) {
    char* clipboard = WIN_GetClipboardText();
    if (!clipboard) return;
    const ScopeExit release([clipboard] { Z_Free(clipboard); });
    for (std::string_view rest = clipboard; !rest.empty();) {
        const std::string_view character = EditLine_TakeCharacter(rest);
        // Control characters are left out without ending the paste. When the insertion fails, as
        // in a full line, what has gone in so far stays.
        if (!EditLine_IsControl(character) && !insert(line, character)) return;
    }
}

// The character must not be empty, since its first byte is read at once.
void EditLine_CharEvent(EditLine& line, std::string_view character) {
    switch (character.front()) {
        case kCharPaste: EditLine_Paste(line); break;
        case kCharClear: EditLine_Clear(line); break;
        case kCharBackspace:
            EditLine_Replace(line, {EditLine_CharacterStep(line, line.cursor, -1), line.cursor}, "");
            break;
        case kCharHome: EditLine_SetCursor(line, 0); break;
        case kCharEnd: EditLine_SetCursor(line, EditLine_Length(line)); break;
        default:
            if (!EditLine_IsControl(character)) EditLine_InsertUtf8(line, character);
    }
}

void EditLine_KeyEvent(EditLine& line, int key) {
    switch (key) {
        case kKeyInsert:
        case kKeyPadInsert:
            Key_IsPressed(kKeyShift) ? EditLine_Paste(line) : Key_SetOverwriteMode(!Key_OverwriteMode());
            break;
        case kKeyLeftArrow:
        case kKeyPadLeftArrow:
            if (line.cursor > 0) Step(line, -1);
            break;
        case kKeyRightArrow:
        case kKeyPadRightArrow: Step(line, 1); break;
        case kKeyDelete:
        case kKeyPadDelete:
            EditLine_Replace(line, {line.cursor, EditLine_CharacterStep(line, line.cursor, 1)}, "");
            break;
        case kKeyHome:
        case kKeyPadHome: EditLine_SetCursor(line, 0); break;
        case kKeyEnd:
        case kKeyPadEnd: EditLine_SetCursor(line, EditLine_Length(line)); break;
        default: break;
    }
}
