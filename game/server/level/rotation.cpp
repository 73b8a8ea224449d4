/*
 * Picks the next map from the rotation file and queues the console command that loads it. The file
 * is parsed afresh for each change of map: one pass counts the maps, remembers the wanted one and
 * assigns the cvars that go with it, so merely constructing a RotationReader changes settings. The
 * index cvar carries the place in the list from one level to the next. The map change is only
 * appended to the engine's commands, and level.restarted marks the current level as finished.
 */
#include "game/server/level/rotation.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/level/level.h"
#include "game/server/module/game_file.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

// A rotation file lists maps. "$cvar = value" applies for every map, or inside "{ }" for the map before the block.

namespace {

// Includes the terminator: 4095 characters are the most that raise no warning.
constexpr size_t kMaxRotationFile = 4096;
constexpr size_t kMaxMapName = 256;
/// The header of a map file alone is this long.
constexpr size_t kShortestMapFile = 144;
/// Beyond this level time a map is loaded afresh, because a restart does not reset the clock.
constexpr int kLongestRestartableTime = 12 * 60 * 60 * 1000;
/// These engines do not restart cleanly.
constexpr std::string_view kLegacyVersions[] = {"B3 1.7 ", "B3 1.7b ", "B3 1.7c "};

/// One pass over the file, which applies the settings that go with one map.
class RotationReader {
public:
    // The whole pass runs here. An empty token ends it only at the end of the text, so an empty
    // quoted string in the middle does not cut the file short.
    RotationReader(const char* text, const char* fileName, int wantedIndex)
        : cursor_(text, fileName), wantedIndex_(wantedIndex) {
        while (*NextToken() != '\0' || !cursor_.AtEnd()) ReadStatement();
    }

    int MapCount() const { return mapCount_; }
    /// Empty when the file has no map at the index.
    const char* ChosenMap() const { return chosenMap_; }

private:
    const char* NextToken() { return B_NextTokenWithSeparators(cursor_, true, ";={}"); }

    void ReadStatement() {
        const std::string_view token = cursor_.token;
        // Returns before justReadMap_ is cleared, so a ';' may stand between a map and its block.
        if (token.empty() || token == ";") return;
        const bool afterMap = justReadMap_;
        // Any other statement breaks the link between a map and a block that follows.
        justReadMap_ = false;
        if (token == "{") {
            OpenBlock(afterMap);
        } else if (token == "}") {
            if (!inBlock_) B_ParseWarning(cursor_, "^3unexpected '}'");
            inBlock_ = false;
        } else if (token.starts_with('$')) {
            ReadSetting();
        } else {
            ReadMap();
        }
    }

    // A nested '{' is warned about and otherwise ignored, so the first '}' closes the outer block.
    // A block that follows no map is still entered, but its settings are read and dropped.
    void OpenBlock(bool afterMap) {
        if (inBlock_ || !afterMap) B_ParseWarning(cursor_, "^3unexpected '{'");
        if (inBlock_) return;
        inBlock_ = true;
        // With index 2 wanted, the block after the second map applies, and those after the first
        // and third do not.
        blockApplies_ = afterMap && mapCount_ == wantedIndex_;
    }

    void ReadSetting() {
        // A copy, because reading the next token overwrites the cursor's.
        char name[kMaxTokenChars];
        B_strncpyz(name, cursor_.token);
        if (!B_SameText(NextToken(), "=")) {
            B_ParseWarning(cursor_, "^3missing '=' after '%s'", name);
        } else if (const char* value = NextToken(); !inBlock_ || blockApplies_) {
            // The value is consumed even when the block does not apply, so that it is not taken
            // for a map name. The `+ 1` drops the '$'.
            G_SysCvarAssign(name + 1, value);
        }
        B_SkipPastSeparator(cursor_, "\n;={}");
    }

