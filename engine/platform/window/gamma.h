#pragma once

// The game's gamma ramp is on the display only while it runs in full screen and is active.

bool GLW_GammaIsChanged();
/// Puts the desktop's ramp back. True when it took the game's off.
bool GLW_RestoreGamma();
/// After something that may have reset the ramp.
void GLW_ReapplyGamma();
/// Asks the renderer for its ramp again.
void GLW_RefreshGamma();
