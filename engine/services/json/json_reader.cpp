/*
 * Builds a JsonValue tree from text with a loop and a stack instead of recursion. ParseValue
 * finishes a plain value at once, but for an array or object it only pushes an entry on `open_`.
 * ParseDocument then advances the innermost open container one step at a time, through
 * ContinueObject or ContinueArray, until the stack is empty. The `after` of each entry says
 * whether an item, a separator or a closer may come next. Steps return false on a fault, which
 * ends the loop with the first message kept.
 */
#include "engine/services/json/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/utf16.h"

namespace {

// Only room reserved in advance; the stack grows beyond it.
constexpr size_t kUsualDepth = 32;
// Six characters: sizeof also counts the terminating zero.
constexpr size_t kUnicodeEscapeLength = sizeof("\\uDC00") - 1;

/// The letters that may follow a backslash, and the bytes that they stand for.
constexpr std::string_view kEscapeLetters = "\"/\\bfnrt";
// Goes with kEscapeLetters index by index, so both must keep the same order.
constexpr std::string_view kEscapedBytes = "\"/\\\b\f\n\r\t";

void AppendCharacter(std::string& text, char32_t codepoint) {
    // A lone low surrogate is no character, but it is kept. It differs from the character 0x1000 below it only in the
    // last bit of its first byte.
    constexpr char32_t kFirstByteUnit = 0x1000;
    const bool lone = B_IsLowSurrogate(codepoint);
    char bytes[4];
    // For 0xDC00 this encodes 0xCC00 as EC B0 80, and raising the first byte gives ED B0 80. Only
    // low surrogates need this, because ParseUnicodeEscape refuses an unpaired high one.
    const int length = B_EncodeUTF8(lone ? codepoint - kFirstByteUnit : codepoint, bytes);
    if (lone) ++bytes[0];
    text.append(bytes, length);
}

// False means only that the token is no integer of 32 bits; ParseNumber then tries it as a real.
bool ReadInteger(std::string_view token, JsonValue& value) {
    const bool negative = token.starts_with('-');
    // `negative` counts as 0 or 1 here and so skips the sign.
    const std::optional<uint32_t> magnitude = B_ParseUnsignedDecimal(token.substr(negative));
    if (!magnitude) return false;
    const int64_t number = negative ? -int64_t{*magnitude} : int64_t{*magnitude};
    if (number < INT32_MIN) return false;
    // 3000000000 becomes an UnsignedInteger, while -3000000000 has already been left to ReadReal.
    value.type = number <= INT32_MAX ? JsonValueType::Integer : JsonValueType::UnsignedInteger;
    // Written anew from the number, so "-0" becomes "0".
    value.text = std::to_string(number);
    return true;
}

/// What stands for a number that a double cannot hold: infinity when it is too large, zero when it is too small.
double Saturated(std::string_view number) {
    const size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const auto pointAt = static_cast<int64_t>(std::min(number.find('.'), exponentAt));
    const auto firstFigureAt = static_cast<int64_t>(number.find_first_of("123456789"));
    const int exponent = exponentAt < number.size() ? B_TextToInt(number.substr(exponentAt + 1)) : 0;
    // The sum estimates where the first figure that isn't zero stands relative to the decimal
    // point. "1e400" gives 1 - 0 + 400, above zero, so infinity; "1e-400" gives -399, so zero.
    // Only numbers out of range come here, and those have such a figure.
    const double magnitude = pointAt - firstFigureAt + exponent > 0 ? std::numeric_limits<double>::infinity() : 0;
    return number.starts_with('-') ? -magnitude : magnitude;
}

/// Converts the longest number that the token begins with.
bool ReadReal(std::string_view token, JsonValue& value) {
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value.real);
    if (error == std::errc::invalid_argument) return false;
    // from_chars leaves value.real untouched when the result is out of range, so it must be set
    // here.
    if (error == std::errc::result_out_of_range) value.real = Saturated({token.data(), end});
    value.type = JsonValueType::Real;
    // The whole token is kept, even where `real` holds only the number at its start.
    value.text = token;
    return true;
}

}  // namespace

