#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/json/json_writer.h"
#include "engine/services/rotation/arena_table.h"

namespace zarn::server::rotation {

constexpr size_t kMaxMapPoolEntries = 1024;
constexpr size_t kVoteSlots = 3;

/// One "map|factory" line, as views of the file's text.
struct MapPoolLine {
    std::string_view map;
    std::string_view factory;
    int line;
};

struct MapMetadata {
    std::string name;
    std::string title;
};

struct FactoryMetadata {
    std::string id;
    std::string title;
    GameType baseGameType;
    bool hidden;
};

/// What the pool's lines are checked against.
struct RotationResolver {
    std::optional<MapMetadata> (*map)(std::string_view name);
    std::optional<FactoryMetadata> (*factory)(std::string_view id);
    ArenaSupport (*support)(std::string_view map, GameType type);
};

/// A pairing that the server may play.
struct MapPoolEntry {
    std::string mapName;
    std::string factoryId;
    std::string mapTitle;
    std::string factoryTitle;
    GameType gameType = kGameFreeForAll;
};

struct MapPoolIssue {
    /// Some of the numbers are printed.
    enum Code {
        kNoSeparator = 14,
        kPoolFull = 17,
        kResolverFailed = 18,
        kUnknownMap = 19,
        kUnknownFactory = 20,
        kHiddenFactory = 21,
        kUnsupportedGameType = 25,
    };

    Code code;
    int line;

    bool operator==(const MapPoolIssue&) const = default;
};

struct MapPool {
    std::vector<MapPoolEntry> entries;
    bool limitReached = false;
};

std::vector<MapPoolLine> Rotation_ParseMapPoolText(std::string_view text, std::vector<MapPoolIssue>& issues);
MapPool Rotation_ResolveMapPool(std::span<const MapPoolLine> lines, const RotationResolver& resolver,
                                std::vector<MapPoolIssue>& issues);

/// Different indices of a pool for the vote slots that are not used yet. A small pool is offered in its own order.
std::vector<size_t> Rotation_PickVoteEntries(size_t poolSize, size_t slotsUsed, uint32_t (*randomValue)());

/// The list for the web menus: each map once, with the game types that the pool pairs it with.
JsonWriteResult Rotation_WriteMapListJson(std::span<const MapPoolEntry> pool, size_t capacity);

}  // namespace zarn::server::rotation
