#include "tools/web_runtime/devtools/keyboard.h"

#include <string_view>

#include "base/text/utf16.h"
#include "tools/web_runtime/json/json.h"
#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt::devtools {
namespace {

// Virtual keys of the modifiers, with their left and right forms.
constexpr uint32_t kVkShift = 16, kVkControl = 17, kVkAlt = 18;
constexpr uint32_t kVkLeftShift = 160, kVkRightShift = 161, kVkLeftControl = 162, kVkRightControl = 163;
constexpr uint32_t kVkLeftAlt = 164, kVkRightAlt = 165, kVkLeftMeta = 91, kVkRightMeta = 92;
constexpr uint32_t kVkFirstLetter = 'A', kVkLastLetter = 'Z', kVkFirstDigit = '0', kVkLastDigit = '9';
constexpr uint32_t kVkFirstNumpadDigit = 96, kVkLastNumpadDigit = 105;
constexpr uint32_t kVkFirstFunction = 112, kVkLastFunction = 135;

// The browser's modifier bits.
constexpr int kModifierAlt = 1, kModifierControl = 2, kModifierMeta = 4, kModifierShift = 8;
// Where a key lies, for the DOM's location field.
constexpr int kLocationStandard = 0, kLocationLeft = 1, kLocationRight = 2, kLocationNumpad = 3;

// The key data word: auto-repeat is a key-down whose key was already down.
constexpr uint32_t kKeyDataWasDown = 1u << 30;
constexpr uint32_t kKeyDataExtended = 1u << 24;
constexpr uint32_t kVkReturn = 13;

/// The printable characters that a key message does not insert by itself: carriage return ends a line, the rest
/// start at the space.
constexpr char16_t kCarriageReturn = '\r';
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kDelete = 0x7F;

/// A key that is not a letter or a digit: its DOM key value (unshifted and shifted) and code.
struct NamedKey {
    uint32_t virtualKey;
    std::string_view key, shiftedKey, code;
    int location;
};

/// A key whose name is its DOM key value, shifted or not, and its code.
constexpr NamedKey NameKey(uint32_t virtualKey, std::string_view name) {
    return {virtualKey, name, name, name, kLocationStandard};
}
/// A key of the main block that types a symbol.
constexpr NamedKey SymbolKey(uint32_t virtualKey, std::string_view key, std::string_view shiftedKey,
                             std::string_view code) {
    return {virtualKey, key, shiftedKey, code, kLocationStandard};
}
constexpr NamedKey NumpadKey(uint32_t virtualKey, std::string_view key, std::string_view code) {
    return {virtualKey, key, key, code, kLocationNumpad};
}
/// A modifier, which has one key value for both its sides.
constexpr NamedKey SideKey(uint32_t virtualKey, std::string_view key, std::string_view code, int location) {
    return {virtualKey, key, key, code, location};
}

constexpr NamedKey kNamedKeys[] = {
    NameKey(8, "Backspace"),
    NameKey(9, "Tab"),
    NameKey(13, "Enter"),
    SideKey(16, "Shift", "ShiftLeft", kLocationLeft),
    SideKey(17, "Control", "ControlLeft", kLocationLeft),
    SideKey(18, "Alt", "AltLeft", kLocationLeft),
    NameKey(19, "Pause"),
    NameKey(20, "CapsLock"),
    NameKey(27, "Escape"),
    SymbolKey(32, " ", " ", "Space"),
    NameKey(33, "PageUp"),
    NameKey(34, "PageDown"),
    NameKey(35, "End"),
    NameKey(36, "Home"),
    NameKey(37, "ArrowLeft"),
    NameKey(38, "ArrowUp"),
    NameKey(39, "ArrowRight"),
    NameKey(40, "ArrowDown"),
    NameKey(44, "PrintScreen"),
    NameKey(45, "Insert"),
    NameKey(46, "Delete"),
    SideKey(91, "Meta", "MetaLeft", kLocationLeft),
    SideKey(92, "Meta", "MetaRight", kLocationRight),
    NameKey(93, "ContextMenu"),
    NumpadKey(106, "*", "NumpadMultiply"),
    NumpadKey(107, "+", "NumpadAdd"),
    NumpadKey(109, "-", "NumpadSubtract"),
    NumpadKey(110, ".", "NumpadDecimal"),
    NumpadKey(111, "/", "NumpadDivide"),
    NameKey(144, "NumLock"),
    NameKey(145, "ScrollLock"),
    SideKey(160, "Shift", "ShiftLeft", kLocationLeft),
    SideKey(161, "Shift", "ShiftRight", kLocationRight),
    SideKey(162, "Control", "ControlLeft", kLocationLeft),
    SideKey(163, "Control", "ControlRight", kLocationRight),
    SideKey(164, "Alt", "AltLeft", kLocationLeft),
    SideKey(165, "Alt", "AltRight", kLocationRight),
    SymbolKey(186, ";", ":", "Semicolon"),
    SymbolKey(187, "=", "+", "Equal"),
    SymbolKey(188, ",", "<", "Comma"),
    SymbolKey(189, "-", "_", "Minus"),
    SymbolKey(190, ".", ">", "Period"),
    SymbolKey(191, "/", "?", "Slash"),
    SymbolKey(192, "`", "~", "Backquote"),
    SymbolKey(219, "[", "{", "BracketLeft"),
    SymbolKey(220, "\\", "|", "Backslash"),
    SymbolKey(221, "]", "}", "BracketRight"),
    SymbolKey(222, "'", "\"", "Quote"),
};

constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

/// The editing shortcuts of a text field: a letter with exactly these modifiers held.
struct EditShortcut {
    uint32_t virtualKey;
    int modifiers;
    EditCommand command;
};

constexpr EditShortcut kEditShortcuts[] = {
    {'A', kModifierControl, EditCommand::SelectAll}, {'C', kModifierControl, EditCommand::Copy},
    {'X', kModifierControl, EditCommand::Cut},       {'V', kModifierControl, EditCommand::Paste},
    {'Z', kModifierControl, EditCommand::Undo},      {'Z', kModifierControl | kModifierShift, EditCommand::Redo},
    {'Y', kModifierControl, EditCommand::Redo},
};

/// The browser's names of the commands, indexed by `EditCommand`.
constexpr std::string_view kEditCommandNames[] = {"", "selectAll", "copy", "cut", "paste", "undo", "redo"};

const NamedKey* FindNamedKey(uint32_t virtualKey) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.virtualKey == virtualKey) return &named;
    }
    return nullptr;
}

