/*
 * Reads single values from the lexer for the block parsers. Each reader checks the current token,
 * steps past it and converts its text; a token of the wrong kind throws a Failure that names its
 * line. Since the lexer only hands out error tokens, soundToken is where they turn into failures.
 */
#include "tools/azbc/text/values.h"

namespace azbc {
namespace {

float parseFloatToken(const Token& token) {
    if (const std::optional<float> value = parseFloatText(token.text)) return *value;
    failAt(token, "expected floating-point value");
}

}  // namespace

void failAt(const Token& token, std::string_view message) { Fail(message, " at line ", token.line); }

// The reference is to the lexer's own token, which the next advance overwrites.
const Token& soundToken(const AudioZoneLexer& lexer) {
    if (lexer.current().kind == TokenKind::Error) failAt(lexer.current(), lexer.current().text);
    return lexer.current();
}

bool isValue(const Token& token) { return token.kind == TokenKind::Word || token.kind == TokenKind::String; }

Token readValueToken(AudioZoneLexer& lexer, std::string_view description) {
    // Copied, because the token is still needed after the lexer moves on.
    Token token = soundToken(lexer);
    if (!isValue(token)) failAt(token, Join("expected ", description));
    lexer.advance();
    return token;
}

void expectOpenBrace(AudioZoneLexer& lexer) {
    if (soundToken(lexer).kind != TokenKind::OpenBrace) failAt(lexer.current(), "expected '{'");
    lexer.advance();
}

int32_t parseIntegerToken(const Token& token) {
    if (const std::optional<int32_t> value = parseIntegerText(token.text)) return *value;
    failAt(token, "expected integer value");
}

float readFloatInRange(AudioZoneLexer& lexer, float minimum, float maximum) {
    const Token token = readValueToken(lexer, "floating-point value");
    const float value = parseFloatToken(token);
    // Both ends are allowed: in 0..1, exactly 1 passes.
    if (value < minimum || value > maximum) {
        Fail("value at line ", token.line, " is outside allowed range ", minimum, "..", maximum);
    }
    return value;
}

bool readBoolean(AudioZoneLexer& lexer) {
    const Token token = readValueToken(lexer, "boolean value");
    if (const std::optional<bool> value = lookupBoolean(token.text)) return *value;
    failAt(token, "expected boolean value");
}

Vec3 readVec3(AudioZoneLexer& lexer) {
    const auto read = [&](std::string_view description) { return parseFloatToken(readValueToken(lexer, description)); };
    // Braces guarantee evaluation from left to right, so the tokens are read as x, y, z; function
    // arguments would not promise that.
    return {read("x value"), read("y value"), read("z value")};
}

void checkNameLength(const Token& name, std::string_view role) {
    // Counts bytes, not characters, so an accented letter in UTF-8 uses up more than one.
    if (name.text.empty() || name.text.size() > kMaxAudioZoneName) {
        Fail(role, " at line ", name.line, " must be 1..", kMaxAudioZoneName, " bytes");
    }
}

}  // namespace azbc
