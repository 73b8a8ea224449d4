#pragma once

// The results of local games, and the best one of each map and game type, which is kept in a file.

/// A faster game earns a bonus. Arena files have no way to give a map a time of its own.
constexpr int kTimeToBeatSeconds = 0;

struct PostGameState {
    int highScoreUntil, bestTimeUntil;  ///< The real times until which the post-game menu celebrates.
    bool highScoreSoundDue;
    bool demoAvailable;  ///< For the map and game type whose record was last read.
};
inline PostGameState uiPostGame;

/// The "postgame" command: scores the game, keeps it if it is the best, and publishes it as cvars.
void UI_RecordGameEnd();
/// Publishes the best result for ui_currentMap and ui_gametype, if those are in their lists.
void UI_ReadCurrentGameRecord();
/// Also stops the local server.
void UI_PreparePostGame(bool newHighScore);