/// The DOM key, code and location of a virtual key; an empty key for one that has no name.
struct KeyNames {
    std::string key, code;
    int location = kLocationStandard;
};

KeyNames NamesOf(uint32_t virtualKey, bool shift) {
    KeyNames names;
    if (virtualKey >= kVkFirstLetter && virtualKey <= kVkLastLetter) {
        const char letter = static_cast<char>(virtualKey);
        names.key = shift ? std::string(1, letter) : std::string(1, static_cast<char>(letter - 'A' + 'a'));
        names.code = std::string("Key") + letter;
    } else if (virtualKey >= kVkFirstDigit && virtualKey <= kVkLastDigit) {
        const size_t digit = virtualKey - kVkFirstDigit;
        names.key = shift ? std::string(1, kShiftedDigits[digit]) : std::string(1, static_cast<char>(virtualKey));
        names.code = std::string("Digit") + static_cast<char>(virtualKey);
    } else if (virtualKey >= kVkFirstNumpadDigit && virtualKey <= kVkLastNumpadDigit) {
        const char digit = static_cast<char>('0' + virtualKey - kVkFirstNumpadDigit);
        names.key = std::string(1, digit);
        names.code = std::string("Numpad") + digit;
        names.location = kLocationNumpad;
    } else if (virtualKey >= kVkFirstFunction && virtualKey <= kVkLastFunction) {
        names.key = "F" + std::to_string(virtualKey - kVkFirstFunction + 1);
        names.code = names.key;
    } else if (const NamedKey* named = FindNamedKey(virtualKey)) {
        names.key = std::string(shift ? named->shiftedKey : named->key);
        names.code = std::string(named->code);
        names.location = named->location;
    }
    return names;
}

}  // namespace

std::string_view EditCommandName(EditCommand command) { return kEditCommandNames[static_cast<size_t>(command)]; }