bool JsonReader::ParseDocument(JsonValue& root) {
    if (!SkipWhitespaceAndComments()) return false;
    if (cursor_.AtEnd()) return Fail("empty JSON document");

    open_.reserve(kUsualDepth);
    bool ok = ParseValue(root);
    // A root that is no container leaves the stack empty, and the loop never runs.
    while (ok && !open_.empty()) {
        ok = open_.back().value->Is(JsonValueType::Object) ? ContinueObject() : ContinueArray();
    }
    return ok;
}

bool JsonReader::Fail(std::string_view message) {
    // Only a view is stored, so a message must outlive the reader; those passed here are literals.
    // Later faults don't replace the first.
    if (error_.empty()) error_ = message;
    return false;
}

bool JsonReader::SkipWhitespaceAndComments() {
    for (;;) {
        cursor_.SkipWhitespace();
        if (cursor_.Take("//")) {
            // Stops before the line end, which the next round skips as white space. A comment on
            // the last line runs to the end of the text.
            cursor_.position = std::min(cursor_.text.find_first_of("\r\n", cursor_.position), cursor_.text.size());
        } else if (cursor_.Take("/*")) {
            const size_t end = cursor_.text.find("*/", cursor_.position);
            if (end == std::string_view::npos) return Fail("unterminated JSON block comment");
            cursor_.position = end;
            cursor_.Take("*/");
        } else {
            return true;
        }
    }
}

bool JsonReader::ContinueObject() {
    OpenContainer& object = open_.back();
    if (object.after == After::kItem) return ParseSeparator("}", "expected ',' or '}' in a JSON object");
    if (!SkipWhitespaceAndComments()) return false;
    if (object.after == After::kComma && cursor_.Peek() == '}') return Fail("trailing commas are not valid JSON");
    if (TakeCloser("}")) return true;
    // Set before ParseMember, which may push on `open_` and leave `object` dangling.
    object.after = After::kItem;
    return ParseMember(*object.value);
}

bool JsonReader::ContinueArray() {
    OpenContainer& array = open_.back();
    if (array.after == After::kItem) return ParseSeparator("]", "expected ',' or ']' in a JSON array");
    cursor_.SkipWhitespace();
    // The closer is accepted only right after the opening. In "[1,]" it reaches ParseValue instead
    // and fails as an invalid value.
    if (array.after == After::kOpening && TakeCloser("]")) return true;
    array.after = After::kItem;
    // Growing `children` may move its elements, but no pointer in `open_` is to one of them: this
    // array is innermost, so its earlier elements are closed. The state is already set, since
    // ParseValue may push on `open_`.
    return SkipWhitespaceAndComments() && ParseValue(array.value->children.emplace_back());
}

bool JsonReader::ParseSeparator(std::string_view closer, std::string_view complaint) {
    if (!SkipWhitespaceAndComments()) return false;
    if (TakeCloser(closer)) return true;
    // `open_` is untouched up to here, so the top is still the container that the caller was
    // working on.
    open_.back().after = After::kComma;
    return cursor_.Take(",") || Fail(complaint);
}

bool JsonReader::TakeCloser(std::string_view closer) {
    if (!cursor_.Take(closer)) return false;
    // Ends the life of the top entry, so callers must not use their reference to it after a
    // success.
    open_.pop_back();
    return true;
}

bool JsonReader::ParseMember(JsonValue& object) {
    if (!cursor_.Take("\"")) return Fail("expected a JSON object member name");
    std::string name;
    if (!ParseString(name)) return false;
    // Done before the search, so names that differ only beyond the cut are one member.
    name.resize(B_FieldText(name).size());

    cursor_.SkipWhitespace();
    if (!cursor_.Take(":")) return Fail("expected ':' after a JSON object member name");
    if (!SkipWhitespaceAndComments()) return false;

    // A repeated name keeps its first place and takes its last value.
    const size_t place = std::ranges::find(object.memberNames, name) - object.memberNames.begin();
    if (place == object.memberNames.size()) {
        // Names and values grow together, because FindMember uses a name's index to find its
        // value.
        object.memberNames.push_back(std::move(name));
        object.children.emplace_back();
    }
    // Clears what an earlier value left. In {"a":[1],"a":2} the number would otherwise keep the
    // array's child.
    object.children[place] = {};
    return ParseValue(object.children[place]);
}

