#pragma once

#include <string>
#include <string_view>

namespace azbc {

enum class TokenKind { End, Error, Word, String, OpenBrace, CloseBrace };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  ///< Of an Error token, the message.
    int line = 1;
};

/// Cuts a zone source into tokens, with one token of look-ahead. The source must outlive the lexer.
class AudioZoneLexer {
public:
    explicit AudioZoneLexer(std::string_view source) : rest_(source) { advance(); }

    const Token& current() const { return current_; }
    void advance() { current_ = nextToken(); }

private:
    Token nextToken();
    /// Stops at the start of a block comment that never ends.
    void skipBlanksAndComments();
    Token readQuotedString();
    Token readWord();
    std::string_view take(size_t count);

    std::string_view rest_;
    int line_ = 1;
    Token current_;
};

}  // namespace azbc
