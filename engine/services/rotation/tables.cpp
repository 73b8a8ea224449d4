/*
 * Fills and holds the three tables that decide what a server plays, and hands them out through
 * const accessors. Arenas and factories are built in a local table from several script files and
 * moved into place once all of them are read; the map pool comes from a single file. The pool is
 * checked against the arenas and factories in force at that moment, so it has to be loaded after
 * them. The accessors return references and a span into the globals, so a pointer into a table
 * must not be kept across a load.
 */
#include "engine/services/rotation/tables.h"

#include "base/text/format.h"
#include "base/text/path.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"
#include "engine/common/hooks.h"
#include "engine/common/print.h"
#include "engine/services/rotation/data_files.h"
#include "engine/services/rotation/selection.h"

namespace zarn::server::rotation {
namespace {

// A file must be shorter than its limit.
constexpr int kArenaFileLimit = 0x4000;
constexpr int kFactoryFileLimit = 0x8000;
// The longest pool file that is read has 0x8000 - 1 = 32767 bytes, which is the number that the
// message about a too large file prints.
constexpr int kMapPoolFileLimit = 0x8000;

ArenaTable arenas;
FactoryCatalog factories;
std::vector<MapPoolEntry> mapPool;

// Adds one file to a table that the caller is still building. A file that cannot be read leaves
// the table as it was, so the files after it still count.
void Rotation_LoadArenaFile(ArenaTable& table, const char* path, bool reportMissing) {
    std::string text;
    if (!Rotation_ReadScript(path, kArenaFileLimit, "arena", reportMissing, text)) return;

    std::vector<ArenaIssue> issues;
    const ArenaParseResult result = Rotation_ParseArenaText(text, table, issues);
    for (const ArenaIssue& issue : issues) {
        Com_ConsolePrintf("^3%s:%i: ignored invalid arena metadata (%i)^7\n", path, issue.line, issue.code);
    }
    if (result.limitReached) {
        Com_ConsolePrintf("^3%s reached a retail arena parsing limit; retaining %i valid records\n^7", path,
                          result.added);
    }
}

void Rotation_LoadFactoryFile(FactoryCatalog& catalog, const char* path, bool reportMissing) {
    std::string text;
    if (!Rotation_ReadScript(path, kFactoryFileLimit, "factories", reportMissing, text)) return;

    const FactoryCatalog::LoadResult result = catalog.LoadDocument(text);
    for (const auto& [severity, message] : result.diagnostics) {
        Com_ConsolePrintf("%s%s^7\n", severity == FactoryDiagnostic::Severity::kError ? "^1" : "^3", message.c_str());
    }
    // The total is that of the catalog as filled so far, by this file and those before it, and not
    // this file's own share.
    if (result.ok) {
        Com_ConsolePrintf("loaded factories from %s, total %zu\n", path, catalog.Definitions().size());
    } else {
        Com_ConsolePrintf("^1factories file %s was not a valid JSON document.^7\n", path);
    }
}

// A path that does not fit the buffer counts as a missing map, so that a name cut short is never
// looked up in its place.
bool MapFileExists(std::string_view map) {
    char path[kMaxGamePath];
    if (map.empty() || B_Format(path, "maps/%.*s.bsp", ZARN_VIEW_ARGS(map)) >= std::ssize(path)) return false;
    // The suspension must be undone on every path, so nothing may return between these two calls.
    // No handle is passed, so there is no file to close afterwards.
    FS_SuspendPure();
    const bool exists = FS_FOpenFileRead(path, nullptr) >= 0;
    FS_ResumePure();
    return exists;
}

// The check of the name holds in every case. Only the search for the file is waived while
// com_build or com_buildScript is set, so a pool can then name a map whose bsp is not there.
std::optional<MapMetadata> Rotation_ResolveMap(std::string_view map) {
    if (!IsSafeInCommand(map)) return std::nullopt;
    const bool building = Cvar_IntOf("com_build") || Cvar_IntOf("com_buildScript");
    if (!building && !MapFileExists(map)) return std::nullopt;
    return MapMetadata{std::string(map), MapTitle(map)};
}

// Searches the catalog in force. A hidden factory is still returned, with its flag, so that the
// pool code can tell it from an unknown one.
std::optional<FactoryMetadata> ResolveFactory(std::string_view id) {
    const FactoryDefinition* factory = factories.FindById(id);
    if (!factory) return std::nullopt;
    return FactoryMetadata{factory->id, factory->title, factory->baseGameType, factory->IsHidden()};
}

// The lambda captures nothing, because the arena table is a global: each call reads the table that
// is in force at that time.
RotationResolver BuildRotationResolver() {
    const auto support = [](std::string_view map, GameType type) {
        return Rotation_GetArenaSupport(arenas, map, type);
    };
    return {Rotation_ResolveMap, ResolveFactory, support};
}

void PrintIssue(const MapPoolIssue& issue) {
    switch (issue.code) {
        case MapPoolIssue::kUnknownMap:
            return Com_ConsolePrintf("^1map doesn't exist, skipping line %i\n^7", issue.line);
        case MapPoolIssue::kUnknownFactory:
        case MapPoolIssue::kHiddenFactory:
            return Com_ConsolePrintf("^1invalid factory found in rotation, skipping line %i\n^7", issue.line);
        case MapPoolIssue::kUnsupportedGameType:
            return Com_ConsolePrintf("^1map isn't valid for factory gametype, skipping line %i\n^7", issue.line);
        // The remaining codes share one wording, so the number is printed to tell them apart.
        default:
            return Com_ConsolePrintf("^1map rotation item is invalid, skipping line %i (%i)\n^7", issue.line,
                                     issue.code);
    }
}

std::vector<MapPoolEntry> ReadMapPool(const char* path, std::string_view text) {
    std::vector<MapPoolIssue> issues;
    // Parsing runs first, since its result is an argument of the resolving call. Both get the same
    // list of issues, which is printed once when they are done.
    MapPool pool = Rotation_ResolveMapPool(Rotation_ParseMapPoolText(text, issues), BuildRotationResolver(), issues);
    for (const MapPoolIssue& issue : issues) PrintIssue(issue);
    if (pool.limitReached) {
        Com_ConsolePrintf("^3map pool %s reached a compatibility limit; retaining %zu valid entries\n^7", path,
                          pool.entries.size());
    }
    Com_ConsolePrintf("loaded %zu maps into the map pool\n", pool.entries.size());
    // A member of a local is not moved implicitly on return; without the move the whole vector
    // would be copied.
    return std::move(pool.entries);
}

}  // namespace

const ArenaTable& ActiveArenas() { return arenas; }
const FactoryCatalog& ActiveFactories() { return factories; }
std::span<const MapPoolEntry> ActiveMapPool() { return mapPool; }

// Falls back to the map's own name, both for a map without an arena record and for a record whose
// long name is empty.
std::string MapTitle(std::string_view map) {
    const ArenaRecord* arena = Rotation_FindArena(arenas, map);
    return arena && !arena->longName.empty() ? arena->longName : std::string(map);
}

// Only the main file is reported when missing. The new table replaces the old one even if no file
// could be read, which leaves it empty.
void Rotation_LoadArenas() {
    ArenaTable table;
    Rotation_LoadArenaFile(table, "scripts/arenas.txt", true);
    Rotation_ForEachScriptsFile(".arena", [&](const char* path) { Rotation_LoadArenaFile(table, path, false); });
    arenas = std::move(table);
}

void Rotation_LoadFactories() {
    // This points to the copy that the selection code owns, not into the catalog, so it stays good
    // when the catalog is replaced below.
    const FactoryDefinition* applied = AppliedFactoryDefinition();
    // The index is handed over before any file is read, because the map command recognises the
    // applied factory by its index alone. If index 4 is applied and another factory came to sit at
    // 4, choosing that one would push none of its settings.
    FactoryCatalog catalog = applied ? FactoryCatalog(applied->orderIndex) : FactoryCatalog();
    Rotation_LoadFactoryFile(catalog, "scripts/factories.txt", true);
    for (const char* extension : {".factories", ".factory"}) {
        Rotation_ForEachScriptsFile(extension,
                                    [&](const char* path) { Rotation_LoadFactoryFile(catalog, path, false); });
    }
    // On failure the new catalog is dropped and the old one stays whole, so the client is not told
    // of a change either.
    if (applied && !catalog.RetainActive(*applied)) {
        Com_ConsolePrintf("^1could not retain active factory during reload; keeping the previous registry\n^7");
        return;
    }
    factories = std::move(catalog);
    // Comes after the move, so that whoever reacts by reading the factories finds the new ones.
    Com_Client().FactoriesChanged();
}

void Rotation_LoadMapPool() {
    CvarRecord* const setting = Cvar_Find("sv_mapPoolFile");
    const char* const path = setting && *setting->text ? setting->text : kDefaultMapPoolFile;
    const TextFile file = Rotation_ReadTextFile(path, kMapPoolFileLimit);
    // The old pool goes before the result is looked at, so a missing, too large or unreadable file
    // leaves an empty pool and not the earlier one.
    mapPool.clear();
    Com_Client().MapPoolChanged();

    switch (file.result) {
        case TextFile::Result::kRead: mapPool = ReadMapPool(path, file.text); break;
        case TextFile::Result::kNotFound: Com_ConsolePrintf("^1rotation file not found: %s\n^7", path); break;
        case TextFile::Result::kTooLarge:
            return Com_ConsolePrintf("^1rotations file too large: %s is %i, max allowed is %i^7\n", path, file.length,
                                     kMapPoolFileLimit - 1);
        case TextFile::Result::kUnreadable: return Com_ConsolePrintf("^1could not read rotation file: %s\n^7", path);
    }
    // Reached after a successful read and after a missing file. The other two results return
    // earlier and leave the flag as it was.
    if (setting) setting->modified = false;
}

}  // namespace zarn::server::rotation
