#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class JsonValueType {
    Null,
    Boolean,
    Integer,          ///< Fits a signed 32-bit number.
    UnsignedInteger,  ///< Fits only an unsigned one.
    Real,             ///< Any other number.
    String,
    Array,
    Object,
};

/// One node of a parsed document. It owns everything below it.
struct JsonValue {
    JsonValue() = default;
    JsonValue(JsonValue&&) = default;
    JsonValue& operator=(JsonValue&&) = default;
    ~JsonValue();

    bool Is(JsonValueType wanted) const { return type == wanted; }
    /// Null when this is no object or has no member of exactly this name.
    const JsonValue* FindMember(std::string_view name) const;
    /// The text up to its first zero byte.
    std::string TerminatedText() const { return text.c_str(); }
    /// What a cvar is set to for this value. Null, arrays and objects have no such form.
    std::optional<std::string> ToCvarText() const;

    JsonValueType type = JsonValueType::Null;
    bool boolean = false;
    double real = 0;
    std::string text;                      ///< A string's decoded bytes, or a number's spelling.
    std::vector<std::string> memberNames;  ///< Of an object: each once, in order of first appearance.
    std::vector<JsonValue> children;       ///< An array's elements, or the values that go with `memberNames`.
};
