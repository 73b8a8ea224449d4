#pragma once

#include <string_view>

#include "base/text/path.h"
#include "game/menu/records.h"

// What the team files define. The texts are in the menu system's string pool.

enum TeamLogo { kLogoPlain, kLogoMetal, kLogoName, kTeamLogoCount };

struct TeamRecord {
    const char* name;
    const char* imagePath;
    std::array<const char*, 5> members;  ///< Names of aliases.
    std::array<ShaderHandle, kTeamLogoCount> logos;
    int cinematic;
};

/// A model with one of its skins.
struct Character {
    const char* name;  ///< Of the model.
    const char* skin;
    const char* base;  ///< "model/skin".
    const char* iconPath;
    ShaderHandle headImage;
    uint64_t teamBits;  ///< The teams that it has a skin for.
    bool active;        ///< It can play for the chosen team.

    /// As the cvar "model" spells it: the default skin is left out.
    const char* ModelName() const;
};

struct CharacterAlias {
    const char* name;
    const char* ai;
    const char* action;
};

struct PlayerModel {
    char name[kMaxGamePath];
    ShaderHandle icon;
};

struct TeamData {
    FixedVector<TeamRecord, 64> teams;
    FixedVector<Character, 256> characters;
    FixedVector<CharacterAlias, 64> aliases;
    FixedVector<PlayerModel, 256> playerModels;  ///< The characters that a player may choose.
    bool teamSkinsSearched;
};
inline TeamData uiTeams;

/// Forgets what was loaded, then reads "ui/teaminfo.txt" and every ".team" file.
void UI_LoadTeamFiles();
/// Adds what the text of one file defines.
void UI_ParseTeamText(const char* text);
/// Drops the characters whose skins are missing, and lists the player models.
void UI_FilterCharacters();

/// 0 when no team has the name.
int UI_TeamIndexByName(std::string_view name);
/// The team that a cvar names, or else the first; null without any teams.
TeamRecord* UI_TeamOfCvar(const char* cvar);
/// Marks the characters that can play for the team of ui_teamName, and counts them.
int UI_CountTeamHeads();
