/*
 * Turns map-pool text into the pairings that the server may play, draws from them for votes and
 * lists them by map as JSON. Parsing only splits lines; resolving then checks each against
 * callbacks for factories, maps and arena support. Parsed lines are views, so the text must stay
 * alive until they are resolved. A faulty line is reported with its number and skipped, but a full
 * pool or a lack of memory ends the resolving.
 */
#include "engine/services/rotation/map_pool.h"

#include <algorithm>
#include <array>
#include <new>

#include "base/text/text.h"

namespace zarn::server::rotation {
namespace {

constexpr size_t kMaxEntryText = 1023;
/// How often a draw may repeat, for each entry of the pool, before the generator is given up on.
constexpr size_t kRepeatsPerEntry = 4096;

struct MapListItem {
    std::string_view name;
    std::string_view title;
    std::array<bool, kGameTypeCount> gameTypes{};
};

std::string Bounded(const std::string& text) { return std::string(B_FieldText(text).substr(0, kMaxEntryText)); }

/// Appends the line's entry, or says what is wrong with it.
std::optional<MapPoolIssue::Code> ResolveLine(const MapPoolLine& line, const RotationResolver& resolver,
                                              std::vector<MapPoolEntry>& entries) try {
    // Tested before the line itself, so a line that comes after the 1024th entry reports a full
    // pool even if its names are unknown.
    if (entries.size() >= kMaxMapPoolEntries) return MapPoolIssue::kPoolFull;
    const std::optional<FactoryMetadata> factory = resolver.factory(line.factory);
    if (!factory) return MapPoolIssue::kUnknownFactory;
    if (factory->hidden) return MapPoolIssue::kHiddenFactory;
    const std::optional<MapMetadata> map = resolver.map(line.map);
    if (!map) return MapPoolIssue::kUnknownMap;
    // A map without an arena record passes; only a record that leaves out the game type refuses
    // the pairing.
    if (resolver.support(line.map, factory->baseGameType) == ArenaSupport::Unsupported) {
        return MapPoolIssue::kUnsupportedGameType;
    }
    entries.push_back({Bounded(map->name), Bounded(factory->id), Bounded(map->title), Bounded(factory->title),
                       factory->baseGameType});
    return std::nullopt;
} catch (const std::bad_alloc&) {
    // Running out of memory also drops the entries gathered so far, so the caller gets an empty
    // pool with limitReached set.
    entries.clear();
    return MapPoolIssue::kResolverFailed;
}

// At least one index must still be free, or the search at the end never stops. A pool of 5 allows
// 20480 draws; if all of them repeat 0 and 2, which are taken, the result is 1.
size_t DrawNewIndex(size_t poolSize, std::span<const size_t> taken, uint32_t (*randomValue)()) {
    const auto isNew = [&](size_t index) { return std::ranges::find(taken, index) == taken.end(); };
    for (size_t repeats = 0; repeats < poolSize * kRepeatsPerEntry; ++repeats) {
        if (const size_t index = randomValue() % poolSize; isNew(index)) return index;
    }
    size_t lowest = 0;
    while (!isNew(lowest)) ++lowest;
    return lowest;
}

std::vector<MapListItem> GroupByMap(std::span<const MapPoolEntry> pool) {
    std::vector<MapListItem> items;
    for (const MapPoolEntry& entry : pool) {
        // Names are compared without case, and the first spelling and title win. "Foo" with duel
        // and "foo" with ca give one item "Foo" with flags 1 and 4 set. The items are views of the
        // pool's strings.
        auto item = std::ranges::find_if(
            items, [&](const MapListItem& made) { return B_SameTextNoCase(made.name, entry.mapName); });
        if (item == items.end()) {
            item = items.insert(item, {entry.mapName, entry.mapTitle.empty() ? entry.mapName : entry.mapTitle});
        }
        item->gameTypes[entry.gameType] = true;
    }
    return items;
}

void WriteItem(BoundedJsonWriter& json, const MapListItem& item) {
    json.AppendSeparator();
    json.Append("{");
    json.AppendMember("id", item.name);
    json.AppendMember("sysname", item.name);
    json.AppendMember("name", item.title);
    json.AppendName("gametypes");
    json.Append("[");
    for (const bool offered : item.gameTypes) {
        json.AppendSeparator();
        json.Append(offered ? "true" : "false");
    }
    json.Append("]}");
}

}  // namespace

std::vector<MapPoolLine> Rotation_ParseMapPoolText(std::string_view text, std::vector<MapPoolIssue>& issues) {
    std::vector<MapPoolLine> lines;
    text = B_FieldText(text);
    for (int number = 1; !text.empty(); ++number) {
        std::string_view line = B_TakeUntil(text, '\n');
        line = line.substr(0, line.find('\r'));
        if (line.empty() || line.starts_with('#')) continue;
        // The first bar splits the line, so a|b|c gives map a and factory b|c.
        if (const size_t bar = line.find('|'); bar == std::string_view::npos) {
            issues.push_back({MapPoolIssue::kNoSeparator, number});
        } else {
            lines.push_back({line.substr(0, bar), line.substr(bar + 1), number});
        }
    }
    return lines;
}

MapPool Rotation_ResolveMapPool(std::span<const MapPoolLine> lines, const RotationResolver& resolver,
                                std::vector<MapPoolIssue>& issues) {
    MapPool pool;
    for (const MapPoolLine& line : lines) {
        const std::optional<MapPoolIssue::Code> issue = ResolveLine(line, resolver, pool.entries);
        if (issue) issues.push_back({*issue, line.line});
        pool.limitReached = issue == MapPoolIssue::kPoolFull || issue == MapPoolIssue::kResolverFailed;
        if (pool.limitReached) break;
    }
    return pool;
}

std::vector<size_t> Rotation_PickVoteEntries(size_t poolSize, size_t slotsUsed, uint32_t (*randomValue)()) {
    std::vector<size_t> taken;
    while (slotsUsed + taken.size() < kVoteSlots && taken.size() < poolSize) {
        // A pool of five with one slot used gives two random indices; a pool of two gives 0 and 1
        // in order.
        taken.push_back(poolSize > kVoteSlots ? DrawNewIndex(poolSize, taken, randomValue) : taken.size());
    }
    return taken;
}

JsonWriteResult Rotation_WriteMapListJson(std::span<const MapPoolEntry> pool, size_t capacity) {
    BoundedJsonWriter json(capacity);
    json.Append("[");
    for (const MapListItem& item : GroupByMap(pool)) WriteItem(json, item);
    json.Append("]");
    // An overflow discards the partial list and leaves an empty one as the text.
    if (json.Overflowed()) return {false, "[]"};
    return {true, json.Text()};
}

}  // namespace zarn::server::rotation
