#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/web_runtime/devtools/desktop.h"

// Keyboard events arrive as the window messages of the engine's platform: key down and key up with a virtual key
// and its key data word, and characters as UTF-16 units. The browser takes DOM key events.
namespace zarn::webrt::devtools {

enum class KeyMessage : uint32_t { Down = 0x100, Up = 0x101, Character = 0x102 };

/// What an editing shortcut asks of the focused text. The browser's own binding of these keys differs between the
/// platforms it runs on; a key event that names a command runs that command in its place.
enum class EditCommand : uint8_t { None, SelectAll, Copy, Cut, Paste, Undo, Redo };

/// The browser's name of the command; empty for none.
std::string_view EditCommandName(EditCommand command);

/// Turns the messages of one view into the parameters of the browser's key events. It remembers the modifier keys
/// held and the first half of a surrogate pair.
class KeyboardTranslator {
public:
    /// The desktop tells which presses of Control are held keys; without one, every press is.
    explicit KeyboardTranslator(const Desktop* desktop = nullptr) : desktop_(desktop) {}

    /// The JSON parameters of one key event, or nothing when the message gives none (a lone high surrogate, a
    /// control character that the key-down message already acted on, an unknown message).
    /// A key-down of an editing shortcut names its command, so that the shortcut acts once on every platform.
    std::optional<std::string> Translate(uint32_t message, uint32_t code, uint32_t keyData);
    /// The editing command that this message gives with the modifiers held now.
    EditCommand CommandOf(uint32_t message, uint32_t code) const;
    /// The modifier bits of the browser's events for the keys held now.
    int Modifiers() const;

private:
    std::optional<std::string> Key(bool down, uint32_t virtualKey, uint32_t keyData, EditCommand command);
    std::optional<std::string> Character(uint32_t unit);

    bool ControlPressHeld() const;

    const Desktop* desktop_;
    bool shift_ = false, control_ = false, alt_ = false, meta_ = false;
    char16_t highSurrogate_ = 0;
};

}  // namespace zarn::webrt::devtools
