/*
 * Turns tables of keywords into an index and reads brace-enclosed blocks with it.
 * Script_ReadKeywordBlock looks up each token and calls the handler found, which takes that
 * keyword's arguments off the same source, so that the next token is a keyword again. The handler
 * templates are given a pointer to a member, and the ReadValue overloads choose the reader by the
 * member's type.
 */
#pragma once

#include <type_traits>

#include "game/menu/name_hash.h"
#include "game/menu/parse/readers.h"

// What the keyword tables of menus, items and assets are made of.

template <typename Record>
struct Keyword {
    // Must not be empty, since an empty name marks a free bucket in KeywordIndex. It is a view, so
    // the text has to outlive the index, as string literals do.
    std::string_view name;
    /// Reads the keyword's arguments into the record.
    bool (*read)(Record& record, int source);
};

/// Finds the rows of a keyword table by their names, in any case.
template <typename Record>
class KeywordIndex {
public:
    // A row whose bucket is taken moves on to the next free one: if two names hash to 5, the
    // second goes to 6 when that is free. The table must have fewer rows than there are buckets,
    // because both this search and Find stop only at a free one.
    constexpr explicit KeywordIndex(std::span<const Keyword<Record>> keywords) {
        for (const Keyword<Record>& keyword : keywords) {
            uint32_t bucket = Menu_KeywordHash(keyword.name);
            while (!buckets_[bucket].name.empty()) bucket = Next(bucket);
            buckets_[bucket] = keyword;
        }
    }

    const Keyword<Record>* Find(std::string_view name) const {
        // A free bucket ends the search. This works because rows are never removed, so no gap can
        // open between a name's first bucket and its row.
        for (uint32_t bucket = Menu_KeywordHash(name); !buckets_[bucket].name.empty(); bucket = Next(bucket)) {
            if (B_SameTextNoCase(buckets_[bucket].name, name)) return &buckets_[bucket];
        }
        return nullptr;
    }

private:
    static constexpr uint32_t Next(uint32_t bucket) { return (bucket + 1) % kKeywordBuckets; }

    std::array<Keyword<Record>, kKeywordBuckets> buckets_{};
};

/// Reads keywords between two braces. `blockName` is what the messages call the block.
template <typename Record>
bool Script_ReadKeywordBlock(int source, const KeywordIndex<Record>& index, const char* blockName, Record& record) {
    if (!Script_ReadOpeningBrace(source)) return false;
    for (ScriptToken token; Script_NextToken(source, token);) {
        if (Script_IsMark(token, '}')) return true;
        const Keyword<Record>* keyword = index.Find(token.text);
        if (!keyword) {
            // An unknown keyword is reported and the block goes on, but its arguments are not
            // skipped: each is looked up as a keyword in turn. A handler that fails ends the
            // block.
            Script_Error(source, "unknown %s keyword %s", blockName, token.text);
        } else if (!keyword->read(record, source)) {
            Script_Error(source, "couldn't parse %s keyword %s", blockName, token.text);
            return false;
        }
    }
    Script_Error(source, "end of file inside %s\n", blockName);
    return false;
}

/// The handlers that most keywords need.
namespace keyword {

inline bool ReadValue(int source, const char*& text) { return Script_ReadString(source, text); }
inline bool ReadValue(int source, int32_t& number) { return Script_ReadInt(source, number); }
inline bool ReadValue(int source, float& number) { return Script_ReadFloat(source, number); }
inline bool ReadValue(int source, Color& colour) { return Script_ReadVec4(source, colour); }
inline bool ReadValue(int source, MenuRect& rect) { return Script_ReadVec4(source, rect); }
inline bool ReadValue(int source, Vec3& point) {
    return ReadValue(source, point.x) && ReadValue(source, point.y) && ReadValue(source, point.z);
}
template <typename Enum>
requires std::is_enum_v<Enum>
bool ReadValue(int source, Enum& value) {
    // Read as a plain integer first, since the enum may have another underlying type. The number
    // is not checked against the enum's values.
    int32_t number = 0;
    if (!Script_ReadInt(source, number)) return false;
    value = static_cast<Enum>(number);
    return true;
}

/// Reads a value of the member's own type.
template <auto Member>
constexpr auto kValue = [](auto& record, int source) { return ReadValue(source, record.*Member); };

template <auto Member>
constexpr auto kScript = [](auto& record, int source) { return Script_ReadScriptBlock(source, record.*Member); };

template <auto Member>
constexpr auto kShader = [](auto& record, int source) { return Script_ReadShader(source, record.*Member); };

template <auto Member>
constexpr auto kSound = [](auto& record, int source) { return Script_ReadSound(source, record.*Member); };

/// Adds bits to those that the member has.
template <auto Member>
constexpr auto kBits = [](auto& record, int source) {
    // Repeated keywords add up: 1 and then 4 leaves 5.
    int32_t bits = 0;
    if (!Script_ReadInt(source, bits)) return false;
    record.*Member |= static_cast<uint32_t>(bits);
    return true;
};

/// Takes no argument.
template <MenuWindowFlag Flag>
constexpr auto kFlag = [](auto& window, int) {
    window.Set(Flag);
    return true;
};

// Works for each record with a member called fade, which menus and the assets both have.
template <auto Member>
constexpr auto kFade = [](auto& record, int source) { return ReadValue(source, record.fade.*Member); };

/// A 0 does not undo an earlier 1.
constexpr auto kVisible = [](auto& window, int source) {
    int32_t visible = 0;
    if (!Script_ReadInt(source, visible)) return false;
    if (visible) window.Set(kWindowVisible);
    return true;
};

constexpr auto kForeColor = [](auto& window, int source) {
    // Painting a window in the shader style tints its picture only if this flag is set.
    window.Set(kWindowForeColorGiven);
    return Script_ReadVec4(source, window.foreColor);
};

constexpr auto kWidescreen = [](auto& record, int source) {
    constexpr int kModeCount = 4;
    // A mode outside the range fails the keyword and with it the whole block.
    return Script_ReadInt(source, record.widescreen) && B_InRange(record.widescreen, kModeCount);
};

}  // namespace keyword
