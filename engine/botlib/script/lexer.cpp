/*
 * Cuts the text of a script into tokens. Lex_ReadToken skips blanks and comments, records where
 * the token stands and lets ReadTokenText choose a reader by the first characters. The readers
 * move script.position past what they take and fill in the token's kind, text and subtype; the
 * subtype holds flags for a number, a code for punctuation, and a length for names and quoted
 * text. Lines are counted while gaps are skipped, as no token runs over a line break.
 * Lex_ExpectKind builds on this to demand a certain token.
 */
#include "engine/botlib/script/lexer.h"

#include <algorithm>

#include "base/math/scalar.h"
#include "base/text/text.h"

namespace {

constexpr size_t kLongestToken = MAX_TOKEN - 1;
/// Of a string with its opening quote.
constexpr size_t kLongestOpenString = MAX_TOKEN - 3;
constexpr size_t kLongestDecimal = MAX_TOKEN - 2;
constexpr unsigned kLargestEscape = 255;
constexpr int kMaxNumberSuffixes = 2;

/// Bytes above 127 separate tokens too.
constexpr bool IsBlank(char c) { return static_cast<signed char>(c) <= ' '; }
constexpr bool BeginsName(char c) { return B_IsLetter(c) || c == '_'; }

/// The value of a digit of any base up to 16, and 16 for another character.
constexpr unsigned DigitValue(char c) {
    if (B_IsDigit(c)) return static_cast<unsigned>(c - '0');
    const char lower = B_ToLower(c);
    return lower >= 'a' && lower <= 'f' ? static_cast<unsigned>(lower - 'a' + 10) : 16;
}

/// Zero past the end.
char Peek(const ScriptRecord& script, size_t ahead = 0) {
    return script.position + ahead < script.text.size() ? script.text[script.position + ahead] : '\0';
}

std::string_view Rest(const ScriptRecord& script) { return std::string_view(script.text).substr(script.position); }

template <typename Predicate>
std::string_view TakeWhile(ScriptRecord& script, Predicate belongs) {
    const std::string_view rest = Rest(script);
    const auto length = static_cast<size_t>(std::find_if_not(rest.begin(), rest.end(), belongs) - rest.begin());
    script.position += length;
    return rest.substr(0, length);
}

std::string_view TakeDigits(ScriptRecord& script, unsigned base) {
    return TakeWhile(script, [base](char c) { return DigitValue(c) < base; });
}

/// The length of the white space or comment at the front of a text that is not empty; 0 for a token.
size_t GapLength(std::string_view text) {
    if (IsBlank(text[0])) return 1;
    // The line break is left for the next round, where it counts as a blank. A comment at the end
    // of the text may have none, and then npos makes min choose the size.
    if (text.starts_with("//")) return std::min(text.find('\n'), text.size());
    if (!text.starts_with("/*")) return 0;
    const size_t close = text.find("*/", 2);
    return close == text.npos ? text.size() : close + 2;
}

/// False when the text ends first.
bool SkipToToken(ScriptRecord& script) {
    while (!Lex_AtEnd(script)) {
        const std::string_view gap = Rest(script).substr(0, GapLength(Rest(script)));
        if (gap.empty()) return true;
        script.line += static_cast<int>(std::count(gap.begin(), gap.end(), '\n'));
        script.position += gap.size();
    }
    return false;
}

char ReadNumericEscape(ScriptRecord& script, unsigned base) {
    unsigned value = 0;
    for (const char digit : TakeDigits(script, base)) {
        // The cap at 256 keeps a long run of digits from wrapping round to a small value. \999
        // goes 9, 99, 256, which draws the warning and gives 255.
        value = std::min(value * base + DigitValue(digit), kLargestEscape + 1);
    }
    if (value > kLargestEscape) Lex_Warning(script, "too large value in escape character");
    return static_cast<char>(std::min(value, kLargestEscape));
}

/// Reads what follows a backslash.
char ReadEscape(ScriptRecord& script) {
    // The two lists run in parallel: a character in kWritten stands for the one at the same index
    // in kMeant.
    constexpr std::string_view kWritten = "\\nrtvbfa'\"?";
    constexpr std::string_view kMeant = "\\\n\r\t\v\b\f\a'\"?";

    const char c = Peek(script);
    // Digits after a backslash are decimal, so \065 is the character 65. The position already
    // stands on the first digit, whereas for x it must first move past the letter.
    if (B_IsDigit(c)) return ReadNumericEscape(script, 10);
    const size_t index = kWritten.find(c);
    if (index == kWritten.npos && c != 'x') {
        Lex_Error(script, "unknown escape char");
        return '\0';
    }
    ++script.position;
    return c == 'x' ? ReadNumericEscape(script, 16) : kMeant[index];
}

/// After a closing quote, moves into the next string when one follows.
bool EnterAdjacentString(ScriptRecord& script, char quote) {
    if (script.flags & kLexNoStringJoining) return false;
    const size_t position = script.position;
    const int line = script.line;
    if (SkipToToken(script) && Peek(script) == quote) {
        ++script.position;
        return true;
    }
    // Both are put back because the gap now belongs to the next token, whose linesCrossed and
    // spaceBefore are measured from the closing quote.
    script.position = position;
    script.line = line;
    return false;
}

bool ReadQuoted(ScriptRecord& script, TokenRecord& token) {
    const char quote = script.text[script.position++];
    token.kind = quote == '"' ? kScriptString : kScriptLiteral;
    token.text = quote;
    while (true) {
        const char c = Peek(script);
        // Tested before the closing quote is looked at, so a finished string has at most MAX_TOKEN
        // - 2 characters with both quotes.
        if (token.text.size() > kLongestOpenString) {
            Lex_Error(script, "string longer than MAX_TOKEN = %d", MAX_TOKEN);
            return false;
        }
        if (c == '\0') {
            Lex_Error(script, "missing trailing quote");
            return false;
        }
        if (c == '\n') {
            Lex_Error(script, "newline inside string %s", token.Text());
            return false;
        }
        ++script.position;
        if (c != quote) {
            token.text += c == '\\' && !(script.flags & kLexNoEscapes) ? ReadEscape(script) : c;
        } else if (!EnterAdjacentString(script, quote)) {
            break;
        }
    }
    token.text += quote;
    // Taken before the cut below, so it counts what follows a zero too: "a\0b" has the subtype 5,
    // though its text is cut to the quote and the a.
    token.subtype = static_cast<int32_t>(token.text.size());
    // An escape may have made a zero, which ends the text.
    token.text.resize(std::string_view(token.Text()).size());
    return true;
}

void SetIntegerValue(TokenRecord& token, std::string_view digits, unsigned base) {
    uint32_t value = 0;
    // Unsigned arithmetic wraps at 32 bits without an error: 4294967295 is stored as the integer
    // -1, and 4294967297 as 1.
    for (const char digit : digits) value = value * base + DigitValue(digit);
    token.subtype |= kNumberInteger;
    token.intValue = static_cast<int32_t>(value);
    token.floatValue = static_cast<float>(value);
}

/// Digit by digit in single precision, which is the value that scripts have always been given.
void SetFloatValue(TokenRecord& token) {
    token.subtype |= kNumberFloat;
    // Zero means that no point has been met. For 3.25 the value goes from 3 to 3 + 2 / 10, the
    // divisor becomes 100, and 5 / 100 is added. floatValue must start at zero, which the reset in
    // Lex_ReadToken provides.
    float divisor = 0;
    for (const char c : token.text) {
        if (c == '.') {
            if (divisor != 0) return;
            divisor = 10;
        } else if (divisor == 0) {
            token.floatValue = token.floatValue * 10 + static_cast<float>(c - '0');
        } else {
            token.floatValue += static_cast<float>(c - '0') / divisor;
            divisor *= 10;
        }
    }
    token.intValue = B_FloatToInt(token.floatValue);
}

struct PrefixedBase {
    char letter;
    unsigned base;
    ScriptNumberFlag flag;
    const char* name;
};
constexpr PrefixedBase kPrefixedBases[] = {{'x', 16, kNumberHex, "hexadecimal"}, {'b', 2, kNumberBinary, "binary"}};

bool ReadPrefixedNumber(ScriptRecord& script, TokenRecord& token, const PrefixedBase& prefix) {
    token.text = Rest(script).substr(0, 2);
    script.position += token.text.size();
    const std::string_view digits = TakeDigits(script, prefix.base);
    if (token.text.size() + digits.size() > kLongestToken) {
        Lex_Error(script, "%s number longer than MAX_TOKEN = %d", prefix.name, MAX_TOKEN);
        return false;
    }
    token.text += digits;
    token.subtype = prefix.flag;
    SetIntegerValue(token, digits, prefix.base);
    return true;
}

bool ReadPlainNumber(ScriptRecord& script, TokenRecord& token) {
    const std::string_view text = TakeWhile(script, [](char c) { return B_IsDigit(c) || c == '.'; });
    if (text.size() > kLongestDecimal) {
        Lex_Error(script, "number longer than MAX_TOKEN = %d", MAX_TOKEN);
        return false;
    }
    // A leading zero means octal unless an 8 or 9 occurs: 010 is 8 and 089 is 89.
    const bool octal = text[0] == '0' && text.find_first_of("89") == text.npos;
    token.text = text;
    token.subtype = octal ? kNumberOctal : kNumberDecimal;
    if (text.find('.') != text.npos) {
        SetFloatValue(token);
    } else {
        SetIntegerValue(token, text, octal ? 8 : 10);
    }
    return true;
}

void ReadNumberSuffixes(ScriptRecord& script, TokenRecord& token) {
    // Each letter counts once, in either order, and a u is not taken after a float. 10ul is read
    // whole, while in 10ll the second l is left for the next token.
    for (int i = 0; i < kMaxNumberSuffixes; ++i, ++script.position) {
        const char c = B_ToLower(Peek(script));
        if (c == 'l' && !(token.subtype & kNumberLong)) {
            token.subtype |= kNumberLong;
        } else if (c == 'u' && !(token.subtype & (kNumberUnsigned | kNumberFloat))) {
            token.subtype |= kNumberUnsigned;
        } else {
            return;
        }
    }
}

bool ReadNumber(ScriptRecord& script, TokenRecord& token) {
    token.kind = kScriptNumber;
    const PrefixedBase* prefix = nullptr;
    for (const PrefixedBase& candidate : kPrefixedBases) {
        if (Peek(script) == '0' && B_ToLower(Peek(script, 1)) == candidate.letter) prefix = &candidate;
    }
    if (!(prefix ? ReadPrefixedNumber(script, token, *prefix) : ReadPlainNumber(script, token))) return false;
    ReadNumberSuffixes(script, token);
    return true;
}

/// Makes `text` a word token, unless it is longer than a token may be; `what` names it in the error.
bool TakeWord(ScriptRecord& script, TokenRecord& token, std::string_view text, const char* what) {
    if (text.size() > kLongestToken) {
        Lex_Error(script, "%s longer than MAX_TOKEN = %d", what, MAX_TOKEN);
        return false;
    }
    token.kind = kScriptName;
    token.text = text;
    token.subtype = static_cast<int32_t>(text.size());
    return true;
}

bool ReadName(ScriptRecord& script, TokenRecord& token) {
    const std::string_view name = TakeWhile(script, [](char c) { return BeginsName(c) || B_IsDigit(c); });
    return TakeWord(script, token, name, "name");
}

bool ReadPunctuation(ScriptRecord& script, TokenRecord& token) {
    token.subtype = Lex_MatchPunctuation(Rest(script));
    if (!token.subtype) {
        Lex_Error(script, "can't read token");
        return false;
    }
    token.kind = kScriptPunctuation;
    token.text = Lex_PunctuationText(token.subtype);
    script.position += token.text.size();
    return true;
}

bool ReadPrimitive(ScriptRecord& script, TokenRecord& token) {
    // A word ends at a blank or a semicolon, so x//y is one word: comments are recognised only
    // between tokens. A semicolon at the front leaves the text empty and comes out as punctuation.
    const std::string_view text = TakeWhile(script, [](char c) { return !IsBlank(c) && c != ';'; });
    if (text.empty()) return ReadPunctuation(script, token);
    // Whatever it holds, it is read as a word.
    return TakeWord(script, token, text, "primitive token");
}

bool ReadTokenText(ScriptRecord& script, TokenRecord& token) {
    const char c = Peek(script);
    if (c == '"' || c == '\'') return ReadQuoted(script, token);
    // Numbers are tried before the primitive flag is looked at, so 12ab gives 12 and then ab even
    // in that mode, while -5 is one word there.
    if (B_IsDigit(c) || (c == '.' && B_IsDigit(Peek(script, 1)))) return ReadNumber(script, token);
    if (script.flags & kLexPrimitive) return ReadPrimitive(script, token);
    return BeginsName(c) ? ReadName(script, token) : ReadPunctuation(script, token);
}

}  // namespace

