/*
 * Splits source text into tokens by eating it from the front. Blanks and comments are skipped
 * first, then the next character decides the kind of token. Lexical errors come back as tokens, so
 * it is the reader of the tokens that raises them.
 */
#include "tools/azbc/text/lexer.h"

#include <algorithm>

#include "base/text/text.h"

namespace azbc {
namespace {

constexpr std::string_view kCommentStart = "/*";
constexpr std::string_view kCommentEnd = "*/";

bool StartsLineComment(std::string_view text) { return text.starts_with('#') || text.starts_with("//"); }

// A lone slash does not end a word: "a/b" is one word, while "a//b" is "a" and a comment.
bool EndsWord(std::string_view text) {
    return text.empty() || B_IsSpace(text[0]) || text[0] == '"' || text[0] == '{' || text[0] == '}' ||
           StartsLineComment(text) || text.starts_with(kCommentStart);
}

char Unescaped(char c) { return c == 'n' ? '\n' : c == 't' ? '\t' : c; }

}  // namespace

// All text is consumed here, which keeps the line count right. A count past the end, even npos,
// takes what is left.
std::string_view AudioZoneLexer::take(size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    line_ += static_cast<int>(std::count(taken.begin(), taken.end(), '\n'));
    rest_.remove_prefix(taken.size());
    return taken;
}

void AudioZoneLexer::skipBlanksAndComments() {
    while (!rest_.empty()) {
        if (B_IsSpace(rest_[0])) {
            take(1);
        } else if (StartsLineComment(rest_)) {
            take(rest_.find('\n'));
        } else if (rest_.starts_with(kCommentStart)) {
            const size_t end = rest_.find(kCommentEnd, kCommentStart.size());
            if (end == std::string_view::npos) return;
            take(end + kCommentEnd.size());
        } else {
            return;
        }
    }
}

Token AudioZoneLexer::nextToken() {
    skipBlanksAndComments();
    if (rest_.empty()) return {TokenKind::End, "", line_};
    if (rest_.starts_with(kCommentStart)) return {TokenKind::Error, "unterminated block comment", line_};
    switch (rest_[0]) {
        case '{': return {TokenKind::OpenBrace, std::string(take(1)), line_};
        case '}': return {TokenKind::CloseBrace, std::string(take(1)), line_};
        case '"': return readQuotedString();
        default: return readWord();
    }
}

Token AudioZoneLexer::readQuotedString() {
    Token token = {TokenKind::String, "", line_};
    take(1);
    while (!rest_.empty()) {
        const char c = take(1)[0];
        if (c == '"') return token;
        // A backslash before any character but n or t yields that character, so \" puts a quote
        // into the text.
        token.text += c == '\\' && !rest_.empty() ? Unescaped(take(1)[0]) : c;
    }
    return {TokenKind::Error, "unterminated string", token.line};
}

Token AudioZoneLexer::readWord() {
    // The first character needs no test, since nextToken has ruled out all that could end a word.
    size_t length = 1;
    while (!EndsWord(rest_.substr(length))) ++length;
    return {TokenKind::Word, std::string(take(length)), line_};
}

}  // namespace azbc
