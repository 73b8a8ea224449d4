#pragma once

#include <algorithm>

#include "tools/azbc/messages.h"
#include "tools/azbc/text/lexer.h"
#include "tools/azbc/text/words.h"
#include "tools/azbc/zones/records.h"

// What zone blocks and portal blocks are made of. Every reader fails with the line of the token it met.

namespace azbc {

[[noreturn]] void failAt(const Token& token, std::string_view message);
/// The current token, unless it is a lexical error.
const Token& soundToken(const AudioZoneLexer& lexer);
bool isValue(const Token& token);

/// A word or a quoted string.
Token readValueToken(AudioZoneLexer& lexer, std::string_view description);
void expectOpenBrace(AudioZoneLexer& lexer);
int32_t parseIntegerToken(const Token& token);
float readFloatInRange(AudioZoneLexer& lexer, float minimum, float maximum);
bool readBoolean(AudioZoneLexer& lexer);
Vec3 readVec3(AudioZoneLexer& lexer);
/// Fails unless the token can be a zone's name. `role` says what it is for.
void checkNameLength(const Token& name, std::string_view role);

/// A name of one of the vocabularies.
template <typename Value>
Value readNamed(AudioZoneLexer& lexer, std::string_view description, std::optional<Value> (*lookUp)(std::string_view)) {
    const Token name = readValueToken(lexer, description);
    if (const std::optional<Value> value = lookUp(name.text)) return *value;
    failAt(name, Join("unknown ", description));
}

/// A line of a block: the keywords that may begin it, and how its values are read.
template <typename Record>
struct Property {
    std::array<std::string_view, 6> keywords;
    void (*read)(AudioZoneLexer& lexer, Record& record);
};

template <typename Record>
void readMins(AudioZoneLexer& lexer, Record& record) {
    record.bounds.mins = readVec3(lexer);
    record.hasMins = true;
}

template <typename Record>
void readMaxs(AudioZoneLexer& lexer, Record& record) {
    record.bounds.maxs = readVec3(lexer);
    record.hasMaxs = true;
}

template <typename Record>
void readBounds(AudioZoneLexer& lexer, Record& record) {
    readMins(lexer, record);
    readMaxs(lexer, record);
}

/// Reads a value of 0..1 into one field or several.
template <auto... fields, typename Record>
void readFraction(AudioZoneLexer& lexer, Record& record) {
    const float value = readFloatInRange(lexer, 0, 1);
    ((record.*fields = value), ...);
}

/// Reads a block with its braces. `kind` names it in messages. False when the text ends inside it.
template <typename Record, size_t Count>
bool readBlock(AudioZoneLexer& lexer, std::string_view kind, const Property<Record> (&properties)[Count],
               Record& record) {
    expectOpenBrace(lexer);
    while (lexer.current().kind != TokenKind::CloseBrace) {
        const Token word = soundToken(lexer);
        if (word.kind == TokenKind::End) return false;
        if (word.kind != TokenKind::Word) failAt(word, Join("expected ", kind, " property"));

        const std::string keyword = normalizeKeyword(word.text);
        const auto* property = std::ranges::find_if(properties, [&](const Property<Record>& candidate) {
            return std::ranges::count(candidate.keywords, keyword) != 0;
        });
        if (property == std::end(properties)) failAt(word, Join("unknown ", kind, " property '", word.text, "'"));
        lexer.advance();
        property->read(lexer, record);
    }
    lexer.advance();
    return true;
}

}  // namespace azbc
