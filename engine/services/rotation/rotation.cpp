/*
 * Ties the arena, factory and map-pool tables to the rest of the server: console commands reload
 * them, cvars publish the next map and the vote choices, and two JSON lists feed the web menus.
 * Loading happens on first use through Rotation_EnsureLoaded, which the factory lookup, the lists
 * and startRandomMap call. Before that, Rotation_ReloadAll and Rotation_UpdateNextMap do nothing.
 * The next map, the random start and the vote draws share one random source.
 */
#include "engine/services/rotation/rotation.h"

#include <climits>

#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/rotation/selection.h"
#include "engine/services/rotation/tables.h"

using namespace zarn::server::rotation;

namespace {

/// What startRandomMap falls back on.
constexpr const char* kMapWithoutPool = "brindlemoor";

constexpr CvarSpec kCvars[] = {
    {nullptr, "sv_mapPoolFile", kDefaultMapPoolFile, kCvarArchive,
     "Map-pool file containing retail map|factory rotation entries."},
    {nullptr, "sv_includeCurrentMapInVote", "0", kCvarNotArchived,
     "Include the current map and factory in the three nextmaps vote slots."},
    {nullptr, "sv_serverType", "0", kCvarArchive, "Retail server visibility type: 0 offline, 1 LAN, 2 Internet."},
};

bool loaded = false;

/// Under lockstep both the generator and the clock are pinned, so the choices repeat.
uint32_t Rotation_RandomValue() {
    // The two draws are separate statements so that their order is fixed. Within one expression it
    // would be open, and a pinned generator could then give another value.
    const uint32_t high = BG_Rand15();
    const uint32_t low = BG_Rand15();
    const uint32_t time = Lockstep_IsActive() ? Lockstep_FrameClock() : Com_CurrentTime();
    const uint32_t mixed = (high << 16) ^ low ^ time;
    // A value with the top bit set is negated, as 0xFFFFFFFF becomes 1. 0x80000000 stays as it is,
    // which the unsigned remainder of the callers still handles.
    return static_cast<int32_t>(mixed) < 0 ? -mixed : mixed;
}

MapPoolEntry Rotation_PickRandomStart() {
    const std::span<const MapPoolEntry> pool = ActiveMapPool();
    // The factory id stays empty here, so the command names only the map.
    if (pool.empty()) return {.mapName = kMapWithoutPool, .mapTitle = kMapWithoutPool};
    return pool[Rotation_RandomValue() % pool.size()];
}

std::string MapCommand(const MapPoolEntry& entry) { return "map " + entry.mapName + " " + entry.factoryId; }

// Slot 0 fills map_0, title_0, cfg_0 and gt_0. The gt key carries the factory's title, not a game
// type.
void Rotation_WriteVoteSlot(std::span<char> votes, size_t slot, const MapPoolEntry& entry) {
    Info_SetValueForKey(votes, B_FormatTemp("map_%zu", slot), entry.mapName);
    Info_SetValueForKey(votes, B_FormatTemp("title_%zu", slot), entry.mapTitle);
    Info_SetValueForKey(votes, B_FormatTemp("cfg_%zu", slot), entry.factoryId);
    Info_SetValueForKey(votes, B_FormatTemp("gt_%zu", slot), entry.factoryTitle);
}

/// What is being played, if the vote is to offer it again.
std::optional<MapPoolEntry> CurrentMapForVote() {
    const char* const map = Cvar_TextOf("mapname");
    const FactoryDefinition* factory = AppliedFactoryDefinition();
    if (!Cvar_IntOf("sv_includeCurrentMapInVote") || !factory) return std::nullopt;
    // The current map is offered only if it has an arena record and its name holds nothing that
    // would end or change a command.
    if (!Rotation_FindArena(ActiveArenas(), map) || !IsSafeInCommand(map)) return std::nullopt;
    return MapPoolEntry{map, factory->id, MapTitle(map), factory->title, factory->baseGameType};
}

void UpdateRotationCvars() {
    const std::span<const MapPoolEntry> pool = ActiveMapPool();
    // An empty pool stores a restart, so the fallback map is used only by startRandomMap.
    Cvar_Store("nextmap", pool.empty() ? "map_restart 0" : MapCommand(Rotation_PickRandomStart()).c_str());

    char votes[kMaxInfoString] = "";
    size_t slot = 0;
    if (const std::optional<MapPoolEntry> current = CurrentMapForVote())
        Rotation_WriteVoteSlot(votes, slot++, *current);
    // With the current map in slot 0, at most two pool entries follow, in slots 1 and 2.
    for (const size_t index : Rotation_PickVoteEntries(pool.size(), slot, Rotation_RandomValue)) {
        Rotation_WriteVoteSlot(votes, slot++, pool[index]);
    }
    Cvar_Store("nextmaps", votes);
}

void ReloadArenas_f() {
    Com_ConsolePrintf("reloading arena definitions...\n");
    Rotation_LoadArenas();
}

void ReloadFactories_f() {
    if (const FactoryDefinition* factory = AppliedFactoryDefinition()) {
        Com_ConsolePrintf("not clearing currently loaded factory id %s, continuing\n", factory->id.c_str());
    }
    Rotation_LoadFactories();
}

void ReloadMapPool_f() {
    Com_ConsolePrintf("reloading map pool...\n");
    Rotation_LoadMapPool();
}

void StartRandomMap_f() {
    Rotation_EnsureLoaded();
    Cbuf_AddText((MapCommand(Rotation_PickRandomStart()) + "\n").c_str());
}

constexpr CommandSpec kCommands[] = {
    {"reload_arenas", ReloadArenas_f},
    {"reload_factories", ReloadFactories_f},
    {"reload_mappool", ReloadMapPool_f},
    {"startRandomMap", StartRandomMap_f},
};

/// One of the lists for the web menus.
struct WebList {
    bool CopyTo(char* buffer, int size) const {
        // The buffer must hold at least the empty list and its terminator, three bytes for {}. If
        // the full list does not fit, the empty one is copied and the result is false.
        if (!buffer || size <= std::ssize(empty)) return false;
        Rotation_EnsureLoaded();
        const JsonWriteResult list = write(size - 1);
        B_strncpyz({buffer, static_cast<size_t>(size)}, list.ok ? list.text : empty);
        return list.ok;
    }

