#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "abi/game/game_type.h"

namespace zarn::server::rotation {

/// What the server keeps of one block of an arena script.
struct ArenaRecord {
    std::string map;
    std::string longName;  ///< What players read; may be empty.
    std::string type;      ///< Holds the words of the game types that the map is made for.
};

/// In load order.
using ArenaTable = std::vector<ArenaRecord>;
constexpr size_t kMaxArenas = 1024;

enum class ArenaSupport { NoArena, Supported, Unsupported };

struct ArenaIssue {
    /// The numbers are printed.
    enum Code { kExpectedBlock = 4, kUnfinishedBlock = 7, kTableFull = 9, kNoMapName = 10 };

    Code code;
    int line;

    bool operator==(const ArenaIssue&) const = default;
};

struct ArenaParseResult {
    int added = 0;
    bool limitReached = false;
};

/// Appends a script's records. Any issue but a missing map name ends the script.
ArenaParseResult Rotation_ParseArenaText(const std::string& text, ArenaTable& table, std::vector<ArenaIssue>& issues);

/// The first record with exactly this map name, or null.
const ArenaRecord* Rotation_FindArena(const ArenaTable& table, std::string_view map);
/// The word may stand anywhere in the type text, even inside another word.
bool Rotation_ArenaHasGameType(const ArenaRecord& arena, int gameType);
ArenaSupport Rotation_GetArenaSupport(const ArenaTable& table, std::string_view map, int gameType);

}  // namespace zarn::server::rotation
