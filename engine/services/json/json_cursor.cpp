/*
 * Checks that text is strict JSON without building a tree or copying anything. ValidateValue and
 * ValidateContainer call each other for nested values, and the depth passed between them bounds
 * the recursion. All the checks move one shared cursor forward, and a failed one may leave it
 * partway through a value, so its position is of no use as a restart point. JsonReader uses the
 * same cursor for white space and hexadecimal escapes.
 */
#include "engine/services/json/json_cursor.h"

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/utf16.h"

namespace {

constexpr size_t kUnicodeEscapeDigits = 4;
constexpr unsigned char kFirstMultiByte = 0x80;

bool TakeOneOf(JsonCursor& cursor, std::string_view choices) {
    if (cursor.AtEnd() || choices.find(cursor.Peek()) == std::string_view::npos) return false;
    ++cursor.position;
    return true;
}

bool ValidateNumber(JsonCursor& cursor) {
    cursor.Take("-");
    // Nothing is taken after a leading zero. In "01" the 1 is left over, and the caller refuses it
    // as neither a separator nor the end.
    if (!cursor.Take("0") && cursor.TakeDigits().empty()) return false;
    if (cursor.Take(".") && cursor.TakeDigits().empty()) return false;
    if (!TakeOneOf(cursor, "eE")) return true;
    TakeOneOf(cursor, "+-");
    return !cursor.TakeDigits().empty();
}

bool ValidateEscape(JsonCursor& cursor) {
    if (!cursor.Take("u")) return TakeOneOf(cursor, "\"\\/bfnrt");
    std::optional<char32_t> unit = cursor.ReadHex4();
    if (!unit || B_IsLowSurrogate(*unit)) return false;
    if (!B_IsHighSurrogate(*unit)) return true;
    return cursor.Take("\\u") && (unit = cursor.ReadHex4()) && B_IsLowSurrogate(*unit);
}

bool ValidateCharacter(JsonCursor& cursor) {
    const auto lead = static_cast<unsigned char>(cursor.Peek());
    // Peek gives zero at the end of the text, so an unterminated string fails here too.
    if (lead < ' ') return false;
    const int length = B_DecodeUTF8(cursor.Rest()).length;
    cursor.position += length;
    // A byte from 0x80 up must begin a sequence of several bytes; a length of 1 means that it did
    // not decode.
    return lead < kFirstMultiByte || length > 1;
}

bool ValidateString(JsonCursor& cursor) {
    if (!cursor.Take("\"")) return false;
    while (!cursor.Take("\"")) {
        // An escape is taken whole, so an escaped quotation mark never reaches the test that ends
        // the string.
        if (!(cursor.Take("\\") ? ValidateEscape(cursor) : ValidateCharacter(cursor))) return false;
    }
    return true;
}

bool ValidateMemberName(JsonCursor& cursor) {
    if (!ValidateString(cursor)) return false;
    cursor.SkipWhitespace();
    if (!cursor.Take(":")) return false;
    cursor.SkipWhitespace();
    return true;
}

/// The cursor is past the opening bracket or brace.
bool ValidateContainer(JsonCursor& cursor, bool isObject, int depth) {
    // The outermost container has depth 1, so 32 may nest and the 33rd fails.
    if (depth > JsonCursor::kMaxDepth) return false;
    const std::string_view closer = isObject ? "}" : "]";
    cursor.SkipWhitespace();
    // Only here may the closer come without a value before it. After a comma the loop demands
    // another, so "[1,]" fails.
    if (cursor.Take(closer)) return true;
    do {
        cursor.SkipWhitespace();
        if (isObject && !ValidateMemberName(cursor)) return false;
        if (!cursor.ValidateValue(depth)) return false;
        cursor.SkipWhitespace();
    } while (cursor.Take(","));
    return cursor.Take(closer);
}

}  // namespace

std::string_view JsonCursor::TakeDigits() {
    const size_t start = position;
    while (B_IsDigit(Peek())) ++position;
    return text.substr(start, position - start);
}

std::optional<char32_t> JsonCursor::ReadHex4() {
    const std::string_view digits = Rest().substr(0, kUnicodeEscapeDigits);
    const std::optional<uint32_t> unit = B_ParseHex(digits);
    // Near the end of the text fewer than four digits may be left, and those could still parse.
    // The position moves only on success.
    if (digits.size() < kUnicodeEscapeDigits || !unit) return std::nullopt;
    position += digits.size();
    return *unit;
}

void JsonCursor::SkipWhitespace() {
    while (TakeOneOf(*this, " \t\n\r")) {
    }
}

bool JsonCursor::ValidateValue(int depth) {
    if (Take("{")) return ValidateContainer(*this, true, depth + 1);
    if (Take("[")) return ValidateContainer(*this, false, depth + 1);
    if (Peek() == '"') return ValidateString(*this);
    // Take moves nothing when it fails, so the literals can be tried in turn before a number.
    return Take("true") || Take("false") || Take("null") || ValidateNumber(*this);
}

bool Json_IsOneValue(std::string_view text) {
    JsonCursor cursor{text};
    cursor.SkipWhitespace();
    if (!cursor.ValidateValue()) return false;
    cursor.SkipWhitespace();
    // Anything left over makes the text more than one value, as in "1 2".
    return cursor.AtEnd();
}
