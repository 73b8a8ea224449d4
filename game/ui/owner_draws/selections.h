#pragma once

#include <optional>

#include "abi/game/game_type.h"

// What the player has chosen in owner draws.

/// Skills count from 1.
constexpr int kUiSkillCount = 5;
constexpr int kUiHandicapStep = 5;
constexpr int kUiNoHandicap = 100;

/// The choices that no cvar holds.
struct UiSelections {
    int effectColour = 0;
    int bot = 0;  ///< -1 when there are no bots.
    int botSkillIndex = 0;
    Team botTeam = kTeamRed;
    /// These two have the model's preview loaded again.
    bool ownModelChanged = true;
    bool opponentModelChanged = true;
};
inline UiSelections uiSelections;

/// The cvar "handicap", within its limits.
int UI_Handicap();

constexpr const char* UI_TeamWord(Team team) { return team == kTeamBlue ? "Blue" : "Red"; }
/// The cvar that names the team of the team list which plays in this colour.
constexpr const char* UI_TeamNameCvar(Team team) { return team == kTeamBlue ? "ui_blueTeam" : "ui_redTeam"; }

/// One of the places that the menu for starting a server offers in each team.
struct TeamSlot {
    static constexpr int kPerTeam = 5;
    // The values of its cvar.
    static constexpr int kClosed = 0;
    static constexpr int kHuman = 1;
    static constexpr int kFirstBot = 2;

    /// Nothing for an owner draw that is no slot.
    static std::optional<TeamSlot> OfOwnerDraw(int ownerDraw);
    int Value() const;
    void Store(int value) const;

    Team team;
    int number;  ///< From 1.
};

/// The bots that can fill a slot: the characters in a team game, and otherwise those of the bot list.
int UI_SlotBotCount();
/// Empty for a character that does not exist.
const char* UI_SlotBotName(int bot);