bool JsonReader::ParseValue(JsonValue& value) {
    if (cursor_.AtEnd()) return Fail("expected a JSON value");
    if (cursor_.Take("[")) return Open(value, JsonValueType::Array);
    if (cursor_.Take("{")) return Open(value, JsonValueType::Object);
    if (cursor_.Take("\"")) {
        value.type = JsonValueType::String;
        return ParseString(value.text);
    }

    const char first = cursor_.Peek();
    // Nothing is written for null, so the value must arrive freshly made, as those from
    // ParseMember and ContinueArray do.
    if (first == 'n') return ExpectLiteral("null");
    if (first != 't' && first != 'f') return ParseNumber(value);
    value.type = JsonValueType::Boolean;
    value.boolean = first == 't';
    // The first letter chose the type; the whole word is checked only here. In "truex" the x is
    // left for the next step to refuse.
    return ExpectLiteral(value.boolean ? "true" : "false");
}

bool JsonReader::Open(JsonValue& value, JsonValueType type) {
    value.type = type;
    // Stores the node's address, so the node must stay in place until its container is closed.
    open_.push_back({&value, After::kOpening});
    return true;
}

bool JsonReader::ExpectLiteral(std::string_view literal) {
    return cursor_.Take(literal) || Fail("invalid JSON literal");
}

// The cursor is past the opening quotation mark.
bool JsonReader::ParseString(std::string& text) {
    while (!cursor_.Take("\"")) {
        if (cursor_.AtEnd()) return Fail("unterminated JSON string");
        if (!cursor_.Take("\\")) {
            // Bytes are copied as they stand, including control characters and malformed UTF-8,
            // which ValidateValue would refuse.
            text += cursor_.text[cursor_.position++];
        } else if (!ParseEscape(text)) {
            return false;
        }
    }
    return true;
}

bool JsonReader::ParseEscape(std::string& text) {
    if (cursor_.AtEnd()) return Fail("unterminated JSON escape sequence");
    if (cursor_.Take("u")) return ParseUnicodeEscape(text);
    // The index of the letter in one table picks the byte in the other.
    const size_t escape = kEscapeLetters.find(cursor_.text[cursor_.position++]);
    if (escape == std::string_view::npos) return Fail("invalid JSON escape sequence");
    text += kEscapedBytes[escape];
    return true;
}

bool JsonReader::ParseUnicodeEscape(std::string& text) {
    constexpr std::string_view kUnpaired = "high surrogate is not followed by a low surrogate";

    const std::optional<char32_t> first = cursor_.ReadHex4();
    if (!first) return Fail("invalid Unicode escape in a JSON string");
    char32_t codepoint = *first;
    if (B_IsHighSurrogate(*first)) {
        // The length is tested first, so a second escape cut off by the end of the text is
        // reported as a missing low surrogate, not as an invalid escape.
        if (cursor_.Rest().size() < kUnicodeEscapeLength || !cursor_.Take("\\u")) return Fail(kUnpaired);
        const std::optional<char32_t> second = cursor_.ReadHex4();
        if (!second) return Fail("invalid second Unicode escape in a surrogate pair");
        if (!B_IsLowSurrogate(*second)) return Fail(kUnpaired);
        // 0xD83D and 0xDE00 join to 0x1F600.
        codepoint = B_JoinSurrogates(*first, *second);
    }
    AppendCharacter(text, codepoint);
    return true;
}

bool JsonReader::ParseNumber(JsonValue& value) {
    // Refuses "+1" and ".5", whose first characters the token below would accept.
    if (cursor_.Peek() != '-' && !B_IsDigit(cursor_.Peek())) return Fail("invalid JSON value");
    // Takes every character that could belong to a number, in whatever order. If the text ends
    // first, the token is all that is left.
    const std::string_view token = cursor_.Rest().substr(0, cursor_.Rest().find_first_not_of("+-.0123456789eE"));
    cursor_.position += token.size();
    return ReadInteger(token, value) || ReadReal(token, value) || Fail("invalid JSON number");
}
