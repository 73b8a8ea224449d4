/*
 * Builds the ordered search path from the home, base and Steam folders, and rebuilds it when the
 * game directory or the checksum feed changes. Startup registers the path cvars, loads the pak
 * cache and mounts. A mount clears the list and appends the mod's directories, then the base
 * game's, then the workshop folders, and what is pushed earlier takes precedence. The shared `fs`
 * record keeps the name of what is mounted, which can lag behind "fs_game" until the next mount;
 * the restart functions compare the two to decide whether configuration and client have to follow.
 */
#include "engine/common/files/filesystem.h"

#include <algorithm>
#include <cstring>

#include "abi/common/version.h"
#include "base/text/text.h"
#include "engine/common/console/config.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/pak/pak_cache.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/pure.h"
#include "engine/common/files/search_path.h"
#include "engine/common/hooks.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

constexpr char kPakCacheName[] = "pk3cache.dat";
/// Of the archives that are found only to be refused with a reason.
constexpr char kFlatArchiveExtension[] = ".pak";
constexpr CvarFlags kPathFlags = kCvarWriteProtected | kCvarProtected | kCvarNotArchived;

struct FileSystem {
    bool started;
    CvarRecord* homePath;
    CvarRecord* basePath;
    CvarRecord* steamPath;
    CvarRecord* baseGame;
    CvarRecord* game;
    // A copy taken when mounting, so that a later change of "fs_game" can be told from it.
    std::string mountedGame;
    // Kept so that a restart with the same feed can be skipped or repeated.
    int checksumFeed;
    PakCache cache;
} fs;

// The order matters: the default of the home path is read from `fs.basePath`, so the base path has
// to be registered first.
void RegisterCvars() {
    const char* programFolder = Sys_ExecutableDirectory();
    const CvarRange directoryName{kValidatePath};
    Cvar_Register({nullptr, "fs_apppath", programFolder, kPathFlags | kCvarReadOnly, "The folder of the program."});
    Cvar_Register({&fs.basePath, "fs_basepath", programFolder, kPathFlags, "The folder that holds the game's data."});
    Cvar_Register({&fs.steamPath, "fs_steampath", Sys_FindRetailGameDirectory(), kPathFlags,
                   "The retail game's folder, whose data is searched last."});
    const char* userFolder = Sys_SteamUserHomePath(fs.basePath->text);
    Cvar_Register({&fs.homePath, "fs_homepath", *userFolder ? userFolder : fs.basePath->text, kPathFlags,
                   "The folder that settings, demos and downloads are written to."});
    Cvar_Register(
        {&fs.baseGame, "fs_basegame", kBaseGameDir, kPathFlags, "The directory of the base game.", directoryName});
    Cvar_Register({&fs.game, "fs_game", "", kCvarSystemInfo | kCvarNotArchived | kCvarKeptOnRestart,
                   "The directory of a mod, searched before the base game's.", directoryName});
    // Paths are built from these two, so an empty value gives way to the default.
    if (!*fs.homePath->text) Cvar_ForceDefault(fs.homePath->name);
    if (!*fs.baseGame->text) Cvar_ForceDefault(fs.baseGame->name);
}

const char* WantedGameDir() { return *fs.game->text ? fs.game->text : FS_BaseGameDir(); }

/// Loose files win over paks, and of two paks the one whose name sorts later.
void MountDirectory(const SearchPathNode& loose, const std::string& gameDir) {
    FS_SearchPath().push_back(loose);
    const char* directory = loose.directory.c_str();
    const std::vector<std::string> names = Sys_ListDirectory(directory, kPakExtension, nullptr, 0);
    const std::vector<std::string> marks = Sys_ListDirectory(directory, kDownloadMarkExtension, nullptr, 0);

    // Walks the names backwards, because nodes pushed first are searched first: of a.pk3 and
    // b.pk3, b is mounted ahead of a.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        SearchPathNode node = loose;
        node.pak = fs.cache.Get(FS_JoinPath(directory, *name));
        // A pak that cannot be used is passed over, and the others are still mounted.
        if (!node.pak) continue;
        node.name = gameDir + '/' + name->substr(0, name->size() - std::strlen(kPakExtension));
        node.checksum = node.pak->Checksum();
        // The mark is a file named after the whole pak name with the mark extension added. Or-ing
        // keeps the flag that a workshop folder already brings along.
        node.foreign |= std::find(marks.begin(), marks.end(), *name + kDownloadMarkExtension) != marks.end();
        FS_SearchPath().push_back(std::move(node));
    }
    for (const std::string& name : Sys_ListDirectory(directory, kFlatArchiveExtension, nullptr, 0)) {
        Com_ConsolePrintf("^3WARNING: %s is ignored: PACK archives are not supported\n", name.c_str());
    }
}

void MountGame(const std::string& gameDir, bool isMod) {
    for (const std::string& root : FS_Roots()) {
        MountDirectory({.directory = FS_JoinExistingPath(root, gameDir), .inMod = isMod}, gameDir);
    }
}

