/*
 * Reads a terminated text token by token through a TextCursor, which holds the place, the line
 * number and the latest token. A read runs in two steps: FindToken passes blanks and comments and
 * settles whether there is a token at all, then a Take function copies it into the cursor, moves
 * on and sets its kind. The returned pointer is the cursor's own buffer, so a caller must copy a
 * token it needs after the next read. B_CompressText works without a cursor and shares just the
 * comment rules.
 */
#include "base/text/tokens.h"

#include <cstring>

#include "base/host.h"
#include "base/text/format.h"
#include "base/text/text.h"

namespace {

struct Operator {
    std::string_view text;
    TokenKind kind;
};

/// Each stands before any shorter operator that it begins with.
constexpr Operator kOperators[] = {
    {"==", TokenKind::kEqual},           {"!=", TokenKind::kNotEqual}, {">=", TokenKind::kGreaterOrEqual},
    {"<=", TokenKind::kLessOrEqual},     {"||", TokenKind::kOr},       {"&&", TokenKind::kAnd},
    {">", TokenKind::kGreater},          {"<", TokenKind::kLess},      {"(", TokenKind::kOpenParenthesis},
    {")", TokenKind::kCloseParenthesis},
};
// Holds every character of the operators above, so a word ends before one: a>=b reads as a, >= and
// b. A lone = matches no operator and comes out as a word of one character.
constexpr std::string_view kPunctuation = "%+,:;?[]^`{}~=!<>&|()*";

/// Control characters part words, as blanks do.
bool IsWordCharacter(const TextCursor& cursor, char c) {
    // Plain char may be signed or not; the cast makes bytes from 0x80 up negative on every
    // platform.
    const auto value = static_cast<signed char>(c);
    return value > ' ' || (value < 0 && cursor.wordsBeyondAscii);
}

bool IsOneOf(char c, std::string_view characters) { return characters.find(c) != std::string_view::npos; }

/// The end of the comment that starts at `text`, or `text` itself. A line comment ends before its line break.
const char* SkipComment(const char* text) {
    if (text[0] != '/') return text;
    if (text[1] == '/') return text + std::strcspn(text, "\n");
    if (text[1] != '*') return text;
    const char* const close = std::strstr(text + 2, "*/");
    return close ? close + 2 : text + std::strlen(text);
}

void MoveTo(TextCursor& cursor, const char* position) {
    for (; cursor.position < position; ++cursor.position) cursor.line += *cursor.position == '\n';
}

/// Moves to the start of the next token. False when the token is empty, because the line or the text has ended.
bool FindToken(TextCursor& cursor, bool allowLineBreaks) {
    cursor.token[0] = '\0';
    cursor.kind = TokenKind::kEndOfText;
    while (cursor.position) {
        // Taken anew on each pass, so a line break inside a block comment does not end the line,
        // while the one after a line comment does.
        const int lineBefore = cursor.line;
        while (*cursor.position && !IsWordCharacter(cursor, *cursor.position)) MoveTo(cursor, cursor.position + 1);
        if (!*cursor.position) break;
        // The cursor already stands past the break, so the following read goes on from there
        // instead of stopping at the same break again.
        if (cursor.line != lineBefore && !allowLineBreaks) {
            cursor.kind = TokenKind::kEndOfLine;
            return false;
        }
        const char* const afterComment = SkipComment(cursor.position);
        if (afterComment == cursor.position) return true;
        MoveTo(cursor, afterComment);
    }
    cursor.position = nullptr;
    return false;
}

const char* Take(TextCursor& cursor, size_t length, TokenKind kind) {
    // Cuts the copy at 1023 characters, but the cursor moves the full length, so the cut part is
    // not read as another token.
    B_strncpyz(cursor.token, {cursor.position, length});
    MoveTo(cursor, cursor.position + length);
    cursor.kind = kind;
    return cursor.token;
}

const char* TakeQuoted(TextCursor& cursor) {
    ++cursor.position;
    // An empty pair of quotes gives an empty token too; kQuoted tells it from the end of the line
    // or text.
    Take(cursor, std::strcspn(cursor.position, "\""), TokenKind::kQuoted);
    if (*cursor.position) ++cursor.position;
    return cursor.token;
}

const char* TakeToken(TextCursor& cursor, std::string_view separators) {
    const char* const start = cursor.position;
    if (*start == '"') return TakeQuoted(cursor);
    size_t length = 1;
    if (!IsOneOf(*start, separators)) {
        while (IsWordCharacter(cursor, start[length]) && !IsOneOf(start[length], separators)) ++length;
    }
    return Take(cursor, length, TokenKind::kWord);
}

}  // namespace