    int Size() const {
        Rotation_EnsureLoaded();
        // This cap leaves room for the terminator that is added to the length below, so the sum
        // still fits an int.
        const JsonWriteResult list = write(INT_MAX - 1);
        return list.ok ? static_cast<int>(list.text.size()) + 1 : 0;
    }

    JsonWriteResult (*write)(size_t capacity);
    std::string_view empty;
};

constexpr WebList kFactoryList = {[](size_t capacity) { return ActiveFactories().WriteWebJson(capacity); }, "{}"};
constexpr WebList kMapList = {[](size_t capacity) { return Rotation_WriteMapListJson(ActiveMapPool(), capacity); },
                              "[]"};

}  // namespace

void Rotation_EnsureLoaded() {
    if (loaded) return;
    // Set before the load, because Rotation_ReloadAll returns at once while it is false. It also
    // keeps a nested call from loading again.
    loaded = true;
    Cvar_RegisterAll(kCvars);
    Rotation_ReloadAll();
}

void Rotation_ReloadAll() {
    if (!loaded) return;
    // The pool comes last because its lines are checked against factories and arena records.
    Rotation_LoadArenas();
    Rotation_LoadFactories();
    Rotation_LoadMapPool();
}

void Rotation_UpdateNextMap() {
    if (loaded) UpdateRotationCvars();
}

void Rotation_RegisterCommands() { Cmd_AddCommands(kCommands); }

bool Rotation_FactoryExists(std::string_view id) {
    Rotation_EnsureLoaded();
    return !id.empty() && ActiveFactories().FindById(id);
}

bool Rotation_FactoryListJson(char* buffer, int size) { return kFactoryList.CopyTo(buffer, size); }
int Rotation_FactoryListJsonSize() { return kFactoryList.Size(); }
bool Rotation_MapListJson(char* buffer, int size) { return kMapList.CopyTo(buffer, size); }
int Rotation_MapListJsonSize() { return kMapList.Size(); }