std::string PakCachePath() { return FS_JoinPath(FS_HomePath(), kPakCacheName); }

void LoadPakCache() {
    const std::unique_ptr<ByteSource> file = FS_OpenDiskFile(PakCachePath().c_str());
    std::vector<uint8_t> bytes(file ? file->Size() : 0);
    // A cache file that is missing or cannot be read whole is ignored, and the mount starts from
    // an empty cache.
    if (file && file->ReadAt(0, bytes)) fs.cache.Parse(bytes);
}

void PrintSummary() {
    // A name that is in two paks counts twice here, since the entries are summed per pak.
    size_t paks = 0;
    size_t files = 0;
    for (const SearchPathNode& node : FS_SearchPath()) {
        paks += node.pak != nullptr;
        files += node.pak ? node.pak->entries.size() : 0;
    }
    Com_ConsolePrintf("Mounted %s: %zu files in %zu paks\n", FS_ActiveGameDir(), files, paks);
}

/// Workshop items come last, so that they add to the game and cannot replace any of it.
void Mount() {
    FS_SearchPath().clear();
    fs.mountedGame = WantedGameDir();
    fs.game->modified = false;

    // Skipped when "fs_game" is empty or names the base game, so that the same directories are not
    // mounted twice.
    if (FS_PathsDiffer(fs.mountedGame, FS_BaseGameDir())) MountGame(fs.mountedGame, true);
    MountGame(FS_BaseGameDir(), false);
    for (const auto& [item, folder] : FS_WorkshopFolders()) {
        MountDirectory({.directory = folder, .foreign = true, .workshopItem = item}, FS_BaseGameDir());
    }
    // The file is written only when the cache changed. A failure costs no more than a developer
    // message, since the mount is already complete.
    if (fs.cache.TakeChanged() && !FS_ReplaceSystemFile(PakCachePath(), fs.cache.Serialize())) {
        Com_DeveloperPrintf("Couldn't write %s\n", kPakCacheName);
    }
    fs.started = true;
    PrintSummary();
}

bool GameDirChanges() { return FS_PathsDiffer(WantedGameDir(), fs.mountedGame); }

}  // namespace

void FS_Startup() {
    RegisterCvars();
    FS_AddCommands();
    LoadPakCache();
    Mount();
}

// The record is cleared last, which also drops the cvar pointers; from then on the path getters
// give their fallbacks.
void FS_Shutdown() {
    FS_CloseAllHandles();
    FS_SearchPath().clear();
    FS_SetPureList("", "");
    FS_SetReferencedList("", "");
    FS_ForgetWorkshopFolders();
    fs = {};
}

bool FS_IsStarted() { return fs.started; }

void FS_Reinitialize(int checksumFeed) {
    // Has to be asked before Mount, which makes the mounted name equal to the wanted one and so
    // hides the change.
    const bool newGame = GameDirChanges();
    // Saved while the old directory still counts as the active one.
    if (newGame) Com_SaveConfigIfChanged();
    fs.checksumFeed = checksumFeed;
    Mount();
    if (newGame) Com_ExecuteConfigChain();
    Com_Server().FileSystemRestarted();
}

void FS_RestartSameFeed() { FS_Reinitialize(fs.checksumFeed); }

bool FS_RestartIfNeeded(int checksumFeed, bool restartClient) {
    const bool newGame = GameDirChanges();
    fs.game->modified = false;
    // With the same directory, a feed that goes from 5 to 7 still remounts, but the function then
    // returns false; with feed 5 again nothing is done.
    if (!newGame && checksumFeed == fs.checksumFeed) return false;

    if (newGame && restartClient) Com_Client().ShutdownSubsystems();
    FS_Reinitialize(checksumFeed);
    if (newGame && restartClient) Com_Client().RestartSubsystems();
    return newGame;
}

const char* FS_BaseGameDir() { return fs.baseGame ? fs.baseGame->text : kBaseGameDir; }

const char* FS_ActiveGameDir() { return fs.mountedGame.empty() ? FS_BaseGameDir() : fs.mountedGame.c_str(); }

const char* FS_HomePath() { return fs.homePath ? fs.homePath->text : Sys_ExecutableDirectory(); }

int FS_ChecksumFeed() { return fs.checksumFeed; }

// The order, home before base before Steam, is also the order of precedence within a game
// directory. Equal folders are listed once: when the home path falls back to the base path, only
// one of them is mounted.
std::vector<std::string> FS_Roots() {
    std::vector<std::string> roots;
    for (const CvarRecord* path : {fs.homePath, fs.basePath, fs.steamPath}) {
        const auto same = [&](const std::string& root) {
            return kSystem.pathsIgnoreCase ? !FS_PathsDiffer(root, path->text) : root == path->text;
        };
        // The null check comes first because `same` reads through `path`, which is null until the
        // cvars are registered.
        if (path && *path->text && std::none_of(roots.begin(), roots.end(), same)) roots.emplace_back(path->text);
    }
    return roots;
}
