#pragma once

// What the engine sends while the client game holds the key catcher.

void CG_HandleKeyEvent(int key, bool down);
/// The position is in pixels.
void CG_CursorEvent(int x, int y);
/// Kind 0 also closes the team menus.
void CG_SetEventHandling(int kind);

/// Takes the keys for the scoreboard of someone who only watches, or gives them back.
void CG_ScoreboardKeyCapture(bool take);
