#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Builds JSON text that never outgrows a capacity. Once something has not fitted, nothing more is added, so a caller
/// writes everything and asks Overflowed() once.
class BoundedJsonWriter {
public:
    explicit BoundedJsonWriter(size_t capacity) : capacity_(capacity) {}

    /// Adds the bytes as they are.
    bool Append(std::string_view bytes);
    /// Adds the bytes as a quoted string that is also safe inside a script.
    bool AppendString(std::string_view bytes);
    /// Adds the comma that a further element or member needs, unless its container has only just been opened.
    bool AppendSeparator();
    /// Begins a member of the open object.
    bool AppendName(std::string_view name) { return AppendSeparator() && AppendString(name) && Append(":"); }
    bool AppendMember(std::string_view name, std::string_view text) { return AppendName(name) && AppendString(text); }

    bool Overflowed() const { return overflowed_; }
    const std::string& Text() const { return text_; }

private:
    size_t capacity_;
    std::string text_;
    bool overflowed_ = false;
};

/// A finished document, or the reason why there is none.
struct JsonWriteResult {
    bool ok;
    std::string text;
};