const char* B_NextToken(TextCursor& cursor, bool allowLineBreaks) {
    return B_NextTokenWithSeparators(cursor, allowLineBreaks, {});
}

const char* B_NextTokenWithSeparators(TextCursor& cursor, bool allowLineBreaks, std::string_view separators) {
    return FindToken(cursor, allowLineBreaks) ? TakeToken(cursor, separators) : cursor.token;
}

const char* B_NextOperatorToken(TextCursor& cursor, bool allowLineBreaks) {
    if (!FindToken(cursor, allowLineBreaks)) return cursor.token;
    for (const auto& [text, kind] : kOperators) {
        if (std::strncmp(cursor.position, text.data(), text.size()) == 0) return Take(cursor, text.size(), kind);
    }
    // Inside a word a slash belongs to a path.
    if (*cursor.position == '/') return Take(cursor, 1, TokenKind::kWord);
    return TakeToken(cursor, kPunctuation);
}

void B_SkipRestOfLine(TextCursor& cursor) { B_SkipPastSeparator(cursor, "\n"); }

void B_SkipPastSeparator(TextCursor& cursor, std::string_view separators) {
    while (cursor.position && *cursor.position) {
        const char passed = *cursor.position;
        MoveTo(cursor, cursor.position + 1);
        if (IsOneOf(passed, separators)) return;
    }
}

bool B_SkipBraces(TextCursor& cursor, int depth) {
    do {
        const std::string_view token = B_NextTokenAnyLine(cursor);
        // With depth 0, the text { a { b } } counts 1, 1, 2, 2, 1, 0 and stops. A brace joined to
        // a word, as in a{, is not counted.
        depth += (token == "{") - (token == "}");
    } while (depth > 0 && !cursor.AtEnd());
    // A closing brace at the very end still succeeds, because AtEnd turns true only when a read
    // finds no token.
    return depth == 0 && !cursor.AtEnd();
}

void B_ParseWarning(const TextCursor& cursor, const char* format, ...) {
    char message[2 * kMaxTokenChars];
    ZARN_FORMAT_INTO(message, format);
    B_HostPrintf("WARNING: %s, line %d: %s\n", cursor.source, cursor.line, message);
}

int B_CompressText(char* text) {
    char* out = text;
    char pendingSpace = '\0';
    for (const char* in = text; *in;) {
        if (const char* const afterComment = SkipComment(in); afterComment != in) {
            in = afterComment;
        } else if (IsOneOf(*in, "\n\r \t")) {
            // A run with a line break anywhere in it becomes one line break, otherwise one blank.
            // It is written only before the next character kept, so white space at the end
            // vanishes.
            pendingSpace = pendingSpace == '\n' || IsOneOf(*in, "\n\r") ? '\n' : ' ';
            ++in;
        } else {
            size_t length = 1;
            if (*in == '"') {
                length += std::strcspn(in + 1, "\"");
                length += in[length] == '"';
            }
            if (pendingSpace) *out++ = pendingSpace;
            pendingSpace = '\0';
            // The output never overtakes the input, as a pending space stands for at least one
            // character already read, but the two can overlap.
            std::memmove(out, in, length);
            out += length;
            in += length;
        }
    }
    *out = '\0';
    return static_cast<int>(out - text);
}
