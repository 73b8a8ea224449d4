/*
 * Matches and looks up script punctuation, strips quotes, joins two strings into one and words the
 * complaint about a token that does not fit. A punctuation's number is its index in one table, so
 * matching and lookup agree. No state is kept between calls.
 */
#include "engine/botlib/script/token.h"

#include <iterator>

namespace {

/// In the order of ScriptPunctuation, which puts longer texts first.
// clang-format off
constexpr std::string_view kPunctuations[] = {
    "",
    ">>=", "<<=", "...",
    "##", "&&", "||", ">=", "<=", "==", "!=", "*=", "/=", "%=", "+=", "-=", "++", "--", "&=", "|=", "^=", ">>", "<<",
    "->", "::", ".*",
    "*", "/", "%", "+", "-", "=", "&", "|", "^", "~", "!", ">", "<", ".", ",", ";", ":", "?", "(", ")", "{", "}", "[",
    "]", "\\", "#", "$",
};
// clang-format on
static_assert(std::size(kPunctuations) == kPunctDollar + 1);

// Indexed by ScriptTokenKind, so the words must keep that enum's order.
constexpr const char* kKindWords[] = {"", "string", "literal", "number", "name", "punctuation"};

struct NumberWord {
    ScriptNumberFlag flag;
    const char* word;
};
constexpr NumberWord kNumberBases[] = {
    {kNumberDecimal, "decimal"}, {kNumberHex, "hex"}, {kNumberOctal, "octal"}, {kNumberBinary, "binary"}};
constexpr NumberWord kNumberTraits[] = {
    {kNumberLong, " long"}, {kNumberUnsigned, " unsigned"}, {kNumberFloat, " float"}, {kNumberInteger, " integer"}};

BotString DescribeNumber(int subtype) {
    BotString description;
    // A later base replaces an earlier one, while the traits below are appended: hex, unsigned and
    // integer together give "hex unsigned integer".
    for (const auto& [flag, word] : kNumberBases) {
        if (subtype & flag) description = word;
    }
    for (const auto& [flag, word] : kNumberTraits) {
        if (subtype & flag) description += word;
    }
    return description;
}

std::string_view StripQuotes(std::string_view text, char quote) {
    if (text.starts_with(quote)) text.remove_prefix(1);
    // Tests what the first step left, so a lone quote becomes empty text.
    if (text.ends_with(quote)) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view Lex_StripDoubleQuotes(std::string_view text) { return StripQuotes(text, '"'); }
std::string_view Lex_StripSingleQuotes(std::string_view text) { return StripQuotes(text, '\''); }

std::string_view Lex_PunctuationText(int punctuation) {
    return punctuation > 0 && punctuation <= kPunctDollar ? kPunctuations[punctuation] : "";
}

int Lex_MatchPunctuation(std::string_view text) {
    // Starts at 1 because entry 0 is empty and would match any text. The first hit is the longest:
    // ">>=1" stops at ">>=" before ">>" or ">" is tried.
    for (int punctuation = 1; punctuation <= kPunctDollar; ++punctuation) {
        const std::string_view candidate = kPunctuations[punctuation];
        if (text.starts_with(candidate[0]) && text.starts_with(candidate)) return punctuation;
    }
    return 0;
}

BotString Lex_DescribeMismatch(const TokenRecord& token, ScriptTokenKind kind, int subtype) {
    if (token.kind != kind) return BotString("expected a ") + kKindWords[kind] + ", found " + token.text;
    // Every requested flag must be present; a subtype of 0 accepts any number.
    if (kind == kScriptNumber && (token.subtype & subtype) != subtype) {
        return "expected " + DescribeNumber(subtype) + ", found " + token.text;
    }
    return {};
}

bool Lex_AppendString(TokenRecord& string, const TokenRecord& next) {
    BotString joined = "\"";
    joined += Lex_StripDoubleQuotes(string.text);
    joined += Lex_StripDoubleQuotes(next.text);
    joined += '"';
    // The size counts the outer quotes: "ab" and "cd" make "abcd", size 6. It is checked before
    // the token is touched, so a failure leaves that whole.
    if (joined.size() >= MAX_TOKEN) return false;
    string.subtype = static_cast<int32_t>(joined.size());
    string.text = std::move(joined);
    return true;
}