bool Lex_ReadToken(ScriptRecord& script, TokenRecord& token) {
    const size_t positionBefore = script.position;
    const int lineBefore = script.line;
    token = {};
    // Tells the two reasons for returning false apart: it stays false at the end of the text and
    // becomes true when a token can't be read.
    script.failed = false;
    if (!SkipToToken(script)) return false;

    token.line = script.line;
    token.linesCrossed = script.line - lineBefore;
    // A comment counts as space as well, since any move of the position does.
    token.spaceBefore = script.position != positionBefore;
    script.failed = !ReadTokenText(script, token);
    return !script.failed;
}

// The token is used up even when it does not fit, and the caller still finds it in token.
bool Lex_ExpectKind(ScriptRecord& script, ScriptTokenKind kind, int subtype, TokenRecord& token) {
    if (!Lex_ReadToken(script, token)) {
        Lex_Error(script, "couldn't read expected token");
        return false;
    }
    BotString problem = Lex_DescribeMismatch(token, kind, subtype);
    if (problem.empty() && kind == kScriptPunctuation && token.subtype != subtype) {
        problem = subtype < 0 ? "BUG: wrong punctuation subtype"
                              : "expected " + BotString(Lex_PunctuationText(subtype)) + ", found " + token.text;
    }
    // Passed through %s because the message can hold script text, in which a % would be taken for
    // a format.
    if (!problem.empty()) Lex_Error(script, "%s", problem.c_str());
    return problem.empty();
}
