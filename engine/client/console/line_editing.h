#pragma once

#include <string_view>

#include "base/text/text.h"
#include "engine/common/console/edit_line.h"

// Editing a line of UTF-8 text: what the console's line and the chat field share. Positions are byte offsets.

constexpr int kLongestEditText = kEditLineSize - 2;

enum ControlCharacter {
    kCharHome = 1,
    kCharClear = 3,
    kCharEnd = 5,
    kCharBackspace = 8,
    kCharPaste = 22,
    kCharDelete = 127,
};

/// The bytes from `start` up to `end`.
struct TextRange {
    int start, end;

    bool Empty() const { return start >= end; }
};

int EditLine_Length(const EditLine& line);
std::string_view EditLine_Slice(const EditLine& line, TextRange range);
int EditLine_CountCharacters(const EditLine& line, TextRange range);

/// The start of the character that holds a position, within the text.
int EditLine_Align(const EditLine& line, int position);
/// The position one character, or one word, to the left (`direction` negative) or to the right.
int EditLine_CharacterStep(const EditLine& line, int position, int direction);
int EditLine_WordStep(const EditLine& line, int position, int direction);

/// What is visible: the end of the text, or what follows the cursor when that is further left.
TextRange EditLine_View(const EditLine& line);
void EditLine_SetCursor(EditLine& line, int position);

/// Leaves the cursor after the new text. False, and no change, when it does not fit.
bool EditLine_Replace(EditLine& line, TextRange range, std::string_view text);
/// What a typed character replaces: in overwrite mode the one under the cursor.
TextRange EditLine_TypingRange(const EditLine& line);
bool EditLine_InsertUtf8(EditLine& line, std::string_view character);

/// Whether the bytes are exactly one valid character that is not a control.
bool EditLine_IsPrintable(std::string_view character);

/// Takes the first character off a text that is not empty. An invalid byte comes out as the replacement character.
std::string_view EditLine_TakeCharacter(std::string_view& text);
inline bool EditLine_IsControl(std::string_view character) { return B_IsControl(character.front()); }

/// Hands `insert` the printable characters of the clipboard until it refuses one.
void EditLine_Paste(EditLine& line, bool (*insert)(EditLine&, std::string_view) = EditLine_InsertUtf8);

/// Whether the text begins with a slash or a backslash.
inline bool EditLine_IsCommand(const EditLine& line) { return line.text[0] == '/' || line.text[0] == '\\'; }

/// A typed character, which may be a ControlCharacter.
void EditLine_CharEvent(EditLine& line, std::string_view character);
void EditLine_KeyEvent(EditLine& line, int key);
