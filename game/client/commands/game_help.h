#pragma once

/// Publishes the six lines that explain the game type, for the menus to show.
void CG_SetGameInfoTexts();
