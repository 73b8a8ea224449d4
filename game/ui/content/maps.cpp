/*
 * Builds the map list from the arena files and finds the maps that suit the game type of a menu or
 * a vote. Each map carries a mask of its game types, and a request becomes a mask of the bits it
 * needs. Counting and looking up a row test the same mask, so rows and counts agree. A row numbers
 * only the matching maps, while ui_currentMap and ui_currentNetMap hold indexes into the whole of
 * uiMaps.
 */
#include "game/ui/content/maps.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/menu/pools.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/info_files.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/screen/screen.h"

namespace {

struct GameTypeWords {
    const char* code;
    // Empty for a type with one spelling. It matches nothing, because UI_GameTypeBits stops at an
    // empty token.
    const char* longWord = "";
};

// Indexed by the game type's number, so the entries must stay in the order of those numbers.
constexpr GameTypeWords kGameTypeWords[kGameTypeCount] = {
    {"ffa"},
    {"duel", "tourney"},
    {"race"},
    {"tdm", "team"},
    {"ca", "clanarena"},
    {"ctf"},
    {"oneflag"},
    {"overload"},
    {"har", "harvester"},
    {"ft", "freezetag"},
    {"dom", "domination"},
    {"ad", "attackdefend"},
    {"rr", "redrover"},
};

constexpr uint32_t TypeBit(int type) { return 1u << type; }

MapRecord MapFromInfo(const char* info) {
    const char* loadName = Menu_InternOrEmpty(Info_Find(info, "map"));
    return {.longName = Menu_InternOrEmpty(Info_Find(info, "longname")),
            .loadName = loadName,
            .imagePath = Menu_InternOrEmpty(B_FormatTemp("levelshots/preview/%s", loadName)),
            .typeBits = UI_GameTypeBits(Info_ValueForKey(info, "type")),
            .cinematic = kNoCinematic,
            .levelShot = kShaderNotRegistered};
}

/// Team Deathmatch is played on the maps of Free For All, and so is every solo game.
uint32_t BitsNeededBy(MapMenu menu) {
    const bool solo = menu == MapMenu::kSolo;
    const int type = (solo ? ui_gametype : ui_netGametype).integer;
    const bool hasOwnMaps = IsGameTypeNumber(type) && type != kGameTeamDeathmatch;
    // HasBits wants all of these bits. For type 5, ctf, the network menu needs only bit 32, while
    // the solo menu also needs the Free For All bit. A number that is no game type falls back to
    // Free For All.
    return TypeBit(hasOwnMaps ? type : kGameFreeForAll) | (solo ? TypeBit(kGameFreeForAll) : 0);
}

// For a number that is no game type the mask is 0, which every map satisfies, so the vote then
// offers all maps.
uint32_t BitsNeededByVote() { return IsGameTypeNumber(ui_cvGameType.integer) ? TypeBit(ui_cvGameType.integer) : 0; }

bool HasBits(const MapRecord& map, uint32_t bits) { return (map.typeBits & bits) == bits; }

int CountMapsWith(uint32_t bits) {
    return static_cast<int>(std::count_if(uiMaps.begin(), uiMaps.end(), [=](auto& map) { return HasBits(map, bits); }));
}

int NthMapWith(uint32_t bits, int row) {
    for (int index = 0; index < std::ssize(uiMaps); ++index) {
        // The row counts down only on a match. With matches at 1, 4 and 6, row 1 gives index 4; a
        // negative row or one past the last match gives kNoMap.
        if (HasBits(uiMaps[index], bits) && row-- == 0) return index;
    }
    return kNoMap;
}

}  // namespace

const char* UI_GameTypeCode(int type) { return IsGameTypeNumber(type) ? kGameTypeWords[type].code : ""; }

uint32_t UI_GameTypeBits(const char* typeText) {
    uint32_t bits = 0;
    // Several words add up: "team ctf" sets bits 3 and 5, which makes 40. Unknown words are
    // ignored.
    for (TextCursor cursor(typeText); *B_NextTokenAnyLine(cursor);) {
        for (int type = 0; type < kGameTypeCount; ++type) {
            const auto [code, longWord] = kGameTypeWords[type];
            if (B_SameTextNoCase(cursor.token, code) || B_SameTextNoCase(cursor.token, longWord)) bits |= TypeBit(type);
        }
    }
    return bits ? bits : TypeBit(kGameFreeForAll);
}

void UI_LoadArenaList() {
    InfoList arenas;
    const char* mainFile = g_arenasFile.text[0] ? g_arenasFile.text : "scripts/arenas.txt";
    UI_LoadInfoFiles({.mainFile = mainFile, .extension = ".arena"}, arenas);
    if (ui_debug.integer) UI_ConsolePrintf("%i arenas parsed\n", static_cast<int>(arenas.size()));
    if (Menu_OutOfMemory()) UI_SysPrintText("^3WARNING: not anough memory in pool to load all arenas\n");

    uiMaps.clear();
    for (const char* info : arenas) {
        // Arenas beyond the capacity of uiMaps are left out, in the order in which the files were
        // read.
        if (uiMaps.full()) break;
        uiMaps.push_back(MapFromInfo(info));
    }
}

void UI_ForEachMapName(void (*visit)(const char* name)) {
    if (!visit) return;
    // The list is loaded on demand, so names can be asked for before a menu has needed the maps.
    if (uiMaps.empty()) UI_LoadArenaList();
    for (size_t index = 0; index < uiMaps.size(); ++index) {
        if (*uiMaps[index].longName) visit(uiMaps[index].longName);
    }
}

ShaderHandle UI_LevelShot(MapRecord& map) { return UI_ShaderOnFirstUse(map.levelShot, map.imagePath); }

UiCvar& UI_CurrentMapCvar(MapMenu menu) { return menu == MapMenu::kSolo ? ui_currentMap : ui_currentNetMap; }

MapRecord* UI_CurrentMap(MapMenu menu) {
    const int index = UI_CurrentMapCvar(menu).integer;
    return B_InRange(index, std::ssize(uiMaps)) ? &uiMaps[index] : nullptr;
}

int UI_CountUsableMaps(MapMenu menu) { return CountMapsWith(BitsNeededBy(menu)); }
int UI_UsableMapAt(MapMenu menu, int row) { return NthMapWith(BitsNeededBy(menu), row); }
int UI_CountVoteMaps() { return CountMapsWith(BitsNeededByVote()); }
int UI_VoteMapAt(int row) { return NthMapWith(BitsNeededByVote(), row); }

void UI_SelectVoteMap(int row) {
    const int index = UI_VoteMapAt(row);
    UI_StopPreviewCinematic(uiBrowser.previewCinematic);
    uiBrowser.previewShot = index == kNoMap ? 0 : UI_LevelShot(uiMaps[index]);
    // The two cvars count differently: this one takes the index in uiMaps, ui_mapIndex the row
    // among the maps of the vote. Both get kNoMap when the row has no map.
    ui_currentNetMap.Store(index);
    ui_mapIndex.Store(index == kNoMap ? kNoMap : row);
}