    // Missing maps are not counted: in a list of a, a missing map and b, index 2 is b. Such a map
    // also leaves justReadMap_ false, so a block after it does not apply.
    void ReadMap() {
        if (!G_MapFileExists(cursor_.token)) {
            B_ParseWarning(cursor_, "^3map '%s' doesn't exists", cursor_.token);
            B_SkipRestOfLine(cursor_);
            return;
        }
        justReadMap_ = true;
        if (++mapCount_ == wantedIndex_) B_strncpyz(chosenMap_, cursor_.token);
    }

    TextCursor cursor_;
    int wantedIndex_;
    int mapCount_ = 0;
    bool justReadMap_ = false;
    bool inBlock_ = false;
    bool blockApplies_ = false;
    char chosenMap_[kMaxMapName] = "";
};

bool ReadRotationFile(const char* fileName, std::span<char> text) {
    GameFile file(fileName, kFileRead);
    if (!file.IsOpen()) {
        G_ConsolePrintf("^3%s: map rotation file doesn't exists.\n", fileName);
        return false;
    }
    if (file.Length() >= text.size()) G_ConsolePrintf("^3%s: map rotation file is too big.\n", fileName);
    file.ReadText(text);
    return true;
}

// Stores the index of the following map before queueing this one. With three maps, index 2 stores
// 3 and index 3 wraps to 1.
bool PlayMapAt(const char* text, const char* fileName, int index) {
    const RotationReader reader(text, fileName, index);
    if (reader.ChosenMap()[0] != '\0') {
        G_SysCvarAssignInt(kRotationIndexCvar, index < reader.MapCount() ? index + 1 : 1);
        G_LoadMapOrRestart(reader.ChosenMap());
        return true;
    }
    if (reader.MapCount() == 0) {
        G_ConsolePrintf("^3%s: no maps in rotation file.\n", fileName);
    } else if (index > 1) {
        G_ConsolePrintf("^5%s: map at index %i not found, rescan\n", fileName, index);
        // Happens when the file has become shorter, such as index 5 with three maps left. It
        // recurs once at most, since index 1 cannot come here. Settings outside blocks are
        // assigned a second time.
        return PlayMapAt(text, fileName, 1);
    }
    G_SysCvarAssignInt(kRotationIndexCvar, 1);
    return false;
}

bool CanRestartInPlace() {
    // The blank that ends each legacy prefix keeps "B3 1.7" from matching later versions with
    // another suffix.
    const EngineText version = G_SysCvarText("version");
    for (std::string_view legacy : kLegacyVersions) {
        if (std::string_view(version).starts_with(legacy)) return false;
    }
    return level.levelTime <= kLongestRestartableTime && !level.rotationJustStarted;
}

}  // namespace

bool G_AdvanceMapRotation() {
    const char* fileName = g_rotation.text;
    // "0" switches the rotation off just as an empty name does.
    if (fileName[0] == '\0' || B_SameText(fileName, "0")) return false;
    char text[kMaxRotationFile];
    if (!ReadRotationFile(fileName, text)) return false;
    const int index = G_SysCvarIntValue(kRotationIndexCvar);
    return PlayMapAt(text, fileName, index == 0 ? 1 : index);
}

void G_LoadMapOrRestart(const char* mapName) {
    // Null is tested first, and the comparison ignores case, so the running map's name in other
    // letters still counts as a restart.
    const bool another = mapName && G_MapFileExists(mapName) && !B_SameTextNoCase(mapName, mapname.text);
    if (!another && CanRestartInPlace()) {
        G_SysAppendCommandText("map_restart 0\n");
    } else {
        // Also reached for the running map when it cannot restart in place; it is then loaded anew
        // by its own name.
        G_SysAppendCommandText(B_FormatTemp("map \"%s\"\n", another ? mapName : mapname.text));
    }
    level.restarted = true;
}

bool G_MapFileExists(const char* mapName) {
    // A file shorter than a map header counts as missing.
    return GameFile(B_FormatTemp("maps/%s.bsp", mapName), kFileRead).Length() >= kShortestMapFile;
}
