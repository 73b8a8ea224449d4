/*
 * Turns a JSON description of a script value into a 32-bit integer or a string. Both entry points
 * choose by the description's type and subtype. The integer path first reduces the value to a
 * double, with NaN standing for whatever has no number, and wraps it last. The string path settles
 * the special types itself and leaves the rest to a recursive walk over the JSON value.
 */
#include "tools/web_runtime/runtime/js_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zarn::webrt::runtime {
namespace {

/// Beyond this, JavaScript prints whole numbers with an exponent.
constexpr double kLargestPlainNumber = 1e21;
constexpr double kTwoTo32 = 4294967296.0;

double TextToNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    if (text.empty()) return 0;
    double number = 0;
    // The whole trimmed text has to be consumed: "12" gives 12, while "12px" stops early at "p"
    // and gives NaN.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (failure != std::errc() || end != text.data() + text.size()) return NAN;
    return number;
}

double NumberOf(const json::Value& description) {
    const std::string_view type = description["type"].AsText();
    const json::Value& value = description["value"];
    // A number whose "value" is not a JSON number becomes NaN here, which JsToInteger then turns
    // into 0.
    if (type == "number") return value.kind() == json::Value::Kind::Number ? value.AsNumber() : NAN;
    if (type == "boolean") return value.AsBool() ? 1 : 0;
    if (type == "string") return TextToNumber(value.AsText());
    if (type == "object" && description["subtype"].AsText() == "null") return 0;
    return NAN;
}

std::string NumberText(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0, so it is caught here; "%.0f" would print it as "-0".
    if (number == 0) return "0";
    // Below 1e21 a whole number has at most 21 digits, so with sign and terminator it fits the
    // 32-byte buffer.
    if (std::trunc(number) == number && std::fabs(number) < kLargestPlainNumber) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.0f", number);
        return digits;
    }
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    std::string text(digits, written.ptr);
    // The exponent as JavaScript writes it: "1e-7", "1e+21".
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '+';
    if (exponent[0] == '-' || exponent[0] == '+') exponent.erase(0, 1);
    // Strips the zeros that pad the exponent, so "1e-07" becomes "1e-7". The limit of size minus
    // one keeps the last digit even when all of them are zeros.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + "e" + sign + exponent;
}

std::string PlainToString(const json::Value& value) {
    switch (value.kind()) {
        // Inside an array null joins as nothing, so [1,null,2] gives "1,,2". A null that is the
        // value itself has already been answered by JsToString.
        case json::Value::Kind::Null: return "";
        case json::Value::Kind::Bool: return value.AsBool() ? "true" : "false";
        case json::Value::Kind::Number: return NumberText(value.AsNumber());
        case json::Value::Kind::String: return std::string(value.AsText());
        // Nested arrays flatten through the recursion: [1,[2,3]] gives "1,2,3".
        case json::Value::Kind::Array: {
            std::string joined;
            for (size_t i = 0; i < value.Size(); ++i) {
                if (i > 0) joined += ',';
                joined += PlainToString(value[i]);
            }
            return joined;
        }
        case json::Value::Kind::Object: return "[object Object]";
    }
    return "";
}

}  // namespace

int32_t JsToInteger(const json::Value& description) {
    const double number = NumberOf(description);
    if (!std::isfinite(number)) return 0;
    // The wrap has to come before the casts, because converting an out-of-range double to an
    // integer is undefined. 4294967297 becomes 1; -1 becomes 4294967295, which the last cast reads
    // as -1 again.
    double wrapped = std::fmod(std::trunc(number), kTwoTo32);
    if (wrapped < 0) wrapped += kTwoTo32;
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

std::string JsToString(const json::Value& description) {
    const std::string_view type = description["type"].AsText();
    const json::Value& value = description["value"];
    const std::string_view unserializable = description["unserializableValue"].AsText();
    if (type == "undefined") return "undefined";
    // Tested before the value is looked at, because what is described this way has no JSON value
    // to print. "123n" of type bigint gives "123".
    if (!unserializable.empty()) {
        // Big integers carry an "n" that String() drops.
        return type == "bigint" && unserializable.ends_with('n')
                   ? std::string(unserializable.substr(0, unserializable.size() - 1))
                   : std::string(unserializable);
    }
    if (type == "object" && description["subtype"].AsText() == "null") return "null";
    if (type == "object" && description["subtype"].AsText() != "array") return "[object Object]";
    if (type == "function") return std::string(description["description"].AsText());
    return PlainToString(value);
}

}  // namespace zarn::webrt::runtime
