#pragma once

#include "abi/common/cvar.h"

/// The module's copy of a cvar, refreshed every frame. Cvars without one are asked for by name.
struct UiCvar : ModuleCvarHandle {
    const char* name;

    /// Sets the cvar, and the copy's number at once.
    void Store(int number);
};

// Positions in the lists of game types and of maps.
inline UiCvar ui_gametype, ui_netGametype, ui_joinGametype;
inline UiCvar ui_currentMap, ui_currentNetMap, ui_mapIndex;
/// The number of the game type at ui_netGametype.
inline UiCvar ui_actualNetGametype;
/// The game type of a map vote.
inline UiCvar ui_cvGameType;

inline UiCvar ui_netSource, ui_browserShowEmpty, ui_browserShowFull, ui_serverStatusTimeOut;
inline UiCvar ui_dedicated, ui_debug, ui_menuFiles;
inline UiCvar g_arenasFile, g_botsFile;

void UI_RegisterCvars();
/// Also reacts to those that have changed.
void UI_RefreshCvars();
/// Sets ui_mousePitch to whether the mouse is inverted.
void UI_PublishMousePitch();
