#pragma once

#include <array>

#include "abi/common/limits.h"
#include "base/text/path.h"
#include "game/shared/movement/settings.h"

constexpr size_t kMaxTeamName = 64;

/// The server's rules, as its configstrings give them. The numbers are unchecked.
struct ServerSettings {
    int gameType;
    int dmflags;
    int teamflags;
    int fragLimit;
    int captureLimit;
    int timeLimit;  ///< In minutes.
    int overtime;   ///< In seconds; never negative.
    int itemHeight;
    int weaponRespawn;
    int startingHealth;
    int timeoutCount;
    int teamSize;
    bool armorTiered;
    int maxClients;      ///< Limited to 0..kMaxClients.
    uint32_t gameFlags;  ///< See CG_HasGameFlag.
    char mapPath[kMaxGamePath];
    char redTeamName[kMaxTeamName];
    char blueTeamName[kMaxTeamName];

    char bodyModelOverride[kMaxGamePath];  ///< The model that everybody must wear, or empty.
    char headModelOverride[kMaxGamePath];
    bool allowCustomHeads;
    float headScale;
    float headScaleOffset;
    float playerModelScale;

    MovementSettings movement;
};

struct Vote {
    int time;  ///< When it was called; 0 without a vote.
    int yes;
    int no;
    bool modified;  ///< Until the HUD has beeped for it.
    char text[kMaxStringChars];
};

/// The entries of the tables that have one for each flag. The teams' flags have their team's number.
enum FlagSlot { kFlagSlotNeutral, kFlagSlotRed, kFlagSlotBlue, kFlagSlotCount };

/// The state of the match, as the configstrings give it.
struct MatchStanding {
    int levelStartTime;
    int firstScore;  ///< Red's, in a team game.
    int secondScore;
    std::array<int, kFlagSlotCount> flagStatus;  ///< A FlagState, unchecked; -1 until the server has sent one.
    Vote vote;
    std::array<Vote, 2> teamVotes;  ///< Red's and blue's.
};
