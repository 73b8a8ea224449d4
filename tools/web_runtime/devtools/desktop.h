#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the pages share with the desktop they are shown on: its clipboard, and the modifier keys held on its keyboard.
namespace zarn::webrt::devtools {

class Desktop {
public:
    virtual ~Desktop() = default;
    /// Whether a Control key is held now; nothing when the desktop cannot tell.
    virtual std::optional<bool> ControlHeld() const = 0;
    /// The clipboard's text, empty when it holds none; nothing when there is no clipboard to read.
    virtual std::optional<std::string> ClipboardText() const = 0;
    /// Places the text on the clipboard; false when there is no clipboard.
    virtual bool SetClipboardText(std::string_view text) = 0;
};

}  // namespace zarn::webrt::devtools
