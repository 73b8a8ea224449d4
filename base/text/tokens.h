#pragma once

#include <cstddef>
#include <string_view>

#include "base/compiler.h"

/// The size of a token's buffer; longer tokens are cut.
constexpr size_t kMaxTokenChars = 1024;

enum class TokenKind {
    kWord,
    kQuoted,
    kEqual,
    kNotEqual,
    kGreater,
    kGreaterOrEqual,
    kLess,
    kLessOrEqual,
    kOr,
    kAnd,
    kOpenParenthesis,
    kCloseParenthesis,
    kEndOfLine,
    kEndOfText,
};

/// A place in a terminated text that is read token by token. Copy it to look ahead.
struct TextCursor {
    explicit TextCursor(const char* text, const char* sourceName = "") : position(text), source(sourceName) {}

    bool AtEnd() const { return position == nullptr; }

    const char* position;                    ///< Null once a read has met the end of the text.
    const char* source;                      ///< The name in parse warnings.
    int line = 1;                            ///< The line of `position`.
    bool wordsBeyondAscii = false;           ///< Whether bytes from 0x80 up belong to words or part them.
    TokenKind kind = TokenKind::kEndOfText;  ///< Of the last token.
    char token[kMaxTokenChars] = "";         ///< The last token; each read overwrites it.
};

/// The next word, or quoted text without its quotes, past white space and comments. It is empty at the end of the
/// text, and after passing a line break when those are not allowed.
const char* B_NextToken(TextCursor& cursor, bool allowLineBreaks);
inline const char* B_NextTokenAnyLine(TextCursor& cursor) { return B_NextToken(cursor, true); }
/// As B_NextToken, but each of the separator characters is a token of its own.
const char* B_NextTokenWithSeparators(TextCursor& cursor, bool allowLineBreaks, std::string_view separators);
/// As B_NextToken, but punctuation and comparison operators are tokens of their own.
const char* B_NextOperatorToken(TextCursor& cursor, bool allowLineBreaks);

/// Moves past the next line break.
void B_SkipRestOfLine(TextCursor& cursor);
/// Moves past the next of the separator characters.
void B_SkipPastSeparator(TextCursor& cursor, std::string_view separators);
/// Skips to the brace that closes `depth` open ones (0: the next token opens it). False when the text ends first.
bool B_SkipBraces(TextCursor& cursor, int depth);

/// Prints a warning with the cursor's source name and line.
void B_ParseWarning(const TextCursor& cursor, const char* format, ...) ZARN_PRINTF(2, 3);

/// Removes comments and folds runs of white space, in place and outside quotes. Returns the new length.
int B_CompressText(char* text);
