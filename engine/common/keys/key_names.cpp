/*
 * Turns key numbers into the names that bindings are printed with, and such names back into
 * numbers. Key_NameOfKey tries the fixed names first, then falls back on the character itself,
 * hexadecimal digits or a prefix with a number. Key_FromName reads single characters and
 * hexadecimal directly, and finds other names by asking Key_NameOfKey for the name of each key in
 * turn, so a table entry serves both directions.
 */
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/keys/keys.h"

namespace {

struct NamedKey {
    int key;
    const char* name;
};
constexpr NamedKey kNamedKeys[] = {
    {kKeyTab, "TAB"},
    {kKeyEnter, "ENTER"},
    {kKeyEscape, "ESCAPE"},
    {kKeySpace, "SPACE"},
    {kKeySemicolon, "SEMICOLON"},
    {kKeyBackspace, "BACKSPACE"},
    {kKeyCommand, "COMMAND"},
    {kKeyCapsLock, "CAPSLOCK"},
    {kKeyPause, "PAUSE"},
    {kKeyUpArrow, "UPARROW"},
    {kKeyDownArrow, "DOWNARROW"},
    {kKeyLeftArrow, "LEFTARROW"},
    {kKeyRightArrow, "RIGHTARROW"},
    {kKeyAlt, "ALT"},
    {kKeyCtrl, "CTRL"},
    {kKeyShift, "SHIFT"},
    {kKeyInsert, "INS"},
    {kKeyDelete, "DEL"},
    {kKeyPageDown, "PGDN"},
    {kKeyPageUp, "PGUP"},
    {kKeyHome, "HOME"},
    {kKeyEnd, "END"},
    {kKeyPadHome, "KP_HOME"},
    {kKeyPadUpArrow, "KP_UPARROW"},
    {kKeyPadPageUp, "KP_PGUP"},
    {kKeyPadLeftArrow, "KP_LEFTARROW"},
    {kKeyPad5, "KP_5"},
    {kKeyPadRightArrow, "KP_RIGHTARROW"},
    {kKeyPadEnd, "KP_END"},
    {kKeyPadDownArrow, "KP_DOWNARROW"},
    {kKeyPadPageDown, "KP_PGDN"},
    {kKeyPadEnter, "KP_ENTER"},
    {kKeyPadInsert, "KP_INS"},
    {kKeyPadDelete, "KP_DEL"},
    {kKeyPadSlash, "KP_SLASH"},
    {kKeyPadMinus, "KP_MINUS"},
    {kKeyPadPlus, "KP_PLUS"},
    {kKeyPadNumLock, "KP_NUMLOCK"},
    {kKeyPadStar, "KP_STAR"},
    {kKeyPadEquals, "KP_EQUALS"},
    {kKeyWheelDown, "MWHEELDOWN"},
    {kKeyWheelUp, "MWHEELUP"},
    {kKeySuper, "SUPER"},
    {kKeyPrintScreen, "PRINT"},
    {kKeyScrollLock, "SCROLLOCK"},
    {kKeyMenu, "MENU"},
};

/// Keys that are named by a prefix and a number from 1.
struct NumberedKeys {
    const char* prefix;
    int first;
    int last;
};
constexpr NumberedKeys kNumberedKeys[] = {
    {"F", kKeyF1, kKeyF15},
    {"MOUSE", kKeyMouse1, kKeyMouse9},
    {"JOY", kKeyJoy1, kKeyJoy32},
    {"AUX", kKeyAux1, kKeyAux16},
};

constexpr std::string_view kHexPrefix = "0x";

}  // namespace

const char* Key_NameOfKey(int key) {
    if (key == -1) return "<KEY NOT FOUND>";
    if (key < 0 || key >= kKeyCount) return "<OUT OF RANGE>";
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) return named.name;
    }

    static char name[16];
    // A double quote is written as 0x22, like a key that can't be printed; Key_FromName reads that
    // form back.
    B_Format(name, B_IsPrintable(key) && key != '"' ? "%c" : "0x%02x", key);
    for (const auto& [prefix, first, last] : kNumberedKeys) {
        // Replaces the text written above: the key four after kKeyF1 becomes "F5", since the
        // numbers start at 1.
        if (key >= first && key <= last) B_Format(name, "%s%i", prefix, key - first + 1);
    }
    return name;
}

int Key_FromName(std::string_view name) {
    // Letters fold to lower case, so "A" and "a" name the same key.
    if (name.size() == 1) return B_IsPrintable(name[0]) ? B_ToLower(name[0]) : -1;
    if (B_HasPrefix(name, kHexPrefix)) {
        // Digits that don't parse become kKeyCount, which the range check below turns into -1. No
        // case folding happens here: "0x41" gives 65, while "A" gives the key of "a", 97.
        const uint32_t key = B_ParseHex(name.substr(kHexPrefix.size())).value_or(kKeyCount);
        return key < kKeyCount ? static_cast<int>(key) : -1;
    }
    for (int key = 0; key < kKeyCount; ++key) {
        // Each name is compared before the next call can overwrite the shared buffer.
        if (B_SameTextNoCase(name, Key_NameOfKey(key))) return key;
    }
    return -1;
}
