#pragma once

/// Binds the menu system to the client game and loads the HUD's menus afresh.
void CG_LoadHudMenus();
/// Gives the menus the frame's time.
void CG_AdvanceMenuClock();
