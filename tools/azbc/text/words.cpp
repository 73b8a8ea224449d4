/*
 * Turns words of text into enum values, flags, booleans and numbers, and gives nullopt for what it
 * cannot read, so that the caller chooses the message. Keyword lookups fold the spelling with
 * normalizeKeyword and then compare whole words, first with a table of names whose index is the
 * value and then with extra spellings. The float parser drops leading white space and must use up
 * all that follows it. The two InRange forms add an inclusive range test to the plain parsers.
 */
#include "tools/azbc/text/words.h"

#include <charconv>

#include "base/text/numbers.h"
#include "base/text/text.h"

namespace azbc {
namespace {

template <typename Value>
struct Word {
    std::string_view text;
    Value value;
};

// The index of a match is cast straight to the value, so `names` must keep the order of its enum,
// from 0. Only `text` is folded: an entry with a capital or '_' could never match.
template <typename Value>
std::optional<Value> LookUp(std::string_view text, std::span<const char* const> names,
                            std::initializer_list<Word<Value>> others = {}) {
    const std::string keyword = normalizeKeyword(text);
    for (size_t i = 0; i < names.size(); ++i) {
        if (keyword == names[i]) return static_cast<Value>(i);
    }
    for (const Word<Value>& word : others) {
        if (keyword == word.text) return word.value;
    }
    return std::nullopt;
}

std::string_view WithoutLeadingSpace(std::string_view text) {
    while (!text.empty() && B_IsSpace(text.front())) text.remove_prefix(1);
    return text;
}

template <typename Number>
std::optional<Number> Within(std::optional<Number> number, Number minimum, Number maximum) {
    if (number && *number >= minimum && *number <= maximum) return number;
    return std::nullopt;
}

}  // namespace

std::string normalizeKeyword(std::string_view text) {
    std::string keyword(text);
    // Stone_Room becomes stone-room, but StoneRoom becomes stoneroom, with no hyphen put in. That
    // is why joined spellings are listed by hand in the lookups.
    for (char& c : keyword) c = c == '_' ? '-' : B_ToLower(c);
    return keyword;
}

std::optional<EnvironmentPreset> lookupEnvironmentPreset(std::string_view text) {
    return LookUp<EnvironmentPreset>(text, kEnvironmentPresetNames,
                                     {{"smallroom", kPresetSmallRoom}, {"stoneroom", kPresetStoneRoom}});
}

std::optional<MaterialClass> lookupMaterialClass(std::string_view text) {
    return LookUp<MaterialClass>(text, kMaterialClassNames);
}

std::optional<BlendCurve> lookupBlendCurve(std::string_view text) {
    return LookUp<BlendCurve>(text, kBlendCurveNames, {{"easein", kCurveEaseIn}, {"easeout", kCurveEaseOut}});
}

std::optional<ZoneFlags> lookupZoneFlag(std::string_view text) {
    // Flags are bits and not indices, so there is no name table here and each word carries its own
    // value.
    return LookUp<ZoneFlags>(text, {},
                             {{"generated", kZoneGenerated},
                              {"outdoor", kZoneOutdoor},
                              {"outdoors", kZoneOutdoor},
                              {"underwater", kZoneUnderwater},
                              {"water", kZoneUnderwater}});
}

std::optional<bool> lookupBoolean(std::string_view text) {
    return LookUp<bool>(text, {},
                        {{"1", true},
                         {"true", true},
                         {"yes", true},
                         {"on", true},
                         {"0", false},
                         {"false", false},
                         {"no", false},
                         {"off", false}});
}

std::optional<float> parseFloatText(std::string_view text) {
    text = WithoutLeadingSpace(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    const bool hexadecimal = B_HasPrefix(text, "0x");
    if (hexadecimal) text.remove_prefix(2);
    // std::from_chars reads a minus sign itself, so without this test "--1" and "0x-1" would pass.
    // It reads neither '+' nor "0x", which is why both are removed above.
    if (text.starts_with('-')) return std::nullopt;

    float value = 0;
    const char* const end = text.data() + text.size();
    const auto format = hexadecimal ? std::chars_format::hex : std::chars_format::general;
    const auto [stop, error] = std::from_chars(text.data(), end, value, format);
    // std::from_chars stops quietly at the first character it cannot use, so "1.5x" is caught by
    // `stop`. It also accepts "inf" and "nan", which the finite test refuses.
    if (error != std::errc() || stop != end || !B_IsFinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<float> parseFloatInRange(std::string_view text, float minimum, float maximum) {
    return Within(parseFloatText(text), minimum, maximum);
}

std::optional<int32_t> parseIntegerText(std::string_view text) {
    return B_ParseSignedDecimal(WithoutLeadingSpace(text));
}

std::optional<int32_t> parseIntegerInRange(std::string_view text, int32_t minimum, int32_t maximum) {
    return Within(parseIntegerText(text), minimum, maximum);
}

}  // namespace azbc
