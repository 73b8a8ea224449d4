#pragma once

#include <cstddef>
#include <cstdint>

// What the script precompiler hands to the game modules.

/// The size of a token's text, with its terminator.
constexpr int MAX_TOKEN = 1024;
/// The size of the buffer that Script_SourcePosition fills.
constexpr int kScriptFileNameSize = 1024;

enum ScriptTokenKind : int32_t {
    kScriptNoToken,
    kScriptString,   ///< In double quotes.
    kScriptLiteral,  ///< In single quotes.
    kScriptNumber,
    kScriptName,
    kScriptPunctuation,
};

/// The subtype of a number.
enum ScriptNumberFlag : int32_t {
    kNumberDecimal = 0x8,
    kNumberHex = 0x100,
    kNumberOctal = 0x200,
    kNumberBinary = 0x400,
    kNumberFloat = 0x800,
    kNumberInteger = 0x1000,
    kNumberLong = 0x2000,
    kNumberUnsigned = 0x4000,
};

/// The subtype of a punctuation.
enum ScriptPunctuation : int32_t {
    kPunctShiftRightAssign = 1,
    kPunctShiftLeftAssign,
    kPunctEllipsis,
    kPunctPaste,
    kPunctLogicalAnd,
    kPunctLogicalOr,
    kPunctGreaterOrEqual,
    kPunctLessOrEqual,
    kPunctEqual,
    kPunctNotEqual,
    kPunctMultiplyAssign,
    kPunctDivideAssign,
    kPunctRemainderAssign,
    kPunctAddAssign,
    kPunctSubtractAssign,
    kPunctIncrement,
    kPunctDecrement,
    kPunctAndAssign,
    kPunctOrAssign,
    kPunctXorAssign,
    kPunctShiftRight,
    kPunctShiftLeft,
    kPunctArrow,
    kPunctScope,
    kPunctDotStar,
    kPunctStar,
    kPunctSlash,
    kPunctPercent,
    kPunctPlus,
    kPunctMinus,
    kPunctAssign,
    kPunctAmpersand,
    kPunctBar,
    kPunctCaret,
    kPunctTilde,
    kPunctNot,
    kPunctGreater,
    kPunctLess,
    kPunctDot,
    kPunctComma,
    kPunctSemicolon,
    kPunctColon,
    kPunctQuestion,
    kPunctOpenParenthesis,
    kPunctCloseParenthesis,
    kPunctOpenBrace,
    kPunctCloseBrace,
    kPunctOpenBracket,
    kPunctCloseBracket,
    kPunctBackslash,
    kPunctHash,
    kPunctDollar,
};
static_assert(kPunctMinus == 30 && kPunctDollar == 52);

/// One token of a precompiled source. A minus sign is always a token of its own.
struct ScriptToken {
    ScriptTokenKind kind;
    int32_t subtype;  ///< ScriptNumberFlag bits, a ScriptPunctuation, or else the length of the text with its quotes.
    int32_t intValue;
    float floatValue;
    char text[MAX_TOKEN];  ///< A string comes without its quotes.
};
static_assert(sizeof(ScriptToken) == 1040 && offsetof(ScriptToken, text) == 16);
