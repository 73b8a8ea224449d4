/*
 * Chooses the explanatory lines for the current game and publishes them as the numbered cvars
 * cg_gameInfo1 to cg_gameInfo6. The texts sit in constant tables: one row for each game type, and
 * a separate set for training, which takes precedence. CG_SetGameInfoTexts reads cgs.gameType, so
 * that must be up to date before the call.
 */
#include "game/client/commands/game_help.h"

#include "base/text/format.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// The lines that a text does not need are null.
using HelpText = std::array<const char*, 6>;

constexpr char kFragLimitWins[] = "First player to reach the Frag Limit wins.";
constexpr char kBestPlayerWins[] = "If time runs out, the player with the highest score wins.";
constexpr char kBestTeamWins[] = "If time runs out, the team with the highest score wins.";
constexpr char kCaptureLimitWins[] = "First team to reach the Capture Limit wins.";
constexpr char kRoundLimitWins[] = "First team to reach the Round Limit wins.";
constexpr char kScoreLimitWins[] = "First team to reach the Score Limit wins.";
constexpr char kTieGoesOn[] = "A tie is settled in overtime.";

// Rows are found by game type number alone, so their order must follow the game type values. A row
// may be shorter than six lines, and the rest is then null: the Duel row has four strings, which
// leaves entries 4 and 5 null.
constexpr HelpText kGameHelp[kGameTypeCount] = {
    {"This is a Free For All game", "Shoot Everyone!", kFragLimitWins, kBestPlayerWins, kTieGoesOn},
    {"This is a 1 vs 1 Duel game", "Outlast one opponent, and keep the items from them.", kBestPlayerWins, kTieGoesOn},
    {"This is a Race game", "Run from the start through every checkpoint to the finish.",
     "When time runs out, the fastest run wins."},
    {"This is a Team Deathmatch game", "Shoot the other team, and spare your own.",
     "First team to reach the Frag Limit wins.", kBestTeamWins, kTieGoesOn},
    {"This is a Clan Arena game", "Everyone starts fully armed, with one life in each round.",
     "The last team standing takes the round.", kRoundLimitWins},
    {"This is a Capture the Flag game", "Bring the enemy's flag to your own to score.",
     "Your own flag must be at its base.", kCaptureLimitWins, kBestTeamWins, kTieGoesOn},
    {"This is a One Flag game", "Carry the white flag into the enemy's base to score.", kCaptureLimitWins,
     kBestTeamWins, kTieGoesOn},
    {"This is an Overload game", "Destroy the enemy's obelisk, and defend your own.", kCaptureLimitWins, kBestTeamWins,
     kTieGoesOn},
    {"This is a Harvester game", "Every frag drops a skull in the middle of the arena.",
     "Carry enemy skulls into the enemy's base to score.", kCaptureLimitWins, kBestTeamWins, kTieGoesOn},
    {"This is a Freeze Tag game", "Freeze the whole enemy team to take the round.",
     "Stand by frozen teammates for 3 seconds to thaw them.", kRoundLimitWins},
    {"This is a Domination game", "Stand on a control point to capture it.",
     "Every point that your team holds keeps scoring.", kScoreLimitWins, kBestTeamWins},
    {"This is an Attack and Defend game", "The teams take turns at attacking the flag.",
     "Attackers score by taking it, capturing it or eliminating the defence.", kScoreLimitWins},
    {"This is a Red Rover game", "Whoever is fragged joins the other team.",
     "A round ends when everyone is on one team.", "After the last round, the player with the highest score wins."},
};

constexpr HelpText kTrainingHelp = {
    "Welcome to the training arena", "Your trainer will show you how to move and fight.",
    "Follow the trainer, and pick up what you find.", "A practice match follows the lesson."};

}  // namespace

void CG_SetGameInfoTexts() {
    // Starts with six null lines, so a game type outside the table publishes blanks instead of
    // reading past the end.
    HelpText text{};
    if (g_training.integer) {
        text = kTrainingHelp;
    } else if (B_InRange(cgs.gameType, kGameTypeCount)) {
        text = kGameHelp[cgs.gameType];
    }
    int number = 0;
    // All six cvars are written on each call, or lines of an earlier game type would remain. After
    // a six-line Capture the Flag text, Duel fills cg_gameInfo1 to cg_gameInfo4 and sets 5 and 6
    // to a single blank.
    for (const char* line : text) CG_SysSetCvar(B_FormatTemp("cg_gameInfo%i", ++number), line ? line : " ");
}
