/*
 * Turns the text of arena scripts, a run of braced blocks of keys and values, into a table that
 * tells which game types a map is made for. Each block is gathered in an info string, from which
 * three values are copied into a record. Parsing appends to the caller's table and issue list, so
 * several scripts can share both. Lookups then walk the table in load order.
 */
#include "engine/services/rotation/arena_table.h"

#include <algorithm>
#include <optional>

#include "base/math/scalar.h"
#include "base/text/info.h"
#include "base/text/tokens.h"
#include "engine/services/rotation/game_type_words.h"

namespace zarn::server::rotation {
namespace {

/// As Info_SetValueForKey, but a pair that cannot be stored is dropped in silence.
void Rotation_SetArenaKey(std::span<char> info, std::string_view key, std::string_view value) {
    constexpr size_t kSeparatorsPerPair = 2;
    if (!Info_IsValidToken(key) || !Info_IsValidToken(value)) return;
    // The old value goes before the room is measured, so a pair that does not fit leaves the key
    // with no value at all. An invalid token returns earlier and leaves the old value.
    Info_DeleteKey(info.data(), key);
    if (std::string_view(info.data()).size() + key.size() + value.size() + kSeparatorsPerPair >= info.size()) return;
    Info_SetValueForKey(info, key, value);
}

/// Reads the pairs that follow an opening brace. Nothing when the block is never closed.
std::optional<ArenaRecord> ReadBlock(TextCursor& cursor) {
    char info[kMaxInfoString] = "";
    for (std::string key; (key = B_NextTokenAnyLine(cursor)) != "}";) {
        if (key.empty()) return std::nullopt;
        const std::string_view value = B_NextToken(cursor, false);
        Rotation_SetArenaKey(info, key, value.empty() ? "<NULL>" : value);
    }
    return ArenaRecord{std::string(Info_Find(info, "map")), std::string(Info_Find(info, "longname")),
                       std::string(Info_Find(info, "type"))};
}

}  // namespace

ArenaParseResult Rotation_ParseArenaText(const std::string& text, ArenaTable& table, std::vector<ArenaIssue>& issues) {
    TextCursor cursor(text.c_str());
    cursor.wordsBeyondAscii = true;
    ArenaParseResult result;
    // The table may hold at most kMaxArenas records on entry, or this subtraction wraps. With 1020
    // there, four more blocks are read, counting those without a map name, and a fifth opening
    // brace stops the script.
    for (size_t room = kMaxArenas - table.size();; --room) {
        const std::string_view opener = B_NextTokenAnyLine(cursor);
        if (cursor.kind == TokenKind::kEndOfText) return result;
        // A quoted token may have begun some lines back.
        const int line = cursor.line - static_cast<int>(std::ranges::count(opener, '\n'));
        const auto stop = [&](ArenaIssue::Code code) {
            issues.push_back({code, line});
            result.limitReached = code == ArenaIssue::kTableFull;
            return result;
        };
        if (opener != "{") return stop(ArenaIssue::kExpectedBlock);
        if (room == 0) return stop(ArenaIssue::kTableFull);

        std::optional<ArenaRecord> arena = ReadBlock(cursor);
        if (!arena) return stop(ArenaIssue::kUnfinishedBlock);
        if (arena->map.empty()) {
            issues.push_back({ArenaIssue::kNoMapName, line});
        } else {
            table.push_back(std::move(*arena));
            ++result.added;
        }
    }
}

const ArenaRecord* Rotation_FindArena(const ArenaTable& table, std::string_view map) {
    const auto found = std::ranges::find(table, map, &ArenaRecord::map);
    return found == table.end() ? nullptr : &*found;
}

bool Rotation_ArenaHasGameType(const ArenaRecord& arena, int gameType) {
    // The range check comes first because the game type indexes the word table. A type text of
    // "overload" also matches index 11, whose word is "ad".
    return B_InRange(gameType, kGameTypeCount) && arena.type.find(kGameTypeWords[gameType]) != std::string::npos;
}

ArenaSupport Rotation_GetArenaSupport(const ArenaTable& table, std::string_view map, int gameType) {
    const ArenaRecord* arena = Rotation_FindArena(table, map);
    // Kept apart from Unsupported because a map pool accepts a map without a record.
    if (!arena) return ArenaSupport::NoArena;
    return Rotation_ArenaHasGameType(*arena, gameType) ? ArenaSupport::Supported : ArenaSupport::Unsupported;
}

}  // namespace zarn::server::rotation
