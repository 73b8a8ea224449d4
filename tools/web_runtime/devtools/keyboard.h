#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Keyboard events arrive as the window messages of the engine's platform: key down and key up with a virtual key
// and its key data word, and characters as UTF-16 units. The browser takes DOM key events.
namespace zarn::webrt::devtools {

enum class KeyMessage : uint32_t { Down = 0x100, Up = 0x101, Character = 0x102 };

/// Turns the messages of one view into the parameters of the browser's key events. It remembers the modifier keys
/// held and the first half of a surrogate pair.
class KeyboardTranslator {
public:
    /// The JSON parameters of one key event, or nothing when the message gives none (a lone high surrogate, a
    /// control character that the key-down message already acted on, an unknown message).
    std::optional<std::string> Translate(uint32_t message, uint32_t code, uint32_t keyData);
    /// The modifier bits of the browser's events for the keys held now.
    int Modifiers() const;

private:
    std::optional<std::string> Key(bool down, uint32_t virtualKey, uint32_t keyData);
    std::optional<std::string> Character(uint32_t unit);

    bool shift_ = false, control_ = false, alt_ = false, meta_ = false;
    char16_t highSurrogate_ = 0;
};

}  // namespace zarn::webrt::devtools
