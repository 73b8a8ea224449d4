/*
 * Fills a plain record from a block of field names and values in braces, steered by a table of
 * field descriptions. Struct_Read finds each name in the table and steps to the field's offset;
 * ReadElement picks the reader for its kind, ReadArray repeats that for lists, and a nested record
 * goes back into Struct_Read. Numbers are checked against the field's range before Store writes
 * their bytes. A failure ends the whole read and leaves the fields stored so far in the record.
 */
#include "engine/botlib/script/struct_reader.h"

#include <algorithm>
#include <cstring>

#include "abi/bot/weapons.h"
#include "base/math/scalar.h"
#include "base/text/text.h"

namespace {

// The value's type sets how many bytes are written, so callers cast to the width of the field
// first. The result is always true, so that they can return it.
template <typename Value>
bool Store(char* element, Value value) {
    std::memcpy(element, &value, sizeof(value));
    return true;
}

bool OutOfBounds(const FieldSpec& field, double value) {
    return field.bounded && (value < field.minimum || value > field.maximum);
}

bool StoreFraction(SourceRecord& source, const FieldSpec& field, char* element, float value) {
    if (field.kind != FieldKind::kFloat) return Source_Error(source, "unexpected float");
    if (OutOfBounds(field, value)) {
        return Source_Error(source, "float out of range [%f, %f]", field.minimum, field.maximum);
    }
    return Store(element, value);
}

bool StoreWhole(SourceRecord& source, const FieldSpec& field, char* element, long value) {
    if (field.kind == FieldKind::kFloat) {
        if (!OutOfBounds(field, value)) return Store(element, static_cast<float>(value));
        return Source_Error(source, "value %ld out of range [%f, %f]", value, field.minimum, field.maximum);
    }

    const bool character = field.kind == FieldKind::kCharacter;
    const long valueCount = character ? 1L << 8 : 1L << 16;
    // A character takes -128 to 127, or 0 to 255 when unsigned. An integer takes -32768 to 32767,
    // or 0 to 65535, though it fills 32 bits.
    long lowest = field.isUnsigned ? 0 : -valueCount / 2;
    long highest = lowest + valueCount - 1;
    // The field's bounds can narrow this range but not widen it: -1000 to 1000 on a signed
    // character still gives -128 to 127.
    if (field.bounded) {
        lowest = std::max<long>(lowest, B_FloatToInt(field.minimum));
        highest = std::min<long>(highest, B_FloatToInt(field.maximum));
    }
    if (value < lowest || value > highest) {
        return Source_Error(source, "value %ld out of range [%ld, %ld]", value, lowest, highest);
    }
    return character ? Store(element, static_cast<uint8_t>(value)) : Store(element, static_cast<int32_t>(value));
}

bool ReadNumber(SourceRecord& source, const FieldSpec& field, char* element) {
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    // A minus comes as a token of its own, so punctuation here is either that sign or an error.
    const bool negative = token.kind == kScriptPunctuation;
    if (negative) {
        if (field.isUnsigned) return Source_Error(source, "expected unsigned value, found %s", token.Text());
        if (!token.Is(kPunctMinus)) return Source_Error(source, "unexpected punctuation %s", token.Text());
        if (!Source_ExpectAny(source, token)) return false;
    }
    if (token.kind != kScriptNumber) return Source_Error(source, "expected number, found %s", token.Text());
    if (token.IsFloat()) return StoreFraction(source, field, element, negative ? -token.floatValue : token.floatValue);
    // Wrapping keeps the negation of the lowest int from overflowing.
    return StoreWhole(source, field, element, negative ? B_WrappingSub(0, token.intValue) : token.intValue);
}

bool ReadCharacter(SourceRecord& source, const FieldSpec& field, char* element) {
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    if (token.kind != kScriptLiteral) {
        // A number will do as well: 'A' and 65 store the same byte.
        Source_UnreadLastToken(source);
        return ReadNumber(source, field, element);
    }
    const std::string_view text = Lex_StripSingleQuotes(token.text);
    return Store(element, text.empty() ? '\0' : text[0]);
}

bool ReadString(SourceRecord& source, char* element) {
    BotString text;
    if (!Source_ExpectText(source, text)) return false;
    B_CopyPadded({element, kBotConfigTextSize}, text);
    return true;
}

// The step between elements depends on the kind: element 2 of an integer array lies 8 bytes in,
// that of a character array 2.
bool ReadElement(SourceRecord& source, const FieldSpec& field, char* member, size_t index) {
    switch (field.kind) {
        case FieldKind::kCharacter: return ReadCharacter(source, field, member + index);
        case FieldKind::kInteger:
        case FieldKind::kFloat: return ReadNumber(source, field, member + index * sizeof(int32_t));
        case FieldKind::kString: return ReadString(source, member + index * kBotConfigTextSize);
        case FieldKind::kRecord: break;
    }
    if (!field.record) return Source_Error(source, "BUG: no sub structure defined");
    return Struct_Read(source, *field.record, member + index * field.record->size);
}

bool ReadArray(SourceRecord& source, const FieldSpec& field, char* member) {
    if (!Source_ExpectString(source, "{")) return false;
    TokenRecord token;
    // Taking "}" here allows an empty list, and a short one that ends in a comma. With length 3,
    // "{1, 2}" stores two elements and leaves the third as it was.
    for (int i = 0; i < field.arrayLength && !Source_CheckString(source, "}"); ++i) {
        if (!ReadElement(source, field, member, static_cast<size_t>(i))) return false;
        if (!Source_ExpectAny(source, token)) return false;
        if (token.Is(kPunctCloseBrace)) break;
        if (!token.Is(kPunctComma)) return Source_Error(source, "expected a comma, found %s", token.Text());
    }
    return true;
}

}  // namespace

bool Struct_Read(SourceRecord& source, const StructSpec& spec, void* record) {
    if (!Source_ExpectString(source, "{")) return false;
    for (TokenRecord token; Source_ExpectAny(source, token);) {
        if (token.Is(kPunctCloseBrace)) return true;
        // Fields may come in any order. One that is named twice is overwritten, and one that is
        // not named keeps what the caller put there.
        const auto field = std::find_if(spec.fields.begin(), spec.fields.end(),
                                        [&](const FieldSpec& candidate) { return token.Is(candidate.name); });
        if (field == spec.fields.end()) return Source_Error(source, "unknown structure field %s", token.Text());

        char* const member = static_cast<char*>(record) + field->offset;
        if (!(field->arrayLength ? ReadArray(source, *field, member) : ReadElement(source, *field, member, 0))) break;
    }
    return false;
}
