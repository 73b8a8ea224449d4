/*
 * Classifies game types and teams with functions that also work in constant expressions. Some
 * answers rest on the order of the enumerators, so moving one can change them.
 */
#pragma once

#include <cstdint>

/// The values of the cvar g_gametype.
enum GameType : int32_t {
    kGameFreeForAll,
    kGameDuel,
    kGameRace,
    kGameTeamDeathmatch,
    kGameClanArena,
    kGameCaptureTheFlag,
    kGameOneFlag,
    kGameOverload,
    kGameHarvester,
    kGameFreezeTag,
    kGameDomination,
    kGameAttackDefend,
    kGameRedRover,
    kGameTypeCount,
};

// The types without teams are the three that come before kGameTeamDeathmatch. There is no upper
// bound, so 13, one past kGameRedRover, also passes.
constexpr bool IsTeamGame(int type) { return type >= kGameTeamDeathmatch; }

constexpr bool IsRoundGame(int type) {
    return type == kGameClanArena || type == kGameFreezeTag || type == kGameAttackDefend || type == kGameRedRover;
}

/// The name that players read.
constexpr const char* GameTypeLongName(int type) {
    constexpr const char* kNames[kGameTypeCount] = {
        "Free For All", "Duel",     "Race",      "Team Deathmatch", "Clan Arena", "Capture the Flag",
        "One Flag CTF", "Overload", "Harvester", "Freeze Tag",      "Domination", "Attack and Defend",
        "Red Rover"};
    // Both bounds protect the lookup: -1 and 13 give "Unknown Gametype" instead of reading outside
    // the table.
    return type >= 0 && type < kGameTypeCount ? kNames[type] : "Unknown Gametype";
}

enum Team : int32_t { kTeamFree, kTeamRed, kTeamBlue, kTeamSpectator, kTeamCount };

constexpr bool IsRedOrBlue(int team) { return team == kTeamRed || team == kTeamBlue; }

/// Red for blue and blue for red; any other team is its own opposite.
constexpr Team OpposingTeam(int team) {
    return team == kTeamRed ? kTeamBlue : team == kTeamBlue ? kTeamRed : static_cast<Team>(team);
}
