/*
 * Works on the teams and characters that the team files defined: it drops characters without skin
 * files, lists the models on offer, and finds who can play for a team. Which teams a character has
 * skins for is searched on disk once and kept as bits by team index. Those bits hold only as long
 * as the order of the teams stays the same.
 */
#include "game/ui/content/teams.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/ui/module/engine_calls.h"

namespace {

/// The game puts these on a player; the player does not choose them.
constexpr std::string_view kImposedSkins[] = {"blue", "bright", "red", "sport", "sport_blue", "sport_red"};

bool HasSkinFile(const Character& character) {
    return *character.skin &&
           UI_FileExists(B_FormatTemp("models/players/%s/lower_%s.skin", character.name, character.skin));
}

// The whole skin name is compared, without regard to case: "Red" is held back, "red2" is offered.
// The model list is as large as the character list and is emptied beforehand, so it cannot run
// full here.
void OfferAsPlayerModel(const Character& character) {
    const auto isItsSkin = [&](std::string_view skin) { return B_SameTextNoCase(skin, character.skin); };
    if (std::any_of(std::begin(kImposedSkins), std::end(kImposedSkins), isItsSkin)) return;
    PlayerModel model = {.icon = UI_SysRegisterUnmippedShader(character.iconPath)};
    B_strncpyz(model.name, character.ModelName());
    uiTeams.playerModels.push_back(model);
}

bool HasTeamSkin(const Character& character, const TeamRecord& team) {
    return UI_FileExists(B_FormatTemp("models/players/%s/%s/lower_default.skin", character.base, team.name)) ||
           UI_FileExists(B_FormatTemp("models/players/characters/%s/%s/lower_default.skin", character.base, team.name));
}

bool HasMembers(const TeamRecord& team) {
    return std::any_of(team.members.begin(), team.members.end(), [](const char* member) { return *member; });
}

void SearchTeamSkins() {
    for (Character& character : uiTeams.characters) {
        for (size_t team = 0; team < uiTeams.teams.size(); ++team) {
            // Bit n stands for team n, so 64 teams are the most that fit. The 1 must be 64 bits
            // wide, because shifting an int by 32 or more is undefined.
            if (HasTeamSkin(character, uiTeams.teams[team])) character.teamBits |= uint64_t{1} << team;
        }
    }
    // Set even when nothing was found, so the file lookups are not repeated until the team files
    // are loaded again.
    uiTeams.teamSkinsSearched = true;
}

}  // namespace

// "robot" with skin "default" gives "robot"; with skin "blue" it gives "robot/blue".
const char* Character::ModelName() const { return B_SameTextNoCase(skin, "default") ? name : base; }

void UI_FilterCharacters() {
    auto& characters = uiTeams.characters;
    // Going from the last index down, an erase disturbs only places that were already tested.
    for (size_t i = characters.size(); i-- > 0;) {
        if (!HasSkinFile(characters[i])) characters.erase_at(i);
    }
    uiTeams.playerModels.clear();
    for (const Character& character : characters) OfferAsPlayerModel(character);
}

int UI_TeamIndexByName(std::string_view name) {
    for (int index = 0; index < std::ssize(uiTeams.teams); ++index) {
        if (!name.empty() && B_SameTextNoCase(uiTeams.teams[index].name, name)) return index;
    }
    return 0;
}

TeamRecord* UI_TeamOfCvar(const char* cvar) {
    // The lookup gives 0 even for an empty list, so emptiness has to be tested first.
    return uiTeams.teams.empty() ? nullptr : &uiTeams.teams[UI_TeamIndexByName(UI_CvarValueText(cvar))];
}

int UI_CountTeamHeads() {
    if (!uiTeams.teamSkinsSearched) SearchTeamSkins();
    const int team = UI_TeamIndexByName(UI_CvarValueText("ui_teamName"));
    const bool manned = !uiTeams.teams.empty() && HasMembers(uiTeams.teams[team]);
    int count = 0;
    for (Character& character : uiTeams.characters) {
        // Team bits 101 in binary give 1 for team 2 and 0 for team 1. A team without members, or
        // no team at all, clears the mark on every character.
        character.active = manned && (character.teamBits >> team & 1);
        count += character.active;
    }
    return count;
}
