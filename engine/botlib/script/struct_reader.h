#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "engine/botlib/script/source.h"

// Fills a record from a block of the form { field value  field {value, value} }.

enum class FieldKind {
    kCharacter,  ///< One byte: a literal or a number.
    kInteger,    ///< 32 bits wide, with the range of 16.
    kFloat,
    kString,  ///< kBotConfigTextSize characters.
    kRecord,
};

struct StructSpec;

struct FieldSpec {
    std::string_view name;
    size_t offset;
    FieldKind kind;
    int arrayLength = 0;  ///< 0 for a single value, which has no braces.
    bool isUnsigned = false;
    bool bounded = false;
    float minimum = 0;
    float maximum = 0;
    const StructSpec* record = nullptr;
};

struct StructSpec {
    size_t size;
    std::span<const FieldSpec> fields;
};

/// The FieldSpec of a member that has the same name in the file.
#define BOT_FIELD(Record, member, kind) \
    FieldSpec { #member, offsetof(Record, member), FieldKind::kind }
#define BOT_VECTOR_FIELD(Record, member) \
    FieldSpec { #member, offsetof(Record, member), FieldKind::kFloat, 3 }

/// Fields that the block does not name stay as they are. After an error the record may be partly filled.
bool Struct_Read(SourceRecord& source, const StructSpec& spec, void* record);
