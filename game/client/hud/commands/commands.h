#pragma once

// What the console commands of the client game leave for the rest of the HUD.

/// When the player last joined in: left the level's first scoreboard, or chose a team.
int CG_EntryTime();
void CG_StampEntryTime();
/// Closes the scoreboard that a level opens with, once the player is in the game.
void CG_DismissLevelStartScoreboard();
/// Asks the server for the scoreboard, at most once in two seconds. A board that was not up starts empty.
void CG_RequestScores();
/// Asks once for a board that this module has neither asked for nor been sent. The server sends the board of a
/// death or of the intermission only once, so a module that restarts after it, as a renderer switch restarts it,
/// would show that board without rows. While the board gives the player's own ping as not yet measured, as it does
/// when the server wrote it during the stall of such a switch, it is asked for again at the usual interval.
void CG_RequestMissingScores();

/// While "+acc" is held, for a player who is in the game or follows someone.
bool CG_AccuracyPanelShown();
/// Asks the server for the accuracy figures, at most once a second.
void CG_RequestAccuracy();

/// Sends the team order that has waited its time, if any.
void CG_IssueDueOrder();
