#pragma once

// Keeps `cgs`, and the cvars that the menus read, in step with the configstrings.

/// The "cs" command.
void CG_OnConfigStringChange();
void CG_ReadServerInfo();
/// What is read only once the first snapshot has come: the scores, the flags, the vote and the match's clocks.
void CG_ReadConfigValues();
void CG_ParseGameFlags();
void CG_StartLevelMusic();
