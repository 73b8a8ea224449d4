/*
 * Gives a parsed node its teardown, its lookup by name and its text form for a cvar. The lookup
 * relies on `memberNames` and `children` running in parallel, as the reader builds them.
 */
#include "engine/services/json/json_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::optional<std::string> RealToCvarText(double real) {
    if (std::isnan(real)) return std::nullopt;
    if (std::isinf(real)) return real > 0 ? "1.#INF00" : "-1.#INF00";

    constexpr int kDecimals = 6;
    // Room for 308 + 4 + 6 = 318 characters. The longest result takes 317: a sign, 309 digits, the
    // point and six decimals.
    char digits[std::numeric_limits<double>::max_exponent10 + sizeof("-0.") + kDecimals];
    // to_chars writes no terminating zero, so its end pointer sets the length. 1.5 becomes
    // "1.500000".
    return std::string(digits, std::to_chars(digits, std::end(digits), real, std::chars_format::fixed, kDecimals).ptr);
}

}  // namespace

// The tree is taken apart in a loop: a document can nest deeper than the call stack.
JsonValue::~JsonValue() {
    while (!children.empty()) {
        // A child's own children move up here before it is destroyed, so its destructor finds none
        // and doesn't recurse.
        std::vector<JsonValue> orphans = std::move(children.back().children);
        children.pop_back();
        for (JsonValue& orphan : orphans) children.push_back(std::move(orphan));
    }
}

const JsonValue* JsonValue::FindMember(std::string_view name) const {
    const auto found = std::ranges::find(memberNames, name);
    return found == memberNames.end() ? nullptr : &children[found - memberNames.begin()];
}

std::optional<std::string> JsonValue::ToCvarText() const {
    switch (type) {
        case JsonValueType::Boolean: return boolean ? "1" : "0";
        case JsonValueType::Integer:
        case JsonValueType::UnsignedInteger:
        // Integers use their stored spelling, and a string ends at its first zero byte.
        case JsonValueType::String: return TerminatedText();
        case JsonValueType::Real: return RealToCvarText(real);
        default: return std::nullopt;
    }
}
