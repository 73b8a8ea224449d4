#pragma once

// What the engine sends while the client game holds the key catcher.

void CG_HudKeyEvent(int key, bool down);
/// The position is in pixels.
void CG_CursorEvent(int x, int y);
/// The position is on the virtual screen.
void CG_HudMouseMove(int x, int y);
/// Kind 0 also closes the team menus.
void CG_HudEventHandling(int kind);

/// Takes the keys for the scoreboard of someone who only watches, or gives them back.
void CG_ScoreboardKeyCapture(bool take);
