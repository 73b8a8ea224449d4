#pragma once

#include <string_view>

#include "abi/bot/script_token.h"
#include "engine/botlib/support/memory.h"

struct TokenRecord {
    BotString text;  ///< Shorter than MAX_TOKEN. Strings and literals keep their quotes.
    ScriptTokenKind kind = kScriptNoToken;
    int32_t subtype = 0;  ///< As in ScriptToken.
    int32_t intValue = 0;
    float floatValue = 0;
    int line = 0;
    int linesCrossed = 0;  ///< Since the token before it.
    bool spaceBefore = false;

    bool Is(std::string_view wanted) const { return text == wanted; }
    bool Is(ScriptPunctuation wanted) const { return kind == kScriptPunctuation && subtype == wanted; }
    bool IsInteger() const { return kind == kScriptNumber && subtype & kNumberInteger; }
    bool IsFloat() const { return kind == kScriptNumber && subtype & kNumberFloat; }
    const char* Text() const { return text.c_str(); }
};

/// Without a leading quote of that kind, and then without a trailing one.
std::string_view Lex_StripDoubleQuotes(std::string_view text);
std::string_view Lex_StripSingleQuotes(std::string_view text);

/// Empty for a number that is no ScriptPunctuation.
std::string_view Lex_PunctuationText(int punctuation);
/// The longest punctuation that the text begins with; 0 when there is none.
int Lex_MatchPunctuation(std::string_view text);

/// Why a token is not of the kind, or a number lacks one of the subtype's flags. Empty when it fits.
BotString Lex_DescribeMismatch(const TokenRecord& token, ScriptTokenKind kind, int subtype);

/// Makes one string of two. False, and nothing changes, when it would be too long for a token.
bool Lex_AppendString(TokenRecord& string, const TokenRecord& next);
