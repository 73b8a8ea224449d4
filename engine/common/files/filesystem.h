#pragma once

#include <cstdint>

// Starting and restarting the search path.

/// Registers the cvars and commands, and mounts the game's directories and paks.
void FS_Startup();
/// Closes every file and unmounts everything.
void FS_Shutdown();
bool FS_IsStarted();

/// Mounts everything afresh. The feed keys the checksums of the pure report. Open files stay usable.
void FS_Reinitialize(int checksumFeed);
void FS_RestartSameFeed();
/// Restarts when the feed or "fs_game" changed. A new game directory also brings its own configuration, and with
/// `restartClient` the client is restarted around the change. True when the game directory changed.
bool FS_RestartIfNeeded(int checksumFeed, bool restartClient);

const char* FS_BaseGameDir();
/// "fs_game", or the base game's directory.
const char* FS_ActiveGameDir();
/// The system path under which files are written.
const char* FS_HomePath();

// Workshop items are folders outside the game's own. They are mounted at the next restart.

enum WorkshopRegistration : int { kWorkshopRefused = -1, kWorkshopUnchanged = 0, kWorkshopAdded = 1 };

WorkshopRegistration FS_RegisterWorkshopFolder(uint64_t item, const char* folder, bool subscribed);
/// Between these, subscribed items are collected into a new set. The commit tells whether it differs from the old.
void FS_BeginWorkshopMounts();
void FS_AbortWorkshopMounts();
bool FS_CommitWorkshopMounts();