EditCommand KeyboardTranslator::CommandOf(uint32_t message, uint32_t code) const {
    if (static_cast<KeyMessage>(message) != KeyMessage::Down) return EditCommand::None;
    for (const EditShortcut& shortcut : kEditShortcuts) {
        if (shortcut.virtualKey == code && shortcut.modifiers == Modifiers()) return shortcut.command;
    }
    return EditCommand::None;
}

bool KeyboardTranslator::ControlPressHeld() const {
    // The press of Control that wakes the page's keyboard when the window regains focus comes with no key held and
    // no release, and its message is the same as the player's own press: only the keyboard tells them apart.
    return !desktop_ || desktop_->ControlHeld().value_or(true);
}

int KeyboardTranslator::Modifiers() const {
    return (alt_ ? kModifierAlt : 0) | (control_ ? kModifierControl : 0) | (meta_ ? kModifierMeta : 0) |
           (shift_ ? kModifierShift : 0);
}

std::optional<std::string> KeyboardTranslator::Translate(uint32_t message, uint32_t code, uint32_t keyData) {
    const EditCommand command = CommandOf(message, code);
    switch (static_cast<KeyMessage>(message)) {
        case KeyMessage::Down: return Key(true, code, keyData, command);
        case KeyMessage::Up: return Key(false, code, keyData, command);
        case KeyMessage::Character: return Character(code);
    }
    return std::nullopt;
}

std::optional<std::string> KeyboardTranslator::Key(bool down, uint32_t virtualKey, uint32_t keyData,
                                                   EditCommand command) {
    switch (virtualKey) {
        case kVkShift:
        case kVkLeftShift:
        case kVkRightShift: shift_ = down; break;
        case kVkControl:
        case kVkLeftControl:
        case kVkRightControl: control_ = down && ControlPressHeld(); break;
        case kVkAlt:
        case kVkLeftAlt:
        case kVkRightAlt: alt_ = down; break;
        case kVkLeftMeta:
        case kVkRightMeta: meta_ = down; break;
        default: break;
    }
    KeyNames names = NamesOf(virtualKey, shift_);
    // The extended Enter is the one of the number pad.
    if (virtualKey == kVkReturn && (keyData & kKeyDataExtended)) names.location = kLocationNumpad;
    json::ObjectWriter event;
    // A key-down inserts no text by itself: the character message that follows it does.
    event.Text("type", down ? "rawKeyDown" : "keyUp")
        .Integer("modifiers", Modifiers())
        .Integer("windowsVirtualKeyCode", virtualKey)
        .Integer("nativeVirtualKeyCode", virtualKey)
        .Bool("autoRepeat", down && (keyData & kKeyDataWasDown))
        .Bool("isKeypad", names.location == kLocationNumpad)
        .Integer("location", names.location);
    if (!names.key.empty()) event.Text("key", names.key).Text("code", names.code);
    if (command != EditCommand::None) event.Raw("commands", "[\"" + std::string(EditCommandName(command)) + "\"]");
    return event.Finish();
}

std::optional<std::string> KeyboardTranslator::Character(uint32_t unit) {
    if (B_IsHighSurrogate(unit)) {
        highSurrogate_ = static_cast<char16_t>(unit);
        return std::nullopt;
    }
    std::u16string units;
    if (B_IsLowSurrogate(unit)) {
        if (highSurrogate_ == 0) return std::nullopt;
        units = {highSurrogate_, static_cast<char16_t>(unit)};
    } else {
        if (unit >= kFirstPairedCodepoint) return std::nullopt;
        units = {static_cast<char16_t>(unit)};
    }
    highSurrogate_ = 0;
    // Backspace, tab, escape and the control combinations acted through their key-down message already.
    if (units[0] != kCarriageReturn && (units[0] < kFirstPrintable || units[0] == kDelete)) return std::nullopt;
    // A printable character never comes while Control alone is held (that gives a control character), so Control
    // is up, whatever key-down the messages last showed: a release may have gone to another window.
    if (control_ && !alt_) control_ = false;
    const std::optional<std::string> utf8 = text::Utf16ToUtf8(units);
    if (!utf8) return std::nullopt;
    // The text is already what the modifiers made of the key.
    return json::ObjectWriter()
        .Text("type", "char")
        .Text("text", *utf8)
        .Text("unmodifiedText", *utf8)
        .Text("key", *utf8)
        .Finish();
}

}  // namespace zarn::webrt::devtools
