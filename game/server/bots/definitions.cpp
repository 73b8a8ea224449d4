/*
 * Loads the definitions of bots and arenas and keeps each as an info string in the module's pool.
 * For each kind a main file is read first, then the files in the scripts folder with the kind's
 * extension, all through one parser that hands its blocks to DefinitionBlocks. The lists hold only
 * pointers into the pool. Arenas get their index as a key once the whole list is there, which is
 * why each copy is made with spare room.
 */
#include "game/server/bots/definitions.h"

#include <cstring>

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/bots/bots.h"
#include "game/server/clients/player_name.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/game_file.h"
#include "game/server/module/memory_pool.h"
#include "game/server/module/print.h"
#include "game/shared/info_blocks.h"

namespace {

// Tied to kRoomForNumber: the last index is 1023, so the added key takes at most 9 characters,
// plus 1 for the end. A limit above 10000 would need more room.
constexpr size_t kMostDefinitions = 1024;
constexpr size_t kMaxDefinitionFile = 65536;
/// Each definition has room for its index as one more key.
constexpr size_t kRoomForNumber = sizeof "\\num\\1023";

using DefinitionList = FixedVector<char*, kMostDefinitions>;

/// Where one kind of definition comes from.
struct DefinitionSource {
    const char* cvarName;
    CvarFlags cvarFlags;
    const char* defaultFile;
    const char* extension;
    // Ends the message about a file that is too large; only the bots' message closes its line.
    const char* tooLargeLineEnd;
};

constexpr DefinitionSource kBotFiles = {"g_botsFile", kCvarArchive | kCvarLatched, "scripts/bots.txt", ".bot", "\n"};
constexpr DefinitionSource kArenaFiles = {"g_arenasFile", kCvarWriteProtected | kCvarReadOnly, "scripts/arenas.txt",
                                          ".arena", ""};

DefinitionList botDefinitions;
DefinitionList arenaDefinitions;

/// Keeps each block in the module's pool, with room for one more key.
class DefinitionBlocks final : public InfoBlockList {
public:
    explicit DefinitionBlocks(DefinitionList& list) : list_(list) {}
    [[nodiscard]] bool Full() const override { return list_.full(); }
    // The text is copied with its spare room: an info string of 40 characters gets 40 + 10 = 50
    // bytes. There is no test for a full list here, so Full has to be asked first.
    void Keep(const char* info) override {
        const size_t size = std::strlen(info) + kRoomForNumber;
        const std::span copy(static_cast<char*>(G_Alloc(size)), size);
        B_strncpyz(copy, info);
        list_.push_back(copy.data());
    }
    void Print(const char* text) override { G_ConsolePrintf("%s", text); }

private:
    DefinitionList& list_;
};

void LoadFile(const char* path, const DefinitionSource& source, DefinitionList& list) {
    GameFile file(path, kFileRead);
    if (!file.IsOpen()) return G_ConsolePrintf("^1file not found: %s\n", path);
    // A file of exactly 65536 bytes is refused too, which leaves at least one byte for the end of
    // the text.
    if (file.Length() >= kMaxDefinitionFile) {
        return G_ConsolePrintf("^1file too large: %s is %i, max allowed is %i%s", path, static_cast<int>(file.Length()),
                               static_cast<int>(kMaxDefinitionFile), source.tooLargeLineEnd);
    }
    // Shared by all loads and overwritten by the next file, so nothing may keep a pointer into it;
    // Keep makes its own copies.
    static char text[kMaxDefinitionFile];
    file.ReadText(text);
    DefinitionBlocks blocks(list);
    BG_ReadInfoBlocks(text, blocks);
}

// The order of loading matters: a search by name takes the first match, so a bot in the main file
// comes before one of the same name in a ".bot" file.
void LoadList(const DefinitionSource& source, DefinitionList& list) {
    list.clear();
    ModuleCvarHandle mainFile{};
    G_SysCvarBind(&mainFile, source.cvarName, "", static_cast<int>(source.cvarFlags));
    LoadFile(mainFile.text[0] != '\0' ? mainFile.text : source.defaultFile, source, list);

    char listing[kMaxStringChars] = "";
    const int count = G_SysFileListDir("scripts", source.extension, listing, sizeof listing);
    // The names lie one after another, each closed by a zero byte. The view is given its full
    // size, since one made from the bare pointer would end after the first name.
    std::string_view names(listing, sizeof listing);
    for (int i = 0; i < count; ++i) {
        const std::string_view name = B_TakeUntil(names, '\0');
        char path[kMaxStringChars];
        B_Format(path, "scripts/%.*s", ZARN_VIEW_ARGS(name));
        LoadFile(path, source, list);
    }
}

void NumberArenas() {
    int number = 0;
    for (char* arena : arenaDefinitions) {
        // The size is worked out again from the text and equals what Keep allocated, but only
        // while the key is not yet there. So this runs once per load: a second pass would measure
        // the longer text and claim room beyond the block.
        Info_SetValueForKey({arena, std::strlen(arena) + kRoomForNumber}, "num", B_FormatTemp("%i", number++));
    }
}

}  // namespace

bool G_BotsEnabled() { return G_SysCvarIntValue("bot_enable") != 0; }

std::span<char* const> G_BotDefinitions() { return botDefinitions; }

const char* G_DefinitionValue(const char* definition, const char* key, const char* fallback) {
    const char* value = Info_ValueForKey(definition, key);
    return value[0] != '\0' ? value : fallback;
}

// With bots disabled the arenas are still read and the roster is still reset, since both are
// needed for any level.
void G_LoadDefinitionLists() {
    if (G_BotsEnabled()) {
        LoadList(kBotFiles, botDefinitions);
        G_ConsolePrintf("%i bots parsed\n", static_cast<int>(botDefinitions.size()));
    }
    LoadList(kArenaFiles, arenaDefinitions);
    G_ConsolePrintf("%i arenas parsed\n", static_cast<int>(arenaDefinitions.size()));
    NumberArenas();
    G_ResetBotRoster();
}

void G_BotListCommand() {
    G_ConsolePrintf("^1name             model            aifile              funname\n");
    for (const char* definition : botDefinitions) {
        // Each value gets a print of its own, so it is used before the next lookup.
        G_ConsolePrintf("%-16.39s ", G_DefinitionValue(definition, "name", kUnnamedPlayer));
        G_ConsolePrintf("%-16.63s ", G_DefinitionValue(definition, "model", kDefaultBotModel));
        G_ConsolePrintf("%-20.63s ", G_DefinitionValue(definition, "aifile", "bots/default_c.c"));
        G_ConsolePrintf("%-20.39s\n", Info_ValueForKey(definition, "funname"));
    }
}
