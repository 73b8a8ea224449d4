#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

/// A place in JSON text, which need not be terminated.
struct JsonCursor {
    /// How deeply ValidateValue lets arrays and objects nest.
    static constexpr int kMaxDepth = 32;

    bool AtEnd() const { return position >= text.size(); }
    /// The byte at the position; zero at the end.
    char Peek() const { return AtEnd() ? '\0' : text[position]; }
    std::string_view Rest() const { return text.substr(position); }
    /// Moves past the bytes if they come next.
    bool Take(std::string_view expected) {
        if (!Rest().starts_with(expected)) return false;
        position += expected.size();
        return true;
    }
    /// Moves past the decimal digits that come next, if any.
    std::string_view TakeDigits();
    /// Moves past the four hexadecimal digits of a "\u" escape.
    std::optional<char32_t> ReadHex4();

    /// Skips blanks, tabs and line ends; it knows nothing of comments.
    void SkipWhitespace();
    /// Moves past one value if it is strictly JSON, with valid escapes and UTF-8. `depth` counts the containers that
    /// are open around it.
    bool ValidateValue(int depth = 0);

    std::string_view text;
    size_t position = 0;
};

/// Whether the text is exactly one strict JSON value, with nothing but white space around it.
bool Json_IsOneValue(std::string_view text);
