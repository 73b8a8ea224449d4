#pragma once

// A server may switch the client to a mod's directory. If the client then never gets into the game, leaving switches
// back.

/// After a game state's system info: mounts the paks for this server. `previousDir` is fs_game from before it.
void CL_MountServerGameDir(const char* previousDir);
/// Whether such a switch is restarting the client around the connection, which stays.
bool CL_RendererKeepsRunning();

/// The client is in the game, so the new directory stays.
void CL_ForgetSavedGameDir();
/// Holds for the next leave only.
void CL_SkipGameDirRestore(bool skip);
/// On leaving. True when it restarted the filesystem.
bool CL_RestoreGameDir();

/// Whether fs_game names another directory than the one that is mounted.
bool CL_GameDirChangePending();
